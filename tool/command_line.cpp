// marrowick-design's run. Every design is checked before anything is written, and the outputs
// are prepared before any is written: the exported files all or none, then standard output,
// every write checked. A list runs on every core a chunk at a time, its chunks taken back in the
// list's order: the output and the error told are those of a run on one thread, and with a
// bounded number of chunks in flight memory stays that of the parsed file.
#include "tool/command_line.h"

#include "design/constants.h"
#include "document/design_file.h"
#include "report/plot_export.h"
#include "report/report_pdf.h"
#include "tool/output_files.h"
#include "tool/report_output.h"
#include "tool/terminal_text.h"
#include "tool/tool_arguments.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonValue>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <tbb/global_control.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>
#include <unistd.h>
#include <utility>
#include <variant>

namespace marrowick::tool {

using namespace marrowick::document;
using namespace marrowick::report;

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

/// The warnings of an analysed design, each a line as tell() writes it, its design named.
QStringList designWarnings(const DesignReport& report, qsizetype index) {
    QStringList lines;
    for (const QString& warning : WarningsOf(report))
        lines << TerminalText(QStringLiteral("%1: %2").arg(designLabel(report, index), warning));
    return lines;
}

/// Marks a kept line that is a warning to tell, not a table row.
constexpr char kWarningMark = '\x1e';

/// A run of designs handed to a thread: their entries' texts, parsed on the thread. Qt's JSON
/// classes are reentrant, not thread-safe: the entries of a list parsed whole are copied out by
/// the pipeline's serial first stage, and a thread reads the parsed data they share only through
/// its chunk's own copies.
struct DesignChunk {
    /// An entry of the chunk: its text's place in `texts` (none for a list parsed whole), its
    /// offset in the file.
    struct Entry {
        qsizetype from = 0;
        qsizetype size = 0;
        qsizetype offset = 0;
        QJsonValue value;
    };
    qsizetype first = 0;
    qsizetype size = 0;
    QList<Entry> entries; ///< a file's; none for the options' one design
    QByteArray texts;     ///< the entries' texts, one after the other
    QString path;         ///< the file's, for its errors
    std::optional<DesignInput> single;
    AnalysisSettings settings;    ///< the command line's, under each entry's own
    std::optional<QString> fault; ///< why the list could not be read past the chunk

    /// The design at `index` in the whole list; empty, with `error` naming the file and the
    /// design, when the file's entry is not one.
    std::optional<DesignInput> at(qsizetype index, QString& error) const {
        if (single)
            return single;
        const Entry& entry = entries[index - first];
        const DesignEntry design{QByteArrayView(texts).sliced(entry.from, entry.size), entry.offset,
                                 entry.value};
        auto input = DesignOfEntry(design, index, error, settings);
        if (!input)
            error = path + QStringLiteral(": ") + error;
        return input;
    }
};

/// The designs: a design file's list, or the one design the options give.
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
            const auto margin = source.m_single->analysis.margin;
            source.m_single->analysis = InputsOf(request.analysis);
            source.m_single->analysis.margin = margin;
            source.m_single->simulate = SimulationAsked(request.analysis);
            if (const auto problem = analysis::NoiseInputsProblem(source.m_single->analysis.noise))
                return QString::fromStdString(*problem);
        }
        source.m_settings = request.analysis;
        return source;
    }

    qsizetype size() const { return m_list ? m_list->size() : 1; }

    /// The list's entries in order; none for the options' one design.
    std::optional<DesignList::Reader> reader() const {
        return m_list ? std::optional(m_list->reader()) : std::nullopt;
    }

    /// The `count` designs from `first` on, the next `reader` gives, for another thread.
    /// A file that cannot be read on ends the chunk early, with its fault.
    DesignChunk chunk(std::optional<DesignList::Reader>& reader, qsizetype first,
                      qsizetype count) const {
        DesignChunk chunk{first, count, {}, {}, m_path, m_single, m_settings, {}};
        if (reader) {
            chunk.entries.reserve(count);
            for (qsizetype i = first; i < first + count; ++i) {
                DesignEntry entry = reader->next();
                if (!reader->error().isEmpty()) {
                    chunk.size = i - first;
                    chunk.fault = reader->error();
                    break;
                }
                chunk.entries.append(
                    {chunk.texts.size(), entry.text.size(), entry.offset, std::move(entry.value)});
                chunk.texts += entry.text;
            }
        }
        return chunk;
    }

