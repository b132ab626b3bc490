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

// A factor of G(z)'s denominator with the numerator of its partial fraction over it.
struct Term {
    Polynomial factor;
    Polynomial numerator;
};

Polynomial linear(double root) {
    return Polynomial({-root, 1});
}

// z -> (1 + w) / (1 - w), times (1 - w)^degree: the unit circle onto the imaginary w axis.
Polynomial bilinear(const Polynomial& p, int degree) {
    const Polynomial plus({1, 1}), minus({1, -1});
    Polynomial sum;
    for (int k = 0; k <= p.degree(); ++k) {
        Polynomial term = Polynomial::constant(p[k]);
        for (int i = 0; i < degree; ++i)
            term = term * (i < k ? plus : minus);
        sum = sum + term;
    }
    return sum;
}

// arg(e^{j phi} - c) followed continuously from phi = 0 to theta <= pi.
double followedArg(double theta, Complex c) {
    const Complex at = std::exp(Complex(0, theta)) - c;
    double arg = std::atan2(at.imag(), at.real());
    // Only for c above the real axis can the path cross the negative real direction.
    if (c.imag() > 0 && c.imag() < 1) {
        const double up = std::asin(c.imag()), down = kPi - up;
        if (theta > up && std::cos(up) < c.real())
            arg -= 2 * kPi;
        if (theta > down && std::cos(down) < c.real())
            arg += 2 * kPi;
    }
    return arg;
}

double argChange(double theta, Complex c) {
    return followedArg(theta, c) - followedArg(0, c);
}

} // namespace

std::optional<SampledLoopFigures> SampledLoopOf(const Rational& open, double referencePeriod) {
    const double period = referencePeriod;
    if (!(period > 0) || !std::isfinite(period))
        return std::nullopt;
    const Polynomial& num = open.num;
    const std::vector<double>& dc = open.den.coefficients();
    if (num.degree() < 0 || num.degree() >= open.den.degree() || dc.size() < 3 || dc[0] != 0 ||
        dc[1] != 0 || dc[2] == 0)
        return std::nullopt;
    for (const Polynomial* p : {&num, &open.den})
        for (double c : p->coefficients())
            if (!std::isfinite(c))
                return std::nullopt;

    // G(s) = A / s^2 + B / s + sum r / (s - p), with den = s^2 D(s).
    const Polynomial d(std::vector<double>(dc.begin() + 2, dc.end()));
    const Polynomial dSlope = d.derivative();
    const double a = num[0] / d[0];
    const double b = (num[1] * d[0] - num[0] * d[1]) / (d[0] * d[0]);
    const std::vector<Complex> poles = d.roots();
    for (std::size_t i = 0; i < poles.size(); ++i)
        for (std::size_t j = i + 1; j < poles.size(); ++j)
            if (std::abs(poles[i] - poles[j]) <=
                1e-6 * std::max(std::abs(poles[i]), std::abs(poles[j])))
                return std::nullopt;

    // g(t) = A t + B + sum r e^{p t}. Z{t} = T z / (z - 1)^2, Z{1} = z / (z - 1),
    // Z{e^{p t}} = z / (z - q), q = e^{p T}; less the k = 0 sample, the charge of an edge showing
    // from the next edge on: T [A T z / (z - 1)^2 + B / (z - 1) + sum r q / (z - q)].
    std::vector<Term> terms;
    for (const Complex& p : poles) {
        if (p.imag() < 0)
            continue; // with its conjugate
        const Complex r = num(p) / (p * p * dSlope(p));
        const Complex q = std::exp(p * period);
        if (p.imag() == 0)
            terms.push_back({linear(q.real()), Polynomial::constant((r * q).real())});
        else
            terms.push_back({Polynomial({std::norm(q), -2 * q.real(), 1}),
                             Polynomial({-2 * std::norm(q) * r.real(), 2 * (r * q).real()})});
    }
    const Polynomial one = linear(1);
    Polynomial others = Polynomial::constant(1);
    for (const Term& t : terms)
        others = others * t.factor;
    const Polynomial z = Polynomial::s();
    Polynomial zNum = ((a * period) * z + b * one) * others;
    for (std::size_t k = 0; k < terms.size(); ++k) {
        Polynomial rest = terms[k].numerator * (one * one);
        for (std::size_t j = 0; j < terms.size(); ++j)
            if (j != k)
                rest = rest * terms[j].factor;
        zNum = zNum + rest;
    }
    zNum = period * zNum;
    const Polynomial zDen = (one * one) * others;

    SampledLoopFigures figures;
    for (const Complex& root : (zDen + zNum).roots())
        figures.maxPoleMagnitude = std::max(figures.maxPoleMagnitude, std::abs(root));
    figures.stable = figures.maxPoleMagnitude < 1;

    // |G| = 1 on the circle: on the w axis, w = j v, v = tan(theta / 2), a polynomial in v^2
    // whose smallest positive root is the lowest crossing. The denominator's factors are mapped
    // one by one, keeping its double zero at w = 0 exact.
    const int n = zDen.degree();
    Polynomial wDen = Polynomial({0, 0, 4});
    for (const Term& t : terms)
        wDen = wDen * bilinear(t.factor, t.factor.degree());
    const Polynomial wNum = bilinear(zNum, n);
    const Polynomial crossing = wNum.squaredMagnitudeOnAxis() - wDen.squaredMagnitudeOnAxis();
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

    // The phase from -180 degrees at theta -> 0+ (where G ~ -A T^2 / theta^2), factor by factor:
    // the double pole at z = 1 takes theta / 2 each.
    double phase = (a > 0 ? -kPi : 0) - theta;
    for (const Complex& zero : zNum.roots())
        phase += argChange(theta, zero);
    for (const Complex& p : poles)
        phase -= argChange(theta, std::exp(p * period));
    figures.phaseMarginDeg = 180 + phase * (180 / kPi);
    return figures;
}

} // namespace marrowick::analysis
