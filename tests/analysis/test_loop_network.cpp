// The polynomials and the ladder: roots against closed forms, and the ladder's transimpedance and
// open loop against the network evaluated branch by branch.
#include "analysis/loop_network.h"
#include "design/calculate.h"
#include "tests/support/design_fixture.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

using namespace marrowick;
using namespace marrowick::analysis;

namespace {

using Complex = std::complex<double>;

bool closeTo(Complex a, Complex b, double relative) {
    return std::abs(a - b) <= relative * std::abs(b);
}

LoopDesign defaultDesign(const char* filterOrder) {
    LoopDesign design;
    Calculate(testing::DefaultRequest(DesignMode::FromLockTime, filterOrder), design);
    return design;
}

class LoopNetworkTest : public QObject {
    Q_OBJECT

private slots:
    void rootsOfClosedForms_data() {
        QTest::addColumn<QList<double>>("coefficients");
        QTest::addColumn<QList<double>>("realParts");
        QTest::addColumn<QList<double>>("imaginaryParts");
        // (s + 1e5)(s + 2e6)(s^2 + 2e4 s + 1e10): time constants of a loop's size.
        const double damped = std::sqrt(1e10 - 1e8);
        QTest::newRow("real and complex pair")
            << QList<double>{2e21, 2.5e16, 2.52e11, 2.12e6, 1.0}
            << QList<double>{-1e5, -2e6, -1e4, -1e4} << QList<double>{0, 0, damped, -damped};
        QTest::newRow("two zero roots, then s + 3")
            << QList<double>{0, 0, 3, 1} << QList<double>{-3, 0, 0} << QList<double>{0, 0, 0};
        QTest::newRow("s^2 + 1") << QList<double>{1, 0, 1} << QList<double>{0, 0}
                                 << QList<double>{1, -1};
        // More coefficients than a polynomial keeps in place, and more roots than the eigenvalue
        // problem's matrices hold on the stack: s^n = -1 (n = 12) and s^n = 1 (n = 20), the
        // roots evenly around the unit circle.
        for (const auto& [n, sign] : {std::pair{12, -1.0}, std::pair{20, 1.0}}) {
            QList<double> coefficients(n + 1, 0.0), re, im;
            coefficients.front() = -sign;
            coefficients.back() = 1;
            for (int k = 0; k < n; ++k) {
                const double angle = (2 * k + (sign < 0 ? 1 : 0)) * std::numbers::pi / n;
                re << std::cos(angle);
                im << std::sin(angle);
            }
            QTest::addRow("s^%d %s 1", n, sign < 0 ? "+" : "-") << coefficients << re << im;
        }
    }
    void rootsOfClosedForms() {
        QFETCH(QList<double>, coefficients);
        QFETCH(QList<double>, realParts);
        QFETCH(QList<double>, imaginaryParts);
        const Polynomial p(std::vector<double>(coefficients.begin(), coefficients.end()));
        const auto roots = p.roots();
        QCOMPARE(int(roots.size()), p.degree());
        // Every root makes the polynomial vanish, relative to its terms' size.
        for (const Complex& r : roots) {
            double scale = 0;
            for (int k = 0; k <= p.degree(); ++k)
                scale += std::fabs(p[k]) * std::pow(std::abs(r), k);
            QVERIFY2(std::abs(p(r)) <= 1e-13 * scale, qPrintable(QString::number(r.real())));
        }
        for (qsizetype i = 0; i < realParts.size(); ++i) {
            const Complex expected(realParts[i], imaginaryParts[i]);
            QVERIFY(std::any_of(roots.begin(), roots.end(), [&](Complex r) {
                return std::abs(r - expected) <= 1e-12 * std::max(1.0, std::abs(expected));
            }));
        }
    }

