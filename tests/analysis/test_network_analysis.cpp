// The loop analysed from its parts: the network against hand-derived impedances, the crossings
// against the designs they came from and against the scan that found them before, and inputs
// that have no loop.
#include "analysis/network_analysis.h"
#include "design/calculate.h"
#include "frequency_tests.h"
#include "tests/support/design_fixture.h"
#include "tests/support/numeric_compare.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

using marrowick::DesignMode;
using marrowick::FilterParts;
using marrowick::LoopAnalysis;
using marrowick::LoopDesign;
using marrowick::LoopGains;
using namespace marrowick::testing;

namespace {

using Complex = std::complex<double>;

constexpr const char* kSecond = "2nd-Order Filter";
constexpr const char* kThird = "3rd-Order Filter";
constexpr double kDesignPi = 3.1416;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

LoopDesign designFor(const QStringList& edits, const char* filterOrder = kSecond,
                     DesignMode mode = DesignMode::FromLockTime) {
    LoopDesign design;
    const auto outcome =
        marrowick::Calculate(WithEdits(DefaultRequest(mode, filterOrder), edits), design);
    Q_ASSERT(!outcome.problem);
    return design;
}

/// The transimpedance worked out by hand: with T2 = R2 C2 and T3 = R3 C3, the node admittance
/// times the R3-C3 divider collapses to
///   Z(s) = (1 + s T2) / (s (Ctot + s (C1 (T2 + T3) + C2 T3 + C3 T2) + s^2 C1 T2 T3)),
/// Ctot = C1 + C2 + C3; the second order is the same with R3 = C3 = 0.
Complex handDerivedTransimpedance(const FilterParts& p, double omega) {
    const double t2 = p.r2 * p.c2;
    const double t3 = p.r3 * p.c3;
    const double total = p.c1 + p.c2 + p.c3;
    const double linear = p.c1 * (t2 + t3) + p.c2 * t3 + p.c3 * t2;
    const double quadratic = p.c1 * t2 * t3;
    const Complex s{0, omega};
    return (1.0 + s * t2) / (s * (total + s * linear + s * s * quadratic));
}

/// The phase margin from the same expression, at a frequency: the denominator's bracket has a
/// positive imaginary part, so atan2 gives its angle in (0, 180) degrees without wrapping.
double handDerivedMarginDeg(const FilterParts& p, double omega) {
    const double t2 = p.r2 * p.c2;
    const double t3 = p.r3 * p.c3;
    const double total = p.c1 + p.c2 + p.c3;
    const double linear = p.c1 * (t2 + t3) + p.c2 * t3 + p.c3 * t2;
    const double quadratic = p.c1 * t2 * t3;
    const double bracket = std::atan2(omega * linear, total - omega * omega * quadratic);
    return (std::atan(omega * t2) - bracket) * (180 / std::numbers::pi);
}

/// The closed-loop -3 dB point of the second-order design, in units of the natural frequency.
/// With a = 2 zeta + 1 the loop is G(jx) = (1 + j a x) / (-a x^2 (1 + j x / a)) at x = omega / wn,
/// and |G / (1 + G)|^2 = 1/2 reduces to y^3 + (a^2 - 2a) y^2 - (a^2 + 2a) y - 1 = 0 in y = x^2,
/// which has exactly one positive root (one sign change); it is bisected here.
double secondOrderBandwidthRatio(double zeta) {
    const double a = 2 * zeta + 1;
    const auto cubic = [a](double y) {
        return ((y + (a * a - 2 * a)) * y - (a * a + 2 * a)) * y - 1;
    };
    double lo = 0;
    double hi = a * a + 2 * a + 1; // the cubic is positive there
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (cubic(mid) < 0 ? lo : hi) = mid;
    }
    return std::sqrt(lo);
}

FilterParts secondParts() {
    FilterParts parts;
    parts.c1 = 2e-9;
    parts.c2 = 20e-9;
    parts.r2 = 1.5e3;
    return parts;
}

FilterParts thirdParts() {
    FilterParts parts = secondParts();
    parts.thirdOrder = true;
    parts.r3 = 3e3;
    parts.c3 = 0.5e-9;
    return parts;
}

LoopGains someGains() {
    return {4e-4, 115e6, 2500};
}

