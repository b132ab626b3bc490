// The Analysis window's lock page through the main window: the simulation of the fitted loop's
// jump follows each Calculate, each option re-runs it, the reverse jump runs back, rejected
// options run nothing, the other detectors have no simulation, and a long run cancels (by its
// button, a new design or an edit) without its result arriving late.
#include "analysis/design_analysis.h"
#include "analysis/lock_simulation.h"
#include "analysis/phase_sweep.h"
#include "app/analysis_window.h"
#include "app/lock_page.h"
#include "app/loop_chart_view.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "document/quantity_text.h"
#include "tests/support/design_fixture.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

// Drives the main window with clicks and typed text, then compares the lock page with results the
// test computes itself by calling the core directly. Most tests design and open the page, wait for
// the run to end, change one thing, and wait again before comparing options, figures and chart
// samples. The expected side goes from edits to design, analysis, loop and run without touching a
// widget, so both sides must start from the same defaults. Tests of cancelling use a slow design
// with a huge period limit, so that the run is still going when they act. The metatype declaration
// lets simulation options travel in the tests' data tables.
Q_DECLARE_METATYPE(marrowick::analysis::SimulationOptions)

namespace marrowick::testing {

namespace {

using analysis::LockSimulation;
using analysis::SimulationOptions;

// Positions in the "lockSimFigures" table, read through figure(); they must follow the page's own
// order of rows and columns.
constexpr int kSimulatedColumn = 0, kLinearColumn = 1, kFormulaColumn = 2;
constexpr int kLockTimeRow = 0, kSlipsRow = 1, kPeriodsRow = 2;
/// A run, in the window's thread's time, may take some seconds in a debug build.
constexpr int kRunTimeoutMs = 60000;

/// The main window's defaults designed in the lock-time mode with `edits`, as the Analysis
/// window analyses them.
struct Designed {
    LoopDesign design;
    analysis::DesignAnalysis analysis;
};

// Calculate() has to come first, because AnalyseDesign() reads the design it fills in. The filter
// order and detector are taken from the edited request, so an edit such as "Combo1=3rd-Order
// Filter" changes the analysis as well as the design.
Designed designed(const QStringList& edits) {
    Designed d;
    const CalculateRequest request = WithEdits(DefaultRequest(), edits);
    Calculate(request, d.design);
    d.analysis = analysis::AnalyseDesign(d.design, request.filterOrder == kThirdOrderFilter,
                                         request.detectorType == kPfdDetector, {});
    return d;
}

/// What the core gives for that design's fitted loop with `options`.
/// `options` with the pump of the default noise inputs, as the page shows and simulates them.
SimulationOptions withPump(const SimulationOptions& options) {
    // Freshly made inputs carry the default noise values, and SimulationOf() joins them with
    // `options`. Expected options have to pass through here before they can equal page->options().
    analysis::AnalysisInputs inputs;
    inputs.simulation = options;
    return analysis::SimulationOf(inputs);
}

/// `options` as the window's inputs keep them: the pump is the noise inputs'.
SimulationOptions withoutPump(SimulationOptions options) {
    // Puts the three pump fields back to what default options hold, so that options read from the
    // page can be compared with inputs().simulation, which is kept without the pump.
    const SimulationOptions none;
    options.leakageNa = none.leakageNa;
    options.mismatchPercent = none.mismatchPercent;
    options.resetDelayNs = none.resetDelayNs;
    return options;
}

/// What the core gives for that design's fitted loop with `options` and the default pump.
LockSimulation expectedRun(const QStringList& edits, const SimulationOptions& options) {
    // Designs and simulates anew in the test's own thread, so the call returns only when the run
    // is done. Use it only while the noise inputs are at their defaults and Kvco is constant;
    // tests that change either call SimulateLock() themselves.
    const Designed d = designed(edits);
    return analysis::SimulateLock(analysis::SimulationLoopOf(d.design, d.analysis.fitted),
                                  withPump(options));
}

// Compares doubles and whole sample vectors exactly, with no tolerance. That works because both
// sides run the same computation on the same inputs; a difference in the last digit of one sample
// counts as another run. The phase error samples and the tuning flag are not compared.
bool sameRun(const LockSimulation& a, const LockSimulation& b) {
    return a.lockTimeS == b.lockTimeS && a.locked == b.locked && a.limitReached == b.limitReached &&
           a.cycleSlips == b.cycleSlips && a.periods == b.periods && a.v0V == b.v0V &&
           a.timeS == b.timeS && a.frequencyErrorHz == b.frequencyErrorHz &&
           a.controlV == b.controlV;
}

/// A design whose loop is so narrow for its jump that it slips cycles for millions of periods.
const QStringList kSlowDesign = {"Text16=100"};
/// Far more periods than any test waits for.
constexpr std::size_t kEndlessLimit = 1'000'000'000;

// QtTest calls each private slot as a test, and a slot ending in "_data" supplies the rows for the
// slot it is named after, which then runs once per row.
class LockPageTest : public WindowFixture {
    Q_OBJECT

