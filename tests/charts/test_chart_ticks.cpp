// The axes' tick rules shared by the window and the pictures: a logarithmic axis's decades and
// their labels, round linear steps, angles' steps for degrees and 20 dB lines for noise.
#include "charts/chart_ticks.h"
#include "charts_tests.h"

#include <QStringList>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

// Compares the ticks, labels and units returned by the chart tick functions with literal
// expectations. Where a slot has a partner ending in _data, Qt Test calls the partner first to
// fill a table, then runs the slot once for each row, and QFETCH reads the columns by name.
// TickUnit is declared as a metatype so that it can be such a column. The time axis slot follows
// the whole path of an axis: the unit is chosen, the range is scaled by its factor, the ticks are
// made from the scaled range, and the title takes the unit.
Q_DECLARE_METATYPE(marrowick::charts::TickUnit)

namespace marrowick::testing {

namespace {

using charts::AxisTick;
using charts::TickUnit;

// Drops minor ticks but keeps a major tick whose label is empty, so an unlabelled decade shows up
// as an empty string rather than vanishing from the comparison.
std::vector<std::string> labelsOf(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> labels;
    for (const AxisTick& tick : ticks)
        if (tick.major)
            labels.push_back(tick.label);
    return labels;
}

class ChartTicksTest : public QObject {
    Q_OBJECT

private slots:
    void logAxisIsLabelledAtItsDecades() {
        // 10 to 1e6 is five decades, so six labels are expected: both ends of the range get a
        // tick.
        const std::vector<AxisTick> ticks = charts::LogAxisTicks(10, 1e6);
        QCOMPARE(labelsOf(ticks),
                 std::vector<std::string>({"10", "100", "1k", "10k", "100k", "1M"}));
        QCOMPARE(
            std::count_if(ticks.begin(), ticks.end(), [](const AxisTick& t) { return !t.major; }),
            5 * 8); // 2 to 9 in each of five decades
        // From 1 Hz, and from a millihertz.
        QCOMPARE(charts::LogAxisTicks(1, 100).front().label, std::string("1"));
        QCOMPARE(charts::LogAxisTicks(1e-3, 1).front().label, std::string("1m"));
        // Past ten decades, every other decade is labelled and there are no minor ticks.
        const std::vector<AxisTick> wide = charts::LogAxisTicks(1e-3, 1e12);
        // 1e-3 to 1e12 is 15 decades, hence 16 ticks with both ends. A failed check returns from
        // the slot, so this one also guards the indexing below.
        QCOMPARE(int(wide.size()), 16);
        QVERIFY(std::all_of(wide.begin(), wide.end(), [](const AxisTick& t) { return t.major; }));
        QCOMPARE(wide[0].label, std::string("1m"));
        // With no minor ticks, index 1 is the decade 0.01. It keeps its major tick and loses just
        // its label.
        QCOMPARE(wide[1].label, std::string());
        QCOMPARE(wide[2].label, std::string("100m"));
        // Nothing for a span that cannot be logarithmic.
        QVERIFY(charts::LogAxisTicks(0, 10).empty());
        QVERIFY(charts::LogAxisTicks(10, 1).empty());
    }

