// marrowick-design's command line: options to designs, designs to reports, reports to the
// table or JSON on standard output and to the exported files.
#include "tool/command_line.h"

#include "tool/design_file.h"
#include "tool/plot_export.h"
#include "tool/report_output.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QImage>
#include <QSaveFile>

#include <variant>

namespace marrowick::tool {

namespace {

constexpr int kBadInput = 2;
constexpr int kCannotWrite = 1;

const char* const kExample =
    "\nExample (the window's default design, lock time given):\n"
    "  marrowick-design --damping 0.707 --tolerance-hz 1000 --icp-ua 2500 --fref-khz 1000 \\\n"
    "      --fstart-mhz 2400 --fstop-mhz 2500 --kvco-mhz-per-v 115 --detector pfd --order 2 \\\n"
    "      --lock-time-ms 0.13762 --round E24 --png settling settling.png\n"
    "\nA design file holds the same values without dashes, one design or a list:\n"
    "  [{\"name\": \"wide\", \"bandwidth-khz\": 32.65}, {\"order\": 3, \"lock-time-ms\": 0.2}]\n"
    "\nExit status: 0, 2 for bad input (nothing is written then), 1 when a file cannot be "
    "written.\n";

struct Export {
    PlotKind kind;
    bool image; ///< a PNG picture, or else CSV samples
    QString file;
};

/// The option for `box`: "frequency error allowed at the lock time, Hz [Text14]"; a given
/// quantity names the other one as the alternative.
QCommandLineOption boxOption(const InputBox& box) {
    QString description = qText(box.quantity);
    if (!box.unit.empty())
        description += QStringLiteral(", ") + qText(box.unit);
    if (box.role == BoxRole::GivenQuantity) {
        const InputBox& other =
            InputBoxNamed(box.name == boxes::kLockTime ? boxes::kBandwidth : boxes::kLockTime);
        description += QStringLiteral(" (or --%1)").arg(qText(other.option));
    }
    return {qText(box.option), QStringLiteral("%1 [%2]").arg(description, qText(box.name)),
            QStringLiteral("value")};
}

/// "--png KIND FILE" takes two values, which the option parser does not: join them into one.
QStringList joinTwoValueOptions(const QStringList& arguments) {
    QStringList joined;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if ((argument == "--png" || argument == "--csv") && i + 2 < arguments.size()) {
            joined << argument + '=' + arguments[i + 1] + '\x1f' + arguments[i + 2];
            i += 2;
        } else {
            joined << argument;
        }
    }
    return joined;
}

void writeText(QIODevice& device, const QString& text) {
    device.write(text.toUtf8());
}

struct Request {
    QList<DesignInput> designs;
    std::optional<ESeries> series;
    bool json = false;
    QList<Export> exports;
};

/// The request, or the text to show and the status to end with.
std::variant<Request, std::pair<QString, int>> parseArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Designs the passive loop filter of a charge-pump PLL as the Marrowick window does, "
        "analyses the loop from its parts, and exports the window's plots.");
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    parser.addOption(help);
    // The boxes Calculate reads, the two lists, then the plot's time scale.
    for (const InputBox& box : kInputBoxes)
        if (box.role != BoxRole::PlotSetting)
            parser.addOption(boxOption(box));
    parser.addOption({kDetectorOption, "phase-detector type: pfd, jk-ff or exor [Combo2]", "type"});
    parser.addOption({kOrderOption, "filter order: 2 or 3 [Combo1]", "order"});
    for (const InputBox& box : kInputBoxes)
        if (box.role == BoxRole::PlotSetting)
            parser.addOption(boxOption(box));
    const QCommandLineOption designFile("design",
                                        "Designs from a JSON design file (one or a list), "
                                        "instead of the options above.",
                                        "file");
    const QCommandLineOption json("json", "Write JSON instead of a table.");
    const QCommandLineOption round("round",
                                   "Round every part to the series E12, E24, E48 or "
                                   "E96 and analyse the loop with those parts too.",
                                   "series");
    const QCommandLineOption png("png",
                                 "Render the window's pane for KIND (closed-loop, "
                                 "settling, open-loop) into the PNG file FILE.",
                                 "KIND FILE");
    const QCommandLineOption csv("csv", "Write the samples of the plot KIND to the CSV file FILE.",
                                 "KIND FILE");
    for (const QCommandLineOption& option : {designFile, json, round, png, csv})
        parser.addOption(option);

    if (!parser.parse(joinTwoValueOptions(arguments)))
        return std::pair{parser.errorText() + "\n", kBadInput};
    if (parser.isSet(help))
        return std::pair{parser.helpText() + kExample, 0};
    if (!parser.positionalArguments().isEmpty())
        return std::pair{QStringLiteral("unexpected argument \"%1\"\n")
                             .arg(parser.positionalArguments().front()),
                         kBadInput};

    Request request;
    request.json = parser.isSet(json);
    if (parser.isSet(round)) {
        request.series = ParseESeries(parser.value(round).toStdString());
        if (!request.series)
            return std::pair{QStringLiteral("--round takes E12, E24, E48 or E96, not \"%1\"\n")
                                 .arg(parser.value(round)),
                             kBadInput};
    }

    QMap<QString, QString> values;
    for (const QString& name : parser.optionNames()) {
        const bool designValue =
            name != "design" && name != "json" && name != "round" && name != "png" && name != "csv";
        if (designValue)
            values.insert(name, parser.value(name));
    }
    QString error;
    if (parser.isSet(designFile)) {
        if (!values.isEmpty())
            return std::pair{QStringLiteral("--design takes the designs from its file: give no "
                                            "design values beside it\n"),
                             kBadInput};
        auto designs = ReadDesignFile(parser.value(designFile), error);
        if (!designs)
            return std::pair{error + "\n", kBadInput};
        request.designs = std::move(*designs);
    } else {
        auto design = DesignInputFrom(values, error);
        if (!design)
            return std::pair{error + "\n", kBadInput};
        request.designs = {std::move(*design)};
    }

    for (const auto& [option, image] : {std::pair{&png, true}, std::pair{&csv, false}}) {
        for (const QString& value : parser.values(*option)) {
            const QStringList parts = value.split('\x1f');
            const auto kind = parts.size() == 2 ? PlotKindNamed(parts[0]) : std::nullopt;
            if (!kind)
                return std::pair{QStringLiteral("--%1 takes KIND FILE, KIND being closed-loop, "
                                                "settling or open-loop\n")
                                     .arg(option->names().front()),
                                 kBadInput};
            request.exports.append({*kind, image, parts[1]});
        }
    }
    if (!request.exports.isEmpty() && request.designs.size() != 1)
        return std::pair{QStringLiteral("--png and --csv draw one design; the file holds %1\n")
                             .arg(request.designs.size()),
                         kBadInput};
    return request;
}