    /// The main window's defaults designed in the lock-time mode with `edits`, and the lock
    /// page on view.
    LockPage* calculateAndOpen(const QStringList& edits = {}) {
        // The mode buttons come before the edits and Command1 comes last, so that the calculation
        // sees them all. A non-empty result from a step counts as a failure and the rest are
        // skipped. Null is returned because QVERIFY leaves a function without a value and cannot
        // be used here; callers therefore check the page themselves.
        if (!clickInOrder({"Command8", "Command9"}).isEmpty() || !applyEdits(edits).isEmpty() ||
            !clickInOrder({"Command1"}).isEmpty())
            return nullptr;
        find<QAction>("Analysis")->trigger();
        AnalysisWindow* analysis = window()->analysisWindow();
        analysis->findChild<QTabWidget*>(QStringLiteral("analysisTabs"))
            ->setCurrentWidget(analysis->lockPage());
        return analysis->lockPage();
    }

    QString figure(int row, int column) const {
        // A missing item reads as an empty string, so the caller's comparison fails with a message
        // instead of dereferencing null.
        const QTableWidgetItem* item = find<QTableWidget>("lockSimFigures")->item(row, column);
        return item ? item->text() : QString();
    }

    /// Types each "box=text" into its box as the user does, ending with Return.
    void typeOptions(const QStringList& edits) {
        // Each entry is committed before the next is typed, so the page also sees the states in
        // between: with "simRailLow=0", "simRailHigh=3 V" there is a moment with only one rail
        // given.
        for (const QString& edit : edits) {
            if (!edit.contains(u'=')) { // a check box, clicked
                auto* check = find<QCheckBox>(edit);
                QVERIFY2(check, qPrintable(missing(edit)));
                // A click toggles the box, so naming the same check box twice would put it back as
                // it was.
                check->click();
                continue;
            }
            // The name is what stands before the first "=" and the text is all that follows:
            // "simRailHigh=3 V" types "3 V" into simRailHigh.
            auto* box = find<QLineEdit>(edit.section(u'=', 0, 0));
            QVERIFY2(box, qPrintable(missing(edit.section(u'=', 0, 0))));
            // The old text is deleted explicitly because the new text may be empty: "simRailLow="
            // types no characters, and without the Delete key the former value would stay.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, edit.section(u'=', 1));
            QTest::keyClick(box, Qt::Key_Return);
        }
    }

    /// The page shows `expected`: its figures, and the chart drawn from its samples.
    void compareShown(LockPage* page, const LockSimulation& expected) {
        // Call this only once running() is false. The first check guards the dereference in the
        // next one.
        QVERIFY(page->simulation());
        QVERIFY(sameRun(*page->simulation(), expected));
        QCOMPARE(figure(kLockTimeRow, kSimulatedColumn),
                 expected.locked ? QuantityText(expected.lockTimeS, QStringLiteral("s"))
                                 : QStringLiteral("no lock"));
        QCOMPARE(figure(kSlipsRow, kSimulatedColumn), QString::number(expected.cycleSlips));
        QCOMPARE(figure(kPeriodsRow, kSimulatedColumn), QString::number(expected.periods));
        // Looks for a simulated curve whose values equal the run's frequency errors sample for
        // sample. Other curves may share the chart, so one match is enough.
        const auto& chart = page->simulationView()->data();
        QCOMPARE(chart.id, std::string("lock-sim"));
        bool drawn = false;
        for (const auto& curve : chart.curves)
            drawn = drawn || (curve.source == charts::CurveSource::Simulated &&
                              curve.y == expected.frequencyErrorHz);
        QVERIFY(drawn);
    }

    /// Nothing of a run is on show.
    void compareNothingShown(LockPage* page) {
        // A run in progress also fails this check, so after a cancel the caller must first wait
        // for the run to stop.
        QVERIFY(!page->running());
        QVERIFY(!page->simulation());
        for (const int row : {kLockTimeRow, kSlipsRow, kPeriodsRow})
            QCOMPARE(figure(row, kSimulatedColumn), kNoValue);
        QVERIFY(page->simulationView()->data().curves.empty());
    }

    // This table has one column; its rows from 0 to 3 are the worst, median and best lock times
    // and the cycle slips of the worst run.
    QString overPhaseFigure(int row) const {
        const QTableWidgetItem* item = find<QTableWidget>("lockOverPhaseFigures")->item(row, 0);
        return item ? item->text() : QString();
    }

