// The command line. "--png KIND FILE" and "--csv KIND FILE" take two values, which the option
// parser does not, so they are taken out of the arguments first; the parser still lists them in
// the help. The analysis's options are read as a design file's analysis keys are.
#include "tool/tool_arguments.h"

#include "analysis/engineering_units.h"
#include "design/box_catalogue.h"
#include "design/version.h"
#include "document/design_input.h"
#include "document/json_values.h"
#include "document/pump_settings.h"
#include "report/plot_export.h"
#include "tool/output_files.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonValue>

#include <algorithm>
#include <utility>

namespace marrowick::tool {

using namespace marrowick::document;
using namespace marrowick::report;

namespace {

/// The jump over the starting phase as well.
constexpr const char* kOverPhase = "sim-over-phase";

const char* const kExample =
    "\nExample (the window's default design, lock time given):\n"
    "  marrowick-design --damping 0.707 --tolerance-hz 1000 --icp-ua 2500 --fref-khz 1000 \\\n"
    "  --fstart-mhz 2400 --fstop-mhz 2500 --kvco-mhz-per-v 115 --detector pfd --order 2 \\\n"
    "  --lock-time-ms 0.13762 --round E24 --png settling settling.png\n"
    "\nA design by margin, of the fourth order (the damping, the lock time and the bandwidth\n"
    "are ignored; the loop's gains are the same inputs' as above):\n"
    "  marrowick-design --method margin --crossover-khz 20 --phase-margin-deg 50 --order 4\n"
    "\nA design file holds the same values without dashes, one design or a list:\n"
    "  [{\"name\": \"wide\", \"bandwidth-khz\": 32.65}, {\"order\": 3, \"lock-time-ms\": 0.2}]\n"
    "and, per design, the analysis's settings:\n"
    "  {\"lock-time-ms\": 0.2, \"series\": \"E24\", \"fit\": {\"C1\": \"2.2n\", \"R2\": 1200},\n"
    "   \"tolerances\": {\"c_percent\": 2, \"r_percent\": 1, \"kvco_percent\": 10, "
    "\"icp_percent\": 5},\n"
    "   \"monte_carlo\": {\"trials\": 1000, \"seed\": 7}, \"margin-threshold-deg\": 35,\n"
    "   \"noise\": {\"vco\": [[1000, -80], [1e6, -135]], \"leakage_na\": 5, "
    "\"band_hz\": [100, 1e7]},\n"
    "   \"simulate\": true, \"simulation\": {\"rails_v\": [0, 5], \"ideal_pump\": true}}\n"
    "A value an entry gives is taken over the option's (\"series\" over --round, a part of "
    "\"fit\"\n"
    "over the same part of --fit, a tolerance over its --tol- option, a value of \"noise\" over "
    "its\n"
    "--noise- option: \"reference\", \"vco\", \"reference_hz\", \"fom_dbc_hz\", "
    "\"fom_flicker_dbc_hz\",\n"
    "\"temperature_k\", \"leakage_na\", \"mismatch_percent\", \"reset_pulse_ns\", "
    "\"band_hz\"),\n"
    "a value of \"simulation\" over its --sim- option (\"ideal_pump\", \"rails_v\", \"v0_v\",\n"
    "\"vco_range_hz\", \"start_phase_deg\"; an earlier file's \"leakage_na\", "
    "\"mismatch_percent\"\n"
    "and \"reset_delay_ns\" are the noise's pump, see README), \"simulate\"\n"
    "over --simulate;\n"
    "the options give the rest.\n"
    "\nJSON: each design's \"analysis\" (exact parts), \"rounded\" (with a series) and \"fitted\"\n"
    "objects hold crossover_hz, phase_margin_deg, bandwidth_3db_hz, peaking_db, lock_time_s (null\n"
    "where the loop does not settle) and, for the pfd detector only, \"sampled\" (stable,\n"
    "max_pole_magnitude, phase_margin_deg; absent for jk-ff and exor); beside them \"checks\"\n"
    "(code, message, value, threshold) of the fitted loop, \"band_ends\" (start, stop) and, with\n"
    "--monte-carlo, \"monte_carlo\" (trials, seed, percentiles [p1, p50, p99], yield);\n"
    "\"requirements\", each limit judged (lock_time_s, phase_margin_deg, peaking_db, spur_dbc,\n"
    "jitter_fs: limit, value of the fitted loop, pass); and\n"
    "\"noise\" of the fitted loop over the band: rms_phase_error_deg, rms_jitter_fs, by_source\n"
    "(reference, chip, vco, R2, R3 for the third order: each its rms_phase_error_deg and\n"
    "rms_jitter_fs), spurs_dbc [at 1, 2, 3 times f_PFD; null where none] and optimum,\n"
    "the loop bandwidth of least jitter (scale, natural_frequency_hz, bandwidth_3db_hz,\n"
    "rms_phase_error_deg, rms_jitter_fs, lock_time_s, formula_lock_time_s; null where none).\n"
    "With --simulate, \"simulation\" of the fitted loop's jump: lock_time_s (null where it did "
    "not\n"
    "lock), cycle_slips, periods, locked, and \"reverse\" with the same four for the jump back;\n"
    "with --sim-over-phase, \"over_phase\": worst_s, median_s, best_s (null where that run did\n"
    "not lock) and worst_slips over 64 starting phases; null for jk-ff and exor, to which it\n"
    "does not apply.\n"
    "A design by margin's \"inputs\" add method (margin) and margin (crossover_hz,\n"
    "phase_margin_deg, gamma, t31, t43, order), and its parts run C1..C4, R2..R4 as its order\n"
    "has them. A margin design beside the window's (the margin values without --method margin;\n"
    "in a design file with \"method\": \"formula\" and \"margin-order\") adds \"margin_design\":\n"
    "its inputs, parts, crossover_hz, phase_margin_deg, bandwidth_3db_hz, lock_time_s,\n"
    "rms_jitter_fs and rms_phase_error_deg, or its problem where no filter meets them.\n"
    "The fitted loop's checks are warnings on standard error; they leave the exit status as it "
    "is.\n"
    "\nThe design report (--report FILE.pdf, --report-page a4|letter) is of one design, the\n"
    "options' or a design file's only one: tables of every input and result (the rows of the\n"
    "window's Copy Results), then the window's plots and the charts of the loop as built; a\n"
    "header and the page number on every page.\n"
    "\nExit status: 0, 2 for bad input (nothing is written then), 1 when a file cannot be "
    "written.\n";

const QString kExportKinds =
    QStringLiteral("closed-loop, settling, open-loop (the window's panes), open-loop-real, "
                   "closed-loop-real, lock-real (the loop as built), phase-noise, jitter-sweep "
                   "(the fitted loop's noise) or lock-sim (the simulated jump)");

ToolExit badInput(const QString& text) {
    return {text + '\n', kBadInput};
}

/// The option for `box`: "frequency error allowed at the lock time, Hz [Text14]"; a given
/// quantity names the other one as the alternative.
QCommandLineOption boxOption(const InputBox& box) {
    QString description = QText(box.quantity);
    if (!box.unit.empty())
        description += QStringLiteral(", ") + QText(box.unit);
    if (box.role == BoxRole::GivenQuantity) {
        const InputBox& other =
            InputBoxNamed(box.name == boxes::kLockTime ? boxes::kBandwidth : boxes::kLockTime);
        description += QStringLiteral(" (or --%1)").arg(QText(other.option));
    }
    return {QText(box.option), QStringLiteral("%1 [%2]").arg(description, QText(box.name)),
            QStringLiteral("value")};
}

/// "--png KIND FILE" and "--csv KIND FILE", taken out of `arguments`; what is left goes to the
/// option parser. A lone "--" ends the options, as it does for the parser.
std::variant<QList<Export>, ToolExit> takeExports(QStringList& arguments) {
    QList<Export> exports;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            rest << arguments.mid(i);
            break;
        }
        const bool png = argument == QLatin1String("--png");
        const bool csv = argument == QLatin1String("--csv");
        if (argument.startsWith(QLatin1String("--png=")) ||
            argument.startsWith(QLatin1String("--csv=")))
            return badInput(QStringLiteral("%1 takes two values, KIND and FILE, as two "
                                           "arguments: %1 KIND FILE")
                                .arg(argument.left(5)));
        if (!png && !csv) {
            rest << argument;
            continue;
        }
        const QString kindName = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        const QString file = i + 2 < arguments.size() ? arguments[i + 2] : QString();
        const auto pane = PlotKindNamed(kindName);
        const auto chart = charts::ChartKindNamed(kindName.toStdString());
        // A file name that looks like an option is an option the user meant, not a file.
        if ((!pane && !chart) || file.isEmpty() || file.startsWith(QLatin1String("--")))
            return badInput(QStringLiteral("%1 takes KIND FILE, KIND being %2, FILE a file name "
                                           "or - for standard output")
                                .arg(argument, kExportKinds));
        exports.append({pane ? Export::Kind(*pane) : Export::Kind(*chart), png, file});
        i += 2;
    }
    arguments = rest;
    return exports;
}

