// The tool's outputs from its reports: the aligned table, with the window's box names under the
// headings, and the JSON list.
#include "tool/report_output.h"

#include "design/box_catalogue.h"
#include "design/format_result.h"
#include "tool/terminal_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace marrowick::tool {

namespace {

const QString kNone = QStringLiteral("-");

QString resultText(const DesignReport& report, std::string_view box) {
    for (const BoxText& result : report.outcome.results)
        if (result.box == box)
            return QString::fromStdString(result.text);
    return kNone;
}

QString formatted(double value, std::string_view pattern) {
    return std::isfinite(value) ? QString::fromStdString(FormatResult(value, pattern)) : kNone;
}

struct Component {
    const char* name;
    const char* unit;
    std::string_view secondOrderBox; ///< none for the third order's own parts
    std::string_view thirdOrderBox;
    double FilterParts::*part;
    double scale; ///< from base units to the box's unit
};

const Component kComponents[] = {
    {"C1", "nF", boxes::kSecondC1, boxes::kThirdC1, &FilterParts::c1, 1e9},
    {"C2", "nF", boxes::kSecondC2, boxes::kThirdC2, &FilterParts::c2, 1e9},
    {"R2", "kohm", boxes::kSecondR2, boxes::kThirdR2, &FilterParts::r2, 1e-3},
    {"R3", "kohm", {}, boxes::kThirdR3, &FilterParts::r3, 1e-3},
    {"C3", "nF", {}, boxes::kThirdC3, &FilterParts::c3, 1e9},
};

void addAnalysisColumns(QList<QStringList>& lines, const QString& title,
                        const QList<const PartsAnalysis*>& analyses) {
    lines[0] << QStringLiteral("fc kHz") << QStringLiteral("PM deg") << QStringLiteral("f-3dB kHz");
    lines[1] << title << title << title;
    for (qsizetype i = 0; i < analyses.size(); ++i) {
        const auto& loop = analyses[i]->loop;
        QStringList& row = lines[i + 2];
        row << (loop ? formatted(loop->crossoverHz / 1000, kPatternNatural) : kNone)
            << (loop ? formatted(loop->phaseMarginDeg, kPatternComponent) : kNone)
            << (loop ? formatted(loop->bandwidth3dBHz / 1000, kPatternNatural) : kNone);
    }
}

QJsonObject analysisJson(const PartsAnalysis& analysis) {
    QJsonObject parts{
        {"C1", analysis.parts.c1}, {"C2", analysis.parts.c2}, {"R2", analysis.parts.r2}};
    if (analysis.parts.thirdOrder) {
        parts.insert("R3", analysis.parts.r3);
        parts.insert("C3", analysis.parts.c3);
    }
    QJsonObject object{{"parts", parts}};
    if (analysis.loop) {
        object.insert("crossover_hz", analysis.loop->crossoverHz);
        object.insert("phase_margin_deg", analysis.loop->phaseMarginDeg);
        object.insert("bandwidth_3db_hz", analysis.loop->bandwidth3dBHz);
    }
    return object;
}

QJsonObject designJson(const LoopDesign& d) {
    return {
        {"RefFreq", d.RefFreq},
        {"ChargePumpCurrent", d.ChargePumpCurrent},
        {"DetectorGain", d.DetectorGain},
        {"VcoStartFreq", d.VcoStartFreq},
        {"VcoStopFreq", d.VcoStopFreq},
        {"VcoGain", d.VcoGain},
        {"FreqStep", d.FreqStep},
        {"FreqTolerance", d.FreqTolerance},
        {"DampingFactor", d.DampingFactor},
        {"LockTime", d.LockTime},
        {"DivideRatio", d.DivideRatio},
        {"NaturalFreq", d.NaturalFreq},
        {"SecondT1", d.SecondT1},
        {"SecondT2", d.SecondT2},
        {"SecondC1", d.SecondC1},
        {"SecondC2", d.SecondC2},
        {"SecondR2", d.SecondR2},
        {"ThirdPoleSum", d.ThirdPoleSum},
        {"PoleRatio", d.PoleRatio},
        {"ThirdPoleFreq", d.ThirdPoleFreq},
        {"ThirdT1", d.ThirdT1},
        {"ThirdT2", d.ThirdT2},
        {"ThirdT3", d.ThirdT3},
        {"ThirdC1", d.ThirdC1},
        {"ThirdC2", d.ThirdC2},
        {"ThirdC3", d.ThirdC3},
        {"ThirdR2", d.ThirdR2},
        {"ThirdR3", d.ThirdR3},
        {"TimeScale", d.TimeScale},
        {"TimeSpan", d.TimeSpan},
        {"LastGainSample", d.LastGainSample},
        {"Bandwidth3dB", d.Bandwidth3dB},
    };
}

} // namespace