    /// The periods the progress bar says are done.
    qulonglong periodsDone() const {
        // The bar's text reads like "5000 of 1000000000 periods", and the first word is taken.
        // Text that does not begin with a number gives 0, so it counts as no progress.
        return find<QProgressBar>("simProgress")->text().section(u' ', 0, 0).toULongLong();
    }

private slots:
    void followsEachCalculate_data() {
        QTest::addColumn<QStringList>("edits");
        // With no edits the second Calculate repeats the same design, and the test then expects
        // the same run again.
        QTest::newRow("second order") << QStringList();
        QTest::newRow("third order") << QStringList{"Combo1=3rd-Order Filter"};
        QTest::newRow("lock time 0.4 ms") << QStringList{"Text16=0.4"};
    }

    void followsEachCalculate() {
        QFETCH(QStringList, edits);
        // The page is opened on the defaults first and edited afterwards, so that each row tests
        // the change from one design to another and not just the first run.
        LockPage* page = calculateAndOpen();
        QVERIFY(page);
        // The waiting macro keeps processing events, which lets the run report back to the window
        // while the test waits.
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        const LockSimulation defaults = expectedRun({}, SimulationOptions{});
        QVERIFY(defaults.locked);
        compareShown(page, defaults);
        QVERIFY(textOf("lockSimStatus").startsWith(QStringLiteral("Locked ")));

        EDIT(edits);
        CLICK("Command1");
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        const LockSimulation expected = expectedRun(edits, page->options());
        compareShown(page, expected);
        // An edited design must lock in a different time; otherwise a page still showing the first
        // run could pass the comparison above.
        if (!edits.isEmpty())
            QVERIFY(expected.lockTimeS != defaults.lockTimeS);
        // The linear and the formulas' lock times stand beside it.
        const Designed d = designed(edits);
        QCOMPARE(figure(kLockTimeRow, kLinearColumn),
                 QuantityText(d.analysis.report.fitted.lockTimeS, QStringLiteral("s")));
        QCOMPARE(figure(kLockTimeRow, kFormulaColumn),
                 QuantityText(d.analysis.formula.lockTimeS, QStringLiteral("s")));
        // The linear lock chart is still there, for the same design.
        AnalysisWindow* analysis = window()->analysisWindow();
        // This chart's time axis is in milliseconds, hence the factor of 1e3: a lock time of
        // 0.0004 s is marked at 0.4. The mark is compared exactly, so it has to come from the same
        // multiplication.
        LoopChartView* linear = analysis->DrawnChartView(charts::ChartKind::Lock);
        QCOMPARE(linear->objectName(), QStringLiteral("chartLock"));
        bool marked = false;
        for (const auto& mark : linear->data().verticals)
            marked = marked || mark.at == *d.analysis.report.fitted.lockTimeS * 1e3;
        QVERIFY(marked);
        QCOMPARE(analysis->DrawnChartView(charts::ChartKind::LockSimulation),
                 page->simulationView());
    }

    void editedOptionReruns_data() {
        // The expected options are written without the pump, as the window keeps them; the test
        // adds it where it compares with the page.
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<SimulationOptions>("expected");
        QTest::addColumn<QString>("status"); ///< how the status line starts
        SimulationOptions ideal;
        ideal.idealPump = true;
        SimulationOptions railed;
        railed.railsV = std::pair(0.0, 3.0);
        SimulationOptions started;
        started.v0V = 0.3;
        SimulationOptions bounded;
        bounded.vcoRangeHz = std::pair(2.3e9, 2.52e9);
        SimulationOptions limited;
        limited.periodLimit = 100;
        SimulationOptions phased;
        phased.startPhaseDeg = 90;
        const QString locked = QStringLiteral("Locked ");
        QTest::newRow("ideal pump") << QStringList{"simIdealPump"} << ideal << locked;
        // The rows also cover how values may be typed: "3 V" is read as 3, and "2.3G" and "2.52
        // GHz" as 2.3e9 and 2.52e9.
        QTest::newRow("rails") << QStringList{"simRailLow=0", "simRailHigh=3 V"} << railed
                               << locked;
        QTest::newRow("v0") << QStringList{"simV0=0.3"} << started << locked;
        QTest::newRow("starting phase") << QStringList{"simStartPhase=90"} << phased << locked;
        // The jump ends at 2.5 GHz, so an upper bound of 2.52 GHz leaves the overshoot only 20 MHz
        // before it is clipped.
        QTest::newRow("VCO range clips the overshoot")
            << QStringList{"simVcoLow=2.3G", "simVcoHigh=2.52 GHz"} << bounded << locked;
        // A hundred periods are too few for this loop to lock, so the run ends at its limit and
        // the figure reads "no lock".
        QTest::newRow("period limit")
            << QStringList{"simPeriodLimit=100"} << limited
            << QStringLiteral("Did not lock within the limit of 100 reference periods");
    }

