// The window's design files. Qt's JSON writer keeps an object's keys sorted and writes doubles
// to 17 digits, so the same design always gives the same text and every number reads back
// exactly: a file kept in version control changes only where the design does.
#include "document/design_file_writer.h"

#include "design/constants.h"
#include "design/standard_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace marrowick::document {

namespace {

/// Kvco in the MHz/V a file gives it in, chosen so that it reads back to the very Hz/V.
double megahertzPerVolt(double hertzPerVolt) {
    double mhz = hertzPerVolt / 1e6;
    for (int step = 0; step < 4 && mhz * 1e6 != hertzPerVolt; ++step)
        mhz = std::nextafter(mhz, mhz * 1e6 < hertzPerVolt ? HUGE_VAL : -HUGE_VAL);
    return mhz;
}

/// The lists' texts in the short forms the options take; a text typed into a list that is
/// none of its entries is kept as typed (and refused on reading, as Calculate would refuse it).
QString detectorKey(const std::string& text) {
    if (text == kPfdDetector)
        return QStringLiteral("pfd");
    if (text == kJkFlipFlopDetector)
        return QStringLiteral("jk-ff");
    if (text == kExorDetector)
        return QStringLiteral("exor");
    return QString::fromStdString(text);
}

QString orderKey(const std::string& text) {
    if (text == kSecondOrderFilter)
        return QStringLiteral("2");
    if (text == kThirdOrderFilter)
        return QStringLiteral("3");
    return QString::fromStdString(text);
}

/// The catalogue's rows of `group`, each under its key; a row without a value is left out.
QJsonObject cataloguedOf(const analysis::AnalysisInputs& inputs, InputGroup group) {
    QJsonObject object;
    for (const AnalysisInputRow& row : AnalysisInputCatalogue())
        if (row.group == group)
            if (const QJsonValue value = InputJson(row.get(inputs)); !value.isUndefined())
                object.insert(QLatin1String(row.key), value);
    return object;
}

void addAnalysis(QJsonObject& object, const analysis::AnalysisInputs& inputs, bool simulate) {
    using namespace settings_keys;
    object.insert(kSeries,
                  inputs.series ? qText(ESeriesName(*inputs.series)) : QStringLiteral("exact"));
    QJsonObject fit;
    for (const auto& [part, value] : inputs.fit)
        fit.insert(QString::fromStdString(part), value);
    object.insert(kFit, fit);
    object.insert(kTolerances, QJsonObject{
                                   {"c_percent", inputs.tolerances.capacitorPercent},
                                   {"r_percent", inputs.tolerances.resistorPercent},
                                   {"kvco_percent", inputs.tolerances.vcoGainPercent},
                                   {"icp_percent", inputs.tolerances.pumpCurrentPercent},
                               });
    object.insert(kMonteCarlo, QJsonObject{{"trials", static_cast<double>(inputs.monteCarloTrials)},
                                           {"seed", static_cast<double>(inputs.seed)}});
    object.insert(kMarginThreshold, inputs.marginThresholdDeg);
    // The file keeps Kvco in the unit its options take.
    if (inputs.vcoGainAtStart)
        object.insert(kVcoGainAtStart, megahertzPerVolt(*inputs.vcoGainAtStart));
    if (inputs.vcoGainAtStop)
        object.insert(kVcoGainAtStop, megahertzPerVolt(*inputs.vcoGainAtStop));
    object.insert(kNoise, cataloguedOf(inputs, InputGroup::Noise));
    object.insert(kSimulate, simulate);
    object.insert(kSimulation, cataloguedOf(inputs, InputGroup::Simulation));
}

} // namespace

QByteArray DesignFileText(const DesignInput& design) {
    QJsonObject object{{kFormatVersionKey, kDesignFormatVersion}};
    if (!design.name.isEmpty())
        object.insert(kNameOption, design.name);
    const DesignMode mode = design.request.mode;
    for (const InputBox& box : kInputBoxes) {
        if (box.option.empty())
            continue;
        // The given one of the two is an input; the other is Calculate's result.
        if ((box.name == boxes::kLockTime && mode == DesignMode::FromBandwidth) ||
            (box.name == boxes::kBandwidth && mode == DesignMode::FromLockTime))
            continue;
        object.insert(qText(box.option), QString::fromStdString(InputText(design, box)));
    }
    object.insert(kOrderOption, orderKey(design.request.filterOrder));
    object.insert(kDetectorOption, detectorKey(design.request.detectorType));
    addAnalysis(object, design.analysis, design.simulate);
    // A design by margin keeps its order in "order"; the one beside the window's has its own.
    if (design.byMargin)
        AddMarginValues(object, *design.byMargin, true);
    else if (design.analysis.margin)
        AddMarginValues(object, *design.analysis.margin, false);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace marrowick::document