    void linearTicksAreRoundNumbers_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<TickUnit>("unit");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("gain") << -80.0 << 80.0 << TickUnit::Plain
                              << QStringList{"-80", "-60", "-40", "-20", "0",
                                             "20",  "40",  "60",  "80"};
        QTest::newRow("phase in degrees")
            << -270.0 << -90.0 << TickUnit::Degrees
            << QStringList{"-270", "-240", "-210", "-180", "-150", "-120", "-90"};
        // 180 over 8 steps is 22.5, which rounds up to 50. Ticks lie on multiples of the step
        // rather than being counted from the low end, so they run from -250 to -100 and neither
        // end of the span gets one.
        QTest::newRow("the same span, plain")
            << -270.0 << -90.0 << TickUnit::Plain << QStringList{"-250", "-200", "-150", "-100"};
        QTest::newRow("noise every 20 dB")
            << -170.0 << -50.0 << TickUnit::NoiseDensity
            << QStringList{"-160", "-140", "-120", "-100", "-80", "-60"};
        // 0.29 over 8 steps is about 0.036, rounded up to 0.05. Every label takes the two decimals
        // that step needs, zero included.
        QTest::newRow("decimals") << 0.0 << 0.29 << TickUnit::Plain
                                  << QStringList{"0.00", "0.05", "0.10", "0.15", "0.20", "0.25"};
        // Microseconds with their prefix, and 0 plain beside them.
        QTest::newRow("prefixed") << 0.0 << 2.2e-4 << TickUnit::Plain
                                  << QStringList{"0", "50u", "100u", "150u", "200u"};
        QTest::newRow("empty span") << 3.0 << 3.0 << TickUnit::Plain << QStringList{};
    }
    void linearTicksAreRoundNumbers() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(TickUnit, unit);
        QFETCH(QStringList, labels);
        QStringList got;
        for (const std::string& label : labelsOf(charts::LinearAxisTicks(low, high, unit)))
            got << QString::fromStdString(label);
        QCOMPARE(got, labels);
    }

    void aShortAxisTakesFewerSteps_data() {
        QTest::addColumn<double>("high");
        QTest::addColumn<TickUnit>("unit");
        QTest::addColumn<int>("mostSteps");
        QTest::addColumn<double>("step");
        // 0 to 2000: 250 a step at 8 rounds up to 500; at 2 steps, 1000.
        QTest::newRow("plain, as many as a page takes") << 2000.0 << TickUnit::Plain << 8 << 500.0;
        // 2000 / 2 is already a round number, so it is kept and not pushed up to the next one.
        QTest::newRow("plain, two steps") << 2000.0 << TickUnit::Plain << 2 << 1000.0;
        QTest::newRow("plain, one step") << 2000.0 << TickUnit::Plain << 1 << 2000.0;
        // Twenty steps would allow 100 a step; the expected 500 is the answer for 8, so asking for
        // more does not make the ticks denser.
        QTest::newRow("plain, more than a page takes") << 2000.0 << TickUnit::Plain << 20 << 500.0;
        // 180 degrees: 30 a step within 7 steps; within 3, 90; else round numbers.
        QTest::newRow("degrees, page") << 180.0 << TickUnit::Degrees << 8 << 30.0;
        QTest::newRow("degrees, short") << 180.0 << TickUnit::Degrees << 2 << 90.0;
        // 120 dB of noise: 20 dB a step within 6 steps; fewer, round numbers of dB.
        QTest::newRow("noise, page") << 120.0 << TickUnit::NoiseDensity << 8 << 20.0;
        // 20 dB lines would need 6 steps where 3 are allowed, so the plain rule applies: 120 / 3 =
        // 40, rounded up to 50.
        QTest::newRow("noise, short") << 120.0 << TickUnit::NoiseDensity << 3 << 50.0;
    }
    void aShortAxisTakesFewerSteps() {
        QFETCH(double, high);
        QFETCH(TickUnit, unit);
        QFETCH(int, mostSteps);
        QFETCH(double, step);
        // The low end is fixed at 0, so `high` is also the width of the span.
        QCOMPARE(charts::LinearTickStep(0, high, unit, mostSteps), step);
    }

