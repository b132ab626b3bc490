#include "analysis/lock_time.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unsupported/Eigen/MatrixFunctions>

namespace marrowick::analysis {

namespace {

using Complex = std::complex<double>;

// Poles nearer than this, relative to their size, are taken as one group: Eigen's roots split a
// double root by about sqrt(eps) and a triple one by eps^(1/3), where the residues of the split
// poles would be large and cancel.
constexpr double kGroupSpread = 1e-3;

// |p(z)| against the size of its terms there: near rounding means z is a root of p.
bool vanishesAt(const Polynomial& p, Complex z) {
    double terms = 0;
    for (int k = 0; k <= p.degree(); ++k)
        terms += std::fabs(p[k]) * std::pow(std::abs(z), k);
    return std::abs(p(z)) <= 1e-9 * terms;
}

Polynomial withoutLowZeros(const Polynomial& p, int count) {
    const std::vector<double>& c = p.coefficients();
    return Polynomial(std::vector<double>(
        c.begin() + std::min<std::ptrdiff_t>(count, std::ptrdiff_t(c.size())), c.end()));
}

int lowZeros(const Polynomial& p) {
    int k = 0;
    while (k <= p.degree() && p[k] == 0)
        ++k;
    return k;
}

Eigen::MatrixXcd bidiagonal(const std::vector<Complex>& nodes) {
    const auto m = Eigen::Index(nodes.size());
    Eigen::MatrixXcd j = Eigen::MatrixXcd::Zero(m, m);
    for (Eigen::Index k = 0; k < m; ++k) {
        j(k, k) = nodes[std::size_t(k)];
        if (k + 1 < m)
            j(k + 1, k) = 1;
    }
    return j;
}

std::vector<Complex> lastRow(const Eigen::MatrixXcd& m) {
    std::vector<Complex> row(std::size_t(m.cols()));
    for (Eigen::Index k = 0; k < m.cols(); ++k)
        row[std::size_t(k)] = m(m.rows() - 1, k);
    return row;
}

// sum_k |a_k| t^k / k!
double polynomialBound(const std::vector<Complex>& a, double t) {
    double sum = 0, power = 1;
    for (std::size_t k = 0; k < a.size(); ++k) {
        sum += std::abs(a[k]) * power;
        power *= t / double(k + 1);
    }
    return sum;
}

// The longest h with |u| + |u'| h + M h^2 / 2 <= |u| + gap.
double safeStep(double gap, double slope, double curvature) {
    return 2 * gap / (slope + std::sqrt(slope * slope + 2 * curvature * gap));
}

} // namespace

StepResponse::Sample StepResponse::sample(double t) const {
    Sample s{m_offset, 0, 0};
    for (const Group& g : m_groups) {
        if (g.poles.size() == 1 && g.poles[0].imag() == 0) {
            const double e = std::exp(g.poles[0].real() * t);
            s.remainder -= g.value[0].real() * e;
            s.slope -= g.slope[0].real() * e;
            s.curvatureBound += std::abs(g.curvature[0].real()) * e;
            continue;
        }
        if (g.poles.size() == 1) {
            const Complex e = std::exp(g.poles[0] * t);
            s.remainder -= g.weight * (g.value[0] * e).real();
            s.slope -= g.weight * (g.slope[0] * e).real();
            s.curvatureBound += g.weight * std::abs(g.curvature[0]) * std::abs(e);
            continue;
        }
        // Opitz: the first column of exp(J t) holds the divided differences of e^{z t}.
        const Eigen::MatrixXcd e = (bidiagonal(g.poles) * t).exp();
        Complex value = 0, slope = 0;
        for (std::size_t k = 0; k < g.poles.size(); ++k) {
            value += g.value[k] * e(Eigen::Index(k), 0);
            slope += g.slope[k] * e(Eigen::Index(k), 0);
        }
        s.remainder -= g.weight * value.real();
        s.slope -= g.weight * slope.real();
        // Hermite-Genocchi: |e^{z t}[z_1..z_k]| <= t^(k-1) / (k-1)! e^{t max Re z}.
        s.curvatureBound += g.weight * std::exp(g.decay * t) * polynomialBound(g.curvature, t);
    }
    return s;
}

double StepResponse::remainder(double t) const {
    return sample(t).remainder;
}

double StepResponse::bound(double t) const {
    double b = std::fabs(m_offset);
    for (const Group& g : m_groups)
        b += g.weight * std::exp(g.decay * t) * polynomialBound(g.value, t);
    return b;
}

std::optional<StepResponse> StepResponseOf(const Rational& closed, double freqStep) {
    const int common = std::min(lowZeros(closed.num), lowZeros(closed.den));
    const Polynomial num = withoutLowZeros(closed.num, common);
    const Polynomial den = withoutLowZeros(closed.den, common);
    if (den.degree() < 0 || num.degree() > den.degree() || den[0] == 0 || !std::isfinite(freqStep))
        return std::nullopt;
    for (const Polynomial* p : {&num, &den})
        for (double c : p->coefficients())
            if (!std::isfinite(c))
                return std::nullopt;

    const std::vector<Complex> poles = den.roots();
    std::vector<Complex> kept;
    for (const Complex& p : poles) {
        if (p.real() < 0)
            kept.push_back(p);
        else if (!vanishesAt(num, p))
            return std::nullopt;
    }

    // Single-link grouping of the poles that rounding cannot tell apart.
    std::vector<std::size_t> group(kept.size());
    std::iota(group.begin(), group.end(), 0);
    for (std::size_t i = 0; i < kept.size(); ++i)
        for (std::size_t j = i + 1; j < kept.size(); ++j)
            if (std::abs(kept[i] - kept[j]) <=
                kGroupSpread * std::max(std::abs(kept[i]), std::abs(kept[j]))) {
                const std::size_t from = group[j], to = group[i];
                for (std::size_t& g : group)
                    if (g == from)
                        g = to;
            }

    StepResponse response;
    response.m_freqStep = freqStep;
    response.m_offset = 1 - num[0] / den[0];
    const Polynomial slope = den.derivative();
    for (std::size_t id = 0; id < kept.size(); ++id) {
        StepResponse::Group g;
        bool upper = true, lower = true;
        for (std::size_t i = 0; i < kept.size(); ++i)
            if (group[i] == id) {
                g.poles.push_back(kept[i]);
                upper = upper && kept[i].imag() > 0;
                lower = lower && kept[i].imag() < 0;
            }
        if (g.poles.empty() || lower)
            continue; // the conjugate group stands for it
        g.weight = upper ? 2 : 1;
        g.decay = -std::numeric_limits<double>::infinity();
        for (const Complex& p : g.poles) {
            g.decay = std::max(g.decay, p.real());
            response.m_fastestDecay = std::max(response.m_fastestDecay, -p.real());
            response.m_fastest = std::max(response.m_fastest, std::abs(p));
        }
        if (g.poles.size() == 1) {
            // The residue of T(s) e^{s t} / s at a simple pole.
            const Complex p = g.poles[0];
            const Complex c = num(p) / (p * slope(p));
            g.value = {c};
            g.slope = {c * p};
            g.curvature = {c * p * p};
        } else {
            // h(J) for h(z) = num(z) / (z den(z) / prod over the group (z - p)), all functions of
            // one matrix commuting; den's other poles include any that were cancelled.
            const Eigen::MatrixXcd j = bidiagonal(g.poles);
            const auto m = j.rows();
            const Eigen::MatrixXcd identity = Eigen::MatrixXcd::Identity(m, m);
            Eigen::MatrixXcd top = Eigen::MatrixXcd::Zero(m, m);
            for (int k = num.degree(); k >= 0; --k)
                top = top * j + num[k] * identity;
            Eigen::MatrixXcd bottom = den.coefficients().back() * j;
            std::vector<Complex> others = poles;
            for (const Complex& p : g.poles)
                others.erase(std::find(others.begin(), others.end(), p));
            for (const Complex& p : others)
                bottom = bottom * (j - p * identity);
            const Eigen::MatrixXcd h = bottom.triangularView<Eigen::Lower>().solve(top);
            g.value = lastRow(h);
            g.slope = lastRow(h * j);
            g.curvature = lastRow(h * j * j);
            response.m_monotoneFrom = std::max(response.m_monotoneFrom, double(m - 1) / -g.decay);
        }
        response.m_groups.push_back(std::move(g));
    }
    return response;
}

double FrequencyErrorAt(const StepResponse& response, double t) {
    return -response.freqStep() * response.remainder(t);
}

std::optional<double> LockTimeOf(const StepResponse& response, double tolerance) {
    if (!(tolerance > 0) || !std::isfinite(tolerance))
        return std::nullopt;
    if (response.freqStep() == 0)
        return 0.0;
    // In units of the step: the last t with |1 - y(t)| = eps.
    const double eps = tolerance / std::fabs(response.freqStep());
    if (std::fabs(response.m_offset) >= eps)
        return std::nullopt;

    // A time past which the envelope, and so the error, stays below the tolerance.
    double low = response.monotoneFrom();
    double high = low;
    if (response.bound(low) < eps) {
        if (low == 0)
            return 0.0;
    } else {
        high = low > 0 ? 2 * low : 1 / response.m_fastest;
        while (response.bound(high) >= eps) {
            low = high;
            high *= 2;
            if (!std::isfinite(high))
                return std::nullopt;
        }
        while (high - low > 1e-3 * high) {
            const double mid = 0.5 * (low + high);
            (response.bound(mid) < eps ? high : low) = mid;
        }
    }

    // Backward from there, each step as long as the Taylor bound with the curvature's envelope
    // keeps |1 - y| below eps over it; a crossing is looked for only at the shortest step.
    const double shortest = 1e-4 / response.m_fastest;
    // Times this near 0 are 0 to within rounding: an error of exactly the tolerance at the step.
    const double rounding = 1e-12 / response.m_fastest;
    double t = high;
    StepResponse::Sample s = response.sample(t);
    double lo = 0, hi = 0;
    for (;;) {
        const double gap = std::max(eps - std::fabs(s.remainder), 0.0);
        double h = std::min(safeStep(gap, std::fabs(s.slope), s.curvatureBound), t);
        // The curvature's envelope over [t - h, t] grows at most by exp(fastest decay * h).
        h = safeStep(gap, std::fabs(s.slope),
                     s.curvatureBound * std::exp(response.m_fastestDecay * h));
        const bool covered = h >= shortest;
        if (!covered)
            h = shortest;
        if (t - h <= 0 && covered)
            return 0.0;
        const double next = std::max(t - h, 0.0);
        const StepResponse::Sample n = response.sample(next);
        if (std::fabs(n.remainder) >= eps) {
            lo = next;
            hi = t;
            break;
        }
        if (next == 0)
            return 0.0;
        t = next;
        s = n;
    }

    // Newton on sign * (1 - y) = eps, kept inside the bracket [lo, hi].
    const double sign = response.remainder(lo) >= 0 ? 1.0 : -1.0;
    double x = hi;
    for (int iteration = 0; iteration < 100 && hi > rounding; ++iteration) {
        const StepResponse::Sample at = response.sample(x);
        const double f = sign * at.remainder - eps;
        (f >= 0 ? lo : hi) = x;
        const double d = sign * at.slope;
        double next = d != 0 ? x - f / d : 0.5 * (lo + hi);
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (std::fabs(next - x) <= 1e-13 * x || hi - lo <= 1e-13 * hi)
            return next > rounding ? next : 0.0;
        x = next;
    }
    return hi > rounding ? 0.5 * (lo + hi) : 0.0;
}

std::optional<double> LockTimeOf(const Rational& closed, double freqStep, double tolerance) {
    const std::optional<StepResponse> response = StepResponseOf(closed, freqStep);
    if (!response)
        return std::nullopt;
    return LockTimeOf(*response, tolerance);
}

} // namespace marrowick::analysis