private:
    std::optional<DesignList> m_list;
    QString m_path;
    std::optional<DesignInput> m_single;
    AnalysisSettings m_settings;
};

/// What a thread made of a chunk: its result, from the designs `first` to `first + done`, where
/// the work ended.
template <typename Result> struct WorkedChunk {
    qsizetype first = 0;
    qsizetype done = 0;
    Result result;
    std::optional<QString> fault; ///< the chunk's: told once its designs are taken
};

/// Chunks in flight a thread: one being worked on while another waits its turn to be taken.
constexpr std::size_t kChunksPerThread = 2;

/// The chunks a pipeline keeps in flight: kChunksPerThread for each thread --jobs allows.
std::size_t chunksInFlight() {
    const std::size_t threads =
        std::min(static_cast<std::size_t>(tbb::this_task_arena::max_concurrency()),
                 tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
    return threads * kChunksPerThread;
}

/// Works through the designs a chunk at a time on every thread allowed. Each chunk starts from
/// its own copy of `seed`, and `work(result, chunk, index)` adds each design to it in turn,
/// false ending the chunk there. `take` is given the chunks in the list's order, each as soon as
/// it and those before it are worked; false from it stops the run: no design more is worked on,
/// and the chunks worked already are dropped. A list that cannot be read on stops the run too,
/// its fault told in its place in the list (and `faulted` set). False when the run was stopped.
template <typename Result, typename Work, typename Take>
bool inListOrder(const DesignSource& source, const Result& seed, const Work& work, const Take& take,
                 QIODevice& err, bool& faulted) {
    const qsizetype count = source.size();
    qsizetype next = 0;
    auto reader = source.reader();
    std::atomic<bool> stopped = false;
    bool ended = false; // the first stage's own: a fault read
    tbb::parallel_pipeline(
        chunksInFlight(),
        tbb::make_filter<void, DesignChunk>(tbb::filter_mode::serial_in_order,
                                            [&](tbb::flow_control& control) {
                                                if (next == count || stopped || ended) {
                                                    control.stop();
                                                    return DesignChunk{};
                                                }
                                                const qsizetype size =
                                                    std::min(kDesignsPerChunk, count - next);
                                                DesignChunk chunk =
                                                    source.chunk(reader, next, size);
                                                next += size;
                                                ended = chunk.fault.has_value();
                                                return chunk;
                                            }) &
            tbb::make_filter<DesignChunk, WorkedChunk<Result>>(
                tbb::filter_mode::parallel,
                [&](const DesignChunk& chunk) {
                    WorkedChunk<Result> worked{chunk.first, 0, seed, chunk.fault};
                    while (worked.done < chunk.size && !stopped &&
                           work(worked.result, chunk, chunk.first + worked.done))
                        ++worked.done;
                    return worked;
                }) &
            tbb::make_filter<WorkedChunk<Result>, void>(
                tbb::filter_mode::serial_in_order, [&](WorkedChunk<Result> worked) {
                    std::optional<QString> fault = worked.fault;
                    if (!stopped && !take(std::move(worked)))
                        stopped = true;
                    if (!stopped && fault) {
                        tell(err, *fault);
                        faulted = true;
                        stopped = true;
                    }
                }));
    return !stopped;
}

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

/// Every design read once before any runs, for the table's columns: which orders, series and
/// tolerance runs the list has decides them. Empty, with the first entry that is no design told,
/// when there is one.
std::optional<TableWriter> readTable(const DesignSource& source, QIODevice& err, bool& faulted) {
    struct Orders {
        TableShape shape;
        std::optional<QString> error;
    };
    Orders orders;
    const bool read = inListOrder(
        source, Orders{},
        [](Orders& chunk, const DesignChunk& designs, qsizetype index) {
            QString error;
            const auto input = designs.at(index, error);
            if (!input) {
                chunk.error = error;
                return false;
            }
            chunk.shape.include(*input);
            return true;
        },
        [&](WorkedChunk<Orders>&& chunk) {
            orders.shape.include(chunk.result.shape);
            if (chunk.result.error)
                tell(err, *chunk.result.error);
            return !chunk.result.error;
        },
        err, faulted);
    if (!read)
        return std::nullopt;
    return TableWriter(orders.shape);
}

/// Every design checked, and for the table measured into `table`, before anything is written,
/// so that bad input writes nothing; JSON needs Calculate alone here. With `kept`, each table
/// row's cells go there in order, so that the rows need not be worked out again; should it fail,
/// `kept` is reset and the check goes on without it. False, with the first problem told, when a
/// design has one. With `reading`, this is also the list's first reading, `shape` what decides
/// the table's columns (and `table` an EveryColumn one): as readTable would, an entry that is no
/// design is told before any design's problem, so past the first problem the designs are only
/// read.
bool checkDesigns(const DesignSource& source, const ToolRequest& request, TableWriter& table,
                  QIODevice*& kept, QIODevice& err, bool progress, bool reading, TableShape& shape,
                  bool& faulted) {
    struct Checked {
        TableWriter table; ///< a copy of the blank table, measuring the chunk's rows
        QByteArray rows;   ///< their cells, when they are kept
        TableShape shape;  ///< of the chunk's designs
        std::optional<QString> problem;
        std::optional<QString> unreadable; ///< an entry that is no design
    };
    std::atomic<bool> keeping = kept != nullptr;
    std::atomic<bool> problemFound = false;
    std::optional<QString> firstProblem;
    Progress checking(err, progress, source.size(), QStringLiteral("design"));
    const bool checked = inListOrder(
        source, Checked{table, {}, {}, {}, {}},
        [&](Checked& chunk, const DesignChunk& designs, qsizetype index) {
            // A file changed since the designs were read may hold one no more.
            QString error;
            const auto input = designs.at(index, error);
            if (!input) {
                (reading ? chunk.unreadable : chunk.problem) = error;
                return false;
            }
            chunk.shape.include(*input);
            if (chunk.problem || problemFound)
                return true; // only read on, for an entry that is no design
            const DesignReport report = request.json ? CalculateDesign(*input) : RunDesign(*input);
            const QString problem = ProblemOf(report);
            if (!problem.isEmpty()) {
                chunk.problem = QStringLiteral("%1: %2").arg(designLabel(report, index), problem);
                return reading;
            }
            if (request.json)
                return true;
            if (keeping) {
                for (const QString& warning : designWarnings(report, index))
                    chunk.rows += kWarningMark + warning.toUtf8() + '\n';
                chunk.rows += chunk.table.measureAndKeep(report, index);
            } else
                chunk.table.measure(report, index);
            return true;
        },
        [&](WorkedChunk<Checked>&& chunk) {
            if (!problemFound)
                for (qsizetype i = chunk.first; i < chunk.first + chunk.done; ++i)
                    checking.done(i);
            table.include(chunk.result.table);
            shape.include(chunk.result.shape);
            if (keeping && kept->write(chunk.result.rows) != chunk.result.rows.size()) {
                keeping = false;
                kept = nullptr;
            }
            if (chunk.result.unreadable) {
                tell(err, *chunk.result.unreadable);
                return false;
            }
            if (chunk.result.problem && !firstProblem) {
                checking.interrupt();
                firstProblem = chunk.result.problem;
                problemFound = true;
            }
            return !firstProblem || reading;
        },
        err, faulted);
    if (firstProblem && (checked || !reading))
        tell(err, *firstProblem);
    return checked && !firstProblem;
}

/// The table's rows from the cells checkDesigns kept (an EveryColumn table's), aligned on every
/// thread and written in order. False, with the reason told, when they cannot be read back or
/// written.
bool writeKeptTable(QIODevice& kept, qsizetype count, const TableWriter& table, QIODevice& out,
                    QIODevice& err, bool progress) {
    struct Rows {
        qsizetype first = 0;
        QList<QByteArray> lines;
        QList<QByteArray> warnings; ///< told as the rows are written
    };
    Progress writing(err, progress, count, QStringLiteral("writing design"));
    if (!kept.seek(0)) {
        tell(err, QStringLiteral("cannot read the table's rows back: %1").arg(kept.errorString()));
        return false;
    }
    if (!writeOut(out, err, table.header().toUtf8()))
        return false;
    qsizetype next = 0;
    std::atomic<bool> failed = false; // read by both ends of the pipeline
    tbb::parallel_pipeline(
        chunksInFlight(),
        tbb::make_filter<void, Rows>(
            tbb::filter_mode::serial_in_order,
            [&](tbb::flow_control& control) {
                Rows rows{next, {}, {}};
                for (qsizetype i = 0; i < kDesignsPerChunk && next < count && !failed;) {
                    QByteArray line = kept.readLine();
                    if (!line.endsWith('\n')) {
                        tell(err, QStringLiteral("cannot read the table's rows back: %1")
                                      .arg(kept.errorString()));
                        failed = true;
                        break;
                    }
                    line.chop(1);
                    if (line.startsWith(kWarningMark)) {
                        rows.warnings.append(line.mid(1));
                        continue;
                    }
                    rows.lines.append(std::move(line));
                    ++next;
                    ++i;
                }
                if (rows.lines.isEmpty() || failed)
                    control.stop();
                return rows;
            }) &
            tbb::make_filter<Rows, Rows>(tbb::filter_mode::parallel,
                                         [&](Rows rows) {
                                             QByteArray text;
                                             for (const QByteArray& line : rows.lines)
                                                 text += table.rowOfEvery(line).toUtf8();
                                             rows.lines = {text};
                                             return rows;
                                         }) &
            tbb::make_filter<Rows, void>(tbb::filter_mode::serial_in_order, [&](const Rows& chunk) {
                if (failed || chunk.lines.isEmpty())
                    return;
                if (!writeOut(out, err, chunk.lines.front())) {
                    failed = true;
                    return;
                }
                if (!chunk.warnings.isEmpty())
                    writing.interrupt();
                for (const QByteArray& warning : chunk.warnings)
                    tell(err, QString::fromUtf8(warning));
                const qsizetype rows = chunk.lines.front().count('\n');
                for (qsizetype i = chunk.first; i < chunk.first + rows; ++i)
                    writing.done(i);
            }));
    return !failed;
}

/// The table or the JSON list on standard output, each chunk's text written as soon as its turn
/// comes. False, with the reason told, when it cannot be written; nothing more is run then.
bool writeDesigns(const DesignSource& source, const ToolRequest& request, const TableWriter& table,
                  QIODevice& out, QIODevice& err, bool progress, bool& faulted) {
    const qsizetype count = source.size();
    Progress writing(err, progress, count, QStringLiteral("writing design"));
    if (!writeOut(out, err, request.json ? JsonListStart() : table.header().toUtf8()))
        return false;
    struct Written {
        QByteArray text;
        QStringList warnings;
        std::optional<QString> error; ///< a design the file, changed, holds no more
    };
    const bool written = inListOrder(
        source, Written(),
        [&](Written& chunk, const DesignChunk& designs, qsizetype index) {
            QString error;
            const auto input = designs.at(index, error);
            if (!input) {
                chunk.error = error;
                return false;
            }
            // The bandwidth sweep only where its optimum is written.
            DesignReport report =
                RunDesign(*input, MonteCarloRun::IfAsked,
                          request.json ? BandwidthSweepRun::Always : BandwidthSweepRun::Never);
            if (request.overPhase && report.simulation && report.simulation->forward)
                report.overPhase =
                    analysis::SweepStartPhase(SimulatedLoopOf(report, report.analysis->fitted),
                                              analysis::SimulationOf(report.input.analysis));
            chunk.text +=
                request.json ? JsonListItem(report, index == 0) : table.row(report, index).toUtf8();
            chunk.warnings += designWarnings(report, index);
            return true;
        },
        [&](WorkedChunk<Written>&& chunk) {
            if (!writeOut(out, err, chunk.result.text))
                return false;
            if (!chunk.result.warnings.isEmpty())
                writing.interrupt();
            for (const QString& warning : chunk.result.warnings)
                tell(err, warning);
            for (qsizetype i = chunk.first; i < chunk.first + chunk.done; ++i)
                writing.done(i);
            if (chunk.result.error) {
                tell(err, *chunk.result.error);
                faulted = true;
            }
            return !chunk.result.error;
        },
        err, faulted);
    return written && (!request.json || writeOut(out, err, JsonListEnd(count == 0)));
}

QByteArray exportContent(const Export& file, const DesignReport& report,
                         std::optional<int> labelledScale) {
    if (!file.image)
        return std::visit([&](auto kind) { return PlotCsv(kind, report); }, file.kind);
    const QImage picture = ExportPicture(file.kind, report, labelledScale);
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return content;
}

/// The design report of the one design as the file --report names: the tolerance run included,
/// titled as the window titles it (ReportTitle). Empty, with the problem
/// told, when the report cannot be made of it.
std::optional<OutputFile> reportFile(const ToolRequest& request, const DesignInput& input,
                                     QIODevice& err) {
    ReportOptions options;
    options.page = request.reportPage;
    options.designName = ReportTitle(request.designFile.value_or(QString()), input.name);
    options.date = QDateTime::currentDateTime();
    DesignReport report = RunDesign(input);
    CompleteRuns(report); // the sweep over the starting phase, as the window's report has
    QString problem;
    auto pdf = ReportPdf(report, options, problem);
    if (!pdf) {
        tell(err, QStringLiteral("%1: %2").arg(designLabel(report, 0), problem));
        return std::nullopt;
    }
    return OutputFile{*request.report, std::move(*pdf)};
}

/// The exports of the one design, and the other `files` it writes: files all or none, then the
/// streams. Empty when all went well; else the exit status.
std::optional<int> writeExports(const ToolRequest& request, const DesignReport& report,
                                QList<OutputFile> files, QIODevice& out, QIODevice& err,
                                bool& wroteStandardOutput) {
    std::optional<QByteArray> toStandardOutput;
    std::optional<QByteArray> toStandardError;
    for (const Export& file : request.exports) {
        const QString problem =
            std::visit([&](auto kind) { return PlotProblem(kind, report); }, file.kind);
        if (!problem.isEmpty()) {
            tell(err, QStringLiteral("%1: %2").arg(designLabel(report, 0), problem));
            return kBadInput;
        }
        QByteArray content = exportContent(file, report, request.labelledScale);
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
    if (request.report && count != 1) {
        tell(err, QStringLiteral("--report is the report of one design; the file holds %1: give "
                                 "a file of one design")
                      .arg(count));
        return kBadInput;
    }
    // The threads --jobs allows, for the rest of the run.
    std::optional<tbb::global_control> threads;
    if (request.jobs)
        threads.emplace(tbb::global_control::max_allowed_parallelism,
                        static_cast<std::size_t>(*request.jobs));

    bool faulted = false; // the file changed while it was read
    // The table's rows are kept in an unnamed temporary file while the columns are measured,
    // rather than worked out twice; without one they are.
    QTemporaryFile keptRows;
    QIODevice* kept = nullptr;
    if (!request.json && keptRows.open()) {
        ::unlink(QFile::encodeName(keptRows.fileName()).constData());
        kept = &keptRows;
    }
    // The list is read once where the rows can wait for their columns (or JSON, which has none
    // to measure); else the columns are read first.
    const bool oneReading = request.json || kept != nullptr;
    std::optional<TableWriter> table;
    if (oneReading)
        table = request.json ? TableWriter(TableShape{}) : TableWriter::EveryColumn();
    else if (!(table = readTable(source, err, faulted)))
        return kBadInput;
    TableShape shape;
    if (!checkDesigns(source, request, *table, kept, err, progress, oneReading, shape, faulted))
        return kBadInput;
    if (oneReading && !request.json) {
        TableWriter columns(shape);
        columns.includeColumns(*table);
        table = std::move(columns);
    }
    if (kept && !keptRows.flush())
        kept = nullptr; // the last rows never reached the file

    if (!request.exports.isEmpty() || request.report) {
        auto reader = source.reader();
        const DesignChunk first = source.chunk(reader, 0, 1);
        QString error = first.fault.value_or(QString());
        const auto input = first.fault ? std::nullopt : first.at(0, error);
        if (!input) {
            tell(err, error);
            return kBadInput;
        }
        const DesignInput& theInput = *input;
        QList<OutputFile> files;
        if (request.report) {
            auto report = reportFile(request, theInput, err);
            if (!report)
                return kBadInput;
            files.append(std::move(*report));
        }
        // The exports need no tolerance run; the table or JSON runs it, and tells the warnings.
        const DesignReport theOne = RunDesign(theInput, MonteCarloRun::Never);
        bool wroteStandardOutput = false;
        if (const auto status =
                writeExports(request, theOne, std::move(files), out, err, wroteStandardOutput))
            return *status;
        if (wroteStandardOutput) {
            for (const QString& warning : designWarnings(theOne, 0))
                tell(err, warning);
            return 0;
        }
    }
    const bool written = kept ? writeKeptTable(*kept, count, *table, out, err, progress)
                              : writeDesigns(source, request, *table, out, err, progress, faulted);
    return written ? 0 : (faulted ? kBadInput : kCannotWrite);
}

} // namespace marrowick::tool