/// Whether two exports (or an export and the report) would write one file: standard output by
/// any of its names, or one file by any name or link.
bool sameTarget(const QString& first, const QString& second) {
    if (IsStandardOutput(first) || IsStandardOutput(second))
        return IsStandardOutput(first) && IsStandardOutput(second);
    return SameOutputFile(first, second);
}

std::optional<ToolExit> checkExportFiles(const QList<Export>& exports) {
    for (qsizetype i = 0; i < exports.size(); ++i)
        for (qsizetype j = 0; j < i; ++j) {
            const QString& file = exports[i].file;
            if (!sameTarget(exports[j].file, file))
                continue;
            return IsStandardOutput(file)
                       ? badInput(QStringLiteral("only one of --png and --csv may write to "
                                                 "standard output"))
                       : badInput(QStringLiteral("%1 is the file of two exports").arg(file));
        }
    return std::nullopt;
}

/// The threads --jobs allows: digits alone, 1 or more; empty for any other text, a sign or a
/// space included, and for a number past int.
std::optional<int> jobCount(const QString& text) {
    const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool ok = false;
    const int count = digits ? text.toInt(&ok) : 0;
    return ok && count >= 1 ? std::optional(count) : std::nullopt;
}

/// The analysis's options into `settings`: the first that is not a value it takes is bad input.
std::optional<ToolExit> readAnalysisOptions(const QCommandLineParser& parser,
                                            AnalysisSettings& settings) {
    QString why;
    const auto refused = [&](const char* option) {
        return badInput(QStringLiteral("--%1 %2").arg(QLatin1String(option), why));
    };
    if (parser.isSet("fit")) {
        const auto fit = ReadFitList(parser.value("fit"), why);
        if (!fit)
            return refused("fit");
        settings.fit = *fit;
    }
    for (const AnalysisInputRow& row : AnalysisInputCatalogue()) {
        const QString option = QLatin1String(row.option);
        if (!parser.isSet(option))
            continue;
        InputValue value;
        // A switch is an option without a value: given, it is on.
        QJsonValue given =
            row.form == InputForm::Switch ? QJsonValue(true) : QJsonValue(parser.value(option));
        // The option takes milliseconds where the file and the inputs keep seconds.
        if (row.form == InputForm::LockTime)
            if (const auto ms = FiniteOf(given); ms && *ms > 0)
                given = *ms / 1e3;
        if (!ReadAnalysisInput(row, given, value, why))
            return badInput(QStringLiteral("--%1 %2").arg(option, why));
        settings.catalogued[&row] = std::move(value);
    }
    for (const EarlierPumpName& name : EarlierPumpNames()) {
        const QString option = QLatin1String(name.option);
        if (!parser.isSet(option))
            continue;
        InputValue value;
        if (!ReadAnalysisInput(PumpRowOf(name), QJsonValue(parser.value(option)), value, why))
            return badInput(QStringLiteral("--%1 %2").arg(option, why));
        settings.earlierPump[&PumpRowOf(name)] = std::move(value);
    }
    ResolveEarlierPump(settings, PumpSource::Options);
    if (parser.isSet(QLatin1String(settings_keys::kSimulate)) ||
        parser.isSet(QLatin1String(kOverPhase)))
        settings.simulate = true;
    return std::nullopt;
}