QString FormatTable(const QList<DesignReport>& reports) {
    // Two header lines (names with units, then the window's boxes), then one line a design.
    QList<QStringList> lines(reports.size() + 2);
    lines[0] << QStringLiteral("design") << QStringLiteral("filter") << QStringLiteral("given");
    lines[1] << QString() << QString() << QString();
    const bool anyThird = std::any_of(reports.begin(), reports.end(),
                                      [](const DesignReport& r) { return r.thirdOrder(); });
    const bool anySecond = std::any_of(reports.begin(), reports.end(),
                                       [](const DesignReport& r) { return !r.thirdOrder(); });
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const DesignReport& report = reports[i];
        lines[i + 2] << (report.input.name.isEmpty() ? QString::number(i + 1)
                                                     : TerminalText(report.input.name))
                     << (report.thirdOrder() ? QStringLiteral("3rd") : QStringLiteral("2nd"))
                     << (report.input.request.mode == DesignMode::FromLockTime
                             ? QStringLiteral("lock time")
                             : QStringLiteral("bandwidth"));
    }

    const struct {
        const char* header;
        std::string_view box;
    } loopColumns[] = {{"wn krad/s", boxes::kNaturalFreq},
                       {"BW kHz", boxes::kBandwidth},
                       {"LT ms", boxes::kLockTime},
                       {"PM deg", boxes::kPhaseMargin}};
    for (const auto& column : loopColumns) {
        lines[0] << QString::fromLatin1(column.header);
        lines[1] << qText(column.box);
        for (qsizetype i = 0; i < reports.size(); ++i)
            lines[i + 2] << resultText(reports[i], column.box);
    }

    const bool rounded = !reports.isEmpty() && reports.front().series;
    const QString series =
        rounded ? QString::fromLatin1(ESeriesName(*reports.front().series).data()) : QString();
    for (const Component& component : kComponents) {
        if (component.secondOrderBox.empty() && !anyThird)
            continue;
        QStringList boxNames;
        if (anySecond && !component.secondOrderBox.empty())
            boxNames << qText(component.secondOrderBox);
        if (anyThird)
            boxNames << qText(component.thirdOrderBox);
        lines[0] << QStringLiteral("%1 %2").arg(component.name, component.unit);
        lines[1] << boxNames.join('|');
        if (rounded) {
            lines[0] << QStringLiteral("%1 %2").arg(component.name, series);
            lines[1] << QString();
        }
        for (qsizetype i = 0; i < reports.size(); ++i) {
            const DesignReport& report = reports[i];
            const std::string_view box =
                report.thirdOrder() ? component.thirdOrderBox : component.secondOrderBox;
            lines[i + 2] << (box.empty() ? kNone : resultText(report, box));
            if (rounded)
                lines[i + 2] << (!box.empty() && !report.outcome.problem
                                     ? formatted(report.rounded.parts.*component.part *
                                                     component.scale,
                                                 kPatternComponent)
                                     : kNone);
        }
    }

    QList<const PartsAnalysis*> exact;
    QList<const PartsAnalysis*> roundedAnalyses;
    for (const DesignReport& report : reports) {
        exact << &report.exact;
        roundedAnalyses << &report.rounded;
    }
    addAnalysisColumns(lines, QStringLiteral("parts"), exact);
    if (rounded)
        addAnalysisColumns(lines, series + QStringLiteral(" parts"), roundedAnalyses);

    QList<qsizetype> widths(lines[0].size(), 0);
    for (const QStringList& line : lines)
        for (qsizetype c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], line[c].size());
    QString text;
    for (const QStringList& line : lines) {
        QStringList cells;
        for (qsizetype c = 0; c < line.size(); ++c)
            cells << (c < 3 ? line[c].leftJustified(widths[c]) : line[c].rightJustified(widths[c]));
        QString row = cells.join(QStringLiteral("  "));
        while (row.endsWith(' '))
            row.chop(1);
        text += row + '\n';
    }
    return text;
}

QByteArray FormatJson(const QList<DesignReport>& reports) {
    QJsonArray list;
    for (const DesignReport& report : reports) {
        const CalculateRequest& request = report.input.request;
        QJsonObject inputs;
        for (const InputBox& box : kInputBoxes)
            inputs.insert(qText(box.option), QString::fromStdString(InputText(report.input, box)));
        inputs.insert(kDetectorOption, QString::fromStdString(request.detectorType));
        inputs.insert(kOrderOption, QString::fromStdString(request.filterOrder));
        inputs.insert("given", qText(GivenQuantityBox(request.mode).option));

        QJsonObject boxes;
        for (const BoxText& result : report.outcome.results)
            boxes.insert(QString::fromStdString(result.box), QString::fromStdString(result.text));

        QJsonObject object{{"inputs", inputs},
                           {"boxes", boxes},
                           {"design", designJson(report.design)},
                           {"analysis", analysisJson(report.exact)}};
        if (!report.input.name.isEmpty())
            object.insert(kNameOption, report.input.name);
        if (report.series) {
            QJsonObject rounded = analysisJson(report.rounded);
            rounded.insert("series", QString::fromLatin1(ESeriesName(*report.series).data()));
            object.insert("rounded", rounded);
        }
        list.append(object);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

} // namespace marrowick::tool
