// Hein and Scott, z-domain model of the charge-pump PLL: the pump's charge per reference edge as
// an impulse, the loop's impulse response sampled at the following edges.
#include "analysis/sampled_loop.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace marrowick::analysis {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// z = (1 + w) / (1 - w) takes the unit circle onto the imaginary w axis, z = 1 to w = 0. A
// polynomial p(z) of degree at most d becomes (1 - w)^d p((1 + w) / (1 - w)) in w, products
// going to products (their degrees adding up) and sums to sums.

/// w of z - q, d = 1.
Polynomial realFactorInW(double q) {
    return Polynomial({1 - q, 1 + q});
}

/// w of z^2 + b z + c, d = 2.
Polynomial quadraticFactorInW(double b, double c) {
    return Polynomial({1 + b + c, 2 * (1 - c), 1 - b + c});
}

/// w of c0 + c1 z, d = 1.
Polynomial linearInW(double c0, double c1) {
    return Polynomial({c0 + c1, c1 - c0});
}

/// The change of arg p(j v) as v rises from 0+ to `v`, followed continuously. p(j v) = E(v^2) +
/// j v O(v^2) passes from one quadrant to the next only where E or O changes sign, so that its
/// angle, taken once between each two of those places, moves by less than half a turn from one
/// sample to the next.
double argChangeOnAxis(const Polynomial& p, double v) {
    const double x = v * v;
    const Polynomial::PartsOnAxis parts = p.partsOnAxis();
    const Polynomial& even = parts.even;
    const Polynomial& odd = parts.odd;
    const auto angleAt = [&](double at) {
        return std::atan2(std::sqrt(at) * odd(at), even(at));
    };
    if (odd.degree() == 0) {
        // The imaginary part keeps the sign of O: the angle stays in one half plane, where atan2
        // runs on without a jump, from the real axis's side or, where p(0) = 0, from its middle.
        const double start = even[0] > 0   ? 0
                             : even[0] < 0 ? std::copysign(kPi, odd[0])
                                           : std::copysign(kPi / 2, odd[0]);
        return angleAt(x) - start;
    }
    std::vector<double> marks{0};
    for (const Polynomial* part : {&even, &odd})
        for (const Complex& root : part->roots())
            if (root.real() > 0 && root.real() < x)
                marks.push_back(root.real());
    std::ranges::sort(marks);
    // From 0+: on the real axis or, where p(0) = 0, on the imaginary one, to the first sample's
    // side.
    double previous = 0;
    if (!(even[0] > 0)) {
        const double side = angleAt(marks.size() > 1 ? 0.5 * marks[1] : x);
        if (even[0] < 0)
            previous = std::copysign(kPi, side);
        else
            previous = odd[0] != 0 ? std::copysign(kPi / 2, odd[0]) : side;
    }
    double change = 0;
    for (std::size_t i = 1; i <= marks.size(); ++i) {
        const double angle = angleAt(i < marks.size() ? 0.5 * (marks[i - 1] + marks[i]) : x);
        change += std::remainder(angle - previous, 2 * kPi);
        previous = angle;
    }
    return change;
}

