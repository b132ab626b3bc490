// The catalogue of the analysis's inputs walked row by row: each row's option reads into
// the analysis's inputs, a design file written with the value reads back to it under the row's
// key, and the result rows show it under the row's name. A row added without its reader, its
// writer or its result row fails here.
#include "document/analysis_settings.h"
#include "document/design_file.h"
#include "document/design_file_writer.h"
#include "document/design_report.h"
#include "document/input_catalogue.h"
#include "document/result_rows.h"
#include "tool/tool_arguments.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <memory>

// Lets an InputValue travel through QVariant, which the `value` column of the walk's data table
// and its QFETCH depend on. The macro specialises a Qt template, so it stands at global scope,
// ahead of the namespaces.
Q_DECLARE_METATYPE(marrowick::document::InputValue)

namespace marrowick::testing {

namespace {

using document::AnalysisInputRow;
using document::InputGroup;
using document::InputValue;

/// A value of each row other than its default, as its option takes it and as it reads.
struct Sample {
    // Spelt as in the catalogue, without the leading dashes; the walk puts "--" in front itself.
    const char* option;
    // Empty for an option that takes no value; the walk then passes the option alone.
    const char* text;
    // In the units of the analysis's inputs, which can differ from the option's: "100" MHz/V reads
    // as 1e8 Hz/V.
    InputValue value;
};

// One entry for each catalogue row, no more and no fewer; the first test below holds the table to
// that. A value has to differ from the row's default, or an option that did nothing would pass the
// walk.
const Sample kSamples[] = {
    {"tol-c", "2", 2.0},
    {"tol-r", "0.5", 0.5},
    {"tol-kvco", "15", 15.0},
    {"tol-icp", "3", 3.0},
    {"monte-carlo", "500", 500.0},
    {"seed", "7", 7.0},
    {"monte-carlo-generator", "mt19937_64", double(analysis::TrialGenerator::MersenneTwister64)},
    {"margin-threshold-deg", "35", 35.0},
    {"kvco-start-mhz-per-v", "100", 1e8},
    {"kvco-stop-mhz-per-v", "130", 1.3e8},
    {"noise-reference", "100:-120,10k:-150", analysis::NoiseProfile{{100, -120}, {1e4, -150}}},
    {"noise-vco", "1k:-80,1M:-140", analysis::NoiseProfile{{1e3, -80}, {1e6, -140}}},
    {"noise-reference-hz", "2.5M", 2.5e6},
    {"noise-fom-dbc-hz", "-225", -225.0},
    {"noise-fom-flicker-dbc-hz", "-120", -120.0},
    {"noise-temperature-k", "320", 320.0},
    {"noise-leakage-na", "2.5", 2.5},
    {"noise-mismatch-percent", "1.5", 1.5},
    {"noise-reset-pulse-ns", "4", 4.0},
    {"noise-band-hz", "100,1M", std::pair(100.0, 1e6)},
    {"sim-ideal-pump", "", 1.0}, // an option without a value
    {"sim-rails-v", "0.5,4.5", std::pair(0.5, 4.5)},
    {"sim-v0-v", "2", 2.0},
    {"sim-vco-range-hz", "2.3G,2.6G", std::pair(2.3e9, 2.6e9)},
    {"sim-start-phase-deg", "90", 90.0},
    {"require-lock-time-ms", "0.5", 0.5e-3}, // the option in ms, the file and inputs in s
    {"require-margin-deg", "40", 40.0},
    {"require-peaking-db", "3", 3.0},
    {"require-spur-dbc", "-70", -70.0},
    {"require-jitter-fs", "500", 500.0},
};

// Returns a reference into the catalogue, so callers rely on AnalysisInputCatalogue() handing out
// rows that outlive this call.
const AnalysisInputRow& rowOfOption(const QString& option) {
    for (const AnalysisInputRow& row : document::AnalysisInputCatalogue())
        if (option == QLatin1String(row.option))
            return row;
    // qFatal ends the program, so no return has to follow. An option misspelt in a sample thus
    // stops the whole run instead of failing a single data row.
    qFatal("no catalogue row has the option %s", qPrintable(option));
}

/// The rows a value shows as in the result rows: a name a number or a profile's point, or two
/// ends' names; each with its value text.
QList<std::pair<QString, QString>> expectedRows(const AnalysisInputRow& row,
                                                const InputValue& value) {
    const QString name = QLatin1String(row.name);
    // Up to ten significant digits, with an exponent only outside that span: 2.3e9 gives
    // "2300000000" and 0.5e-3 gives "0.0005". The result rows are compared as text, so this format
    // has to agree with theirs.
    const auto text = [](double number) {
        return QString::number(number, 'g', 10);
    };
    // A variant holds one alternative at a time, so at most one of the branches below adds rows. A
    // value that is none of the three leaves the list empty, and the caller's loop would then
    // check nothing.
    QList<std::pair<QString, QString>> rows;
    // Switches and generators are kept as doubles too, so the row's form decides the text: 1.0 for
    // sim-ideal-pump is expected as "yes", a generator as its option's text, and other numbers as
    // digits.
    if (const auto* number = std::get_if<double>(&value))
        rows.append({name, row.form == document::InputForm::Switch
                               ? QString::fromLatin1(*number != 0 ? "yes" : "no")
                           : row.form == document::InputForm::Generator
                               ? document::InputOptionText(row, value)
                               : text(*number)});
    if (const auto* ends = std::get_if<std::pair<double, double>>(&value)) {
        // A pair takes two rows, so "0.5,4.5" for the rails is expected as 0.5 under the name with
        // " low" and 4.5 under the name with " high".
        rows.append({name + QStringLiteral(" low"), text(ends->first)});
        rows.append({name + QStringLiteral(" high"), text(ends->second)});
    }
    // One row a point, holding only the level: "100:-120,10k:-150" expects -120 and -150.
    if (const auto* profile = std::get_if<analysis::NoiseProfile>(&value))
        for (const analysis::NoisePoint& point : *profile)
            rows.append({name, text(point.dbcHz)}); // the name goes on with the offset
    return rows;
}

/// The object of a design file's entry that keeps `group`'s values: the file's format.
QJsonObject groupIn(const QJsonObject& entry, InputGroup group) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a group is added. A group absent from the entry comes back as an empty object, and
    // the caller's key check then fails.
    switch (group) {
    case InputGroup::Entry:
        return entry;
    case InputGroup::Tolerances:
        return entry["tolerances"].toObject();
    case InputGroup::MonteCarlo:
        return entry["monte_carlo"].toObject();
    case InputGroup::Noise:
        return entry["noise"].toObject();
    case InputGroup::Simulation:
        return entry["simulation"].toObject();
    case InputGroup::Requirements:
        return entry["requirements"].toObject();
    }
    return {};
}

/// Whether every input the catalogue holds is the same in both.
bool sameInputs(const analysis::AnalysisInputs& a, const analysis::AnalysisInputs& b) {
    // Compares through the rows' getters, so a field of the inputs that no row reads does not
    // count here.
    return std::ranges::all_of(
        document::AnalysisInputCatalogue(),
        [&](const AnalysisInputRow& row) { return row.get(a) == row.get(b); });
}

// Qt Test runs the private slots as tests, first calling the `_data` slot of the same name to fill
// a test's table. The walk sees only what kSamples lists, so the first test ties that table to the
// catalogue.
class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void everyRowHasASampleAndItsOwnNames() {
        QSet<QString> options, keys, names;
        for (const AnalysisInputRow& row : document::AnalysisInputCatalogue()) {
            const QString option = QLatin1String(row.option);
            QVERIFY2(
                std::ranges::any_of(kSamples, [&](const Sample& s) { return option == s.option; }),
                qPrintable(option + " has no sample here"));
            QVERIFY2(!options.contains(option), qPrintable(option));
            options.insert(option);
            // Keys need to be unique only within their group, as each group is an object of its
            // own in the file. The group's number in front keeps equal keys of two groups apart.
            const QString key = QString::number(int(row.group)) + QLatin1String(row.key);
            QVERIFY2(!keys.contains(key), row.key);
            keys.insert(key);
            // Names must be unique across all groups, because the tests below look the result rows
            // up by name.
            QVERIFY2(!names.contains(QLatin1String(row.name)), row.name);
            names.insert(QLatin1String(row.name));
            QVERIFY(*row.windowLabel != '\0');
            QVERIFY(*row.help != '\0');
        }
        // Each row has been found in kSamples and no option came twice, so equal counts leave no
        // room for a sample without a row or one listed twice.
        QCOMPARE(options.size(), qsizetype(std::size(kSamples)));
    }

