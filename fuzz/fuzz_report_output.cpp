// The tool's table and JSON on any reports: designs of any box texts, order, detector, mode and
// name (control characters, lone surrogates and line separators included) worked through as
// the tool does, their records, parts and analyses then overwritten or not with any doubles
// (NaN and infinities included). The table has its two header lines and one line a design,
// with no control character but the line feeds that end them, each line starting with the
// design's name (as far as it has no control character) or number and showing the boxes'
// texts. The JSON parses back to one object a design, holding the name, the boxes' texts and
// every record field and analysis figure exactly: null for a value that is not finite.
#include "design/default_inputs.h"
#include "design/plain_number.h"
#include "document/design_report.h"
#include "fuzz_check.h"
#include "fuzzed_numbers.h"
#include "tool/report_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <bit>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace marrowick;
using namespace marrowick::document;
using namespace marrowick::tool;

// The highest count of reports in one run. The draw includes both ends, so 0 is possible too: the
// table must then be its two header lines alone and the JSON an empty array.
constexpr int kMostReports = 5;

/// The record's fields under the names the JSON gives them.
const struct {
    // The key looked up in the JSON's "design" object. checkJson also compares that object's size
    // with this table's, so a key written there without a row here fails the check.
    const char* name;
    // A pointer to member, so that one table serves both to overwrite the fields of a record and
    // to compare them with the JSON.
    double LoopDesign::*field;
} kRecordFields[] = {
    {"RefFreq", &LoopDesign::RefFreq},
    {"ChargePumpCurrent", &LoopDesign::ChargePumpCurrent},
    {"DetectorGain", &LoopDesign::DetectorGain},
    {"VcoStartFreq", &LoopDesign::VcoStartFreq},
    {"VcoStopFreq", &LoopDesign::VcoStopFreq},
    {"VcoGain", &LoopDesign::VcoGain},
    {"FreqStep", &LoopDesign::FreqStep},
    {"FreqTolerance", &LoopDesign::FreqTolerance},
    {"DampingFactor", &LoopDesign::DampingFactor},
    {"LockTime", &LoopDesign::LockTime},
    {"DivideRatio", &LoopDesign::DivideRatio},
    {"NaturalFreq", &LoopDesign::NaturalFreq},
    {"SecondT1", &LoopDesign::SecondT1},
    {"SecondT2", &LoopDesign::SecondT2},
    {"SecondC1", &LoopDesign::SecondC1},
    {"SecondC2", &LoopDesign::SecondC2},
    {"SecondR2", &LoopDesign::SecondR2},
    {"ThirdPoleSum", &LoopDesign::ThirdPoleSum},
    {"PoleRatio", &LoopDesign::PoleRatio},
    {"ThirdPoleFreq", &LoopDesign::ThirdPoleFreq},
    {"ThirdT1", &LoopDesign::ThirdT1},
    {"ThirdT2", &LoopDesign::ThirdT2},
    {"ThirdT3", &LoopDesign::ThirdT3},
    {"ThirdC1", &LoopDesign::ThirdC1},
    {"ThirdC2", &LoopDesign::ThirdC2},
    {"ThirdC3", &LoopDesign::ThirdC3},
    {"ThirdR2", &LoopDesign::ThirdR2},
    {"ThirdR3", &LoopDesign::ThirdR3},
    {"TimeScale", &LoopDesign::TimeScale},
    {"TimeSpan", &LoopDesign::TimeSpan},
    {"LastGainSample", &LoopDesign::LastGainSample},
    {"Bandwidth3dB", &LoopDesign::Bandwidth3dB},
};

double anyDouble(FuzzedDataProvider& input) {
    return marrowick::fuzz::ConsumeBits(input);
}

/// Kept, or replaced by a value of another scale, or by any 64 bits.
void perturb(FuzzedDataProvider& input, double& value) {
    // Two of the four draws keep the value, so a perturbed report still mixes computed figures
    // with replaced ones. Exhausted input draws 0, which also keeps it.
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
    case 1:
        break;
    case 2:
        // Scales by 1e-30 to 1e30: a 2e-9 times 1e-30 becomes 2e-39. A zero stays zero, and the
        // sign of a finite value is kept.
        value *= std::pow(10.0, input.ConsumeFloatingPointInRange(-30.0, 30.0));
        break;
    default:
        value = anyDouble(input);
    }
}

// Overwrites the five parts whatever the filter order, then keeps, drops or replaces the loop
// figures. The thirdOrder flag and the lock time stay as they were, and checkAnalysis reads both
// afterwards.
void perturb(FuzzedDataProvider& input, PartsAnalysis& analysis) {
    for (double* part : {&analysis.parts.c1, &analysis.parts.c2, &analysis.parts.r2,
                         &analysis.parts.r3, &analysis.parts.c3})
        perturb(input, *part);
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        break;
    case 1:
        // An empty loop obliges the JSON to leave out "crossover_hz".
        analysis.loop.reset();
        break;
    default:
        // Initialisers in braces are evaluated left to right, so the same input bytes give the
        // same figures on a replay; function arguments would not promise that order.
        analysis.loop = LoopAnalysis{anyDouble(input), anyDouble(input), anyDouble(input)};
    }
}

