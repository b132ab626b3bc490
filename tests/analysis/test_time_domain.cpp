// The loop in time: the real lock time against an integration of the network's state equations
// and against step responses known in closed form; the sampled loop against Gardner's stability
// limit and against the continuous loop when the reference is fast.
#include "analysis/lock_time.h"
#include "analysis/loop_network.h"
#include "analysis/sampled_loop.h"
#include "design/calculate.h"
#include "tests/support/design_fixture.h"
#include "tests/support/numeric_compare.h"

#include <QTest>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace marrowick;
using namespace marrowick::analysis;

namespace {

constexpr double kPi = std::numbers::pi;

struct Designed {
    LoopDesign design;
    Ladder ladder;
    LoopGains gains;
};

Designed designed(DesignMode mode, const QString& filterOrder, const QStringList& edits) {
    Designed d;
    const std::string order = filterOrder.toStdString();
    Calculate(testing::WithEdits(testing::DefaultRequest(mode, order.c_str()), edits), d.design);
    d.ladder =
        LadderOf(order.front() == '3' ? ThirdOrderParts(d.design) : SecondOrderParts(d.design));
    d.gains = GainsOf(d.design);
    return d;
}

/// The loop's state equations from the ladder's parts: the capacitor voltages and the phase error
/// e at the detector, as departures from their final values; the reference phase ramps after the
/// step, so that de/dt = 1 - y with y the VCO's frequency over the divider's, per unit of step.
struct StateEquations {
    Eigen::MatrixXd a;
    Eigen::VectorXd start;
    Eigen::Index vcoNode = 0;
    double vcoPerVolt = 0; // y per volt at the VCO
};

StateEquations stateEquations(const Ladder& ladder, const LoopGains& gains) {
    const auto nodes = Eigen::Index(2 + ladder.sections.size()); // pump node, C2, sections
    const Eigen::Index error = nodes;
    StateEquations eq;
    eq.a = Eigen::MatrixXd::Zero(nodes + 1, nodes + 1);
    eq.vcoPerVolt = 2 * kPi * gains.vcoGain / gains.divideRatio;
    // C1 dv1/dt = Kd e - (v1 - v2) / R2 - (v1 - w1) / R3; C2 dv2/dt = (v1 - v2) / R2;
    // C_k dw_k/dt = (w_{k-1} - w_k) / R_k - (w_k - w_{k+1}) / R_{k+1}.
    auto conductance = [&](Eigen::Index from, Eigen::Index to, double r) {
        eq.a(from, from) -= 1 / r;
        eq.a(from, to) += 1 / r;
        eq.a(to, to) -= 1 / r;
        eq.a(to, from) += 1 / r;
    };
    conductance(0, 1, ladder.r2);
    Eigen::Index previous = 0;
    for (std::size_t k = 0; k < ladder.sections.size(); ++k) {
        conductance(previous, Eigen::Index(2 + k), ladder.sections[k].r);
        previous = Eigen::Index(2 + k);
    }
    eq.a(0, error) += gains.detectorGain;
    std::vector<double> c = {ladder.c1, ladder.c2};
    for (const RcSection& s : ladder.sections)
        c.push_back(s.c);
    for (Eigen::Index k = 0; k < nodes; ++k)
        eq.a.row(k) /= c[std::size_t(k)];
    eq.vcoNode = previous;
    eq.a(error, previous) = -eq.vcoPerVolt;
    // Before the step every voltage is short of its final one, 1 / vcoPerVolt, by all of it.
    eq.start = Eigen::VectorXd::Zero(nodes + 1);
    eq.start.head(nodes).setConstant(-1 / eq.vcoPerVolt);
    return eq;
}

/// The last t at which |1 - y| = eps, from RK4 steps of the state equations until `until`,
/// located in its step by the cubic through both ends' values and slopes.
double integratedLockTime(const Ladder& ladder, const LoopGains& gains, double eps, double until) {
    const StateEquations eq = stateEquations(ladder, gains);
    const auto n = eq.a.rows();
    const double fastest = eq.a.eigenvalues().cwiseAbs().maxCoeff();
    const double h = 2e-3 / fastest;
    // One RK4 step of x' = A x is x <- (I + hA + (hA)^2/2 + (hA)^3/6 + (hA)^4/24) x.
    const Eigen::MatrixXd ha = h * eq.a;
    const Eigen::MatrixXd identity = Eigen::MatrixXd::Identity(n, n);
    const Eigen::MatrixXd step =
        identity + ha * (identity + ha * (identity / 2 + ha * (identity / 6 + ha / 24)));
    const Eigen::RowVectorXd slope = -eq.vcoPerVolt * eq.a.row(eq.vcoNode);
    auto remainder = [&](const std::vector<double>& x) {
        return -eq.vcoPerVolt * x[std::size_t(eq.vcoNode)];
    };
    auto slopeAt = [&](const std::vector<double>& x) {
        double sum = 0;
        for (Eigen::Index i = 0; i < n; ++i)
            sum += slope[i] * x[std::size_t(i)];
        return sum;
    };

    // Plain loops: a million steps or so, in a debug build too.
    const auto size = std::size_t(n);
    std::vector<double> x(eq.start.begin(), eq.start.end()), next(size), before, after;
    std::vector<double> map(size * size);
    for (std::size_t i = 0; i < size; ++i)
        for (std::size_t j = 0; j < size; ++j)
            map[i * size + j] = step(Eigen::Index(i), Eigen::Index(j));
    double lastAbove = -1;
    const auto steps = std::int64_t(until / h);
    for (std::int64_t k = 0; k < steps; ++k) {
        for (std::size_t i = 0; i < size; ++i) {
            double sum = 0;
            for (std::size_t j = 0; j < size; ++j)
                sum += map[i * size + j] * x[j];
            next[i] = sum;
        }
        if (std::fabs(remainder(x)) >= eps && std::fabs(remainder(next)) < eps) {
            lastAbove = double(k) * h;
            before = x;
            after = next;
        }
        std::swap(x, next);
    }
    if (lastAbove < 0)
        return lastAbove;
    const double u0 = remainder(before), u1 = remainder(after);
    const double d0 = slopeAt(before) * h, d1 = slopeAt(after) * h;
    const double sign = u0 > 0 ? 1 : -1;
    auto hermite = [&](double s) {
        const double s2 = s * s, s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * u0 + (s3 - 2 * s2 + s) * d0 + (-2 * s3 + 3 * s2) * u1 +
               (s3 - s2) * d1;
    };
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (sign * hermite(mid) >= eps ? lo : hi) = mid;
    }
    return lastAbove + 0.5 * (lo + hi) * h;
}