    void walksThroughOptionsFileAndRows_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("text");
        QTest::addColumn<InputValue>("value");
        // The option doubles as the data row's tag, so a failure names the input it belongs to.
        for (const Sample& sample : kSamples)
            QTest::newRow(sample.option) << QString::fromLatin1(sample.option)
                                         << QString::fromLatin1(sample.text) << sample.value;
    }

    // A chain in which each stage feeds the next: the parsed inputs go into the file, and the
    // design read back from the file is the one that is run. The first stage to fail is therefore
    // where the value was lost.
    void walksThroughOptionsFileAndRows() {
        QFETCH(QString, option);
        QFETCH(QString, text);
        QFETCH(InputValue, value);
        const AnalysisInputRow& row = rowOfOption(option);
        QVERIFY2(row.get(analysis::AnalysisInputs{}) != value, "the sample is the default");

        // The option, into the analysis's inputs.
        QStringList arguments{"marrowick-design", "--lock-time-ms", "0.13762", "--simulate",
                              "--" + option};
        // An empty string appended here would reach the parser as an argument of its own.
        if (!text.isEmpty())
            arguments << text;
        const auto parsed = tool::ParseToolArguments(arguments);
        // The parser yields either a request or an exit with its text. The conditional in the
        // check keeps std::get from throwing on a good parse, should the macro evaluate its
        // message then.
        const auto* request = std::get_if<tool::ToolRequest>(&parsed);
        QVERIFY2(request, request ? "" : qPrintable(std::get<tool::ToolExit>(parsed).text));
        const analysis::AnalysisInputs fromOption = document::InputsOf(request->analysis);
        QVERIFY(row.get(fromOption) == value);
        // Starts from the inputs of an empty setting and changes this row alone, so anything else
        // the option touched shows up as a difference.
        analysis::AnalysisInputs expected = document::InputsOf({});
        row.set(expected, value);
        QVERIFY2(sameInputs(fromOption, expected), "the option set another input too");

        // A design file written with it: under the row's key, and read back to the same value.
        QString error;
        auto design = document::DesignInputFrom({{"lock-time-ms", "0.13762"}}, error);
        QVERIFY2(design, qPrintable(error));
        design->analysis = fromOption;
        design->simulate = true;
        const QByteArray file = document::DesignFileText(*design);
        // The raw JSON is looked at before the reader is used: a writer and a reader that agreed
        // on a wrong key would still round-trip.
        const QJsonObject entry = QJsonDocument::fromJson(file).object();
        const QJsonObject group = groupIn(entry, row.group);
        QVERIFY2(group.contains(QLatin1String(row.key)), file.constData());
        const auto read = document::ParseSingleDesign(file, error);
        QVERIFY2(read, qPrintable(error));
        QVERIFY(row.get(read->analysis) == value);
        // Beyond the row itself, the other inputs must survive the file unchanged.
        QVERIFY(sameInputs(read->analysis, fromOption));

        // The result rows, under the row's name in the analysis inputs.
        const auto rows =
            document::ResultRows(document::RunDesign(*read, document::MonteCarloRun::Never));
        for (const auto& expectedRow : expectedRows(row, value)) {
            const QString& name = expectedRow.first;
            const QString& number = expectedRow.second;
            // The name is matched by its start because a profile's rows carry the offset after it;
            // section, value and unit must match exactly.
            const bool shown = std::ranges::any_of(rows, [&](const document::ResultRow& r) {
                return r.section == QLatin1String("Analysis inputs") && r.name.startsWith(name) &&
                       r.value == number && r.unit == QLatin1String(row.unit);
            });
            QVERIFY2(shown, qPrintable(name + " = " + number + " is not among the result rows"));
        }
    }

    void rowsWithoutAValueSayWhatTheAnalysisTakes() {
        QString error;
        auto design = document::DesignInputFrom({{"lock-time-ms", "0.13762"}}, error);
        QVERIFY2(design, qPrintable(error));
        design->simulate = true;
        const auto rows =
            document::ResultRows(document::RunDesign(*design, document::MonteCarloRun::Never));
        const QByteArray file = document::DesignFileText(*design);
        for (const AnalysisInputRow& row : document::AnalysisInputCatalogue()) {
            // Only rows that hold no value at all are of interest; one with a default value is
            // passed over.
            if (!std::holds_alternative<std::monostate>(row.get(design->analysis)))
                continue;
            QVERIFY2(*row.without != '\0', row.key);
            // Here the whole name must match, and the row's `without` text stands where the value
            // would.
            QVERIFY2(std::ranges::any_of(rows,
                                         [&](const document::ResultRow& r) {
                                             return r.name == QLatin1String(row.name) &&
                                                    r.value == QLatin1String(row.without);
                                         }),
                     row.name);
            // A value the analysis goes without is left out of the file.
            QVERIFY2(!file.contains(QByteArray("\"") + row.key + "\""), row.key);
        }
    }

    void problemsNameTheInputsInEachFrontEndsWords() {
        QString error;
        auto design = document::DesignInputFrom({{"lock-time-ms", "0.13762"}}, error);
        QVERIFY2(design, qPrintable(error));
        design->simulate = true;
        design->analysis.simulation.railsV = std::pair(0.0, 1.0); // the loop starts outside them
        const auto report = document::RunDesign(*design, document::MonteCarloRun::Never);
        // The refused simulation must leave a reason and no result.
        QVERIFY(!report.simulationProblem.empty());
        QVERIFY(!report.simulation);
        const QString tool = document::ProblemOf(report);
        const QString window = document::ProblemOf(report, document::WindowName);
        // Without a second argument ProblemOf names the inputs by their options; with WindowName
        // it uses the window's labels.
        QVERIFY2(tool.endsWith("(--sim-rails-v, --sim-v0-v, --sim-vco-range-hz)"),
                 qPrintable(tool));
        // The same three inputs make five labels here, since the rails and the VCO range have a
        // field for each end.
        QVERIFY2(window.endsWith("(Rail low (V), Rail high (V), v0 (V), VCO from (Hz), to (Hz))"),
                 qPrintable(window));
        QVERIFY2(!window.contains("--"), qPrintable(window));
        // Cuts both texts at the first " (", so the sentence ahead of the list of inputs must be
        // the report's own reason.
        QCOMPARE(window.section(" (", 0, 0), report.simulationProblem.reason.section(" (", 0, 0));
    }
};

} // namespace

// The class has internal linkage, so other sources can obtain the test only through this function.
std::unique_ptr<QObject> MakeToolCatalogueTest() {
    return std::make_unique<CatalogueTest>();
}

} // namespace marrowick::testing

#include "test_catalogue.moc"