/// A name that is mostly made of what a terminal or a JSON reader could take amiss.
QString nameOf(FuzzedDataProvider& input) {
    // Holds controls from both ranges that isControl tests: 0x1b lies below 0x20, while 0x7f, 0x85
    // and 0x9b lie in 0x7f to 0x9f. The quote and the backslash need escaping in JSON, and the
    // lone surrogates must come back from it unchanged.
    constexpr char16_t kAwkward[] = {u'\n',  u'\r',  u'\t', 0x1b,  0x7f, 0x85, 0x9b,   0xd800,
                                     0xdc00, 0x2028, u' ',  u'\\', u'"', u'a', u'\xe9'};
    QString name;
    // Length 0 gives an empty name, which the checks treat like no name: the row starts with the
    // number and the JSON has no "name".
    const int length = input.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < length; ++i)
        name += input.ConsumeBool() ? QChar(kAwkward[input.ConsumeIntegralInRange<std::size_t>(
                                          0, std::size(kAwkward) - 1)])
                                    : QChar(input.ConsumeIntegral<char16_t>());
    return name;
}

// Starts from the default inputs and then keeps, scales or replaces the text of one box after
// another, so many designs stay close to workable ones.
DesignInput inputOf(FuzzedDataProvider& input) {
    DesignInput design;
    design.request = DefaultInputs();
    design.timeScale = kDefaultTimeScale;
    for (const InputBox& box : kInputBoxes) {
        std::string& text = InputText(design, box);
        switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
            break;
        case 1:
            // std::stod throws on text that does not begin with a number, so this relies on the
            // default texts being numbers. std::to_string writes six decimals: 200 times -1.5
            // becomes "-300.000000", and a tiny product becomes "0.000000".
            text = std::to_string(std::stod(text) * input.ConsumeFloatingPointInRange(-3.0, 3.0));
            break;
        default:
            text = input.ConsumeRandomLengthString(24);
        }
    }
    design.request.mode =
        input.ConsumeBool() ? DesignMode::FromLockTime : DesignMode::FromBandwidth;
    design.request.filterOrder =
        std::string(input.ConsumeBool() ? kSecondOrderFilter : kThirdOrderFilter);
    constexpr std::string_view kDetectors[] = {kPfdDetector, kJkFlipFlopDetector, kExorDetector};
    // The range's upper end must stay the last index of kDetectors; a fourth detector needs 3 here
    // to be reached.
    design.request.detectorType = std::string(kDetectors[input.ConsumeIntegralInRange(0, 2)]);
    if (input.ConsumeBool())
        design.name = nameOf(input);
    return design;
}

// 0x2028 is not counted, so the table may show a line separator from a name as it stands.
bool isControl(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f);
}

/// A result as the table shows it: its box's text, or six significant digits of a number too
/// large for the box's fixed form to mean anything past them.
QString tableText(const std::string& boxText) {
    const QString text = QString::fromStdString(boxText);
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    return isNumber && !(std::fabs(value) < kLargestFixedNumber)
               ? QString::fromStdString(PlainNumber(value))
               : text;
}

void checkTable(const QList<DesignReport>& reports) {
    const QString table = FormatTable(reports);
    FUZZ_CHECK(table.endsWith('\n'));
    const QStringList lines = table.chopped(1).split('\n');
    FUZZ_CHECK(lines.size() == reports.size() + 2);
    for (const QString& line : lines)
        FUZZ_CHECK(std::none_of(line.begin(), line.end(), isControl));
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const DesignReport& report = reports[i];
        const QString& row = lines[i + 2];
        const QString& name = report.input.name;
        if (name.isEmpty())
            FUZZ_CHECK(row.startsWith(QString::number(i + 1) + ' '));
        else
            FUZZ_CHECK(row.startsWith(
                name.left(std::find_if(name.begin(), name.end(), isControl) - name.begin())));
        for (const BoxText& result : report.outcome.results)
            FUZZ_CHECK(row.contains(tableText(result.text)));
    }
}

/// A double as the JSON holds it: exactly, or null when it is not finite.
bool holds(const QJsonValue& value, double expected) {
    // A missing key reads as undefined, which is neither null nor a double, so it fails here
    // whether or not the expected value is finite.
    if (!std::isfinite(expected))
        return value.isNull();
    // Adding 0 makes a negative zero positive: JSON need not keep the sign of a zero.
    return value.isDouble() && std::bit_cast<std::uint64_t>(value.toDouble() + 0.0) ==
                                   std::bit_cast<std::uint64_t>(expected + 0.0);
}