    void editedOptionReruns() {
        QFETCH(QStringList, edits);
        QFETCH(SimulationOptions, expected);
        QFETCH(QString, status);
        LockPage* page = calculateAndOpen();
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        // Copied by value, because the edits below make the page replace the run it holds.
        const LockSimulation before = *page->simulation();

        typeOptions(edits);
        // Checked with no wait: the options have to be in force as soon as the last Return is
        // handled. The page's copy includes the pump and the window's inputs leave it out, so they
        // are compared with different expectations.
        QVERIFY(page->options() == withPump(expected));
        QVERIFY(window()->analysisWindow()->inputs().simulation == expected);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        const LockSimulation after = expectedRun({}, expected);
        compareShown(page, after);
        QVERIFY2(textOf("lockSimStatus").startsWith(status), qPrintable(textOf("lockSimStatus")));
        // Each option moves what the run gives: its lock, its length or its voltages.
        QVERIFY(after.lockTimeS != before.lockTimeS || after.locked != before.locked ||
                after.v0V != before.v0V || after.controlV != before.controlV);
    }

    void reverseJumpRunsBack() {
        LockPage* page = calculateAndOpen();
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        // The error is the frequency less its target. Going from 2.4 GHz to 2.5 GHz, it starts
        // about 100 MHz below zero; the reverse jump starts as far above.
        QVERIFY(page->simulation()->frequencyErrorHz.front() < 0); // up to Freq_stop

        CLICK("simReverse");
        QVERIFY(page->options().reverse);
        QVERIFY(window()->analysisWindow()->inputs().simulation.reverse);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        SimulationOptions reverse;
        reverse.reverse = true;
        const LockSimulation expected = expectedRun({}, reverse);
        compareShown(page, expected);
        QVERIFY(expected.frequencyErrorHz.front() > 0); // down from Freq_stop
        QVERIFY(textOf("lockSimStatus").contains(QStringLiteral("from 2.5 GHz to 2.4 GHz")));

        // Going forward again must give the very run of the default options, so nothing of the
        // reversed one may linger.
        CLICK("simForward");
        QVERIFY(!page->options().reverse);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        compareShown(page, expectedRun({}, SimulationOptions{}));
    }

    void rejectedOptionRunsNothing_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("fix"); ///< the edits that put it right again
        // What the simulation itself rejects, it says for the default design's loop.
        const Designed d = designed({});
        const analysis::SimulationLoop loop =
            analysis::SimulationLoopOf(d.design, d.analysis.fitted);
        // Accepted options give an empty string here. The loop further down insists that each set
        // is rejected, since an empty expected message would make its row meaningless.
        const auto problem = [&](const SimulationOptions& options) {
            return QString::fromStdString(analysis::SimulationProblem(loop, options).value_or(""));
        };
        SimulationOptions upsideDown, equal, startAbove, vcoUpsideDown, outsideRange;
        upsideDown.railsV = std::pair(3.0, 1.0);
        equal.railsV = std::pair(2.0, 2.0);
        // The rails 0 to 3 V are valid by themselves; it is the starting voltage of 4 V that lies
        // outside them.
        startAbove.railsV = std::pair(0.0, 3.0);
        startAbove.v0V = 4;
        vcoUpsideDown.vcoRangeHz = std::pair(2.6e9, 2.3e9);
        // The jump starts at 2.4 GHz, below this range's lower end of 2.45 GHz.
        outsideRange.vcoRangeHz = std::pair(2.45e9, 2.6e9);
        for (const auto* options :
             {&upsideDown, &equal, &startAbove, &vcoUpsideDown, &outsideRange})
            QVERIFY(!problem(*options).isEmpty());
        // An empty text after "=" clears the box, and clearing both ends takes the limits away
        // altogether.
        const QStringList noRails = {"simRailLow=", "simRailHigh="};
        const QStringList noRange = {"simVcoLow=", "simVcoHigh="};
        QTest::newRow("rails upside down")
            << QStringList{"simRailLow=3", "simRailHigh=1"} << problem(upsideDown) << noRails;
        QTest::newRow("rails equal")
            << QStringList{"simRailLow=2", "simRailHigh=2"} << problem(equal) << noRails;
        QTest::newRow("one rail") << QStringList{"simRailHigh=5"}
                                  << QStringLiteral(
                                         "Give both rails, or leave both empty for none.")
                                  << noRails;
        // The repair passes through a rejected state: clearing simV0 leaves valid rails of 0 and
        // 3, clearing simRailLow leaves one rail alone, and clearing simRailHigh leaves none,
        // which is valid again.
        QTest::newRow("v0 above the rails")
            << QStringList{"simRailLow=0", "simRailHigh=3", "simV0=4"} << problem(startAbove)
            << QStringList{"simV0=", "simRailLow=", "simRailHigh="};
        QTest::newRow("VCO range upside down") << QStringList{"simVcoLow=2.6G", "simVcoHigh=2.3G"}
                                               << problem(vcoUpsideDown) << noRange;
        QTest::newRow("start outside the VCO's range")
            << QStringList{"simVcoLow=2.45G", "simVcoHigh=2.6G"} << problem(outsideRange)
            << noRange;
        QTest::newRow("not a number")
            << QStringList{"simStartPhase=lots"}
            << QStringLiteral("The starting phase \"lots\" is not a number.")
            << QStringList{"simStartPhase=0"};
        // The repair types "10M" because the test ends by comparing with default options, so this
        // text must match the default period limit.
        QTest::newRow("no periods")
            << QStringList{"simPeriodLimit=0"}
            << QStringLiteral("The period limit must be a whole number of reference periods, at "
                              "least 1.")
            << QStringList{"simPeriodLimit=10M"};
    }