QString designLabel(const DesignReport& report, qsizetype index) {
    return report.input.name.isEmpty()
               ? QStringLiteral("design %1").arg(index + 1)
               : QStringLiteral("design %1 (%2)").arg(index + 1).arg(report.input.name);
}

} // namespace

int RunDesignTool(const QStringList& arguments, QIODevice& out, QIODevice& err, bool progress) {
    auto parsed = parseArguments(arguments);
    if (auto* message = std::get_if<std::pair<QString, int>>(&parsed)) {
        writeText(message->second == 0 ? out : err,
                  message->second == 0 ? message->first
                                       : QStringLiteral("marrowick-design: ") + message->first);
        return message->second;
    }
    const Request& request = std::get<Request>(parsed);

    // Everything is worked out before anything is written, so bad input writes nothing.
    QList<DesignReport> reports;
    reports.reserve(request.designs.size());
    const qsizetype count = request.designs.size();
    const qsizetype progressStep = std::max<qsizetype>(1, count / 100);
    for (qsizetype i = 0; i < count; ++i) {
        reports.append(RunDesign(request.designs[i], request.series));
        const QString problem = ProblemOf(reports.back());
        if (!problem.isEmpty()) {
            if (progress && count > 1)
                writeText(err, QStringLiteral("\n"));
            writeText(err, QStringLiteral("marrowick-design: %1: %2\n")
                               .arg(designLabel(reports.back(), i), problem));
            return kBadInput;
        }
        if (progress && count > 1 && (i % progressStep == 0 || i + 1 == count))
            writeText(err, QStringLiteral("\rdesign %1 of %2").arg(i + 1).arg(count) +
                               (i + 1 == count ? QStringLiteral("\n") : QString()));
    }

    QList<std::pair<QString, QByteArray>> files;
    for (const Export& file : request.exports) {
        const QString problem = PlotProblem(file.kind, reports.front());
        if (!problem.isEmpty()) {
            writeText(err, QStringLiteral("marrowick-design: %1: %2\n")
                               .arg(designLabel(reports.front(), 0), problem));
            return kBadInput;
        }
        QByteArray content;
        if (file.image) {
            QBuffer buffer(&content);
            buffer.open(QIODevice::WriteOnly);
            PlotPicture(file.kind, reports.front()).save(&buffer, "PNG");
        } else {
            content = PlotCsv(file.kind, reports.front());
        }
        files.append({file.file, content});
    }

    for (const auto& [path, content] : files) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
            !file.commit()) {
            writeText(err, QStringLiteral("marrowick-design: cannot write %1: %2\n")
                               .arg(path, file.errorString()));
            return kCannotWrite;
        }
    }
    if (request.json)
        out.write(FormatJson(reports));
    else
        writeText(out, FormatTable(reports));
    return 0;
}

} // namespace marrowick::tool