/// --report FILE and --report-page into `request`: a file name that is not a stream, an
/// export's file or an option, and a page of a4 or letter; the first fault is bad input.
std::optional<ToolExit> readReportOptions(const QCommandLineParser& parser, ToolRequest& request) {
    if (parser.isSet(QStringLiteral("report"))) {
        const QString file = parser.value(QStringLiteral("report"));
        if (file.isEmpty() || file.startsWith(QLatin1String("--")) || IsStandardOutput(file) ||
            IsStandardError(file))
            return badInput(QStringLiteral("--report takes FILE, the name of the PDF file to "
                                           "write (not a stream), not \"%1\"")
                                .arg(file));
        for (const Export& other : request.exports)
            if (sameTarget(other.file, file))
                return badInput(
                    QStringLiteral("%1 is the file of --report and of an export").arg(file));
        request.report = file;
    }
    if (!parser.isSet(QStringLiteral("report-page")))
        return std::nullopt;
    const QString page = parser.value(QStringLiteral("report-page"));
    if (page.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0)
        request.reportPage = ReportPage::A4;
    else if (page.compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0)
        request.reportPage = ReportPage::Letter;
    else
        return badInput(QStringLiteral("--report-page takes a4 or letter, not \"%1\"").arg(page));
    if (!request.report)
        return badInput(QStringLiteral("--report-page sets the page of --report: give --report "
                                       "FILE too"));
    return std::nullopt;
}