    void rejectedOptionRunsNothing() {
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        QFETCH(QStringList, fix);
        LockPage* page = calculateAndOpen();
        QVERIFY(page);
        // The edits before the last may be options of their own (both rails), or rejected too.
        typeOptions(edits.mid(0, edits.size() - 1));
        // The earlier edits may have started a run of their own. It has to end before the spy is
        // made, or its signal would be counted against the rejected option.
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        // The last options accepted. For "rails upside down" that is still the default, because
        // "simRailLow=3" alone is already refused.
        const SimulationOptions kept = page->options();
        QSignalSpy finished(page, &LockPage::finished);

        typeOptions({edits.back()});
        QCOMPARE(textOf("lockSimStatus"), message);
        compareNothingShown(page);
        QVERIFY(!find<QPushButton>("simRun")->isEnabled());
        // A rejected text stays in its box but reaches neither the page's options nor the window's
        // inputs; both keep the last accepted values.
        QVERIFY(page->options() == kept);
        QVERIFY(window()->analysisWindow()->inputs().simulation == withoutPump(kept));
        // Nor does a new design run it.
        CLICK("Command1");
        QCOMPARE(textOf("lockSimStatus"), message);
        compareNothingShown(page);
        QCOMPARE(finished.count(), 0);

        // Put right, the run is back.
        typeOptions(fix);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        // Each row's repair must lead all the way back to the default options, not merely to valid
        // ones.
        QVERIFY(page->options() == withPump({}));
        compareShown(page, expectedRun({}, SimulationOptions{}));
    }

    void otherDetectorsHaveNoSimulation_data() {
        QTest::addColumn<QString>("detector");
        QTest::newRow("EXOR") << QString::fromLatin1(kExorDetector.data());
        QTest::newRow("JK flip-flop") << QString::fromLatin1(kJkFlipFlopDetector.data());
    }

    void otherDetectorsHaveNoSimulation() {
        QFETCH(QString, detector);
        LockPage* page = calculateAndOpen({"Combo2=" + detector});
        QVERIFY(page);
        // The design itself is analysed for these detectors too; only the simulation is withheld.
        QVERIFY(window()->analysisWindow()->analysis());
        QVERIFY(textOf("lockSimStatus").startsWith(QStringLiteral("Does not apply to the ")));
        // The detector's name is looked for with its outer spaces trimmed and its inner runs of
        // spaces reduced to one.
        QVERIFY(textOf("lockSimStatus").contains(detector.simplified()));
        compareNothingShown(page);
        QVERIFY(!find<QPushButton>("simRun")->isEnabled());
        // The linear lock time still applies.
        const Designed d = designed({"Combo2=" + detector});
        QCOMPARE(figure(kLockTimeRow, kLinearColumn),
                 QuantityText(d.analysis.report.fitted.lockTimeS, QStringLiteral("s")));
        // An option edited meanwhile is kept, and runs with the phase-frequency detector.
        typeOptions({"simStartPhase=100"});
        compareNothingShown(page);
        QCOMPARE(page->options().startPhaseDeg, 100.0);
        EDIT(QStringList{"Combo2=" + QString::fromLatin1(kPfdDetector.data())});
        CLICK("Command1");
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        // The page's options still hold the starting phase of 100 degrees typed under the other
        // detector, so the expected run includes it.
        compareShown(page, expectedRun({}, page->options()));
    }