    // The iteration against the eigenvalues it replaces up to degree 8: the same roots to 1e-12,
    // each real one exactly real and each pair exactly conjugate, as the callers pair them.
    void rootsAgreeWithTheEigenvalues_data() {
        QTest::addColumn<QList<double>>("coefficients");
        QTest::newRow("a loop's fourth degree")
            << QList<double>{2e21, 2.5e16, 2.52e11, 2.12e6, 1.0};
        QTest::newRow("quadratic, complex") << QList<double>{1e10, 2e4, 1.0};
        QTest::newRow("quadratic, real roots 1e6 apart") << QList<double>{1.0, 1e6 + 1e-6, 1.0};
        // (s^2 + s + 1)(s^2 + 2s + 4)(s^2 + 3s + 9)(s^2 + 4s + 16): four pairs, degree 8.
        QTest::newRow("eighth degree, four pairs")
            << QList<double>{576, 1248, 1776, 1330, 821, 337, 106, 10, 1};
        // Coefficients at the subnormals, as the fuzzed parts give them.
        QTest::newRow("coefficients near the subnormals")
            << QList<double>{1e-310, 1.000001e-307, 1e-313, 1e-316};
    }
    void rootsAgreeWithTheEigenvalues() {
        QFETCH(QList<double>, coefficients);
        const Polynomial p(std::vector<double>(coefficients.begin(), coefficients.end()));
        const auto roots = p.roots();
        const auto reference = p.eigenvalueRoots();
        QCOMPARE(int(roots.size()), p.degree());
        QCOMPARE(roots.size(), reference.size());
        for (const Complex& e : reference)
            QVERIFY2(std::any_of(roots.begin(), roots.end(),
                                 [&](Complex r) { return closeTo(r, e, 1e-12); }),
                     qPrintable(QString::number(e.real()) + " " + QString::number(e.imag())));
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (roots[i].imag() == 0)
                continue;
            QVERIFY(roots[i].imag() > 0);
            QVERIFY(i + 1 < roots.size());
            QCOMPARE(roots[i + 1], std::conj(roots[i]));
            ++i;
        }
    }

    void rootsOfProducts_data() {
        QTest::addColumn<QList<double>>("roots");
        QTest::newRow("40 decades, real") << QList<double>{-1e-20, -1.0, -1e20};
        QTest::newRow("30 decades, seventh degree")
            << QList<double>{-1e-15, -1e-10, -1e-5, -1.0, -1e5, -1e10, -1e15};
        // Wilkinson's kind: the eigenvalues miss these by some 2e-12.
        QTest::newRow("-1 to -7") << QList<double>{-1, -2, -3, -4, -5, -6, -7};
    }
    void rootsOfProducts() {
        // Every root to 1e-12 of itself, however small beside the others (the circles of the
        // starting points lie at each root's size) or close to its neighbours.
        QFETCH(QList<double>, roots);
        Polynomial p = Polynomial::constant(1);
        for (double r : roots)
            p = p * Polynomial({-r, 1});
        const auto found = p.roots();
        QCOMPARE(found.size(), std::size_t(roots.size()));
        for (double r : roots)
            QVERIFY2(std::any_of(found.begin(), found.end(),
                                 [&](Complex f) { return closeTo(f, r, 1e-12); }),
                     qPrintable(QString::number(r)));
    }

    void repeatedRootsStayTogether() {
        // (s + 1)^4: the iteration converges only linearly on a fourfold root, and the eigenvalues
        // it falls back to put the four within the fourth root of the rounding of -1.
        const Polynomial p({1, 4, 6, 4, 1});
        const auto roots = p.roots();
        QCOMPARE(roots.size(), std::size_t(4));
        for (const Complex& r : roots)
            QVERIFY(std::abs(r + 1.0) < 1e-3);
    }

