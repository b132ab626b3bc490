#include "analysis/small_degree_roots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace marrowick::analysis {

namespace {

// Complex arithmetic spelled out: std::complex's operators call the library's checked division
// and multiplication, which cost more than the whole evaluation of a polynomial of this size.
template <typename T> struct Value {
    T re = 0, im = 0;
};

template <typename T> Value<T> times(Value<T> a, Value<T> b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

template <typename T> Value<T> over(Value<T> a, Value<T> b) {
    const T norm = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / norm, (a.im * b.re - a.re * b.im) / norm};
}

template <typename T> T magnitude(Value<T> a) {
    return std::hypot(a.re, a.im);
}

constexpr int kMaxCoefficients = kSmallDegreeLimit + 1;
using Coefficients = std::array<double, kMaxCoefficients>;

/// p(z), p'(z) by Horner's rule, and sum |c_k| |z|^k, the size of the terms that bounds the
/// rounding of p(z) (Higham, Accuracy and Stability of Numerical Algorithms, 5.1).
template <typename T> struct Evaluation {
    Value<T> value, slope;
    T terms = 0;
};

template <typename T> Evaluation<T> evaluate(const Coefficients& c, int n, Value<T> z) {
    Evaluation<T> e;
    e.value = {T(c[std::size_t(n)]), 0};
    e.terms = std::fabs(T(c[std::size_t(n)]));
    const T size = magnitude(z);
    for (int k = n - 1; k >= 0; --k) {
        e.slope = times(e.slope, z);
        e.slope.re += e.value.re;
        e.slope.im += e.value.im;
        e.value = times(e.value, z);
        e.value.re += T(c[std::size_t(k)]);
        e.terms = e.terms * size + std::fabs(T(c[std::size_t(k)]));
    }
    return e;
}

/// Starting points on circles whose radii the Newton polygon of log|c_k| gives, as many on each
/// as its edge spans, so that roots decades apart each start near their own size (Bini, "Numerical
/// computation of polynomial zeros by means of Aberth's method", Numer. Algorithms 13, 1996).
std::array<Value<double>, kSmallDegreeLimit> startingPoints(const Coefficients& c, int n) {
    std::array<double, kMaxCoefficients> logSize{};
    std::array<int, kMaxCoefficients> hull{};
    int hullSize = 0;
    for (int k = 0; k <= n; ++k) {
        if (c[std::size_t(k)] == 0)
            continue;
        logSize[std::size_t(k)] = std::log(std::fabs(c[std::size_t(k)]));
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
    std::array<Value<double>, kSmallDegreeLimit> z{};
    int next = 0;
    constexpr double kOffset = 0.4; // off the real axis, where real roots would stall a pair
    for (int e = 0; e + 1 < hullSize; ++e) {
        const int i = hull[std::size_t(e)], j = hull[std::size_t(e) + 1];
        const double radius =
            std::exp((logSize[std::size_t(i)] - logSize[std::size_t(j)]) / double(j - i));
        for (int m = 0; m < j - i; ++m) {
            const double angle = 2 * std::numbers::pi * (double(m) / double(j - i) +
                                                         double(i) / double(n)) +
                                 kOffset;
            z[std::size_t(next)] = {radius * std::cos(angle), radius * std::sin(angle)};
            ++next;
        }
    }
    return z;
}

/// Newton's steps in long double for as long as they bring p closer to 0.
Value<long double> polishedRoot(const Coefficients& c, int n, Value<long double> z) {
    Evaluation<long double> e = evaluate(c, n, z);
    for (int step = 0; step < 4 && (e.value.re != 0 || e.value.im != 0); ++step) {
        if (e.slope.re == 0 && e.slope.im == 0)
            break;
        const Value<long double> d = over(e.value, e.slope);
        const Value<long double> next{z.re - d.re, z.im - d.im};
        const Evaluation<long double> at = evaluate(c, n, next);
        if (!(magnitude(at.value) < magnitude(e.value)))
            break;
        z = next;
        e = at;
    }
    return z;
}

/// Whether p(z) is as small as the rounding of its terms' evaluation in double allows.
bool settled(const Coefficients& c, int n, Value<long double> z) {
    const Evaluation<long double> e = evaluate(c, n, z);
    constexpr long double kTolerance = 64 * std::numeric_limits<double>::epsilon();
    return std::isfinite(e.terms) && magnitude(e.value) <= kTolerance * e.terms;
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
        for (const double x : {larger, product / larger})
            found.emplace_back(double(polishedRoot(c, 2, Value<long double>{x, 0}).re));
        return true;
    }
    const Value<long double> z = polishedRoot(c, 2, Value<long double>{half, std::sqrt(-discriminant)});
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
            if (magnitude(e.value) <= kStop * e.terms) {
                done[std::size_t(i)] = true;
                continue;
            }
            converged = false;
            if (e.slope.re == 0 && e.slope.im == 0)
                return false;
            // Aberth's correction: Newton's ratio N, less its pull towards the other estimates,
            // N / (1 - N sum 1 / (z_i - z_j)), taken in place (Gauss-Seidel).
            const Value<double> ratio = over(e.value, e.slope);
            Value<double> pull;
            for (int j = 0; j < n; ++j) {
                if (j == i)
                    continue;
                const Value<double> inverse =
                    over(Value<double>{1, 0}, Value<double>{zi.re - z[std::size_t(j)].re,
                                                            zi.im - z[std::size_t(j)].im});
                pull.re += inverse.re;
                pull.im += inverse.im;
            }
            const Value<double> np = times(ratio, pull);
            const Value<double> step = over(ratio, Value<double>{1 - np.re, -np.im});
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
        if (std::fabs(zi.im) <= kOffAxis * magnitude(zi)) {
            roots[std::size_t(i)] = polishedRoot(c, n, Value<long double>{zi.re, 0});
            real[std::size_t(i)] = settled(c, n, roots[std::size_t(i)]);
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
                magnitude(Value<double>{zi.re - z[std::size_t(j)].re, zi.im + z[std::size_t(j)].im});
            if (distance < nearest) {
                nearest = distance;
                partner = j;
            }
        }
        if (partner < 0 || !(nearest <= kOffAxis * magnitude(zi)))
            return false;
        used[std::size_t(i)] = used[std::size_t(partner)] = true;
        const Value<double> zp = z[std::size_t(partner)];
        const Value<long double> mean{(long double)(zi.re + zp.re) / 2,
                                      std::fabs((long double)(zi.im - zp.im)) / 2};
        roots[std::size_t(i)] = polishedRoot(c, n, mean);
        if (roots[std::size_t(i)].im <= 0 || !settled(c, n, roots[std::size_t(i)]))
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
    if (int(found.size() - start) != n || pairs * 2 + int(std::count(real.begin(), real.end(), true)) != n) {
        found.resize(start);
        return false;
    }
    return true;
}

} // namespace marrowick::analysis