    void cancelStopsALongRun() {
        CLICK("Command8", "Command9");
        EDIT(kSlowDesign);
        CLICK("Command1");
        find<QAction>("Analysis")->trigger();
        AnalysisWindow* analysis = window()->analysisWindow();
        SimulationOptions endless;
        // With this limit the run cannot end by itself within the test, so whatever stops it is
        // the cancel.
        endless.periodLimit = kEndlessLimit;
        analysis->SetSimulationOptions(endless);
        LockPage* page = analysis->lockPage();
        QSignalSpy finished(page, &LockPage::finished);
        analysis->findChild<QTabWidget*>(QStringLiteral("analysisTabs"))->setCurrentWidget(page);
        // Checked without waiting: by now the run must have begun, and it must not have blocked
        // the window's thread.
        QVERIFY(page->running());
        QVERIFY(textOf("lockSimStatus").startsWith(QStringLiteral("Simulating the jump")));
        // The window answers while it runs, and shows how far it has come.
        QTRY_VERIFY_WITH_TIMEOUT(periodsDone() > 0, kRunTimeoutMs);
        QVERIFY(find<QProgressBar>("simProgress")->text().endsWith(" of 1000000000 periods"));
        QVERIFY(!find<QPushButton>("simRun")->isEnabled());

        CLICK("simCancel");
        // wait() only notices a signal that arrives after it is called. The test thus relies on
        // the cancelled run reporting through the event loop, not from within the click.
        QVERIFY(finished.wait(kRunTimeoutMs));
        QCOMPARE(finished.count(), 1);
        compareNothingShown(page);
        QVERIFY(textOf("lockSimStatus").startsWith(QStringLiteral("Cancelled after ")));
        QVERIFY(!find<QPushButton>("simCancel")->isEnabled());

        // "Run" starts it again.
        CLICK("simRun");
        // The second run is cancelled as well, so that no endless run is left when the test
        // returns.
        QVERIFY(page->running());
        CLICK("simCancel");
        QVERIFY(finished.wait(kRunTimeoutMs));
        compareNothingShown(page);
    }

    void kvcoAtBothEndsBendsTheTuning() {
        // Kvco typed for both band ends on the parts page: the run follows that tuning curve;
        // one end alone leaves Kvco constant.
        LockPage* page = calculateAndOpen();
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        const Designed d = designed({});
        // With one end typed the tuning stays linear, and the run must equal the one expected from
        // the design's constant Kvco.
        typeOptions({"vcoGainAtStart=90M"});
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        QVERIFY(page->simulation() && page->simulation()->linearTuning);
        compareShown(page, expectedRun({}, page->options()));
        typeOptions({"vcoGainAtStop=140M"});
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        // The same end values as typed, 90M and 140M, are given to the loop directly, because
        // expectedRun() has no argument for them.
        const LockSimulation curved = analysis::SimulateLock(
            analysis::SimulationLoopOf(d.design, d.analysis.fitted, 90e6, 140e6), page->options());
        QVERIFY(!curved.linearTuning);
        // Makes sure the curve matters for this design; if both runs locked in equal times, the
        // comparison below would prove little.
        QVERIFY(curved.lockTimeS != expectedRun({}, page->options()).lockTimeS);
        compareShown(page, curved);
    }

    void overPhaseShowsTheCoresSweep() {
        LockPage* page = calculateAndOpen();
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        QVERIFY(!page->overPhase());
        QCOMPARE(overPhaseFigure(0), kNoValue);
        CLICK("simOverPhase");
        // The sweep must already be under way when the click returns, with its button disabled so
        // that a second one cannot be started.
        QVERIFY(page->sweeping());
        QVERIFY(!find<QPushButton>("simOverPhase")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!page->sweeping(), kRunTimeoutMs);
        const Designed d = designed({});
        const analysis::PhaseSweep expected = analysis::SweepStartPhase(
            analysis::SimulationLoopOf(d.design, d.analysis.fitted), page->options());
        // Worst and best have to differ, or a page that swapped the two rows would pass.
        QVERIFY(expected.worstS && expected.bestS && *expected.worstS > *expected.bestS);
        QVERIFY(page->overPhase());
        QCOMPARE(page->overPhase()->worstS, expected.worstS);
        const QString s = QStringLiteral("s");
        QCOMPARE(overPhaseFigure(0), QuantityText(expected.worstS, s));
        QCOMPARE(overPhaseFigure(1), QuantityText(expected.medianS, s));
        QCOMPARE(overPhaseFigure(2), QuantityText(expected.bestS, s));
        QCOMPARE(overPhaseFigure(3), QString::number(expected.worstSlips));
        QCOMPARE(find<QProgressBar>("simOverPhaseProgress")->text(),
                 QStringLiteral("64 of 64 runs"));
        // An edited option makes the sweep stale: it is no longer shown.
        typeOptions({"simStartPhase=100"});
        // The old sweep must be gone at once, without waiting for the run that the edit starts.
        QVERIFY(!page->overPhase());
        QCOMPARE(overPhaseFigure(0), kNoValue);
    }