/// The option of a catalogue row, with its help and the analysis's default.
QCommandLineOption optionOf(const AnalysisInputRow& row) {
    QString help = QLatin1String(row.help);
    if (help.contains(QLatin1String("%1")))
        help = help.arg(InputOptionText(row, row.get(analysis::AnalysisInputs{})));
    return {QLatin1String(row.option), help, QLatin1String(row.valueName)};
}

/// The option of the catalogue row `option` names.
QCommandLineOption cataloguedOption(const char* option) {
    const auto rows = AnalysisInputCatalogue();
    const auto row = std::ranges::find_if(
        rows, [&](const AnalysisInputRow& r) { return std::string_view(r.option) == option; });
    Q_ASSERT(row != rows.end());
    return optionOf(*row);
}

/// The catalogue's options of `group`, in its order.
QList<QCommandLineOption> cataloguedOptions(InputGroup group) {
    QList<QCommandLineOption> options;
    for (const AnalysisInputRow& row : AnalysisInputCatalogue())
        if (row.group == group)
            options.append(optionOf(row));
    return options;
}

/// The simulation's earlier pump options, each the same value as its --noise- option.
QList<QCommandLineOption> earlierPumpOptions() {
    QList<QCommandLineOption> options;
    for (const EarlierPumpName& name : EarlierPumpNames()) {
        const AnalysisInputRow& row = PumpRowOf(name);
        options.append({QLatin1String(name.option),
                        QStringLiteral("The same as %1: the one charge pump, for the spurs, the "
                                       "noise and the simulation (the option of earlier "
                                       "versions; where both are given, %1's value is taken).")
                            .arg(OptionName(row)),
                        QLatin1String(row.valueName)});
    }
    return options;
}

/// --simulate and the simulation's options.
QList<QCommandLineOption> simulationOptions() {
    return QList<QCommandLineOption>{
               {settings_keys::kSimulate,
                "Simulate the fitted loop's jump event by event (phase-frequency detector, charge "
                "pump, filter, VCO and divider, with cycle slips), from Freq_start to Freq_stop "
                "and back; pfd only."},
               {kOverPhase,
                "Also simulate the forward jump from 64 evenly spaced starting phases of the "
                "divider and give the worst, median and best lock time and the worst slips "
                "(JSON simulation.over_phase); implies --simulate."}} +
           cataloguedOptions(InputGroup::Simulation) + earlierPumpOptions();
}