Rational rational(std::vector<double> num, std::vector<double> den) {
    return {Polynomial(std::move(num)), Polynomial(std::move(den))};
}

/// The charge pump with a series R-C filter and no C1: G(s) = K (1 + s tau2) / s^2.
Rational seriesRcLoop(double k, double tau2) {
    const double kd = 2.5e-3 / (2 * kPi), kvco = 115e6, n = 2500;
    const double c2 = kd * 2 * kPi * kvco / (n * k);
    const double r2 = tau2 / c2;
    const double gain = kd * 2 * kPi * kvco / n;
    return rational({gain / c2, gain * r2}, {0, 0, 1});
}

/// Where |G(j w)| falls through 1, by bisection in log w, and 180 + arg G there.
std::pair<double, double> continuousCrossover(const Rational& open) {
    double lo = 1, hi = 1e12;
    for (int i = 0; i < 200; ++i) {
        const double mid = std::sqrt(lo * hi);
        (std::abs(open({0, mid})) > 1 ? lo : hi) = mid;
    }
    return {lo, 180 + std::arg(open({0, lo})) * 180 / kPi};
}

class TimeDomainTest : public QObject {
    Q_OBJECT

private slots:
    void lockTimeMatchesTheIntegratedNetwork_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<QStringList>("edits");
        const auto lock = int(DesignMode::FromLockTime), band = int(DesignMode::FromBandwidth);
        const QString second = "2nd-Order Filter", third = "3rd-Order Filter";
        QTest::newRow("2nd, lock time, 0.707") << lock << second << QStringList{};
        QTest::newRow("2nd, lock time, 0.3") << lock << second << QStringList{"Text15=0.3"};
        QTest::newRow("2nd, bandwidth, 0.9") << band << second << QStringList{"Text15=0.9"};
        QTest::newRow("2nd, bandwidth 5 kHz, 0.5")
            << band << second << QStringList{"Text15=0.5", "Text11=5"};
        QTest::newRow("3rd, lock time, 0.707") << lock << third << QStringList{};
        QTest::newRow("3rd, lock time, 0.4, 10 Hz")
            << lock << third << QStringList{"Text15=0.4", "Text14=10"};
        QTest::newRow("3rd, bandwidth, 0.707") << band << third << QStringList{};
        QTest::newRow("3rd, bandwidth 80 kHz, 0.95")
            << band << third << QStringList{"Text15=0.95", "Text11=80"};
    }
    void lockTimeMatchesTheIntegratedNetwork() {
        QFETCH(int, mode);
        QFETCH(QString, filterOrder);
        QFETCH(QStringList, edits);
        const Designed d = designed(DesignMode(mode), filterOrder, edits);
        const Rational closed = ClosedLoop(OpenLoop(d.ladder, d.gains));
        const auto lockTime = FindLockTime(closed, d.design.FreqStep, d.design.FreqTolerance);
        QVERIFY(lockTime);
        QVERIFY(*lockTime > 0);
        const double eps = d.design.FreqTolerance / std::fabs(d.design.FreqStep);
        const double integrated =
            integratedLockTime(d.ladder, d.gains, eps, 3 * std::max(*lockTime, d.design.LockTime));
        MARROWICK_COMPARE_CLOSE(*lockTime, integrated, 1e-9);
        // The error curve is the same integration's: at the lock time, exactly the tolerance.
        const auto response = SolveStepResponse(closed, d.design.FreqStep);
        QVERIFY(response);
        MARROWICK_COMPARE_CLOSE(std::fabs(FrequencyErrorAt(*response, *lockTime)),
                                d.design.FreqTolerance, 1e-7);
    }

    void lockTimeOfClosedForms_data() {
        QTest::addColumn<double>("damping"); // 1: T = a^2 / (s + a)^2, a double pole
        QTest::addColumn<double>("eps");
        QTest::newRow("double pole, 1e-5") << 1.0 << 1e-5;
        QTest::newRow("double pole, 0.3") << 1.0 << 0.3;
        QTest::newRow("damping 0.2, 1e-4") << 0.2 << 1e-4;
        QTest::newRow("damping 0.6, 1e-6") << 0.6 << 1e-6;
        QTest::newRow("damping 0.05, 0.01") << 0.05 << 0.01;
    }
    void lockTimeOfClosedForms() {
        QFETCH(double, damping);
        QFETCH(double, eps);
        const double wn = 2 * kPi * 3e4, freqStep = -2e7; // a step down
        // Damping below 1: T = (sigma s + wn^2) / (s^2 + 2 sigma s + wn^2), 1 - y = e^{-sigma t}
        // cos(w t), w^2 = wn^2 - sigma^2. Damping 1: 1 - y = e^{-a t} (1 + a t).
        const double sigma = damping * wn, w = wn * std::sqrt(1 - damping * damping);
        const bool doublePole = damping == 1;
        const Rational closed = doublePole ? rational({wn * wn}, {wn * wn, 2 * wn, 1})
                                           : rational({wn * wn, sigma}, {wn * wn, 2 * sigma, 1});
        auto remainder = [&](double t) {
            return doublePole ? std::exp(-wn * t) * (1 + wn * t)
                              : std::exp(-sigma * t) * std::cos(w * t);
        };
        // The falling side of the last lobe whose top reaches eps; for the double pole, all of t.
        double lo = 0, hi = 100 / wn;
        if (!doublePole) {
            const double top = std::atan(sigma / w);
            double lobe = std::floor((std::log(w / (wn * eps)) / sigma * w + top) / kPi);
            lo = (lobe * kPi - top) / w;
            hi = (lobe + 0.5) * kPi / w;
        }
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (lo + hi);
            (std::fabs(remainder(mid)) >= eps ? lo : hi) = mid;
        }
        const auto response = SolveStepResponse(closed, freqStep);
        QVERIFY(response);
        const auto lockTime = FindLockTime(*response, eps * std::fabs(freqStep));
        QVERIFY(lockTime);
        MARROWICK_COMPARE_CLOSE(*lockTime, lo, 1e-9);
        for (double t : {0.0, 0.3 / wn, 2 / wn, 7 / wn, lo})
            MARROWICK_COMPARE_CLOSE(FrequencyErrorAt(*response, t), -freqStep * remainder(t), 1e-9);
    }

    void lockTimeWithAFarPole_data() {
        QTest::addColumn<double>("eps");
        QTest::addColumn<double>("farness"); // the far pole over wn
        for (double eps : {1e-5, 1e-3})
            for (double farness : {1e2, 1e4, 1e6, 1e8})
                QTest::addRow("eps %g, pole %g wn out", eps, farness) << eps << farness;
    }
    void lockTimeWithAFarPole() {
        // A lag 1 / (1 + s / p) far above the loop delays its slow response by 1 / p and changes
        // it no other way that shows: the lock time moves by that much. Its term has died out
        // long before the lock time, some 1e5 decays down for the farthest pole.
        QFETCH(double, eps);
        QFETCH(double, farness);
        const double wn = 2 * kPi * 3e4, sigma = 0.6 * wn, freqStep = 1e8;
        const double p = farness * wn;
        const Rational loop = rational({wn * wn, sigma}, {wn * wn, 2 * sigma, 1});
        const Rational lagged{loop.num, loop.den * Polynomial({1, 1 / p})};
        const auto plain = FindLockTime(loop, freqStep, eps * freqStep);
        const auto response = SolveStepResponse(lagged, freqStep);
        QVERIFY(plain && response);
        const auto lockTime = FindLockTime(*response, eps * freqStep);
        QVERIFY(lockTime);
        MARROWICK_COMPARE_CLOSE((*lockTime - *plain) * p, 1.0, 0.02);
        MARROWICK_COMPARE_CLOSE(std::fabs(FrequencyErrorAt(*response, *lockTime)), eps * freqStep,
                                1e-7);
        for (double t = *lockTime * 1.001; t < 3 * *lockTime; t += *lockTime / 200)
            QVERIFY2(std::fabs(FrequencyErrorAt(*response, t)) < eps * freqStep,
                     qPrintable(QString::number(t)));
    }

    void errorThatNeverReachesTheTolerance() {
        // 1 - y starts at 1 and stays within +-1: a tolerance of the whole step is met at once.
        const Rational closed = rational({1e10, 2e4}, {1e10, 4e4, 1});
        QCOMPARE(FindLockTime(closed, 1e6, 1e6), std::optional<double>(0.0));
        QCOMPARE(FindLockTime(closed, -1e6, 1.5e6), std::optional<double>(0.0));
        QVERIFY(*FindLockTime(closed, 1e6, 0.99e6) > 0);
    }

    void cancelledPoleInTheRightHalfPlane() {
        // T = (s - 1) / (s^2 - 1) = 1 / (s + 1): 1 - y = e^{-t}.
        const auto lockTime = FindLockTime(rational({-1, 1}, {-1, 0, 1}), 1e6, 1e2);
        QVERIFY(lockTime);
        MARROWICK_COMPARE_CLOSE(*lockTime, std::log(1e4), 1e-9);
    }

    void loopsThatDoNotSettle_data() {
        QTest::addColumn<QList<double>>("num");
        QTest::addColumn<QList<double>>("den");
        QTest::newRow("right-half-plane pair, 1 +- 2j")
            << QList<double>{5} << QList<double>{5, -2, 1};
        QTest::newRow("right-half-plane real pole, beside a stable pair")
            << QList<double>{-2e3, 1} << QList<double>{-2e3, 1, 0, 1};
        QTest::newRow("poles on the axis, +-j") << QList<double>{1} << QList<double>{1, 0, 1};
        QTest::newRow("a pole at 0") << QList<double>{1} << QList<double>{0, 1, 1};
    }
    void loopsThatDoNotSettle() {
        QFETCH(QList<double>, num);
        QFETCH(QList<double>, den);
        const Rational closed = rational({num.begin(), num.end()}, {den.begin(), den.end()});
        QVERIFY(!SolveStepResponse(closed, 1e6));
        QVERIFY(!FindLockTime(closed, 1e6, 1e3));
    }

    void sampledLoopAtGardnersLimit_data() {
        QTest::addColumn<double>("tau2OverPeriod");
        QTest::newRow("tau2 = 0.3 T") << 0.3;
        QTest::newRow("tau2 = 3 T") << 3.0;
        QTest::newRow("tau2 = 30 T") << 30.0;
    }
    void sampledLoopAtGardnersLimit() {
        QFETCH(double, tau2OverPeriod);
        // Gardner, charge-pump phase-lock loops, 1980: stable while
        // wn^2 < wi^2 / (pi (pi + wi tau2)), wi = 2 pi / T.
        const double period = 1e-6, tau2 = tau2OverPeriod * period, wi = 2 * kPi / period;
        const double limit = wi * wi / (kPi * (kPi + wi * tau2));
        const auto below = AnalyseSampledLoop(seriesRcLoop(0.98 * limit, tau2), period);
        const auto above = AnalyseSampledLoop(seriesRcLoop(1.02 * limit, tau2), period);
        QVERIFY(below && above);
        QVERIFY(below->stable);
        QVERIFY(below->maxPoleMagnitude < 1);
        QVERIFY(!above->stable);
        QVERIFY(above->maxPoleMagnitude > 1);
    }

    void sampledPhaseMarginNearsTheContinuousOne_data() {
        QTest::addColumn<QString>("loop");
        QTest::addColumn<double>("slowRatio");
        QTest::addColumn<double>("leastLag");
        // Without C1 the pump's current steps the VCO's frequency through R2: g(0) > 0, and the
        // sampling lags about half a reference period, 18 degrees at a tenth of the crossover's
        // period. With C1, g starts at 0 and the lag is far smaller.
        QTest::newRow("series R-C, damping 0.7") << "series" << 10.0 << 10.0;
        QTest::newRow("default third order") << "third" << 5.0 << 5.0;
    }
    void sampledPhaseMarginNearsTheContinuousOne() {
        QFETCH(QString, loop);
        QFETCH(double, slowRatio);
        QFETCH(double, leastLag);
        const double wn = 2 * kPi * 1e4;
        const Rational open = loop == "series" ? seriesRcLoop(wn * wn, 1.4 / wn) : [] {
            const Designed d = designed(DesignMode::FromLockTime, "3rd-Order Filter", {});
            return OpenLoop(d.ladder, d.gains);
        }();
        const auto [crossover, margin] = continuousCrossover(open);
        const double crossoverHz = crossover / (2 * kPi);
        const auto fast = AnalyseSampledLoop(open, 1 / (1000 * crossoverHz));
        const auto slow = AnalyseSampledLoop(open, 1 / (slowRatio * crossoverHz));
        QVERIFY(fast && slow);
        QVERIFY(fast->stable && slow->stable);
        QVERIFY(fast->phaseMarginDeg && slow->phaseMarginDeg);
        QVERIFY2(std::fabs(*fast->phaseMarginDeg - margin) < 0.5,
                 qPrintable(QString("%1 against %2").arg(*fast->phaseMarginDeg).arg(margin)));
        QVERIFY2(*slow->phaseMarginDeg < margin - leastLag,
                 qPrintable(QString("%1 against %2").arg(*slow->phaseMarginDeg).arg(margin)));
    }
};

} // namespace

QTEST_GUILESS_MAIN(TimeDomainTest)
#include "test_time_domain.moc"
