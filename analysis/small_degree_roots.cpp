#include "analysis/small_degree_roots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace marrowick::analysis {

namespace {

// Complex arithmetic spelled out: std::complex's operators call the library's checked division
// and multiplication, which cost more than the whole evaluation of a polynomial of this size.
template <typename T> struct Value { T re = 0, im = 0; };

template <typename T> Value<T> times(Value<T> a, Value<T> b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

template <typename T> Value<T> over(Value<T> a, Value<T> b) {
    const T norm = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / norm, (a.im * b.re - a.re * b.im) / norm};
}

template <typename T> T norm(Value<T> a) {
    return a.re * a.re + a.im * a.im;
}

constexpr int kMaxCoefficients = kSmallDegreeLimit + 1;
using Coefficients = std::array<double, kMaxCoefficients>;

/// p(z), p'(z) by Horner's rule, and sum |c_k| |z|^k, the size of the terms that bounds the
/// rounding of p(z) (Higham, Accuracy and Stability of Numerical Algorithms, 5.1).
template <typename T> struct Evaluation {
    Value<T> value, slope;
    double terms = 0; // a bound needs no more digits
};

template <typename T> Evaluation<T> evaluate(const Coefficients& c, int n, Value<T> z) {
    Evaluation<T> e;
    e.value = {T(c[std::size_t(n)]), 0};
    e.terms = std::fabs(c[std::size_t(n)]);
    const double size = std::sqrt(double(norm(z)));
    for (int k = n - 1; k >= 0; --k) {
        e.slope = times(e.slope, z);
        e.slope.re += e.value.re;
        e.slope.im += e.value.im;
        e.value = times(e.value, z);
        e.value.re += T(c[std::size_t(k)]);
        e.terms = e.terms * size + std::fabs(c[std::size_t(k)]);
    }
    return e;
}

/// Starting points on circles whose radii the Newton polygon of log|c_k| gives, as many on each
/// as its edge spans, so that roots decades apart each start near their own size (Bini, "Numerical
/// computation of polynomial zeros by means of Aberth's method", Numer. Algorithms 13, 1996).
std::array<Value<double>, kSmallDegreeLimit> startingPoints(const Coefficients& c, int n) {
    // log2 |c_k| to a tenth is enough for a circle: the exponent and the mantissa's fraction.
    const auto roughLog2 = [](double x) {
        int exponent = 0;
        const double mantissa = std::frexp(std::fabs(x), &exponent);
        return double(exponent - 1) + (2 * mantissa - 1);
    };
    std::array<double, kMaxCoefficients> logSize{};
    std::array<int, kMaxCoefficients> hull{};
    int hullSize = 0;
    for (int k = 0; k <= n; ++k) {
        if (c[std::size_t(k)] == 0)
            continue;
        logSize[std::size_t(k)] = roughLog2(c[std::size_t(k)]);
        // The upper hull: drop the last point while it lies on or below the chord to this one.
        while (hullSize >= 2) {
            const int a = hull[std::size_t(hullSize - 2)], b = hull[std::size_t(hullSize - 1)];
            const double cross = (logSize[std::size_t(b)] - logSize[std::size_t(a)]) * (k - a) -
                                 (logSize[std::size_t(k)] - logSize[std::size_t(a)]) * (b - a);
            if (cross > 0)
                break;
            --hullSize;
        }
        hull[std::size_t(hullSize)] = k;
        ++hullSize;
    }
    // e^(2 pi i / k) for k = 1 to 8, and e^(0.4 i): the points of a circle turned off the real
    // axis, where real roots would stall a pair, without a sine or cosine evaluated.
    static constexpr std::array<Value<double>, kMaxCoefficients> kTurn{
        {{1, 0},
         {1, 0},
         {-1, 0},
         {-0.5, 0.8660254037844386},
         {0, 1},
         {0.30901699437494745, 0.9510565162951535},
         {0.5, 0.8660254037844386},
         {0.6234898018587336, 0.7818314824680298},
         {0.7071067811865476, 0.7071067811865476}}};
    constexpr Value<double> kOffset{0.9210609940028851, 0.3894183423086505};
    std::array<Value<double>, kSmallDegreeLimit> z{};
    int next = 0;
    Value<double> direction = kOffset; // turned on by 2 pi i / n for each root before the edge
    for (int e = 0; e + 1 < hullSize; ++e) {
        const int i = hull[std::size_t(e)], j = hull[std::size_t(e) + 1];
        const double radius =
            std::exp2((logSize[std::size_t(i)] - logSize[std::size_t(j)]) / double(j - i));
        Value<double> point = direction;
        for (int m = 0; m < j - i; ++m) {
            z[std::size_t(next)] = {radius * point.re, radius * point.im};
            ++next;
            point = times(point, kTurn[std::size_t(j - i)]);
            direction = times(direction, kTurn[std::size_t(n)]);
        }
    }
    return z;
}

/// Whether p(z) is as small as the rounding of its terms' evaluation in double allows; if so, z
/// takes one Newton step in long double, which squares the few units in the last place the
/// iteration leaves: the root comes out correctly rounded but where the roots crowd.
bool polished(const Coefficients& c, int n, Value<long double>& z) {
    const Evaluation<long double> e = evaluate(c, n, z);
    constexpr double kTolerance = 64 * std::numeric_limits<double>::epsilon();
    const long double bound = kTolerance * e.terms;
    if (!std::isfinite(e.terms) || !(norm(e.value) <= bound * bound))
        return false;
    if (e.slope.re == 0 && e.slope.im == 0)
        return true;
    // A step longer than the iteration's rounding would be is a cluster's, and not taken.
    constexpr long double kLongest = 1e-10L;
    const Value<long double> step = over(e.value, e.slope);
    if (norm(step) <= kLongest * kLongest * norm(z)) {
        z.re -= step.re;
        z.im -= step.im;
    }
    return true;
}

/// The roots of c[0] + c[1] u + c[2] u^2.
bool quadraticRoots(const Coefficients& c, std::vector<std::complex<double>>& found) {
    // The larger root from -b/2 and the square root of the same sign, the other as the product
    // over it, so that neither loses digits to cancellation (Numerical Recipes, 3rd ed., 5.6);
    // then each polished on the exact coefficients.
    const double half = -c[1] / c[2] / 2;
    const double product = c[0] / c[2];
    const double discriminant = std::fma(half, half, -product);
    if (!std::isfinite(discriminant) || !std::isfinite(product))
        return false;
    if (discriminant >= 0) {
        const double larger = half + std::copysign(std::sqrt(discriminant), half);
        if (larger == 0)
            return false;
        for (const double x : {larger, product / larger}) {
            Value<long double> z{x, 0};
            polished(c, 2, z);
            found.emplace_back(double(z.re));
        }
        return true;
    }
    Value<long double> z{half, std::sqrt(-discriminant)};
    polished(c, 2, z);
    found.emplace_back(double(z.re), double(z.im));
    found.emplace_back(double(z.re), -double(z.im));
    return true;
}

} // namespace

