// Any command line through marrowick-design's parser: the input split into arguments at its NUL
// bytes, an argument that starts with a byte below 0x20 standing for one of the tool's own
// words (its options, "-", "--", a plot kind, a series) followed by the rest of the argument, so
// that the fuzzer reaches real options and not only unknown ones; 0x1E or 0x1F and the byte after
// it stand for one of the later words (the analysis's options, the charts' kinds, parts). The
// parser either asks to run or exits with a text ending in a line feed, status 0 only for the help
// the user asked for and 2 otherwise. A request's exports name files that do not look like options,
// at most one of them standard output and no file twice; its design values are the design options'
// alone, and none beside a design file; a thread count comes from --jobs alone, and is 1 or more;
// each analysis setting comes from its own option alone and is a value that option takes. The
// parser creates none of the files it is told of.
#include "design/box_catalogue.h"
#include "document/analysis_settings.h"
#include "document/design_input.h"
#include "document/pump_settings.h"
#include "fuzz_check.h"
#include "tool/tool_arguments.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>

namespace {

using namespace marrowick;
using namespace marrowick::document;
using namespace marrowick::tool;

const QStringList& toolWords() {
    static const QStringList words = [] {
        QStringList list{"--png",       "--csv",   "--json",      "--design", "--round",
                         "--help",      "-h",      "-",           "--",       "=",
                         "--detector",  "--order", "closed-loop", "settling", "open-loop",
                         "/dev/stdout", "E24",     "--png="};
        for (const InputBox& box : kInputBoxes)
            list << QStringLiteral("--") + QText(box.option);
        list << QStringLiteral("--jobs"); // last, so the seeds' bytes keep their words
        // One byte below 0x1E, but not NUL, names each.
        FUZZ_CHECK(list.size() < 0x1E);
        return list;
    }();
    return words;
}

/// The words named by 0x1E or 0x1F and the byte after it.
const QStringList& laterWords() {
    static const QStringList words{"--fit",
                                   "--monte-carlo",
                                   "--seed",
                                   "--tol-c",
                                   "--tol-r",
                                   "--tol-kvco",
                                   "--tol-icp",
                                   "--margin-threshold-deg",
                                   "--kvco-start-mhz-per-v",
                                   "--kvco-stop-mhz-per-v",
                                   "open-loop-real",
                                   "closed-loop-real",
                                   "lock-real",
                                   "C1=",
                                   "R2=",
                                   "C3=2.2n,R3=",
                                   ",",
                                   "exact",
                                   "1e999",
                                   "nan",
                                   "-1",
                                   "4k7"};
    return words;
}

QStringList argumentsOf(const std::uint8_t* data, std::size_t size) {
    QStringList arguments{QStringLiteral("marrowick-design")};
    const char* const text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    while (start <= size) {
        const void* nul = std::memchr(text + start, 0, size - start);
        const std::size_t end = nul ? std::size_t(static_cast<const char*>(nul) - text) : size;
        const char* piece = text + start;
        qsizetype length = qsizetype(end - start);
        QString argument;
        const auto first = length > 0 ? static_cast<unsigned char>(piece[0]) : 0;
        if (first >= 0x1E && first < 0x20 && length > 1) {
            argument = laterWords()[static_cast<unsigned char>(piece[1]) % laterWords().size()];
            piece += 2;
            length -= 2;
        } else if (first > 0 && first < 0x20) {
            argument = toolWords()[(first - 1) % toolWords().size()];
            ++piece;
            --length;
        }
        arguments << argument + QString::fromUtf8(piece, length);
        start = end + 1;
    }
    return arguments;
}

/// The arguments before a lone "--", where the exports are taken from. (The option parser may
/// still read on past it: "--design --" names the design file "--".)
QStringList optionsOf(const QStringList& arguments) {
    const QStringList rest = arguments.mid(1);
    const qsizetype end = rest.indexOf(QStringLiteral("--"));
    return end < 0 ? rest : rest.mid(0, end);
}

/// Whether any argument could be -h or --help: also -h within a group of short options.
bool helpAsked(const QStringList& options) {
    return std::ranges::any_of(options, [](const QString& option) {
        if (option == QLatin1String("--help") || option == QLatin1String("--h"))
            return true;
        return option.startsWith('-') && !option.startsWith(QLatin1String("--")) &&
               option.contains('h');
    });
}

bool isDesignOption(const QString& name) {
    if (name == QLatin1String(kDetectorOption) || name == QLatin1String(kOrderOption))
        return true;
    return std::ranges::any_of(kInputBoxes,
                               [&](const InputBox& box) { return name == QText(box.option); });
}

/// Whether an argument could have given the option `name` ("--name", "--name=..." or an
/// abbreviation the parser would not take).
bool given(const QStringList& arguments, const char* name) {
    const QString option = QStringLiteral("--") + QLatin1String(name);
    return std::ranges::any_of(
        arguments, [&](const QString& argument) { return argument.startsWith(option); });
}

void checkSettings(const AnalysisSettings& settings, const QStringList& arguments) {
    FUZZ_CHECK(!settings.series || (*settings.series && given(arguments, "round")));
    FUZZ_CHECK(settings.fit.empty() || given(arguments, "fit"));
    for (const auto& [part, value] : settings.fit)
        FUZZ_CHECK(IsFitPartName(QString::fromStdString(part)) && std::isfinite(value));
    // Every value read was given by its own option (or the pump's by an earlier name), and is one
    // its row takes.
    for (const auto& [row, value] : settings.catalogued) {
        const AnalysisInputRow* read = row; // clang-tidy 14 takes no binding into a lambda
        FUZZ_CHECK(given(arguments, row->option) ||
                   std::ranges::any_of(EarlierPumpNames(), [&](const EarlierPumpName& name) {
                       return &PumpRowOf(name) == read && given(arguments, name.option);
                   }));
        const auto* number = std::get_if<double>(&value);
        switch (row->form) {
        case InputForm::Percent:
            FUZZ_CHECK(number && *number >= 0 && *number <= 100);
            break;
        case InputForm::Trials:
            FUZZ_CHECK(number && *number >= 0 && *number <= double(kMostTrials));
            break;
        case InputForm::Seed:
            FUZZ_CHECK(number && *number >= 0 && *number <= double(kLargestSeed));
            break;
        case InputForm::VcoGain:
        case InputForm::LockTime:
            FUZZ_CHECK(number && *number > 0 && std::isfinite(*number));
            break;
        case InputForm::Number:
        case InputForm::Degrees:
        case InputForm::Frequency:
            FUZZ_CHECK(number && std::isfinite(*number));
            break;
        case InputForm::Range:
        case InputForm::Band:
        case InputForm::FrequencyRange: {
            const auto* ends = std::get_if<std::pair<double, double>>(&value);
            FUZZ_CHECK(ends && ends->first < ends->second);
            break;
        }
        case InputForm::Profile:
            FUZZ_CHECK(std::holds_alternative<analysis::NoiseProfile>(value));
            break;
        case InputForm::Switch:
            FUZZ_CHECK(number && (*number == 0 || *number == 1));
            break;
        case InputForm::Generator:
            FUZZ_CHECK(number && analysis::GeneratorNamed(analysis::GeneratorName(
                                     static_cast<analysis::TrialGenerator>(*number))));
            break;
        }
    }
}

void checkRequest(const ToolRequest& request, const QStringList& arguments) {
    const QStringList options = optionsOf(arguments);
    QSet<QString> files;
    int standardOutput = 0;
    for (const Export& file : request.exports) {
        FUZZ_CHECK(!file.file.isEmpty() && !file.file.startsWith(QLatin1String("--")));
        FUZZ_CHECK(options.contains(file.file));
        // Not the same file twice, however it is written ("a.png", "./a.png", "b/../a.png").
        const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(file.file));
        FUZZ_CHECK(IsStandardOutput(file.file) || !files.contains(path));
        files.insert(path);
        standardOutput += IsStandardOutput(file.file) ? 1 : 0;
    }
    FUZZ_CHECK(standardOutput <= 1);
    FUZZ_CHECK(request.exports.size() <=
               options.count(QStringLiteral("--png")) + options.count(QStringLiteral("--csv")));
    for (auto it = request.values.begin(); it != request.values.end(); ++it)
        FUZZ_CHECK(isDesignOption(it.key()));
    FUZZ_CHECK(!request.designFile || request.values.isEmpty());
    FUZZ_CHECK(!request.json || arguments.contains(QStringLiteral("--json")));
    FUZZ_CHECK(!request.jobs ||
               (*request.jobs >= 1 && std::ranges::any_of(arguments, [](const QString& argument) {
                   return argument.startsWith(QLatin1String("--jobs"));
               })));
    checkSettings(request.analysis, arguments);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    const QStringList arguments = argumentsOf(data, size);
    QList<bool> existed;
    for (const QString& argument : arguments)
        existed << QFileInfo::exists(argument);

    const auto parsed = ParseToolArguments(arguments);

    for (qsizetype i = 0; i < arguments.size(); ++i)
        FUZZ_CHECK(existed[i] || !QFileInfo::exists(arguments[i]));
    if (const auto* exit = std::get_if<ToolExit>(&parsed)) {
        FUZZ_CHECK(exit->text.endsWith('\n') && exit->text.size() > 1);
        FUZZ_CHECK(exit->status == 0 || exit->status == kBadInput);
        if (exit->status == 0)
            FUZZ_CHECK(helpAsked(arguments.mid(1)) &&
                       exit->text.startsWith(QLatin1String("Usage: ")));
        return 0;
    }
    checkRequest(std::get<ToolRequest>(parsed), arguments);
    return 0;
}