/// The part or gain named like its member.
double* fieldOf(FilterParts& parts, LoopGains& gains, const QString& field) {
    if (field == "c1")
        return &parts.c1;
    if (field == "c2")
        return &parts.c2;
    if (field == "r2")
        return &parts.r2;
    if (field == "r3")
        return &parts.r3;
    if (field == "c3")
        return &parts.c3;
    if (field == "detectorGain")
        return &gains.detectorGain;
    if (field == "vcoGain")
        return &gains.vcoGain;
    Q_ASSERT(field == "divideRatio");
    return &gains.divideRatio;
}

/// The analysis as it was before it worked on the polynomials, kept as the oracle: |G| scanned at
/// 20 points a decade from 1e-3 Hz to 1e12 Hz, the last fall through each level bisected in
/// log10 f to neighbouring doubles, the phase summed branch by branch.
namespace previous {

constexpr double kLowestExponent = -3;
constexpr double kHighestExponent = 12;
constexpr int kPointsPerDecade = 20;
constexpr int kGridPoints = int((kHighestExponent - kLowestExponent) * kPointsPerDecade) + 1;

bool finite(Complex value) {
    return std::isfinite(value.real()) && std::isfinite(value.imag());
}

Complex nodeImpedance(const FilterParts& p, double omega) {
    const auto capacitor = [omega](double c) {
        return Complex{0, -1 / (omega * c)};
    };
    Complex admittance = Complex{0, omega * p.c1} + 1.0 / (p.r2 + capacitor(p.c2));
    if (p.thirdOrder)
        admittance += 1.0 / (p.r3 + capacitor(p.c3));
    return 1.0 / admittance;
}

double openLoopPhase(const FilterParts& p, double omega) {
    double phase = std::arg(nodeImpedance(p, omega)) - std::numbers::pi / 2;
    if (p.thirdOrder)
        phase -= std::atan(omega * p.r3 * p.c3);
    return phase;
}

double omegaAt(double exponent) {
    return 2 * std::numbers::pi * std::pow(10.0, exponent);
}

template <typename Measure, typename Above, typename GainAt>
std::optional<double> lastFallThrough(Measure measure, const std::vector<double>& grid, Above above,
                                      GainAt gainAt) {
    std::optional<double> low;
    for (int i = 1; i < kGridPoints; ++i)
        if (above(grid[i - 1]) && !above(grid[i]))
            low = kLowestExponent + double(i - 1) / kPointsPerDecade;
    if (!low)
        return std::nullopt;
    double lo = *low;
    double hi = lo + 1.0 / kPointsPerDecade;
    for (;;) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        const Complex g = gainAt(mid);
        if (finite(g) && above(measure(g)))
            lo = mid;
        else
            hi = mid;
    }
    return lo + (hi - lo) / 2;
}

/// Valid, positive parts only: the cases compared are all of that kind. C1 is scaled to 1.
std::optional<LoopAnalysis> analyseLoop(FilterParts parts, LoopGains gains) {
    const double scale = parts.c1;
    parts.c1 = 1;
    parts.c2 /= scale;
    parts.r2 *= scale;
    parts.r3 = parts.thirdOrder ? parts.r3 * scale : 0;
    parts.c3 = parts.thirdOrder ? parts.c3 / scale : 0;
    gains.detectorGain /= scale;

    const auto openMagnitude = [](Complex g) {
        return std::abs(g);
    };
    const auto closedMagnitude = [](Complex g) {
        return std::abs(g) / std::abs(1.0 + g);
    };
    std::vector<double> open(kGridPoints);
    std::vector<double> closed(kGridPoints);
    for (int i = 0; i < kGridPoints; ++i) {
        const Complex g = marrowick::OpenLoopGain(
            parts, gains, omegaAt(kLowestExponent + double(i) / kPointsPerDecade));
        open[i] = openMagnitude(g);
        closed[i] = open[i] / std::abs(1.0 + g);
        if (!finite(g) || !std::isfinite(open[i]) || std::isnan(closed[i]))
            return std::nullopt;
    }
    const auto gainAt = [&](double exponent) {
        return marrowick::OpenLoopGain(parts, gains, omegaAt(exponent));
    };
    const auto crossover = lastFallThrough(
        openMagnitude, open, [](double m) { return m >= 1; }, gainAt);
    const auto bandwidth = lastFallThrough(
        closedMagnitude, closed, [](double m) { return m >= std::numbers::sqrt2 / 2; }, gainAt);
    if (!crossover || !bandwidth)
        return std::nullopt;
    LoopAnalysis analysis;
    analysis.crossoverHz = std::pow(10.0, *crossover);
    analysis.phaseMarginDeg =
        180 + openLoopPhase(parts, omegaAt(*crossover)) * (180 / std::numbers::pi);
    analysis.bandwidth3dBHz = std::pow(10.0, *bandwidth);
    return analysis;
}

} // namespace previous

class NetworkAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void transimpedanceMatchesTheHandDerivation_data() {
        QTest::addColumn<bool>("third");
        QTest::addColumn<double>("omega");
        for (double omega : {1e2, 3e4, 1e5, 7e5, 1e7, 1e9}) {
            QTest::addRow("2nd, omega %g", omega) << false << omega;
            QTest::addRow("3rd, omega %g", omega) << true << omega;
        }
    }
    void transimpedanceMatchesTheHandDerivation() {
        QFETCH(bool, third);
        QFETCH(double, omega);
        const FilterParts parts = third ? thirdParts() : secondParts();
        const Complex actual = marrowick::FilterTransimpedance(parts, omega);
        const Complex expected = handDerivedTransimpedance(parts, omega);
        QVERIFY2(std::abs(actual - expected) <= 1e-12 * std::abs(expected),
                 qPrintable(QString("%1%2j, expected %3%4j")
                                .arg(actual.real())
                                .arg(actual.imag(), 0, 'g', 6, QChar('+'))
                                .arg(expected.real())
                                .arg(expected.imag(), 0, 'g', 6, QChar('+'))));
    }

    void transimpedanceAsymptotes() {
        // Slowly every capacitor charges in parallel; fast, C1 shorts the node and C3 the output.
        const FilterParts p = thirdParts();
        const double slow = 1e-3;
        const Complex low = marrowick::FilterTransimpedance(p, slow);
        const Complex lowExpected = 1.0 / Complex{0, slow * (p.c1 + p.c2 + p.c3)};
        QVERIFY(std::abs(low - lowExpected) <= 1e-6 * std::abs(lowExpected));

        const double fast = 1e14;
        const Complex high = marrowick::FilterTransimpedance(p, fast);
        const double highExpected = -1 / (fast * fast * p.c1 * p.r3 * p.c3);
        QVERIFY(std::abs(high - highExpected) <= 1e-6 * std::abs(highExpected));

        const FilterParts second = secondParts();
        const Complex secondHigh = marrowick::FilterTransimpedance(second, fast);
        const Complex secondExpected = 1.0 / Complex{0, fast * second.c1};
        QVERIFY(std::abs(secondHigh - secondExpected) <= 1e-6 * std::abs(secondExpected));
    }

    void openLoopGainIsPumpFilterVcoAndDivider() {
        const FilterParts parts = thirdParts();
        const LoopGains gains = someGains();
        const double omega = 2e5;
        const Complex expected =
            gains.detectorGain * marrowick::FilterTransimpedance(parts, omega) *
            (2 * std::numbers::pi * gains.vcoGain) / Complex{0, omega} / gains.divideRatio;
        const Complex actual = marrowick::OpenLoopGain(parts, gains, omega);
        QVERIFY(std::abs(actual - expected) <= 1e-13 * std::abs(expected));
    }

    void partsAndGainsComeFromTheRecord() {
        const LoopDesign second = designFor({});
        const FilterParts s = marrowick::SecondOrderParts(second);
        QVERIFY(!s.thirdOrder);
        QCOMPARE(s.c1, second.SecondC1);
        QCOMPARE(s.c2, second.SecondC2);
        QCOMPARE(s.r2, second.SecondR2);

        const LoopDesign third = designFor({}, kThird);
        const FilterParts t = marrowick::ThirdOrderParts(third);
        QVERIFY(t.thirdOrder);
        QCOMPARE(t.c1, third.ThirdC1);
        QCOMPARE(t.c2, third.ThirdC2);
        QCOMPARE(t.r2, third.ThirdR2);
        QCOMPARE(t.r3, third.ThirdR3);
        QCOMPARE(t.c3, third.ThirdC3);

        const LoopGains g = marrowick::GainsOf(second);
        QCOMPARE(g.detectorGain, second.DetectorGain);
        QCOMPARE(g.vcoGain, second.VcoGain);
        QCOMPARE(g.divideRatio, second.DivideRatio);
    }

    void secondOrderDesignIdentities_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("edits");
        const int lock = int(DesignMode::FromLockTime);
        const int band = int(DesignMode::FromBandwidth);
        QTest::newRow("default") << lock << QStringList{};
        QTest::newRow("bandwidth given") << band << QStringList{};
        QTest::newRow("EXOR") << lock << QStringList{"Combo2=EXOR: -pi/2 <--> +pi/2"};
        QTest::newRow("JK-FF") << lock << QStringList{"Combo2=JK-FF:  -pi <------> +pi"};
        for (const char* zeta : {"0.1", "0.3", "0.5", "0.9", "0.99"}) {
            QTest::addRow("zeta %s", zeta) << lock << QStringList{QString("Text15=") + zeta};
            QTest::addRow("zeta %s, bandwidth given", zeta)
                << band << QStringList{QString("Text15=") + zeta};
        }
        QTest::newRow("zeta 0.5, other loop")
            << band << QStringList{"Text15=0.5", "Text11=3", "Text10=30", "Text1=100"};
    }
    void secondOrderDesignIdentities() {
        QFETCH(int, mode);
        QFETCH(QStringList, edits);
        const LoopDesign d = designFor(edits, kSecond, DesignMode(mode));
        const auto analysis =
            marrowick::AnalyseLoop(marrowick::SecondOrderParts(d), marrowick::GainsOf(d));
        QVERIFY(analysis.has_value());

        // The design's Kvco uses pi = 3.1416, 2.3e-6 below the true pi of the circuit: the
        // crossover moves by about 2e-6, well inside this tolerance.
        const double wn = d.NaturalFreq;
        MARROWICK_COMPARE_CLOSE(analysis->crossoverHz, wn / (2 * std::numbers::pi), 1e-5);

        // The design's degrees use 180 / 3.1416: about 1e-4 degrees below the true figure.
        const double designMargin =
            (std::atan(wn * d.SecondT2) - std::atan(wn * d.SecondT1)) * (180 / kDesignPi);
        QVERIFY2(std::fabs(analysis->phaseMarginDeg - designMargin) < 1e-3,
                 qPrintable(QString("%1 vs %2")
                                .arg(analysis->phaseMarginDeg, 0, 'g', 10)
                                .arg(designMargin, 0, 'g', 10)));

        const double exactBandwidth =
            secondOrderBandwidthRatio(d.DampingFactor) * wn / (2 * std::numbers::pi);
        MARROWICK_COMPARE_CLOSE(analysis->bandwidth3dBHz, exactBandwidth, 1e-5);
    }

    void secondOrderBandwidthNearTheDesignsFigure_data() {
        QTest::addColumn<QString>("zeta");
        QTest::addColumn<double>("tolerance");
        // The record's fn (4 zeta^2 + 8 zeta + 3)^(1/4) is an approximation of the true -3 dB
        // point that is best near zeta 0.55: measured +1.1 % at 0.5, -6.5 % at 0.707, -13.2 %
        // at 0.9 (-16 % at 0.99, +15 % at 0.1). Each tolerance leaves about a point of room.
        QTest::newRow("zeta 0.5") << "0.5" << 0.02;
        QTest::newRow("zeta 0.707") << "0.707" << 0.075;
        QTest::newRow("zeta 0.9") << "0.9" << 0.14;
    }
    void secondOrderBandwidthNearTheDesignsFigure() {
        QFETCH(QString, zeta);
        QFETCH(double, tolerance);
        const LoopDesign d = designFor({"Text15=" + zeta});
        const auto analysis =
            marrowick::AnalyseLoop(marrowick::SecondOrderParts(d), marrowick::GainsOf(d));
        QVERIFY(analysis.has_value());
        MARROWICK_COMPARE_CLOSE(analysis->bandwidth3dBHz, d.Bandwidth3dB, tolerance);
    }

    void thirdOrderNearTheDesign_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("zeta");
        const int lock = int(DesignMode::FromLockTime);
        QTest::newRow("default") << lock << "0.707";
        QTest::newRow("bandwidth given") << int(DesignMode::FromBandwidth) << "0.707";
        QTest::newRow("zeta 0.3") << lock << "0.3";
        QTest::newRow("zeta 0.9") << lock << "0.9";
    }
    void thirdOrderNearTheDesign() {
        QFETCH(int, mode);
        QFETCH(QString, zeta);
        const LoopDesign d = designFor({"Text15=" + zeta}, kThird, DesignMode(mode));
        const auto analysis =
            marrowick::AnalyseLoop(marrowick::ThirdOrderParts(d), marrowick::GainsOf(d));
        QVERIFY(analysis.has_value());

        // The design treats the R3-C3 section as a pole that leaves the C1 node alone and scales
        // the gain with C1 + C2. Built, C3 adds to the capacitance and R3-C3 loads the node,
        // which moves the lag poles' sum 17 % up (default design): the gain at wn is 0.84, the
        // crossover falls near 0.88 wn (0.877-0.903 over zeta 0.1-0.99), and the margin comes
        // out 4.0 to 6.0 degrees below the design's figure (4.47 at the default).
        const double ratio = analysis->crossoverHz * 2 * std::numbers::pi / d.NaturalFreq;
        QVERIFY2(ratio > 0.85 && ratio < 0.92, qPrintable(QString::number(ratio)));
        const double wn = d.NaturalFreq;
        const double designMargin =
            (std::atan(wn * d.ThirdT2) - std::atan(wn * (d.ThirdT1 + d.ThirdT3))) *
            (180 / kDesignPi);
        const double shortfall = designMargin - analysis->phaseMarginDeg;
        QVERIFY2(shortfall > 3.5 && shortfall < 5.5, qPrintable(QString::number(shortfall)));
    }

    void crossingsAreWhereTheyAreReported_data() {
        QTest::addColumn<bool>("third");
        QTest::addColumn<double>("c3Scale");
        QTest::newRow("2nd order") << false << 1.0;
        QTest::newRow("3rd order") << true << 1.0;
        // C3 a thousand times larger puts the output pole far below the crossover: the phase
        // there lies below -180 degrees and the margin is negative, which a wrapped arg of the
        // gain would turn into a margin above 180.
        QTest::newRow("3rd order, negative margin") << true << 1000.0;
        // The output pole some 30 decades above the others: an eigenvalue solver left alone
        // loses the lower poles' digits.
        QTest::newRow("3rd order, output pole far above") << true << 1e-30;
    }
    void crossingsAreWhereTheyAreReported() {
        QFETCH(bool, third);
        QFETCH(double, c3Scale);
        FilterParts parts = third ? thirdParts() : secondParts();
        parts.c3 *= c3Scale;
        const LoopGains gains = someGains();
        const auto analysis = marrowick::AnalyseLoop(parts, gains);
        QVERIFY(analysis.has_value());

        const double crossover = 2 * std::numbers::pi * analysis->crossoverHz;
        MARROWICK_COMPARE_CLOSE(std::abs(marrowick::OpenLoopGain(parts, gains, crossover)), 1.0,
                                1e-12);
        const double expectedMargin = handDerivedMarginDeg(parts, crossover);
        QVERIFY2(std::fabs(analysis->phaseMarginDeg - expectedMargin) < 1e-9,
                 qPrintable(QString("%1 vs %2").arg(analysis->phaseMarginDeg).arg(expectedMargin)));
        if (c3Scale > 1)
            QVERIFY(analysis->phaseMarginDeg < 0);

        const double edge = 2 * std::numbers::pi * analysis->bandwidth3dBHz;
        const Complex g = marrowick::OpenLoopGain(parts, gains, edge);
        MARROWICK_COMPARE_CLOSE(std::abs(g / (1.0 + g)), std::numbers::sqrt2 / 2, 1e-12);
        // The last fall: a little above it the response stays below.
        const Complex beyond = marrowick::OpenLoopGain(parts, gains, edge * 1.01);
        QVERIFY(std::abs(beyond / (1.0 + beyond)) < std::numbers::sqrt2 / 2);
    }

    void matchesThePreviousScan_data() {
        QTest::addColumn<bool>("third");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<double>("scale");
        const int lock = int(DesignMode::FromLockTime);
        const int band = int(DesignMode::FromBandwidth);
        for (bool third : {false, true}) {
            const char* order = third ? "3rd" : "2nd";
            for (const char* zeta : {"0.1", "0.3", "0.5", "0.707", "0.9", "0.99"}) {
                const QStringList edits{QString("Text15=") + zeta};
                QTest::addRow("%s, zeta %s", order, zeta) << third << lock << edits << 1.0;
                QTest::addRow("%s, zeta %s, bandwidth given", order, zeta)
                    << third << band << edits << 1.0;
            }
            QTest::addRow("%s, EXOR", order)
                << third << lock << QStringList{"Combo2=EXOR: -pi/2 <--> +pi/2"} << 1.0;
            QTest::addRow("%s, other loop", order)
                << third << band << QStringList{"Text15=0.5", "Text11=3", "Text10=30", "Text1=100"}
                << 1.0;
            // Capacitors and detector gain one way, resistors the other: the same loop.
            for (double scale : {1e-300, 1e-150, 1e150, 1e300})
                QTest::addRow("%s, scaled %g", order, scale)
                    << third << lock << QStringList{} << scale;
        }
    }
    void matchesThePreviousScan() {
        QFETCH(bool, third);
        QFETCH(int, mode);
        QFETCH(QStringList, edits);
        QFETCH(double, scale);
        const LoopDesign d = designFor(edits, third ? kThird : kSecond, DesignMode(mode));
        FilterParts parts = third ? marrowick::ThirdOrderParts(d) : marrowick::SecondOrderParts(d);
        LoopGains gains = marrowick::GainsOf(d);
        parts.c1 *= scale;
        parts.c2 *= scale;
        parts.c3 *= scale;
        parts.r2 /= scale;
        parts.r3 /= scale;
        gains.detectorGain *= scale;
        const auto expected = previous::analyseLoop(parts, gains);
        const auto analysis = marrowick::AnalyseLoop(parts, gains);
        QVERIFY(expected && analysis);
        MARROWICK_COMPARE_CLOSE(analysis->crossoverHz, expected->crossoverHz, 1e-12);
        MARROWICK_COMPARE_CLOSE(analysis->phaseMarginDeg, expected->phaseMarginDeg, 1e-12);
        MARROWICK_COMPARE_CLOSE(analysis->bandwidth3dBHz, expected->bandwidth3dBHz, 1e-12);
        QCOMPARE(analysis->crossings, 1);
    }

    void marginWithPolesDecadesApart() {
        // R3-C3 puts a pole near 6e46 rad/s, the others lie near 1e3 rad/s, where R2-C2's zero
        // all but cancels one: the eigenvalues alone leave the low pole short of digits, and a
        // margin from them came out 46 degrees too high.
        FilterParts parts;
        parts.thirdOrder = true;
        parts.c1 = 6.8088685833090569e-07;
        parts.c2 = 1.930968550393688e-08;
        parts.r2 = 42601.212869221927;
        parts.r3 = 1.8364220046234596e-32;
        parts.c3 = 9.3766888724603325e-16;
        const LoopGains gains{3.9766325300248141e-06, 115e6, 2500};
        const auto analysis = marrowick::AnalyseLoop(parts, gains);
        QVERIFY(analysis.has_value());
        const double crossover = 2 * std::numbers::pi * analysis->crossoverHz;
        MARROWICK_COMPARE_CLOSE(std::abs(marrowick::OpenLoopGain(parts, gains, crossover)), 1.0,
                                1e-12);
        const double expectedMargin = handDerivedMarginDeg(parts, crossover);
        QVERIFY2(std::fabs(analysis->phaseMarginDeg - expectedMargin) < 1e-9,
                 qPrintable(QString("%1 vs %2").arg(analysis->phaseMarginDeg).arg(expectedMargin)));
    }

    void inputsWithoutALoop_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        const char* fields[] = {"c1", "c2",           "r2",      "r3",
                                "c3", "detectorGain", "vcoGain", "divideRatio"};
        for (const char* field : fields)
            for (double value : {0.0, -1e-9, kNan, kInf, -kInf})
                QTest::newRow(qPrintable(QStringLiteral("%1 = %2").arg(field).arg(value)))
                    << QString(field) << value;
        // Valid but out of reach: the crossover lies below 1e-3 Hz, or above 1e12 Hz.
        QTest::newRow("tiny detector gain") << "detectorGain" << 1e-30;
        QTest::newRow("huge VCO gain") << "vcoGain" << 1e40;
        // A product that overflows although each gain is finite.
        QTest::newRow("overflowing gain product") << "vcoGain" << 1e308;
    }
    void inputsWithoutALoop() {
        QFETCH(QString, field);
        QFETCH(double, value);
        FilterParts parts = thirdParts();
        LoopGains gains = someGains();
        double* target = fieldOf(parts, gains, field);
        QVERIFY(marrowick::AnalyseLoop(parts, gains).has_value());
        *target = value;
        QVERIFY(!marrowick::AnalyseLoop(parts, gains).has_value());
    }

    void subnormalGainsOfAnOrdinaryRatio() {
        // Kd and N both scaled to subnormal values: the loop gain is the same, and so are the
        // figures (the margin once came out below 0 where the two met the polynomials apart).
        for (const FilterParts& parts : {secondParts(), thirdParts()}) {
            const LoopGains gains = someGains();
            LoopGains tiny = gains;
            tiny.detectorGain *= 1e-310;
            tiny.divideRatio *= 1e-310;
            const auto want = marrowick::AnalyseLoop(parts, gains);
            const auto got = marrowick::AnalyseLoop(parts, tiny);
            QVERIFY(want && got);
            QVERIFY(std::fabs(got->phaseMarginDeg - want->phaseMarginDeg) < 1e-6);
            QVERIFY(std::fabs(got->crossoverHz / want->crossoverHz - 1) < 1e-9);
        }
    }

    void secondOrderIgnoresTheThirdOrderParts() {
        FilterParts parts = secondParts();
        parts.r3 = kNan;
        parts.c3 = -1;
        const auto analysis = marrowick::AnalyseLoop(parts, someGains());
        QVERIFY(analysis.has_value());
        const auto clean = marrowick::AnalyseLoop(secondParts(), someGains());
        QCOMPARE(analysis->crossoverHz, clean->crossoverHz);
    }

    void farOffButConsistentScales_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("1e-300") << 1e-300;
        QTest::newRow("1e-150") << 1e-150;
        QTest::newRow("1e150") << 1e150;
        QTest::newRow("1e300") << 1e300;
    }
    void farOffButConsistentScales() {
        // Capacitors and detector gain scaled one way and resistors the other keep every time
        // constant and the loop gain, while the impedances alone would overflow (or C1 and C3
        // turn subnormal at 1e-300): the loop is the same.
        QFETCH(double, scale);
        FilterParts parts = thirdParts();
        LoopGains gains = someGains();
        const auto reference = marrowick::AnalyseLoop(parts, gains);
        parts.c1 *= scale;
        parts.c2 *= scale;
        parts.c3 *= scale;
        parts.r2 /= scale;
        parts.r3 /= scale;
        gains.detectorGain *= scale;
        const auto analysis = marrowick::AnalyseLoop(parts, gains);
        QVERIFY(reference && analysis);
        MARROWICK_COMPARE_CLOSE(analysis->crossoverHz, reference->crossoverHz, 1e-9);
        MARROWICK_COMPARE_CLOSE(analysis->phaseMarginDeg, reference->phaseMarginDeg, 1e-9);
        MARROWICK_COMPARE_CLOSE(analysis->bandwidth3dBHz, reference->bandwidth3dBHz, 1e-9);
    }

    void inconsistentExtremesGiveNoNaN_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        for (const char* field : {"c1", "c2", "r2", "r3", "c3", "detectorGain"})
            for (double value : {1e-300, 5e-324, 1e300, std::numeric_limits<double>::max()})
                QTest::newRow(qPrintable(QStringLiteral("%1 = %2").arg(field).arg(value)))
                    << QString(field) << value;
    }
    void inconsistentExtremesGiveNoNaN() {
        // One part far off alone: whether a loop is found or not, nothing comes back undefined.
        QFETCH(QString, field);
        QFETCH(double, value);
        FilterParts parts = thirdParts();
        LoopGains gains = someGains();
        *fieldOf(parts, gains, field) = value;
        const auto analysis = marrowick::AnalyseLoop(parts, gains);
        if (analysis) {
            QVERIFY(std::isfinite(analysis->crossoverHz) && analysis->crossoverHz > 0);
            QVERIFY(std::isfinite(analysis->phaseMarginDeg));
            QVERIFY(std::isfinite(analysis->bandwidth3dBHz) && analysis->bandwidth3dBHz > 0);
        }
    }
};

} // namespace

std::unique_ptr<QObject> marrowick::testing::MakeNetworkAnalysisTest() {
    return std::make_unique<NetworkAnalysisTest>();
}

#include "test_network_analysis.moc"