/// --method and the margin design's inputs, in the order of MarginKeys.
QList<QCommandLineOption> marginOptions() {
    const analysis::MarginInputs defaults;
    const auto number = [](double value) {
        return QString::number(value, 'g', 10);
    };
    return {
        {margin_keys::kMethod,
         "How the filter is designed: formula (the default: the window's Calculate, from the "
         "damping and the lock time or the bandwidth) or margin (from the crossover and the "
         "phase margin, gamma-optimised, for the order 2, 3 or 4 --order gives; the damping, "
         "the lock time and the bandwidth are then ignored, but for the lock time the tolerance "
         "run's yield is held to, the window's default where neither is given). The loop's "
         "gains are the same either way: Icp and the detector, Kvco, and N from Fref and "
         "Freq_stop.",
         "method"},
        {margin_keys::kCrossover,
         "The margin design's crossover frequency, kHz, where the open-loop gain is 1. Given "
         "without --method margin it designs the margin filter beside the window's (its "
         "figures in the JSON's margin_design).",
         "value"},
        {margin_keys::kPhaseMargin, "The margin design's phase margin at the crossover, degrees.",
         "deg"},
        {margin_keys::kGamma,
         QStringLiteral("The margin design's gamma: 1 puts the margin's peak at the crossover "
                        "(default %1).")
             .arg(number(defaults.gamma)),
         "value"},
        {margin_keys::kT31,
         QStringLiteral("The margin design's pole ratio T3/T1, third and fourth order (default "
                        "%1).")
             .arg(number(defaults.t31)),
         "ratio"},
        {margin_keys::kT43,
         QStringLiteral("The margin design's pole ratio T4/T3, fourth order (default %1).")
             .arg(number(defaults.t43)),
         "ratio"},
        {margin_keys::kMarginOrder,
         "The order of the margin design beside the window's (without --method margin): 2, 3 "
         "or 4 (default --order).",
         "order"},
        {margin_keys::kSpurAttenuationOption,
         "The extra attenuation, dB, the margin design's higher poles give the reference spur "
         "at f_PFD against the second order with the same crossover, margin and gamma; it sets "
         "T31 (third order) or T31 and T43 (fourth order, T43 for the least resistor noise).",
         "dB"},
        {margin_keys::kLockedPartsOption,
         "Parts the margin design holds at a value, PART=VALUE (repeatable or separated by "
         "commas, values as --fit takes them): gamma or T31 is solved for (in the fourth order "
         "C1 and R3 are free parts); a lock no filter meets is refused.",
         "PART=VALUE"},
    };
}

} // namespace

bool IsStandardOutput(const QString& file) {
    return file == kStandardOutputName || file == QLatin1String("/dev/stdout") ||
           file == QLatin1String("/dev/fd/1") || file == QLatin1String("/proc/self/fd/1");
}

bool IsStandardError(const QString& file) {
    return file == QLatin1String("/dev/stderr") || file == QLatin1String("/dev/fd/2") ||
           file == QLatin1String("/proc/self/fd/2");
}

