// marrowick-design's run. Every design is checked before anything is written, and the outputs
// are prepared before any is written: the exported files all or none, then standard output,
// every write checked. A long list is never held whole: its designs are read, checked and
// written one at a time, so memory stays that of the parsed file.
#include "tool/command_line.h"

#include "design/constants.h"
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

/// The designs, one at a time: a design file's list, or the one design the options give.
class DesignSource {
public:
    static std::variant<DesignSource, QString> of(const ToolRequest& request) {
        DesignSource source;
        QString error;
        if (request.designFile) {
            source.m_list = ReadDesignList(*request.designFile, error);
            if (!source.m_list)
                return error;
            source.m_path = *request.designFile;
        } else {
            source.m_single = DesignInputFrom(request.values, error);
            if (!source.m_single)
                return error;
        }
        return source;
    }

    qsizetype size() const { return m_list ? m_list->size() : 1; }

    /// The design at `index`; empty, with `error` naming the file and the design, when the
    /// file's entry is not one.
    std::optional<DesignInput> at(qsizetype index, QString& error) const {
        if (!m_list)
            return m_single;
        auto design = m_list->at(index, error);
        if (!design)
            error = m_path + QStringLiteral(": ") + error;
        return design;
    }

    /// A design that at() has given once already.
    DesignInput at(qsizetype index) const {
        QString unused;
        return *at(index, unused);
    }

private:
    std::optional<DesignList> m_list;
    QString m_path;
    std::optional<DesignInput> m_single;
};

/// "\rdesign 3 of 10000" on a terminal, a hundred times a pass.
class Progress {
public:
    Progress(QIODevice& err, bool shown, qsizetype count, QString step)
        : m_err(err)
        , m_shown(shown && count > 1)
        , m_count(count)
        , m_every(std::max<qsizetype>(1, count / 100))
        , m_step(std::move(step)) {}

    void done(qsizetype index) {
        if (m_shown && (index % m_every == 0 || index + 1 == m_count))
            m_err.write(QStringLiteral("\r%1 %2 of %3%4")
                            .arg(m_step)
                            .arg(index + 1)
                            .arg(m_count)
                            .arg(index + 1 == m_count ? QStringLiteral("\n") : QString())
                            .toUtf8());
    }
    /// Ends the line before a message.
    void interrupt() {
        if (m_shown)
            m_err.write("\n");
    }

private:
    QIODevice& m_err;
    bool m_shown;
    qsizetype m_count;
    qsizetype m_every;
    QString m_step;
};

QByteArray exportContent(const Export& file, const DesignReport& report) {
    if (!file.image)
        return PlotCsv(file.kind, report);
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    PlotPicture(file.kind, report).save(&buffer, "PNG");
    return content;
}

/// The exports of the one design: files all or none, then the streams. Empty when all went
/// well; else the exit status.
std::optional<int> writeExports(const ToolRequest& request, const DesignReport& report,
                                QIODevice& out, QIODevice& err, bool& wroteStandardOutput) {
    QList<OutputFile> files;
    std::optional<QByteArray> toStandardOutput;
    std::optional<QByteArray> toStandardError;
    for (const Export& file : request.exports) {
        const QString problem = PlotProblem(file.kind, report);
        if (!problem.isEmpty()) {
            tell(err, QStringLiteral("%1: %2").arg(designLabel(report, 0), problem));
            return kBadInput;
        }
        QByteArray content = exportContent(file, report);
        // The streams are written through the descriptors the program was given: a rename
        // would put a new file in the place of whatever they lead to.
        if (IsStandardOutput(file.file))
            toStandardOutput = std::move(content);
        else if (IsStandardError(file.file))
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
    wroteStandardOutput = toStandardOutput.has_value();
    if (toStandardOutput && !writeOut(out, err, *toStandardOutput))
        return kCannotWrite;
    return std::nullopt;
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

    const auto sourceOrError = DesignSource::of(request);
    if (const auto* error = std::get_if<QString>(&sourceOrError)) {
        tell(err, *error);
        return kBadInput;
    }
    const DesignSource& source = std::get<DesignSource>(sourceOrError);
    const qsizetype count = source.size();
    if (!request.exports.isEmpty() && count != 1) {
        tell(err, QStringLiteral("--png and --csv draw one design; the file holds %1").arg(count));
        return kBadInput;
    }
    // Every design is read once before any runs; which orders the list has decides the table's
    // columns.
    bool anySecond = false;
    bool anyThird = false;
    for (qsizetype i = 0; i < count; ++i) {
        QString error;
        const auto input = source.at(i, error);
        if (!input) {
            tell(err, error);
            return kBadInput;
        }
        (input->request.filterOrder == kThirdOrderFilter ? anyThird : anySecond) = true;
    }
    TableWriter table(anySecond, anyThird, request.series);

    // Every design is checked (and, for the table, measured) before anything is written, so
    // bad input writes nothing. JSON needs Calculate alone here.
    const bool keepTheOne = count == 1;
    std::optional<DesignReport> theOne;
    Progress checking(err, progress, count, QStringLiteral("design"));
    for (qsizetype i = 0; i < count; ++i) {
        const DesignInput input = source.at(i);
        DesignReport report =
            request.json && !keepTheOne ? CalculateDesign(input) : RunDesign(input, request.series);
        const QString problem = ProblemOf(report);
        if (!problem.isEmpty()) {
            checking.interrupt();
            tell(err, QStringLiteral("%1: %2").arg(designLabel(report, i), problem));
            return kBadInput;
        }
        if (!request.json)
            table.measure(report, i);
        if (keepTheOne)
            theOne = std::move(report);
        checking.done(i);
    }

    if (!request.exports.isEmpty()) {
        bool wroteStandardOutput = false;
        if (const auto status = writeExports(request, *theOne, out, err, wroteStandardOutput))
            return *status;
        if (wroteStandardOutput)
            return 0;
    }

    Progress writing(err, progress && !keepTheOne, count, QStringLiteral("writing design"));
    if (!writeOut(out, err, request.json ? JsonListStart() : table.header().toUtf8()))
        return kCannotWrite;
    for (qsizetype i = 0; i < count; ++i) {
        const DesignReport report = keepTheOne ? *theOne : RunDesign(source.at(i), request.series);
        const QByteArray text =
            request.json ? JsonListItem(report, i == 0) : table.row(report, i).toUtf8();
        if (!writeOut(out, err, text))
            return kCannotWrite;
        writing.done(i);
    }
    if (request.json && !writeOut(out, err, JsonListEnd(count == 0)))
        return kCannotWrite;
    return 0;
}

} // namespace marrowick::tool