/// The figures, from G's poles where they are given.
std::optional<SampledLoopFigures> sampledLoopWith(const Rational& open,
                                                  std::optional<std::span<const Complex>> given,
                                                  double referencePeriod) {
    const double period = referencePeriod;
    if (!(period > 0) || !std::isfinite(period))
        return std::nullopt;
    const Polynomial& num = open.num;
    const std::span<const double> dc = open.den.coefficients();
    if (num.degree() < 0 || num.degree() >= open.den.degree() || dc.size() < 3 || dc[0] != 0 ||
        dc[1] != 0 || dc[2] == 0)
        return std::nullopt;
    for (const Polynomial* p : {&num, &open.den})
        for (double c : p->coefficients())
            if (!std::isfinite(c))
                return std::nullopt;

    // G(s) = A / s^2 + B / s + sum r / (s - p), with den = s^2 D(s).
    const Polynomial d(dc.subspan(2));
    const Polynomial dSlope = d.derivative();
    const double a = num[0] / d[0];
    const double b = (num[1] * d[0] - num[0] * d[1]) / (d[0] * d[0]);
    // den's roots are its double one at 0 and D's.
    const std::vector<Complex> poles =
        given ? std::vector<Complex>(given->begin() +
                                         std::min<std::ptrdiff_t>(2, std::ptrdiff_t(given->size())),
                                     given->end())
              : d.roots();
    if (int(poles.size()) != d.degree())
        return std::nullopt; // the eigenvalues did not converge
    for (std::size_t i = 0; i < poles.size(); ++i)
        for (std::size_t j = i + 1; j < poles.size(); ++j)
            if (std::norm(poles[i] - poles[j]) <=
                1e-12 * std::max(std::norm(poles[i]), std::norm(poles[j])))
                return std::nullopt;

    // g(t) = A t + B + sum r e^{p t}. Z{t} = T z / (z - 1)^2, Z{1} = z / (z - 1),
    // Z{e^{p t}} = z / (z - q), q = e^{p T}; less the k = 0 sample, the charge of an edge showing
    // from the next edge on: G(z) = T [A T z / (z - 1)^2 + B / (z - 1) + sum r q / (z - q)], each
    // conjugate pair of poles making one real quadratic factor F with a linear numerator R.
    // In w, (z - 1)^2 is 4 w^2 with d = 2, and each numerator has one degree fewer than its
    // denominator: G = (1 - w) N(w) / D(w) with N from each term's numerator at d one short.
    std::vector<Polynomial> factors, numerators;
    factors.reserve(poles.size());
    numerators.reserve(poles.size());
    Polynomial others = Polynomial::constant(1);
    for (const Complex& p : poles) {
        if (p.imag() < 0)
            continue; // with its conjugate
        const Complex r = num(p) / (p * p * dSlope(p));
        const Complex q = std::exp(p * period);
        if (p.imag() == 0) {
            factors.push_back(realFactorInW(q.real()));
            numerators.push_back(Polynomial::constant((r * q).real()));
        } else {
            factors.push_back(quadraticFactorInW(-2 * q.real(), std::norm(q)));
            numerators.push_back(linearInW(-2 * std::norm(q) * r.real(), 2 * (r * q).real()));
        }
        others = others * factors.back();
    }
    const Polynomial doublePole({0, 0, 4});
    // A T z + B (z - 1), over (z - 1)^2.
    Polynomial wNum = linearInW(-b, a * period + b) * others;
    for (std::size_t k = 0; k < factors.size(); ++k) {
        Polynomial rest = doublePole * numerators[k];
        for (std::size_t j = 0; j < factors.size(); ++j)
            if (j != k)
                rest = rest * factors[j];
        wNum = wNum + rest;
    }
    wNum = period * wNum;
    const Polynomial wDen = doublePole * others;
    const int degree = wDen.degree(); // of z's polynomials: G(z)'s poles, the closed loop's

    // The closed loop's poles, 1 + G = 0; any that z = -1 takes to w = infinity are on the circle.
    SampledLoopFigures figures;
    const std::vector<Complex> closedPoles = (wDen + Polynomial({1, -1}) * wNum).roots();
    // |z| = |1 + w| / |1 - w|.
    double largest = int(closedPoles.size()) < degree ? 1 : 0;
    for (const Complex& w : closedPoles)
        largest = std::max(largest, std::norm(1.0 + w) / std::norm(1.0 - w));
    figures.maxPoleMagnitude = std::sqrt(largest);
    figures.stable = figures.maxPoleMagnitude < 1;

    // |G| = 1 on the circle: on the w axis, w = j v, v = tan(theta / 2), |1 - j v|^2 = 1 + v^2,
    // a polynomial in v^2 whose smallest positive root is the lowest crossing.
    const Polynomial crossing =
        Polynomial({1, 1}) * wNum.squaredMagnitudeOnAxis() - wDen.squaredMagnitudeOnAxis();
    std::optional<double> lowest;
    for (const Complex& x : crossing.roots())
        if (x.real() > 0 && std::fabs(x.imag()) <= 1e-7 * x.real() &&
            (!lowest || x.real() < *lowest))
            lowest = x.real();
    if (!lowest)
        return figures;
    const Polynomial crossingSlope = crossing.derivative();
    double x = *lowest;
    for (int polish = 0; polish < 3; ++polish)
        if (const double s = crossingSlope(x); s != 0)
            x -= crossing(x) / s;
    const double theta = 2 * std::atan(std::sqrt(x));

    // The phase from -180 degrees at theta -> 0+ (where G ~ -A T^2 / theta^2) on along the
    // circle, w = j v from v = 0+: (1 - w) turns by -atan v = -theta / 2, N and each factor of D
    // as their parts on the axis tell, and the 4 w^2 of the double pole not at all.
    const double v = std::sqrt(x);
    double phase = (a > 0 ? -kPi : 0) - theta / 2 + argChangeOnAxis(wNum, v);
    for (const Polynomial& factor : factors)
        phase -= argChangeOnAxis(factor, v);
    figures.phaseMarginDeg = 180 + phase * (180 / kPi);
    return figures;
}

} // namespace

std::optional<SampledLoopFigures> AnalyseSampledLoop(const Rational& open, double referencePeriod) {
    return sampledLoopWith(open, std::nullopt, referencePeriod);
}

std::optional<SampledLoopFigures> AnalyseSampledLoop(const Rational& open,
                                                     std::span<const std::complex<double>> poles,
                                                     double referencePeriod) {
    return sampledLoopWith(open, poles, referencePeriod);
}

} // namespace marrowick::analysis