    void overPhaseCancelLeavesThePage() {
        CLICK("Command8", "Command9");
        EDIT(kSlowDesign);
        CLICK("Command1");
        find<QAction>("Analysis")->trigger();
        AnalysisWindow* analysis = window()->analysisWindow();
        SimulationOptions endless;
        endless.periodLimit = kEndlessLimit;
        analysis->SetSimulationOptions(endless);
        LockPage* page = analysis->lockPage();
        analysis->findChild<QTabWidget*>(QStringLiteral("analysisTabs"))->setCurrentWidget(page);
        QVERIFY(page->running());
        // Kept to show later that the sweep did not touch the single run's status line. It can be
        // compared while that run advances because the count of periods is shown in the progress
        // bar instead.
        const QString status = textOf("lockSimStatus");

        CLICK("simOverPhase");
        QVERIFY(page->sweeping());
        QVERIFY(find<QPushButton>("simOverPhaseCancel")->isEnabled());
        CLICK("simOverPhaseCancel");
        // The sweep's end is polled through sweeping(), because the finished signal watched in
        // these tests belongs to the single run.
        QTRY_VERIFY_WITH_TIMEOUT(!page->sweeping(), kRunTimeoutMs);
        QVERIFY(!page->overPhase());
        for (int row = 0; row < 4; ++row)
            QCOMPARE(overPhaseFigure(row), kNoValue);
        QCOMPARE(find<QProgressBar>("simOverPhaseProgress")->value(), 0);
        QVERIFY(find<QPushButton>("simOverPhase")->isEnabled());
        QVERIFY(!find<QPushButton>("simOverPhaseCancel")->isEnabled());
        // The single run goes on as it was.
        QVERIFY(page->running());
        QCOMPARE(textOf("lockSimStatus"), status);
        // From here on the test only stops the endless run it started, so that it does not outlast
        // the test.
        QSignalSpy finished(page, &LockPage::finished);
        CLICK("simCancel");
        QVERIFY(finished.wait(kRunTimeoutMs));
    }

    void newDesignDropsALongRun() {
        CLICK("Command8", "Command9");
        EDIT(kSlowDesign);
        CLICK("Command1");
        find<QAction>("Analysis")->trigger();
        AnalysisWindow* analysis = window()->analysisWindow();
        SimulationOptions endless;
        endless.periodLimit = kEndlessLimit;
        analysis->SetSimulationOptions(endless);
        LockPage* page = analysis->lockPage();
        QSignalSpy finished(page, &LockPage::finished);
        analysis->findChild<QTabWidget*>(QStringLiteral("analysisTabs"))->setCurrentWidget(page);
        QVERIFY(page->running());

        // An edit stops the run under way and starts another, of the new options.
        typeOptions({"simStartPhase=1"});
        QVERIFY(page->running());
        QCOMPARE(page->options().startPhaseDeg, 1.0);
        // The run that was replaced must not announce itself; only a run that is allowed to end
        // may emit the signal.
        QCOMPARE(finished.count(), 0);
        // So does a new design; its run is the one that arrives.
        EDIT(QStringList{"Text16=0.4"});
        CLICK("Command1");
        QVERIFY(finished.wait(kRunTimeoutMs));
        // Gives a late signal from either dropped run the chance to arrive before the count is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);
        // The limit and the starting phase both carry over to the new design, so the expected run
        // needs them too.
        SimulationOptions expected = endless;
        expected.startPhaseDeg = 1;
        compareShown(page, expectedRun({"Text16=0.4"}, expected));
    }

    // The pump is the Noise page's: an edit there is shown here and simulated.
    void noisePagePumpIsSimulated() {
        LockPage* page = calculateAndOpen();
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        const LockSimulation before = *page->simulation();
        auto* leakage = find<QLineEdit>("noiseLeakage");
        QVERIFY2(leakage, qPrintable(missing("noiseLeakage")));
        leakage->selectAll();
        // No Return is pressed here, so the typed value has to reach the lock page by itself; the
        // next line waits for it.
        QTest::keyClicks(leakage, QStringLiteral("500"));
        QTRY_COMPARE(page->options().leakageNa, 500.0);
        QVERIFY(textOf("simPump").startsWith(QStringLiteral("500 nA")));
        QTRY_VERIFY_WITH_TIMEOUT(page->simulation() && !page->running(), kRunTimeoutMs);
        // The leakage is set after withPump(), and SimulateLock() is called directly, because
        // expectedRun() would simulate with the default pump instead.
        SimulationOptions leaky = withPump({});
        leaky.leakageNa = 500;
        const Designed d = designed({});
        const LockSimulation want =
            analysis::SimulateLock(analysis::SimulationLoopOf(d.design, d.analysis.fitted), leaky);
        // Waits for the matching run itself, not just for any run to end.
        QTRY_VERIFY_WITH_TIMEOUT(sameRun(*page->simulation(), want), kRunTimeoutMs);
        // Proves that the leakage changes the result, so a page that ignored it could not pass.
        QVERIFY(want.lockTimeS != before.lockTimeS || want.controlV != before.controlV);
    }

