// Rounding to the preferred-number series: nearest by ratio across decades, exact decimal
// results, the shape of each series, and the series names.
#include "design/standard_values.h"
#include "design_tests.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <set>

using marrowick::ESeries;
using marrowick::NearestStandardValue;

Q_DECLARE_METATYPE(marrowick::ESeries)

namespace {

QString full(double value) {
    return QString::number(value, 'g', 17);
}

class StandardValuesTest : public QObject {
    Q_OBJECT

private slots:
    void nearest_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<ESeries>("series");
        QTest::addColumn<double>("expected");
        // Exact hits come back as the literal, in decades a computed power of ten gets wrong.
        QTest::newRow("4.7n in E12") << 4.7e-9 << ESeries::E12 << 4.7e-9;
        QTest::newRow("1.5k in E24") << 1.5e3 << ESeries::E24 << 1.5e3;
        QTest::newRow("9.76p in E96") << 9.76e-12 << ESeries::E96 << 9.76e-12;
        QTest::newRow("301k in E48") << 3.01e5 << ESeries::E48 << 3.01e5;
        QTest::newRow("6.8e-30 in E12") << 6.8e-30 << ESeries::E12 << 6.8e-30;
        QTest::newRow("9.76e200 in E96") << 9.76e200 << ESeries::E96 << 9.76e200;
        // Near values: the historic E24 members, and E48 skipping E96's odd members.
        QTest::newRow("4.25 in E24 is 4.3") << 4.25 << ESeries::E24 << 4.3;
        QTest::newRow("2.95 in E24 is 3.0") << 2.95 << ESeries::E24 << 3.0;
        QTest::newRow("1.02 in E48 is 1.00") << 1.02 << ESeries::E48 << 1.0;
        QTest::newRow("1.03 in E48 is 1.05") << 1.03 << ESeries::E48 << 1.05;
        QTest::newRow("330.4k in E96") << 330.4e3 << ESeries::E96 << 332e3;
        // E6 is E12's every second value; E192 keeps 9.20 where the geometric value is 9.19,
        // met by 9.09 at 9.1448 and by 9.31 at 9.2549.
        QTest::newRow("5.6 in E6 is 4.7") << 5.6 << ESeries::E6 << 4.7;
        QTest::newRow("5.7 in E6 is 6.8") << 5.7 << ESeries::E6 << 6.8;
        QTest::newRow("9.15 in E192 is 9.20") << 9.15 << ESeries::E192 << 9.2;
        QTest::newRow("9.25 in E192 is 9.20") << 9.25 << ESeries::E192 << 9.2;
        QTest::newRow("9.26 in E192 is 9.31") << 9.26 << ESeries::E192 << 9.31;
        QTest::newRow("1.005 in E192 is 1.01") << 1.005 << ESeries::E192 << 1.01;
        // Between neighbours the geometric mean decides, not the arithmetic one: 4.7 and 5.6
        // meet at 5.1303, 1.00 and 1.02 at 1.00995.
        QTest::newRow("5.12 in E12 is 4.7") << 5.12 << ESeries::E12 << 4.7;
        QTest::newRow("5.14 in E12 is 5.6") << 5.14 << ESeries::E12 << 5.6;
        QTest::newRow("1.0099 in E96 is 1.00") << 1.0099 << ESeries::E96 << 1.0;
        QTest::newRow("1.01 in E96 is 1.02") << 1.01 << ESeries::E96 << 1.02;
        // Across a decade: 8.2 and 10 meet at 9.055, 9.76 and 10 at 9.879, 0.91 and 1 at 0.954.
        QTest::newRow("9.0 in E12 is 8.2") << 9.0 << ESeries::E12 << 8.2;
        QTest::newRow("9.9 in E12 is 10") << 9.9 << ESeries::E12 << 10.0;
        QTest::newRow("9.87 in E96 is 9.76") << 9.87 << ESeries::E96 << 9.76;
        QTest::newRow("9.89 in E96 is 10") << 9.89 << ESeries::E96 << 10.0;
        QTest::newRow("0.96 in E24 is 1") << 0.96 << ESeries::E24 << 1.0;
        QTest::newRow("0.95 in E24 is 0.91") << 0.95 << ESeries::E24 << 0.91;
        QTest::newRow("99.9e-15 in E12 is 100f") << 99.9e-15 << ESeries::E12 << 100e-15;
        // Far decades, and the top one, where 1.8e308 is no double.
        QTest::newRow("4.8e-300 in E12") << 4.8e-300 << ESeries::E12 << 4.7e-300;
        QTest::newRow("1.2e300 in E24") << 1.23e300 << ESeries::E24 << 1.2e300;
        QTest::newRow("1.79e308 in E12") << 1.79e308 << ESeries::E12 << 1.5e308;
        QTest::newRow("largest double in E96")
            << std::numeric_limits<double>::max() << ESeries::E96 << 1.78e308;
        // The sign is kept.
        QTest::newRow("-3.3e-7 in E12") << -3.3e-7 << ESeries::E12 << -3.3e-7;
        QTest::newRow("-5.14 in E12") << -5.14 << ESeries::E12 << -5.6;
        QTest::newRow("-9.9e3 in E24") << -9.9e3 << ESeries::E24 << -10e3;
        QTest::newRow("zero") << 0.0 << ESeries::E24 << 0.0;
    }
    void nearest() {
        QFETCH(double, value);
        QFETCH(ESeries, series);
        QFETCH(double, expected);
        const double actual = NearestStandardValue(value, series);
        // Exact: the result must be the very double the literal reads as.
        QVERIFY2(actual == expected,
                 qPrintable(QString("%1, expected %2").arg(full(actual), full(expected))));
    }

