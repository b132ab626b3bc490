#include "tool/report_output.h"

#include "design/format_result.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace marrowick::tool {

namespace {

const QString kNone = QStringLiteral("-");

QString ResultText(const DesignReport& report, const char* box) {
    for (const BoxText& result : report.outcome.results)
        if (result.box == box)
            return QString::fromStdString(result.text);
    return kNone;
}

QString Formatted(double value, std::string_view pattern) {
    return std::isfinite(value) ? QString::fromStdString(FormatResult(value, pattern)) : kNone;
}

struct Component {
    const char* name;
    const char* unit;
    const char* secondOrderBox; ///< none for the third order's own parts
    const char* thirdOrderBox;
    double FilterParts::*part;
    double scale; ///< from base units to the box's unit
};

const Component kComponents[] = {
    {"C1", "nF", "Text29", "Text3", &FilterParts::c1, 1e9},
    {"C2", "nF", "Text30", "Text4", &FilterParts::c2, 1e9},
    {"R2", "kohm", "Text31", "Text5", &FilterParts::r2, 1e-3},
    {"R3", "kohm", nullptr, "Text6", &FilterParts::r3, 1e-3},
    {"C3", "nF", nullptr, "Text7", &FilterParts::c3, 1e9},
};

void AddAnalysisColumns(QList<QStringList>& lines, const QString& title,
                        const QList<const PartsAnalysis*>& analyses) {
    lines[0] << QStringLiteral("fc kHz") << QStringLiteral("PM deg") << QStringLiteral("f-3dB kHz");
    lines[1] << title << title << title;
    for (qsizetype i = 0; i < analyses.size(); ++i) {
        const auto& loop = analyses[i]->loop;
        QStringList& row = lines[i + 2];
        row << (loop ? Formatted(loop->crossoverHz / 1000, kPatternNatural) : kNone)
            << (loop ? Formatted(loop->phaseMarginDeg, kPatternComponent) : kNone)
            << (loop ? Formatted(loop->bandwidth3dBHz / 1000, kPatternNatural) : kNone);
    }
}

QJsonObject AnalysisJson(const PartsAnalysis& analysis) {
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

QJsonObject DesignJson(const LoopDesign& d) {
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
        lines[i + 2] << (report.input.name.isEmpty() ? QString::number(i + 1) : report.input.name)
                     << (report.thirdOrder() ? QStringLiteral("3rd") : QStringLiteral("2nd"))
                     << (report.input.request.mode == DesignMode::FromLockTime
                             ? QStringLiteral("lock time")
                             : QStringLiteral("bandwidth"));
    }

    const struct {
        const char* header;
        const char* box;
    } loopColumns[] = {
        {"wn krad/s", "Text13"}, {"BW kHz", "Text11"}, {"LT ms", "Text16"}, {"PM deg", "Text12"}};
    for (const auto& column : loopColumns) {
        lines[0] << QString::fromLatin1(column.header);
        lines[1] << QString::fromLatin1(column.box);
        for (qsizetype i = 0; i < reports.size(); ++i)
            lines[i + 2] << ResultText(reports[i], column.box);
    }

    const bool rounded = !reports.isEmpty() && reports.front().series;
    const QString series =
        rounded ? QString::fromLatin1(ESeriesName(*reports.front().series).data()) : QString();
    for (const Component& component : kComponents) {
        if (!component.secondOrderBox && !anyThird)
            continue;
        QStringList boxes;
        if (anySecond && component.secondOrderBox)
            boxes << QString::fromLatin1(component.secondOrderBox);
        if (anyThird)
            boxes << QString::fromLatin1(component.thirdOrderBox);
        lines[0] << QStringLiteral("%1 %2").arg(component.name, component.unit);
        lines[1] << boxes.join('|');
        if (rounded) {
            lines[0] << QStringLiteral("%1 %2").arg(component.name, series);
            lines[1] << QString();
        }
        for (qsizetype i = 0; i < reports.size(); ++i) {
            const DesignReport& report = reports[i];
            const char* box =
                report.thirdOrder() ? component.thirdOrderBox : component.secondOrderBox;
            lines[i + 2] << (box ? ResultText(report, box) : kNone);
            if (rounded)
                lines[i + 2] << (box && !report.outcome.problem
                                     ? Formatted(report.rounded.parts.*component.part *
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
    AddAnalysisColumns(lines, QStringLiteral("parts"), exact);
    if (rounded)
        AddAnalysisColumns(lines, series + QStringLiteral(" parts"), roundedAnalyses);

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
        for (const BoxOption& option : kBoxOptions)
            inputs.insert(option.option, QString::fromStdString(request.*option.field));
        inputs.insert(kDetectorOption, QString::fromStdString(request.detectorType));
        inputs.insert(kOrderOption, QString::fromStdString(request.filterOrder));
        inputs.insert(kTimeScaleOption, QString::fromStdString(report.input.timeScale));
        inputs.insert("given", request.mode == DesignMode::FromLockTime
                                   ? QStringLiteral("lock-time-ms")
                                   : QStringLiteral("bandwidth-khz"));

        QJsonObject boxes;
        for (const BoxText& result : report.outcome.results)
            boxes.insert(QString::fromStdString(result.box), QString::fromStdString(result.text));

        QJsonObject object{{"inputs", inputs},
                           {"boxes", boxes},
                           {"design", DesignJson(report.design)},
                           {"analysis", AnalysisJson(report.exact)}};
        if (!report.input.name.isEmpty())
            object.insert(kNameOption, report.input.name);
        if (report.series) {
            QJsonObject rounded = AnalysisJson(report.rounded);
            rounded.insert("series", QString::fromLatin1(ESeriesName(*report.series).data()));
            object.insert("rounded", rounded);
        }
        list.append(object);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

} // namespace marrowick::tool