std::variant<ToolRequest, ToolExit> ParseToolArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Designs the passive loop filter of a charge-pump PLL as the Marrowick window does, "
        "analyses the loop from its parts, and exports the window's plots.");
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    parser.addOption(help);
    const QCommandLineOption version("version", "Show the program's version.");
    parser.addOption(version);
    // The boxes Calculate reads, the two lists, then the plot's time scale.
    for (const InputBox& box : kInputBoxes)
        if (box.role != BoxRole::PlotSetting)
            parser.addOption(boxOption(box));
    parser.addOption({kDetectorOption, "phase-detector type: pfd, jk-ff or exor [Combo2]", "type"});
    parser.addOption(
        {kOrderOption, "filter order: 2 or 3 [Combo1]; 2, 3 or 4 with --method margin", "order"});
    for (const QCommandLineOption& option : marginOptions())
        parser.addOption(option);
    for (const InputBox& box : kInputBoxes)
        if (box.role == BoxRole::PlotSetting)
            parser.addOption(boxOption(box));
    const QCommandLineOption designFile("design",
                                        "Designs from a JSON design file (one or a list), "
                                        "instead of the options above.",
                                        "file");
    const QCommandLineOption json("json", "Write JSON instead of a table.");
    const QCommandLineOption round("round",
                                   "Round every part to the series E6, E12, E24, E48, "
                                   "E96 or E192 and analyse the loop with those parts too.",
                                   "series");
    const QCommandLineOption fit(
        "fit",
        "Parts fitted in place of the series values (or the exact ones), PART=VALUE separated by "
        "commas: C1=2.2n,R2=1.2k. Values in F and ohm, as numbers or with a prefix f p n u m k M "
        "G (4k7 is 4.7k); parts C1, C2, R2, R3, C3, R4, C4. The fitted loop is analysed beside the "
        "exact and the rounded ones.",
        "parts");
    const QCommandLineOption monteCarlo = cataloguedOption("monte-carlo");
    const QCommandLineOption seed = cataloguedOption("seed");
    const QCommandLineOption generator = cataloguedOption("monte-carlo-generator");
    const QCommandLineOption tolC = cataloguedOption("tol-c");
    const QCommandLineOption tolR = cataloguedOption("tol-r");
    const QCommandLineOption tolKvco = cataloguedOption("tol-kvco");
    const QCommandLineOption tolIcp = cataloguedOption("tol-icp");
    const QCommandLineOption marginThreshold = cataloguedOption(settings_keys::kMarginThreshold);
    const QCommandLineOption vcoGainAtStart = cataloguedOption(settings_keys::kVcoGainAtStart);
    const QCommandLineOption vcoGainAtStop = cataloguedOption(settings_keys::kVcoGainAtStop);
    const QCommandLineOption png(
        "png",
        "Render the picture KIND into the PNG file FILE: the window's pane (closed-loop, "
        "settling, open-loop), or a chart of the loop as built (open-loop-real, "
        "closed-loop-real, lock-real: the exact, fitted and formula curves), or the fitted "
        "loop's noise (phase-noise: source by source with the total; jitter-sweep: the jitter "
        "against the loop bandwidth), or the simulated jump (lock-sim: the frequency error and "
        "the control voltage beside the linear models; it implies --simulate); FILE - is "
        "standard output, and then no table or JSON is written.",
        "KIND FILE");
    const QCommandLineOption csv("csv",
                                 "Write the samples of the plot or chart KIND to the CSV file "
                                 "FILE; FILE - is standard output, as for --png. At most one "
                                 "export writes to standard output.",
                                 "KIND FILE");
    const QCommandLineOption labelled(
        "labelled",
        "Render the panes' PNGs (closed-loop, settling, open-loop) as figures for a report: the "
        "pane with the axis numbers and captions the window shows on it (and the settling "
        "pane's time scale), sharp at twice the window's size, or at --scale's. The charts "
        "carry their axes already and stay as they are.");
    const QCommandLineOption scale(
        "scale", "The size of --labelled figures: 1 to 4 times the window's (default 2).", "N");
    const QCommandLineOption jobs("jobs",
                                  "Run the designs of a file on at most N threads (N 1 or more); "
                                  "by default on every core.",
                                  "N");
    const QCommandLineOption report(
        "report",
        "Write the design report of the one design (the options', or a design file's of one "
        "design) to the PDF file FILE: its inputs and results, the parts, the loop as built, "
        "its checks, noise and lock in tables, then the window's three plots and the charts of "
        "the loop as built. Its title is the design file's name, else the design's \"name\", "
        "else \"Untitled design\".",
        "FILE");
    const QCommandLineOption reportPage(
        "report-page", "The design report's page: a4 (the default) or letter.", "size");
    const QList<QCommandLineOption> analysisOptions =
        QList<QCommandLineOption>{fit,          monteCarlo, seed,   generator,       tolC,
                                  tolR,         tolKvco,    tolIcp, marginThreshold, vcoGainAtStart,
                                  vcoGainAtStop} +
        cataloguedOptions(InputGroup::Noise) + simulationOptions() +
        cataloguedOptions(InputGroup::Requirements);
    for (const QCommandLineOption& option : {designFile, json, round})
        parser.addOption(option);
    for (const QCommandLineOption& option : analysisOptions)
        parser.addOption(option);
    for (const QCommandLineOption& option : {png, csv, labelled, scale, report, reportPage, jobs})
        parser.addOption(option);

    QStringList rest = arguments;
    auto exports = takeExports(rest);
    if (auto* exit = std::get_if<ToolExit>(&exports))
        return *exit;

    if (!parser.parse(rest))
        return badInput(parser.errorText());
    if (parser.isSet(help))
        return ToolExit{parser.helpText() + kExample, 0};
    if (parser.isSet(version))
        return ToolExit{QStringLiteral("marrowick-design %1\n").arg(QLatin1String(kProgramVersion)),
                        0};
    // The exports are taken out only before a lone "--", but the option parser reads on past one
    // that an option takes as its value ("--design -- --png KIND FILE"): an export it sees there
    // is no design value.
    for (const QCommandLineOption& option : {png, csv})
        if (parser.isSet(option))
            return badInput(QStringLiteral("--%1 KIND FILE cannot follow \"--\"")
                                .arg(option.names().constFirst()));
    if (!parser.positionalArguments().isEmpty())
        return badInput(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().front()));

    ToolRequest request;
    request.exports = std::get<QList<Export>>(std::move(exports));
    if (auto problem = checkExportFiles(request.exports))
        return *problem;
    request.json = parser.isSet(json);
    if (parser.isSet(round)) {
        const auto series = ParseESeries(parser.value(round).toStdString());
        if (!series)
            return badInput(
                QStringLiteral("--round takes E6, E12, E24, E48, E96 or E192, not \"%1\"")
                    .arg(parser.value(round)));
        request.analysis.series = std::optional<ESeries>(*series);
    }
    if (auto problem = readAnalysisOptions(parser, request.analysis))
        return *problem;
    // The simulated jump's chart is drawn from the simulation the design runs.
    if (std::ranges::any_of(request.exports, [](const Export& file) {
            return file.kind == Export::Kind(charts::ChartKind::LockSimulation);
        }))
        request.analysis.simulate = true;
    if (parser.isSet(jobs)) {
        request.jobs = jobCount(parser.value(jobs));
        if (!request.jobs)
            return badInput(
                QStringLiteral("--jobs takes a whole number of threads, 1 or more, not \"%1\"")
                    .arg(parser.value(jobs)));
    }
    request.overPhase = parser.isSet(QLatin1String(kOverPhase));
    if (auto problem = readReportOptions(parser, request))
        return *problem;
    if (parser.isSet(scale) && !parser.isSet(labelled))
        return badInput(QStringLiteral("--scale sets the size of --labelled figures: give "
                                       "--labelled too"));
    if (parser.isSet(labelled)) {
        // A whole number of times the window's size, read as --jobs reads its count.
        request.labelledScale =
            parser.isSet(scale) ? jobCount(parser.value(scale)) : kDefaultLabelledScale;
        if (!request.labelledScale || *request.labelledScale > kLargestFigureScale)
            return badInput(QStringLiteral("--scale takes %1 to %2 (times the window's size), "
                                           "not \"%3\"")
                                .arg(kSmallestFigureScale)
                                .arg(kLargestFigureScale)
                                .arg(parser.value(scale)));
    }
    QStringList notDesignValues{"design", "json",        "round",    "jobs",
                                "report", "report-page", "labelled", "scale"};
    for (const QCommandLineOption& option : analysisOptions)
        notDesignValues << option.names();
    for (const QString& name : parser.optionNames()) {
        if (notDesignValues.contains(name))
            continue;
        // The margin design's two options name its design-file keys.
        if (name == QLatin1String(margin_keys::kSpurAttenuationOption))
            request.values.insert(margin_keys::kSpurAttenuation, parser.value(name));
        else if (name == QLatin1String(margin_keys::kLockedPartsOption))
            request.values.insert(margin_keys::kLockedParts,
                                  parser.values(name).join(QLatin1Char(',')));
        else
            request.values.insert(name, parser.value(name));
    }
    if (parser.isSet(designFile)) {
        if (!request.values.isEmpty())
            return badInput(QStringLiteral("--design takes the designs from its file: give no "
                                           "design values beside it"));
        request.designFile = parser.value(designFile);
    }
    return request;
}

} // namespace marrowick::tool
