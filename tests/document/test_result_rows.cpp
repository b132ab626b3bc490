// The result rows of an analysed design: the sections each kind of design lists and in what
// order, the figures as numbers in base units that are the report's own, what stands where the
// tolerance run or the simulation was not asked for, and the tab-separated text.
#include "document_fixture.h"
#include "tests/support/numeric_compare.h"

#include <QTest>

#include <algorithm>
#include <functional>

/// The figure of a report that a row should show.
using ReportFigure = std::function<double(const marrowick::document::DesignReport&)>;
// Runs designs through RunDesign, turns each report into rows with ResultRows and checks the rows
// against the report they came from. One test fixes the sections and their order; others look up a
// single row by section and name, then compare its number or its words. The last turns the rows
// into tab-separated text and splits that again. Inputs are given as key=value strings plus a JSON
// settings object, both read by the fixture's helpers. This declaration lets a function that picks
// a figure be a column of a test table.
Q_DECLARE_METATYPE(ReportFigure)

namespace marrowick::testing {

namespace {

using document::DesignReport;
using document::ResultRow;

// Lists the section of each run of neighbouring rows. A section that comes back later is listed
// again: rows in A, A, B, A give A, B, A, so comparing with the expected list also catches
// sections that are split up.
QStringList sectionsOf(const QList<ResultRow>& rows) {
    QStringList sections;
    for (const ResultRow& row : rows)
        if (sections.isEmpty() || sections.back() != row.section)
            sections << row.section;
    return sections;
}

class ResultRowsTest : public QObject {
    Q_OBJECT

private slots:
    void sectionsOfEachDesign_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("sections");
        // The three lists are the parts shared by the analysed designs. The optional sections go
        // between them: the margin design after head, the tolerance run after loop.
        const QStringList head{"Inputs", "Results", "Parts"};
        const QStringList loop{"Loop as built", "Band ends", "Checks", "Noise"};
        const QStringList tail{"Lock", "Analysis inputs"};
        QTest::newRow("2nd order, lock time") << kLockTime << QByteArray() << head + loop + tail;
        QTest::newRow("3rd order, bandwidth, EXOR")
            << QStringList{"order=3", "bandwidth-khz=20", "detector=exor"} << QByteArray()
            << head + loop + tail;
        // Only the trials add a section here. The series and the fitted part change rows within
        // sections that are listed anyway.
        QTest::newRow("a series, fitted parts, a tolerance run")
            << kThirdOrder << QByteArray(R"({"series": "E24", "fit": {"C1": "2.2n"},
                              "monte_carlo": {"trials": 30}})")
            << head + loop + QStringList{"Tolerance run"} + tail;
        // The crossover and margin keys without method=margin leave the formula design in charge
        // and add the margin design as a section of its own.
        QTest::newRow("the margin design beside it")
            << (kLockTime + QStringList{"crossover-khz=20", "phase-margin-deg=50"}) << QByteArray()
            << head + QStringList{"Margin design"} + loop + tail;
        // With method=margin that design is the main one, so no separate section appears. Asking
        // for the simulation adds none either, as Lock is listed without it too.
        QTest::newRow("a design by margin")
            << QStringList{"method=margin", "crossover-khz=20", "phase-margin-deg=50", "order=4"}
            << QByteArray(R"({"simulate": true})") << head + loop + tail;
        // A design that Calculate refuses has its inputs and its problem, nothing analysed.
        QTest::newRow("a problem")
            << QStringList{"lock-time-ms=0.13762", "damping=0"} << QByteArray()
            << QStringList{"Inputs", "Results", "Analysis inputs"};
    }
    void sectionsOfEachDesign() {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, sections);
        QString error;
        const auto input = InputOf(values, settings, error);
        QVERIFY2(input, qPrintable(error));
        const DesignReport report = document::RunDesign(*input);
        const QList<ResultRow> rows = document::ResultRows(report);
        // Each section once, in one run of rows.
        QCOMPARE(sectionsOf(rows), sections);
        // An empty cell would leave a reader guessing, so a row with nothing to show must say so
        // in words.
        for (const ResultRow& row : rows)
            QVERIFY2(!row.name.isEmpty() && !row.value.isEmpty(),
                     qPrintable(row.section + " / " + row.name));
        // Applies to the refused row alone. The message names the faulty input twice, by its box
        // in the window and by its command-line option.
        if (!document::ProblemOf(report).isEmpty())
            QCOMPARE(RowValue(rows, "Results", "Problem"),
                     QStringLiteral("Damping Factor Must Be > 0 (Text15 --damping)"));
    }

    // The rows hold the report's numbers in full, in base units, under these names.
    void figuresAreTheReportsInBaseUnits_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        // Each function picks the expected number from the report under test, so no figures are
        // copied into the table. Many of them dereference optionals, so the row's settings must
        // ask for the analysis they read.
        QTest::addColumn<ReportFigure>("figure");
        // Shared by the rows that need rounded parts or a tolerance run; without the trials,
        // monteCarlo would be empty.
        const QByteArray e24 = R"({"series": "E24", "monte_carlo": {"trials": 30}})";
        QTest::newRow("C1 as designed")
            << kThirdOrder << QByteArray() << "Results"
            << "C1"
            << "F" << ReportFigure([](const DesignReport& r) { return r.exact.parts.c1; });
        // The row's name carries the series, so choosing another series changes the name to look
        // for.
        QTest::newRow("R3 of the series")
            << kThirdOrder << e24 << "Parts"
            << "R3 (E24)"
            << "ohm" << ReportFigure([](const DesignReport& r) { return r.rounded.parts.r3; });
        QTest::newRow("natural frequency in rad/s")
            << kLockTime << QByteArray() << "Results"
            << "Natural frequency"
            << "rad/s" << ReportFigure([](const DesignReport& r) { return r.design.NaturalFreq; });
        // No part is fitted in these settings, so the fitted loop is the one with the E24 parts.
        QTest::newRow("the fitted crossover") << kThirdOrder << e24 << "Loop as built"
                                              << "Crossover (fitted)"
                                              << "Hz" << ReportFigure([](const DesignReport& r) {
                                                     return r.fitted.figures.frequency->crossoverHz;
                                                 });
        QTest::newRow("the exact lock time")
            << kThirdOrder << QByteArray() << "Loop as built"
            << "Lock time (exact)"
            << "s"
            << ReportFigure([](const DesignReport& r) { return *r.exact.figures.lockTimeS; });
        QTest::newRow("the stop end's phase margin")
            << kLockTime << QByteArray() << "Band ends"
            << "Phase margin (Freq_stop)"
            << "deg" << ReportFigure([](const DesignReport& r) {
                   return r.analysis->report.stop.figures.frequency->phaseMarginDeg;
               });
        QTest::newRow("the jitter")
            << kLockTime << QByteArray() << "Noise"
            << "Jitter"
            << "fs"
            << ReportFigure([](const DesignReport& r) { return r.noise->total.rmsJitterFs; });
        // The percentiles are stored in rising order, and index 1 is the middle one, p50.
        QTest::newRow("the median crossover of the run")
            << kThirdOrder << e24 << "Tolerance run"
            << "Crossover p50"
            << "Hz"
            << ReportFigure([](const DesignReport& r) { return (*r.monteCarlo->crossoverHz)[1]; });
        // The report keeps the yield as a fraction from 0 to 1; the row shows it times 100, so 0.9
        // reads as 90.
        QTest::newRow("the yield in percent")
            << kThirdOrder << e24 << "Tolerance run"
            << "Yield"
            << "%" << ReportFigure([](const DesignReport& r) { return r.monteCarlo->yield * 100; });
        // Needs "simulate": true, because the simulation and its forward run are dereferenced
        // here.
        QTest::newRow("the simulated lock time")
            << kLockTime << QByteArray(R"({"simulate": true})") << "Lock"
            << "Lock time (simulated, Freq_start to Freq_stop)"
            << "s" << ReportFigure([](const DesignReport& r) {
                   return *r.simulation->forward->lockTimeS;
               });
        // C2 is also a part of the formula design, so the section tells the two apart. The figure
        // comes from the margin report, not from the main parts.
        QTest::newRow("the margin design's C2")
            << (kLockTime + QStringList{"crossover-khz=20", "phase-margin-deg=50"}) << QByteArray()
            << "Margin design"
            << "C2"
            << "F" << ReportFigure([](const DesignReport& r) { return r.margin->exact.parts.c2; });
        QTest::newRow("a design by margin's time constant")
            << QStringList{"method=margin", "crossover-khz=20", "phase-margin-deg=50", "order=3"}
            << QByteArray() << "Results"
            << "Time constant T3"
            << "s" << ReportFigure([](const DesignReport& r) { return r.byMargin->constants.t3; });
    }
    void figuresAreTheReportsInBaseUnits() {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, settings);
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(ReportFigure, figure);
        RUN_DESIGN(report, values, settings);
        const QList<ResultRow> rows = document::ResultRows(*report);
        // Names such as C1 can occur in more than one section, so both the section and the name
        // have to match.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ResultRow& r) {
            return r.section == section && r.name == name;
        });
        // Stops the test before the end iterator is dereferenced, and names the missing row.
        QVERIFY2(row != rows.end(), qPrintable(section + " / " + name));
        QCOMPARE(row->unit, unit);
        bool number = false;
        const double value = row->value.toDouble(&number);
        QVERIFY2(number, qPrintable(row->value));
        // Ten significant digits: enough for a spreadsheet to read the part back.
        MARROWICK_COMPARE_CLOSE(value, figure(*report), 1e-9);
    }

    // Every row whose unit is a base unit holds a number, or one of the few words for a figure
    // that is not there.
    void valuesWithAUnitAreNumbers() {
        // Series, simulation and tolerance run are all asked for, so that as many kinds of row as
        // possible are covered.
        RUN_DESIGN(report, kThirdOrder,
                   R"({"series": "E12", "simulate": true, "monte_carlo": {"trials": 30}})");
        const QList<ResultRow> rows = document::ResultRows(*report);
        // The complete list of words accepted in place of a number; a new wording in a row that
        // has a unit must be added here.
        const QStringList words{"none", "does not settle", "the phase detector's", "as Kvco",
                                "the middle of the rails, or 0"};
        // Counts the rows that really held a number, for the check after the loop.
        int numbers = 0;
        for (const ResultRow& row : rows) {
            if (row.unit.isEmpty() || row.section == "Inputs" || row.section == "Results")
                continue; // the boxes keep the window's texts
            bool number = false;
            row.value.toDouble(&number);
            QVERIFY2(number || words.contains(row.value),
                     qPrintable(row.section + " / " + row.name + ": " + row.value));
            numbers += number ? 1 : 0;
        }
        // Without this the test would also pass if the rows lost their units, or if words replaced
        // most of the figures.
        QVERIFY(numbers > 60);
    }

    // What was not asked for is said so, never left as a blank figure.
    void notAskedIsSaid_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        // An empty value cannot clash with a real one, since rows never hold empty values; here it
        // asks for the row to be absent.
        QTest::addColumn<QString>("value"); // empty: no such row
        QTest::newRow("no simulation asked") << kLockTime << QByteArray() << "Analysis inputs"
                                             << "Lock simulation"
                                             << "no";
        QTest::newRow("no simulated lock time without it")
            << kLockTime << QByteArray() << "Lock"
            << "Lock time (simulated, Freq_start to Freq_stop)" << QString();
        // The simulation was asked for but cannot run with this detector, so the row gives the
        // reason rather than a plain "no".
        QTest::newRow("a simulation of the EXOR detector")
            << (kLockTime + QStringList{"detector=exor"}) << QByteArray(R"({"simulate": true})")
            << "Lock"
            << "Lock simulation"
            << "does not apply: it simulates the phase-frequency detector";
        QTest::newRow("no tolerance run asked") << kLockTime << QByteArray() << "Analysis inputs"
                                                << "Tolerance run trials"
                                                << "0";
        QTest::newRow("no boards without it") << kLockTime << QByteArray() << "Tolerance run"
                                              << "Boards" << QString();
        QTest::newRow("no sampled loop for the JK flip-flop")
            << (kLockTime + QStringList{"detector=jk-ff"}) << QByteArray() << "Loop as built"
            << "Sampled loop"
            << "does not apply: the detector does not pump in pulses";
        // Such a large R3 keeps the loop from settling, so the row stays and holds words where the
        // lock time would be.
        QTest::newRow("the fitted loop that does not settle")
            << kThirdOrder << QByteArray(R"({"fit": {"R3": "2.2M"}})") << "Loop as built"
            << "Lock time (fitted)"
            << "does not settle";
        QTest::newRow("no fitted parts") << kLockTime << QByteArray() << "Analysis inputs"
                                         << "Fitted parts"
                                         << "none";
        QTest::newRow("no series") << kLockTime << QByteArray() << "Analysis inputs"
                                   << "Series"
                                   << "exact";
        // A fit for a part that the filter does not have is reported among the checks, not
        // silently dropped.
        QTest::newRow("the part a second order lacks")
            << kLockTime << QByteArray(R"({"fit": {"R3": "1k"}})") << "Checks"
            << "Fitted R3"
            << "left out: the filter has no R3";
        QTest::newRow("no check failed") << kLockTime << QByteArray() << "Checks"
                                         << "Checks failed"
                                         << "none";
        // A failed check appears as a row named by its key, with the explanation as its value. The
        // 20u is 2e-05 F, twice the limit of 1e-05 in the message.
        QTest::newRow("a check that failed")
            << kLockTime << QByteArray(R"({"fit": {"C2": "20u"}})") << "Checks"
            << "capacitor-large"
            << "C2 is 2e-05, over 1e-05: leakage dominates there";
    }
    void notAskedIsSaid() {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, settings);
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, value);
        RUN_DESIGN(report, values, settings);
        // Gives an empty optional when no row has this section and name, which is how a missing
        // row differs from one with a value.
        const auto shown = RowValue(document::ResultRows(*report), section, name);
        // On failure the first branch prints the value of the row that should not be there.
        if (value.isEmpty())
            QVERIFY2(!shown, qPrintable(shown.value_or(QString())));
        else
            QCOMPARE(shown, value);
    }

    void tabTextIsOneLineARow() {
        QString error;
        auto input = InputOf(kThirdOrder, {}, error);
        QVERIFY2(input, qPrintable(error));
        // A tab would add a cell and a newline would add a line, so the name holds both to show
        // that they are replaced by spaces.
        input->name = "two\tlines\nof a name";
        const QList<ResultRow> rows = document::ResultRows(document::RunDesign(*input));
        const QString text = document::ResultsTabText(rows);
        QVERIFY(text.endsWith('\n'));
        // The final newline goes first; otherwise split would add an empty string at the end and
        // the count below would be one too high.
        const QStringList lines = text.chopped(1).split('\n');
        // One line for each row, plus the heading line.
        QCOMPARE(lines.size(), rows.size() + 1);
        QCOMPARE(lines.front(), "Section\tQuantity\tValue\tUnit");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QStringList cells = lines[i + 1].split('\t');
            // Checked before the cells are indexed, because cells[3] needs all four to be there.
            QCOMPARE(cells.size(), 4);
            QCOMPARE(cells[0], rows[i].section);
            QCOMPARE(cells[3], rows[i].unit);
        }
        // The line ends in a tab because the design's name has no unit and the last cell is empty.
        QVERIFY(lines.contains("Inputs\tDesign name\ttwo lines of a name\t"));
    }
};

} // namespace

// Hands ownership to the caller; the class itself stays in the unnamed namespace and is reached
// only through QObject.
std::unique_ptr<QObject> MakeResultRowsTest() {
    return std::make_unique<ResultRowsTest>();
}

} // namespace marrowick::testing

#include "test_result_rows.moc"
