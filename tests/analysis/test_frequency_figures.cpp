// The frequency-domain figures of loops given as ratios of polynomials: second-order loops
// against their closed forms, a gain that falls through 1 more than once, and loops that have no
// figures.
#include "analysis/frequency_figures.h"
#include "frequency_tests.h"
#include "tests/support/numeric_compare.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

using namespace marrowick::analysis;

namespace {

using Complex = std::complex<double>;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Polynomial polynomialOf(const QList<double>& ascending) {
    return Polynomial(std::vector<double>(ascending.begin(), ascending.end()));
}

double degrees(double radians) {
    return radians * (180 / std::numbers::pi);
}

double hertz(double omega) {
    return omega / (2 * std::numbers::pi);
}

class FrequencyFiguresTest : public QObject {
    Q_OBJECT

private slots:
    void secondOrderClosedForms_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("zeta");
        QTest::addColumn<double>("wn");
        for (int type : {1, 2})
            for (double zeta : {0.1, 0.3, 0.5, 0.7, 0.9})
                for (double wn : {1e-3, 1.0, 6.3e4, 1e9})
                    QTest::addRow("type %d, zeta %g, wn %g", type, zeta, wn) << type << zeta << wn;
    }
    void secondOrderClosedForms() {
        // Both loops close to T with denominator s^2 + 2 zeta wn s + wn^2. Type 1,
        // G = wn^2 / (s (s + 2 zeta wn)), is the textbook second-order system (Ogata, Modern
        // Control Engineering, ch. 5 and 7); type 2, G = (2 zeta wn s + wn^2) / s^2, the
        // charge-pump loop's (Gardner, Phaselock Techniques, ch. 2). In units of wn, with
        // z = zeta^2 and y = (w / wn)^2 at the figure:
        QFETCH(int, type);
        QFETCH(double, zeta);
        QFETCH(double, wn);
        const double z = zeta * zeta;
        Rational open;
        double crossover = 0, margin = 0, bandwidth = 0, peak = 0;
        if (type == 1) {
            open = {Polynomial({wn * wn}), Polynomial({0, 2 * zeta * wn, 1})};
            crossover = std::sqrt(std::sqrt(1 + 4 * z * z) - 2 * z);
            margin = std::atan(2 * zeta / crossover);
            bandwidth = std::sqrt(1 - 2 * z + std::sqrt(4 * z * z - 4 * z + 2));
            // Resonant below zeta = 1/sqrt(2); from there on the largest gain is at DC.
            peak = z < 0.5 ? 1 / (2 * zeta * std::sqrt(1 - z)) : 1;
        } else {
            open = {Polynomial({wn * wn, 2 * zeta * wn}), Polynomial({0, 0, 1})};
            crossover = std::sqrt(2 * z + std::sqrt(4 * z * z + 1));
            margin = std::atan(2 * zeta * crossover);
            bandwidth = std::sqrt(2 * z + 1 + std::sqrt((2 * z + 1) * (2 * z + 1) + 1));
            // |T|^2 = (1 + 4 z y) / ((1 - y)^2 + 4 z y) is largest where 4 z y^2 + 2 y = 2.
            const double y = (std::sqrt(1 + 8 * z) - 1) / (4 * z);
            peak = std::sqrt((1 + 4 * z * y) / ((1 - y) * (1 - y) + 4 * z * y));
        }
        const auto figures = FindFrequencyFigures(open);
        QVERIFY(figures.has_value());
        QCOMPARE(figures->crossings, 1);
        MARROWICK_COMPARE_CLOSE(figures->crossoverHz, hertz(crossover * wn), 1e-12);
        MARROWICK_COMPARE_CLOSE(figures->phaseMarginDeg, degrees(margin), 1e-12);
        MARROWICK_COMPARE_CLOSE(figures->bandwidth3dBHz, hertz(bandwidth * wn), 1e-12);
        MARROWICK_COMPARE_CLOSE(std::pow(10.0, figures->peakingDb / 20), peak, 1e-12);
    }

    void highestOfSeveralCrossings() {
        // 4 / (s + 1) falls through 1 near 3.9 rad/s; the resonance at 100 rad/s (zeta 0.005,
        // a peak of 100) lifts it back above 1 from about 98 rad/s, and it falls again near 102.
        const Rational open{Polynomial({4e4}), Polynomial({1, 1}) * Polynomial({1e4, 1, 1})};
        const auto gainAt = [&](double omega) {
            return std::abs(open(Complex(0, omega)));
        };
        QVERIFY(gainAt(1) > 1 && gainAt(10) < 1 && gainAt(100) > 1);

        const auto figures = FindFrequencyFigures(open);
        QVERIFY(figures.has_value());
        QCOMPARE(figures->crossings, 2);
        const double crossover = 2 * std::numbers::pi * figures->crossoverHz;
        QVERIFY2(crossover > 100 && crossover < 110, qPrintable(QString::number(crossover)));
        MARROWICK_COMPARE_CLOSE(gainAt(crossover), 1.0, 1e-12);
        for (double omega = crossover * 1.001; omega < 1e6; omega *= 1.1)
            QVERIFY2(gainAt(omega) < 1, qPrintable(QString::number(omega)));
    }

    void noFigures_data() {
        QTest::addColumn<QList<double>>("num");
        QTest::addColumn<QList<double>>("den");
        QTest::addColumn<double>("lowestHz");
        QTest::addColumn<double>("highestHz");
        const QList<double> integrators{0, 0, 1};
        QTest::newRow("gain below 1 everywhere")
            << QList<double>{0.5} << QList<double>{1, 1} << 0.0 << kInf;
        QTest::newRow("crossover below the band") << QList<double>{1} << integrators << 1.0 << 1e3;
        QTest::newRow("crossover above the band")
            << QList<double>{1} << integrators << 1e-6 << 1e-3;
        QTest::newRow("NaN coefficient") << QList<double>{kNan} << integrators << 0.0 << kInf;
        QTest::newRow("infinite coefficient")
            << QList<double>{1} << QList<double>{0, kInf, 1} << 0.0 << kInf;
        QTest::newRow("zero numerator") << QList<double>{} << integrators << 0.0 << kInf;
        QTest::newRow("zero denominator") << QList<double>{1} << QList<double>{} << 0.0 << kInf;
        QTest::newRow("empty band") << QList<double>{1} << integrators << 1.0 << 1.0;
    }
    void noFigures() {
        QFETCH(QList<double>, num);
        QFETCH(QList<double>, den);
        QFETCH(double, lowestHz);
        QFETCH(double, highestHz);
        const Rational open{polynomialOf(num), polynomialOf(den)};
        QVERIFY(!FindFrequencyFigures(open, {lowestHz, highestHz}).has_value());
    }
};

} // namespace

std::unique_ptr<QObject> marrowick::testing::MakeFrequencyFiguresTest() {
    return std::make_unique<FrequencyFiguresTest>();
}

#include "test_frequency_figures.moc"