    // The rows pin how names are told apart: text in front of dbc_hz still means noise, while a
    // name that merely ends in _hz or _db stays plain.
    void unitFollowsTheColumn_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<TickUnit>("unit");
        QTest::newRow("phase") << "phase_deg" << TickUnit::Degrees;
        QTest::newRow("noise") << "dbc_hz" << TickUnit::NoiseDensity;
        QTest::newRow("a source's noise") << "total_dbc_hz" << TickUnit::NoiseDensity;
        QTest::newRow("gain") << "gain_db" << TickUnit::Plain;
        QTest::newRow("frequency") << "frequency_hz" << TickUnit::Plain;
    }
    void unitFollowsTheColumn() {
        QFETCH(QString, column);
        QFETCH(TickUnit, unit);
        QCOMPARE(charts::TickUnitOf(column.toStdString()), unit);
    }

    // `referenceS` is in seconds whatever the column, while `high` is in the column's own unit:
    // 2.0 for time_ms and 2e-3 for time_s are the same 2 ms. A reference of 0 leaves the choice of
    // unit to the span.
    void timeAxisReadsInOneUnit_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("referenceS");
        QTest::addColumn<double>("high");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("labels");
        // From its own span: 300 us reads in us at steps of 50.
        QTest::newRow("seconds, 300 us")
            << "time_s" << 0.0 << 3e-4 << "\u00b5s"
            << QStringList{"0", "50", "100", "150", "200", "250", "300"};
        QTest::newRow("seconds, 2.5 ms") << "time_s" << 0.0 << 2.5e-3 << "ms"
                                         << QStringList{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5"};
        QTest::newRow("seconds, 4 s")
            << "time_s" << 0.0 << 4.0 << "s"
            << QStringList{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0"};
        QTest::newRow("seconds, 60 ns") << "time_s" << 0.0 << 6e-8 << "ns"
                                        << QStringList{"0", "10", "20", "30", "40", "50", "60"};
        // A lock time of 0.8 ms puts a chart of 2 ms in us, as the simulation's beside it.
        QTest::newRow("milliseconds, lock 0.8 ms")
            << "time_ms" << 0.8e-3 << 2.0 << "\u00b5s"
            << QStringList{"0", "500", "1000", "1500", "2000"};
        QTest::newRow("seconds, lock 0.8 ms") << "time_s" << 0.8e-3 << 2e-3 << "\u00b5s"
                                              << QStringList{"0", "500", "1000", "1500", "2000"};
        // The span of 0.9 ms is itself below a millisecond, yet the lock time of 1.2 ms keeps the
        // axis in ms: the reference outranks the span.
        QTest::newRow("milliseconds, lock 1.2 ms")
            << "time_ms" << 1.2e-3 << 0.9 << "ms" << QStringList{"0.0", "0.2", "0.4", "0.6", "0.8"};
    }

    void timeAxisReadsInOneUnit() {
        QFETCH(QString, column);
        QFETCH(double, referenceS);
        QFETCH(double, high);
        QFETCH(QString, unit);
        QFETCH(QStringList, labels);
        const auto time = charts::TimeAxisUnit(column.toStdString(), referenceS, 0, high);
        QVERIFY(time);
        QCOMPARE(QString::fromStdString(time->unit), unit);
        QStringList shown;
        // Takes every tick, not just the major ones, so a minor tick on a linear axis would fail
        // the comparison. The factor turns column values into the shown unit: 2.0 in time_ms
        // becomes 2000 for microseconds.
        for (const AxisTick& tick : charts::LinearAxisTicks(0, high * time->factor))
            shown << QString::fromStdString(tick.label);
        QCOMPARE(shown, labels);
        // The title passed in already names ms, so the rows in other units check that the
        // bracketed unit is replaced, not added to.
        QCOMPARE(QString::fromStdString(charts::TimeTitle("Time (ms)", *time)),
                 "Time (" + unit + ")");
    }

    void otherAxesHaveNoTimeUnit() {
        QVERIFY(!charts::TimeAxisUnit("frequency_hz", 1e-3, 0, 1e3));
        // A time column with neither a reference nor a span has nothing to choose a unit from.
        QVERIFY(!charts::TimeAxisUnit("time_s", 0, 0, 0));
        // A title without a bracketed unit gains one.
        QCOMPARE(charts::TimeTitle("Time", charts::TimeUnit{1e3, "ms"}), std::string("Time (ms)"));
    }
};

} // namespace

// The class has internal linkage, so other files can create it just through this function; the
// caller owns the result.
std::unique_ptr<QObject> MakeChartTicksTest() {
    return std::make_unique<ChartTicksTest>();
}

} // namespace marrowick::testing

#include "test_chart_ticks.moc"
