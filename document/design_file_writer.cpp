// The window's design files. Qt's JSON writer keeps an object's keys sorted and writes doubles
// to 17 digits, so the same design always gives the same text and every number reads back
// exactly: a file kept in version control changes only where the design does.
#include "document/design_file_writer.h"

#include "design/constants.h"
#include "design/standard_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace marrowick::document {

namespace {

/// Kvco in the MHz/V a file gives it in, chosen so that it reads back to the very Hz/V.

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
            if (const QJsonValue value = InputJson(row, row.get(inputs)); !value.isUndefined())
                object.insert(QLatin1String(row.key), value);
    return object;
}

void addAnalysis(QJsonObject& object, const analysis::AnalysisInputs& inputs, bool simulate) {
    using namespace settings_keys;
    object.insert(kSeries,
                  inputs.series ? QText(ESeriesName(*inputs.series)) : QStringLiteral("exact"));
    QJsonObject fit;
    for (const auto& [part, value] : inputs.fit)
        fit.insert(QString::fromStdString(part), value);
    object.insert(kFit, fit);
    for (const AnalysisInputRow& row : AnalysisInputCatalogue())
        if (row.group == InputGroup::Entry)
            if (const QJsonValue value = InputJson(row, row.get(inputs)); !value.isUndefined())
                object.insert(QLatin1String(row.key), value);
    object.insert(kTolerances, cataloguedOf(inputs, InputGroup::Tolerances));
    object.insert(kMonteCarlo, cataloguedOf(inputs, InputGroup::MonteCarlo));
    object.insert(kNoise, cataloguedOf(inputs, InputGroup::Noise));
    object.insert(kSimulate, simulate);
    object.insert(kSimulation, cataloguedOf(inputs, InputGroup::Simulation));
    object.insert(kRequirements, cataloguedOf(inputs, InputGroup::Requirements));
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
        object.insert(QText(box.option), QString::fromStdString(InputText(design, box)));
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

bool SameFileInputs(const analysis::AnalysisInputs& a, const analysis::AnalysisInputs& b) {
    if (a.series != b.series || a.fit != b.fit || a.margin != b.margin)
        return false;
    return std::ranges::all_of(AnalysisInputCatalogue(), [&](const AnalysisInputRow& row) {
        return row.get(a) == row.get(b);
    });
}

} // namespace marrowick::document