void checkAnalysis(const QJsonObject& object, const PartsAnalysis& analysis) {
    const QJsonObject parts = object.value("parts").toObject();
    FUZZ_CHECK(holds(parts.value("C1"), analysis.parts.c1) &&
               holds(parts.value("C2"), analysis.parts.c2) &&
               holds(parts.value("R2"), analysis.parts.r2));
    // R3 and C3 are compared for a third-order filter only; for a second-order one their presence
    // in the JSON is left open.
    if (analysis.parts.thirdOrder)
        FUZZ_CHECK(holds(parts.value("R3"), analysis.parts.r3) &&
                   holds(parts.value("C3"), analysis.parts.c3));
    FUZZ_CHECK(object.contains("crossover_hz") == analysis.loop.has_value());
    if (analysis.loop)
        FUZZ_CHECK(holds(object.value("crossover_hz"), analysis.loop->crossoverHz) &&
                   holds(object.value("phase_margin_deg"), analysis.loop->phaseMarginDeg) &&
                   holds(object.value("bandwidth_3db_hz"), analysis.loop->bandwidth3dBHz) &&
                   holds(object.value("peaking_db"), analysis.loop->peakingDb));
    // Unlike the loop figures, the lock time's key must be there even without a value, as null.
    const auto& lockTime = analysis.figures.lockTimeS;
    FUZZ_CHECK(lockTime ? holds(object.value("lock_time_s"), *lockTime)
                        : object.value("lock_time_s").isNull());
}

void checkJson(const QList<DesignReport>& reports) {
    const QByteArray json = FormatJson(reports);
    // The line feeds of the layout are allowed, but a control below 0x20 inside a string must be
    // escaped. Without the unsigned cast, a UTF-8 byte such as 0xc3 would be negative where char
    // is signed and be taken for a control.
    FUZZ_CHECK(std::none_of(json.begin(), json.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\n';
    }));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && document.isArray());
    const QJsonArray list = document.array();
    FUZZ_CHECK(list.size() == reports.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const DesignReport& report = reports[i];
        FUZZ_CHECK(list[i].isObject());
        const QJsonObject object = list[i].toObject();
        if (report.input.name.isEmpty())
            FUZZ_CHECK(!object.contains("name"));
        else
            FUZZ_CHECK(object.value("name").toString() == report.input.name);

        const QJsonObject boxes = object.value("boxes").toObject();
        // With the sizes equal and each result found by its box name, the object can hold no extra
        // box; two results with the same box name would fail the count.
        FUZZ_CHECK(boxes.size() == qsizetype(report.outcome.results.size()));
        for (const BoxText& result : report.outcome.results)
            FUZZ_CHECK(boxes.value(QString::fromStdString(result.box)).toString() ==
                       QString::fromStdString(result.text));

        const QJsonObject record = object.value("design").toObject();
        FUZZ_CHECK(record.size() == qsizetype(std::size(kRecordFields)));
        for (const auto& field : kRecordFields)
            FUZZ_CHECK(holds(record.value(field.name), report.design.*field.field));

        // The exact parts' figures stand under "analysis", whereas the report's own analysis
        // member decides only whether "checks" is there.
        checkAnalysis(object.value("analysis").toObject(), report.exact);
        checkAnalysis(object.value("fitted").toObject(), report.fitted);
        FUZZ_CHECK(object.contains("checks") == report.analysis.has_value());
        if (report.analysis)
            FUZZ_CHECK(object.value("checks").toArray().size() ==
                       qsizetype(report.analysis->report.checks.size()));
        // The rounded parts may have been perturbed without a series being set, but they are
        // compared only when there is one.
        FUZZ_CHECK(object.contains("rounded") == report.series.has_value());
        if (report.series)
            checkAnalysis(object.value("rounded").toObject(), report.rounded);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    // 0 to 3 are cast to a series and 4 means no rounding. The choice is drawn once and holds for
    // all the reports of the run.
    const int series = input.ConsumeIntegralInRange(0, 4);
    const std::optional<ESeries> rounding =
        series == 4 ? std::nullopt : std::optional(ESeries(series));
    QList<DesignReport> reports;
    const int count = input.ConsumeIntegralInRange(0, kMostReports);
    for (int i = 0; i < count; ++i) {
        DesignReport report = RunDesign(inputOf(input), rounding);
        // Overwriting comes after RunDesign, so the formatters also meet figures that no longer
        // follow from the box texts. The texts in the outcome are left alone, and both checks
        // still look for them.
        if (input.ConsumeBool()) {
            for (const auto& field : kRecordFields)
                perturb(input, report.design.*field.field);
            perturb(input, report.exact);
            perturb(input, report.rounded);
            perturb(input, report.fitted);
        }
        reports << report;
    }
    checkTable(reports);
    checkJson(reports);
    return 0;
}