    void squaredMagnitudeOnTheAxis_data() {
        QTest::addColumn<QList<double>>("coefficients");
        QTest::addColumn<QList<double>>("frequencies");
        QTest::newRow("a loop's fourth degree") << QList<double>{2e21, 2.5e16, 2.52e11, 2.12e6, 1.0}
                                                << QList<double>{0.0, 1e3, 3e5, 1e8};
        // Ten coefficients, and a square of nineteen: beyond the ones kept in place.
        QTest::newRow("ninth degree")
            << QList<double>{3, -1, 4, 1, -5, 9, 2, -6, 5, 3} << QList<double>{0.0, 0.3, 1.0, 2.5};
    }
    void squaredMagnitudeOnTheAxis() {
        QFETCH(QList<double>, coefficients);
        QFETCH(QList<double>, frequencies);
        const Polynomial p(std::vector<double>(coefficients.begin(), coefficients.end()));
        const Polynomial m = p.squaredMagnitudeOnAxis();
        QCOMPARE(m.degree(), p.degree());
        for (double w : frequencies) {
            const double expected = std::norm(p(Complex(0, w)));
            QVERIFY2(std::fabs(m(w * w) - expected) <= 1e-12 * expected,
                     qPrintable(QString::number(w)));
        }
    }

    void arithmeticBeyondTheCoefficientsKeptInPlace() {
        // (s^6 + 2)(s^6 - 2) = s^12 - 4 has more coefficients than a polynomial keeps in place;
        // less s^12 it is the constant -4 again, and its sum with its negative is zero.
        const Polynomial plus({2, 0, 0, 0, 0, 0, 1}), minus({-2, 0, 0, 0, 0, 0, 1});
        const Polynomial product = plus * minus;
        QCOMPARE(product.degree(), 12);
        for (int k = 0; k <= 12; ++k)
            QCOMPARE(product[k], k == 0 ? -4.0 : k == 12 ? 1.0 : 0.0);
        // A copy of one whose coefficients live on the heap keeps them after it is gone.
        Polynomial copy;
        {
            const Polynomial gone = plus * minus;
            copy = gone;
        }
        const Complex z(0.5, 0.25);
        QVERIFY(closeTo(copy(z), plus(z) * minus(z), 1e-15));
        // Thirteen zeros are the zero polynomial.
        std::vector<double> power(13, 0.0);
        QCOMPARE(Polynomial(power).degree(), -1);
        power.back() = 1;
        const Polynomial constant = product - Polynomial(power);
        QCOMPARE(constant.degree(), 0);
        QCOMPARE(constant[0], -4.0);
        QCOMPARE((product + (-1.0) * product).degree(), -1);
        QCOMPARE(product.derivative().degree(), 11);
        QCOMPARE(product.derivative()[11], 12.0);
    }

    void ladderMatchesTheNetwork_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::newRow("second order") << "2nd-Order Filter";
        QTest::newRow("third order") << "3rd-Order Filter";
    }
    void ladderMatchesTheNetwork() {
        QFETCH(QString, filterOrder);
        const LoopDesign design = defaultDesign(qPrintable(filterOrder));
        const FilterParts parts =
            filterOrder.startsWith("3") ? ThirdOrderParts(design) : SecondOrderParts(design);
        const LoopGains gains = GainsOf(design);
        const Ladder ladder = LadderOf(parts);
        const Rational z = Transimpedance(ladder);
        const Rational g = OpenLoop(ladder, gains);
        const Rational t = ClosedLoop(g);
        QCOMPARE(z.den.degree(), parts.thirdOrder ? 3 : 2);
        for (double f : {10.0, 1e3, 3e4, 1e6, 1e8}) {
            const double w = 2 * std::numbers::pi * f;
            const Complex s(0, w);
            QVERIFY(closeTo(z(s), FilterTransimpedance(parts, w), 1e-12));
            const Complex open = OpenLoopGain(parts, gains, w);
            QVERIFY(closeTo(g(s), open, 1e-12));
            QVERIFY(closeTo(t(s), open / (1.0 + open), 1e-12));
        }
    }
};

} // namespace

QTEST_GUILESS_MAIN(LoopNetworkTest)
#include "test_loop_network.moc"