    void windowSetsTheOptions() {
        LockPage* page = calculateAndOpen();
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        // The values go in through the window rather than the boxes, so this tests the opposite
        // direction: from options to widgets.
        SimulationOptions options;
        options.idealPump = true;
        options.railsV = std::pair(0.0, 3.3);
        options.v0V = 1.2;
        options.vcoRangeHz = std::pair(2.3e9, 2.6e9);
        options.reverse = true;
        options.periodLimit = 123456;
        window()->analysisWindow()->SetSimulationOptions(options);
        QVERIFY(page->options() == withPump(options));
        QVERIFY(window()->analysisWindow()->inputs().simulation == options);
        QVERIFY(find<QCheckBox>("simIdealPump")->isChecked());
        // The boxes show short text that must read back to the same value: 2.3e9 appears as
        // "2.3G", while 123456 is written out in full.
        QCOMPARE(textOf("simRailHigh"), QStringLiteral("3.3"));
        QCOMPARE(textOf("simV0"), QStringLiteral("1.2"));
        QCOMPARE(textOf("simVcoLow"), QStringLiteral("2.3G"));
        QCOMPARE(textOf("simPeriodLimit"), QStringLiteral("123456"));
        QVERIFY(find<QPushButton>("simReverse")->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        compareShown(page, expectedRun({}, options));
        // The boxes read back as they were set: leaving one is no edit.
        typeOptions({"simVcoLow=" + textOf("simVcoLow")});
        // Checked without waiting, so the run shown before must still be there after the same text
        // is typed again.
        QVERIFY(page->simulation());
        // Unlike the fitted parts, the options outlast a new Calculate.
        CLICK("Command1");
        QVERIFY(page->options() == withPump(options));
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        compareShown(page, expectedRun({}, options));
    }

    void simulationChartExports() {
        LockPage* page = calculateAndOpen({"Combo1=3rd-Order Filter"});
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->running(), kRunTimeoutMs);
        LoopChartView* view = page->simulationView();
        QTemporaryDir dir;
        QString error;
        const QString csvPath = dir.filePath(QStringLiteral("lock-sim.csv"));
        QVERIFY2(view->ExportTo(csvPath, ChartFormat::Csv, error), qPrintable(error));
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(bytes.startsWith("curve,time_s,frequency_error_hz,control_v\n"));
        // Counts the rows that carry this curve's quoted name; there must be exactly one for each
        // time sample.
        QCOMPARE(bytes.count("\"frequency error, simulated\","),
                 qsizetype(page->simulation()->timeS.size()));
        const QString pngPath = dir.filePath(QStringLiteral("lock-sim.png"));
        QVERIFY2(view->ExportTo(pngPath, ChartFormat::Png, error), qPrintable(error));
        // The picture is drawn at twice the canvas size each way, so a canvas of 400 by 300 gives
        // an image of 800 by 600.
        QCOMPARE(QImage(pngPath).size(), view->findChild<QWidget*>("chartCanvas")->size() * 2);

        // The phase error at the reference edges: its own chart beside it, its CSV in degrees.
        CLICK("lockShowPhaseError");
        LoopChartView* phase = page->phaseErrorView();
        // The two charts take turns in the same page: showing the phase error hides the frequency
        // error.
        QVERIFY(phase->isVisible() && !view->isVisible());
        const auto& cycles = page->simulation()->phaseErrorCycles;
        QVERIFY(!cycles.empty());
        // The run keeps the phase error in cycles and the chart shows degrees, so 0.25 cycles is
        // drawn as 90.
        QCOMPARE(phase->data().curves.front().y.front(), 360 * cycles.front());
        const QString phasePath = dir.filePath(QStringLiteral("lock-sim-phase.csv"));
        QVERIFY2(phase->ExportTo(phasePath, ChartFormat::Csv, error), qPrintable(error));
        QFile phaseCsv(phasePath);
        QVERIFY(phaseCsv.open(QIODevice::ReadOnly));
        const QByteArray phaseBytes = phaseCsv.readAll();
        QVERIFY(phaseBytes.startsWith("curve,time_s,phase_error_deg\n"));
        QCOMPARE(phaseBytes.count("\"phase error, simulated\","), qsizetype(cycles.size()));
    }
};

} // namespace

} // namespace marrowick::testing

// The application object is made first because widgets need one, and being destroyed last it
// outlives the test object. The exit code is the one QtTest returns, which is zero when all tests
// pass.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Must come before a window is built, since it affects only locales created afterwards. It
    // keeps number formatting the same on each machine, so texts such as "2.3G" compare equal.
    QLocale::setDefault(QLocale::c());
    marrowick::testing::LockPageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_lock_page.moc"