bool AppendSmallDegreeRoots(std::span<const double> coefficients,
                            std::vector<std::complex<double>>& found) {
    const int n = int(coefficients.size()) - 1;
    if (n < 1 || n > kSmallDegreeLimit)
        return false;
    Coefficients c{};
    std::copy(coefficients.begin(), coefficients.end(), c.begin());
    if (n == 1) {
        found.emplace_back(-c[0] / c[1]);
        return true;
    }
    if (n == 2)
        return quadraticRoots(c, found);
    std::array<Value<double>, kSmallDegreeLimit> z = startingPoints(c, n);
    std::array<bool, kSmallDegreeLimit> done{};
    constexpr double kStop = 8 * std::numeric_limits<double>::epsilon();
    constexpr int kIterations = 60;
    bool converged = false;
    for (int iteration = 0; iteration < kIterations && !converged; ++iteration) {
        converged = true;
        for (int i = 0; i < n; ++i) {
            if (done[std::size_t(i)])
                continue;
            const Value<double> zi = z[std::size_t(i)];
            const Evaluation<double> e = evaluate(c, n, zi);
            const double bound = kStop * e.terms;
            if (norm(e.value) <= bound * bound) {
                done[std::size_t(i)] = true;
                continue;
            }
            converged = false;
            if (e.slope.re == 0 && e.slope.im == 0)
                return false;
            // Aberth's correction: Newton's ratio N = p / p', less its pull towards the other
            // estimates, N / (1 - N sum 1 / (z_i - z_j)) = p / (p' - p sum ...), taken in place
            // (Gauss-Seidel).
            Value<double> pull;
            for (int j = 0; j < n; ++j) {
                if (j == i)
                    continue;
                // 1 / d = conj(d) / |d|^2.
                const Value<double> d{zi.re - z[std::size_t(j)].re, zi.im - z[std::size_t(j)].im};
                const double scale = 1 / norm(d);
                pull.re += d.re * scale;
                pull.im -= d.im * scale;
            }
            const Value<double> pulled = times(e.value, pull);
            const Value<double> step =
                over(e.value, Value<double>{e.slope.re - pulled.re, e.slope.im - pulled.im});
            if (!std::isfinite(step.re) || !std::isfinite(step.im))
                return false;
            z[std::size_t(i)] = {zi.re - step.re, zi.im - step.im};
        }
    }
    if (!converged)
        return false;

    // Real roots and conjugate pairs: an estimate barely off the axis is a real root when Newton's
    // steps on the axis settle it there; the others must pair with an estimate near their mirror.
    std::array<Value<long double>, kSmallDegreeLimit> roots{};
    std::array<bool, kSmallDegreeLimit> real{}, used{};
    constexpr double kOffAxis = 1e-6;
    for (int i = 0; i < n; ++i) {
        const Value<double> zi = z[std::size_t(i)];
        if (zi.im * zi.im <= kOffAxis * kOffAxis * norm(zi)) {
            roots[std::size_t(i)] = {zi.re, 0};
            real[std::size_t(i)] = polished(c, n, roots[std::size_t(i)]);
        }
    }
    int pairs = 0;
    for (int i = 0; i < n; ++i) {
        if (real[std::size_t(i)] || used[std::size_t(i)])
            continue;
        const Value<double> zi = z[std::size_t(i)];
        int partner = -1;
        double nearest = std::numeric_limits<double>::infinity();
        for (int j = i + 1; j < n; ++j) {
            if (real[std::size_t(j)] || used[std::size_t(j)])
                continue;
            const double distance =
                norm(Value<double>{zi.re - z[std::size_t(j)].re, zi.im + z[std::size_t(j)].im});
            if (distance < nearest) {
                nearest = distance;
                partner = j;
            }
        }
        if (partner < 0 || !(nearest <= kOffAxis * kOffAxis * norm(zi)))
            return false;
        used[std::size_t(i)] = used[std::size_t(partner)] = true;
        const Value<double> zp = z[std::size_t(partner)];
        const Value<long double> mean{(long double)(zi.re + zp.re) / 2,
                                      std::fabs((long double)(zi.im - zp.im)) / 2};
        roots[std::size_t(i)] = mean;
        if (!polished(c, n, roots[std::size_t(i)]) || roots[std::size_t(i)].im <= 0)
            return false;
        ++pairs;
    }
    const std::size_t start = found.size();
    for (int i = 0; i < n; ++i) {
        const Value<long double> r = roots[std::size_t(i)];
        if (real[std::size_t(i)]) {
            found.emplace_back(double(r.re));
        } else if (used[std::size_t(i)] && r.im > 0) {
            found.emplace_back(double(r.re), double(r.im));
            found.emplace_back(double(r.re), -double(r.im));
        }
    }
    if (int(found.size() - start) != n ||
        pairs * 2 + int(std::count(real.begin(), real.end(), true)) != n) {
        found.resize(start);
        return false;
    }
    return true;
}

} // namespace marrowick::analysis
