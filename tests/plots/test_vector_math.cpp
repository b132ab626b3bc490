// The vector math against the scalar functions: the settling plot keeps a vector value only on
// the assumption that it lies within 2^-40 of the scalar one, so the bound tested here is far
// tighter than that, and closed forms pin the values down.
#include "plots/vector_math.h"
#include "plots_tests.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

/// `count` values spread evenly over [from, to], the last one `to`.
std::vector<double> spread(double from, double to, int count) {
    std::vector<double> values(std::size_t(count), from);
    for (int i = 1; i < count; ++i)
        values[std::size_t(i)] = from + (to - from) * i / (count - 1);
    return values;
}

constexpr double kTolerance = 0x1p-48;

class VectorMathTest : public QObject {
    Q_OBJECT

private slots:
    void valuesMatchTheScalarFunctions_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("count");
        // Counts around the widths (2, 4, 8) take the padded last vector.
        QTest::newRow("one value") << -0.5 << -0.5 << 1;
        QTest::newRow("seven") << -3.0 << 2.0 << 7;
        QTest::newRow("nine") << -3.0 << 2.0 << 9;
        QTest::newRow("the decay's exponents") << -700.0 << 0.0 << 100003;
        QTest::newRow("growing") << 0.0 << 700.0 << 10001;
        QTest::newRow("large phases, overflowing exponentials") << 1e3 << 1e7 << 10007;
    }
    void valuesMatchTheScalarFunctions() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, count);
        const std::vector<double> x = spread(from, to, count);
        std::vector<double> e(x.size()), s(x.size()), c(x.size());
        marrowick::VectorExp(x.data(), e.data(), x.size());
        marrowick::VectorSinCos(x.data(), s.data(), c.data(), x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double exact = std::exp(x[i]);
            // Overflow too gives the scalar value: infinity.
            if (!(e[i] == exact || std::fabs(e[i] - exact) <= kTolerance * exact))
                QFAIL(qPrintable(QStringLiteral("exp(%1) = %2, not %3")
                                     .arg(x[i], 0, 'g', 17)
                                     .arg(e[i], 0, 'g', 17)
                                     .arg(exact, 0, 'g', 17)));
            // Sines and cosines are bounded by 1: their error is absolute.
            if (!(std::fabs(s[i] - std::sin(x[i])) <= kTolerance &&
                  std::fabs(c[i] - std::cos(x[i])) <= kTolerance))
                QFAIL(qPrintable(QStringLiteral("sin or cos of %1").arg(x[i], 0, 'g', 17)));
        }
    }

    void closedForms() {
        const std::vector<double> x{0.0, 1.0, std::numbers::pi / 6, std::numbers::pi / 2,
                                    std::log(2.0)};
        std::vector<double> e(x.size()), s(x.size()), c(x.size());
        marrowick::VectorExp(x.data(), e.data(), x.size());
        marrowick::VectorSinCos(x.data(), s.data(), c.data(), x.size());
        QCOMPARE(e[0], 1.0);
        QVERIFY(std::fabs(e[1] - std::numbers::e) <= kTolerance * std::numbers::e);
        QVERIFY(std::fabs(e[4] - 2.0) <= kTolerance * 2);
        QCOMPARE(s[0], 0.0);
        QCOMPARE(c[0], 1.0);
        QVERIFY(std::fabs(s[2] - 0.5) <= kTolerance);
        QVERIFY(std::fabs(c[2] - std::sqrt(3.0) / 2) <= kTolerance);
        QVERIFY(std::fabs(s[3] - 1.0) <= kTolerance);
        QVERIFY(std::fabs(c[3]) <= kTolerance);
    }

    void widthIsOneTheProcessorRuns() {
        const int width = marrowick::VectorMathWidth();
        QVERIFY(width == 2 || width == 4 || width == 8);
        if (width == 8)
            QVERIFY(__builtin_cpu_supports("avx512f"));
        if (width == 4)
            QVERIFY(__builtin_cpu_supports("avx2") && !__builtin_cpu_supports("avx512f"));
    }
};

} // namespace

std::unique_ptr<QObject> marrowick::testing::MakeVectorMathTest() {
    return std::make_unique<VectorMathTest>();
}

#include "test_vector_math.moc"
