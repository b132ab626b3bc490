// marrowick-design's run: the request to designs, designs to reports, then every output prepared
// before any is written: the exported files all or none, then standard output, every write
// checked.
#include "tool/command_line.h"

#include "tool/design_file.h"
#include "tool/output_files.h"
#include "tool/plot_export.h"
#include "tool/report_output.h"
#include "tool/terminal_text.h"
#include "tool/tool_arguments.h"

#include <QBuffer>
#include <QImage>

#include <variant>

namespace marrowick::tool {

namespace {

/// A message on standard error: "marrowick-design: " and `text`, its control characters
/// escaped; a message that cannot be written has nowhere else to go.
void tell(QIODevice& err, const QString& text) {
    err.write((QStringLiteral("marrowick-design: ") + TerminalText(text) + '\n').toUtf8());
}

/// Writes `data` to standard output; false, with the reason told, when it cannot.
bool writeOut(QIODevice& out, QIODevice& err, const QByteArray& data) {
    if (out.write(data) == data.size())
        return true;
    tell(err, QStringLiteral("cannot write to standard output: %1").arg(out.errorString()));
    return false;
}

QString designLabel(const DesignReport& report, qsizetype index) {
    return report.input.name.isEmpty()
               ? QStringLiteral("design %1").arg(index + 1)
               : QStringLiteral("design %1 (%2)").arg(index + 1).arg(report.input.name);
}

std::variant<QList<DesignInput>, QString> designsOf(const ToolRequest& request) {
    QString error;
    if (request.designFile) {
        auto designs = ReadDesignFile(*request.designFile, error);
        if (!designs)
            return error;
        return std::move(*designs);
    }
    auto design = DesignInputFrom(request.values, error);
    if (!design)
        return error;
    return QList<DesignInput>{std::move(*design)};
}

QByteArray exportContent(const Export& file, const DesignReport& report) {
    if (!file.image)
        return PlotCsv(file.kind, report);
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    PlotPicture(file.kind, report).save(&buffer, "PNG");
    return content;
}

} // namespace

int RunDesignTool(const QStringList& arguments, QIODevice& out, QIODevice& err, bool progress) {
    const auto parsed = ParseToolArguments(arguments);
    if (const auto* exit = std::get_if<ToolExit>(&parsed)) {
        if (exit->status != 0) {
            tell(err, exit->text.chopped(1));
            return exit->status;
        }
        return writeOut(out, err, exit->text.toUtf8()) ? 0 : kCannotWrite;
    }
    const ToolRequest& request = std::get<ToolRequest>(parsed);

    auto designs = designsOf(request);
    if (const auto* error = std::get_if<QString>(&designs)) {
        tell(err, *error);
        return kBadInput;
    }
    const QList<DesignInput>& inputs = std::get<QList<DesignInput>>(designs);
    if (!request.exports.isEmpty() && inputs.size() != 1) {
        tell(err, QStringLiteral("--png and --csv draw one design; the file holds %1")
                      .arg(inputs.size()));
        return kBadInput;
    }

    // Everything is worked out before anything is written, so bad input writes nothing.
    QList<DesignReport> reports;
    reports.reserve(inputs.size());
    const qsizetype count = inputs.size();
    const qsizetype progressStep = std::max<qsizetype>(1, count / 100);
    for (qsizetype i = 0; i < count; ++i) {
        reports.append(RunDesign(inputs[i], request.series));
        const QString problem = ProblemOf(reports.back());
        if (!problem.isEmpty()) {
            if (progress && count > 1)
                err.write("\n");
            tell(err, QStringLiteral("%1: %2").arg(designLabel(reports.back(), i), problem));
            return kBadInput;
        }
        if (progress && count > 1 && (i % progressStep == 0 || i + 1 == count))
            err.write(QStringLiteral("\rdesign %1 of %2%3")
                          .arg(i + 1)
                          .arg(count)
                          .arg(i + 1 == count ? QStringLiteral("\n") : QString())
                          .toUtf8());
    }

    QList<OutputFile> files;
    std::optional<QByteArray> toStandardOutput;
    std::optional<QByteArray> toStandardError;
    for (const Export& file : request.exports) {
        const QString problem = PlotProblem(file.kind, reports.front());
        if (!problem.isEmpty()) {
            tell(err, QStringLiteral("%1: %2").arg(designLabel(reports.front(), 0), problem));
            return kBadInput;
        }
        QByteArray content = exportContent(file, reports.front());
        // The streams are written through the descriptors the program was given: a rename
        // would put a new file in the place of whatever they lead to.
        if (IsStandardOutput(file.file))
            toStandardOutput = std::move(content);
        else if (file.file == QLatin1String("/dev/stderr"))
            toStandardError = std::move(content);
        else
            files.append({file.file, std::move(content)});
    }

    if (const auto problem = WriteOutputFiles(files)) {
        tell(err, *problem);
        return kCannotWrite;
    }
    if (toStandardError && err.write(*toStandardError) != toStandardError->size())
        return kCannotWrite; // nowhere left to tell of it
    if (toStandardOutput)
        return writeOut(out, err, *toStandardOutput) ? 0 : kCannotWrite;
    const QByteArray result = request.json ? FormatJson(reports) : FormatTable(reports).toUtf8();
    return writeOut(out, err, result) ? 0 : kCannotWrite;
}

} // namespace marrowick::tool