    void nonFiniteAndSignedZeroComeBackUnchanged() {
        const double inf = std::numeric_limits<double>::infinity();
        QCOMPARE(NearestStandardValue(inf, ESeries::E12), inf);
        QCOMPARE(NearestStandardValue(-inf, ESeries::E96), -inf);
        QVERIFY(std::isnan(NearestStandardValue(std::nan(""), ESeries::E48)));
        const double negativeZero = NearestStandardValue(-0.0, ESeries::E24);
        QVERIFY(negativeZero == 0 && std::signbit(negativeZero));
    }

    void seriesShape_data() {
        QTest::addColumn<ESeries>("series");
        QTest::addColumn<int>("count");
        QTest::newRow("E6") << ESeries::E6 << 6;
        QTest::newRow("E12") << ESeries::E12 << 12;
        QTest::newRow("E24") << ESeries::E24 << 24;
        QTest::newRow("E48") << ESeries::E48 << 48;
        QTest::newRow("E96") << ESeries::E96 << 96;
        QTest::newRow("E192") << ESeries::E192 << 192;
    }
    void seriesShape() {
        // Sweeping a decade finely meets each member once, in order, each step close to the
        // geometric 10^(1/n) (the widest, E24's 1.3 to 1.5, is 1.154 against 1.101), and every
        // value lies within half the widest step of its result.
        QFETCH(ESeries, series);
        QFETCH(int, count);
        const double step = std::pow(10.0, 1.0 / count);
        // Rounded to three digits, a member moves by up to 0.5 %: E192's steps are near that.
        const double rounding = std::log(1.005);
        const double farthest = std::max(0.75 * std::log(step), 0.5 * std::log(step) + rounding);
        std::set<double> members;
        double previous = 0;
        for (int i = 0; i <= 2400; ++i) {
            const double value = std::pow(10.0, -7.1 + i / 2000.0);
            const double nearest = NearestStandardValue(value, series);
            QVERIFY2(nearest >= previous, qPrintable(full(value)));
            QVERIFY2(std::fabs(std::log(value / nearest)) <= farthest, qPrintable(full(value)));
            QCOMPARE(NearestStandardValue(nearest, series), nearest);
            if (nearest >= 1e-7 && nearest < 1e-6)
                members.insert(nearest);
            previous = nearest;
        }
        QCOMPARE(int(members.size()), count);
        double last = 0;
        for (double member : members) {
            if (last > 0) {
                const double ratio = member / last;
                QVERIFY2(ratio > std::sqrt(step) &&
                             std::log(ratio) < 1.5 * std::log(step) + 2 * rounding,
                         qPrintable(full(member)));
            }
            last = member;
        }
        QCOMPARE(*members.begin(), 1e-7);
    }

    void parseAcceptsOnlyTheExactNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<ESeries>("series");
        QTest::newRow("E6") << "E6" << true << ESeries::E6;
        QTest::newRow("E12") << "E12" << true << ESeries::E12;
        QTest::newRow("E24") << "E24" << true << ESeries::E24;
        QTest::newRow("E48") << "E48" << true << ESeries::E48;
        QTest::newRow("E96") << "E96" << true << ESeries::E96;
        QTest::newRow("E192") << "E192" << true << ESeries::E192;
        for (const char* name : {"e12", " E12", "E24 ", "E3", "E384", "E", "12", ""})
            QTest::addRow("'%s'", name) << QString(name) << false << ESeries::E12;
    }
    void parseAcceptsOnlyTheExactNames() {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QFETCH(ESeries, series);
        const std::string text = name.toStdString();
        const auto parsed = marrowick::ParseESeries(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(*parsed, series);
            QCOMPARE(marrowick::ESeriesName(series), std::string_view(text));
        }
    }
};

} // namespace

std::unique_ptr<QObject> marrowick::testing::MakeStandardValuesTest() {
    return std::make_unique<StandardValuesTest>();
}

#include "test_standard_values.moc"
