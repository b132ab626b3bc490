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

// A term below this share of the tolerance changes no comparison with it; a step back is kept
// short enough that it grows by no more than e^kSkippedGrowth, to 1e-10 of the tolerance.
constexpr double kNegligible = 1e-30;
constexpr double kSkippedGrowth = 46; // ln 1e20

// |p(z)| against the size of its terms there: near rounding means z is a root of p.
bool vanishesAt(const Polynomial& p, Complex z) {
    double terms = 0;
    for (int k = 0; k <= p.degree(); ++k)
        terms += std::fabs(p[k]) * std::pow(std::abs(z), k);
    return std::abs(p(z)) <= 1e-9 * terms;
}

Polynomial withoutLowZeros(const Polynomial& p, int count) {
    const std::span<const double> c = p.coefficients();
    return Polynomial(c.subspan(std::min(std::size_t(count), c.size())));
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

StepResponse::Sample StepResponse::sample(double t, double logNegligible) const {
    Sample s;
    s.remainder = m_offset;
    for (const Simple& p : m_simple) {
        const double decay = -p.pole.real();
        if (p.logSize - decay * t < logNegligible) {
            s.skippedDecay = std::max(s.skippedDecay, decay);
            continue;
        }
        s.fastestDecay = std::max(s.fastestDecay, decay);
        const double size = std::exp(p.pole.real() * t);
        if (p.pole.imag() == 0) {
            s.remainder -= p.value.real() * size;
            s.slope -= p.slope.real() * size;
            s.curvatureBound += p.curvatureSize * size;
            continue;
        }
        // e^{p t} as std::exp takes it, with its size at hand.
        const double angle = p.pole.imag() * t;
        const Complex e(size * std::cos(angle), size * std::sin(angle));
        s.remainder -= p.weight * (p.value * e).real();
        s.slope -= p.weight * (p.slope * e).real();
        s.curvatureBound += p.curvatureSize * size;
    }
    for (const Group& g : m_groups) {
        s.fastestDecay = std::max(s.fastestDecay, -g.decay);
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

double StepResponse::envelope(double t, double logNegligible) const {
    double b = std::fabs(m_offset);
    for (const Simple& p : m_simple)
        if (p.logSize + p.pole.real() * t >= logNegligible)
            b += p.valueSize * std::exp(p.pole.real() * t);
    for (const Group& g : m_groups)
        b += g.weight * std::exp(g.decay * t) * polynomialBound(g.value, t);
    return b;
}

double StepResponse::stepLeavingOut(double t, double logNegligible, double logLimit) const {
    double step = std::numeric_limits<double>::infinity();
    for (const Simple& p : m_simple)
        if (const double logNow = p.logSize + p.pole.real() * t; logNow < logNegligible)
            step = std::min(step, (logLimit - logNow) / -p.pole.real());
    return step;
}

double StepResponse::bound(double t) const {
    return envelope(t, -std::numeric_limits<double>::infinity());
}

std::optional<StepResponse> SolveStepResponse(const Rational& closed, double freqStep) {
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
    if (int(poles.size()) != den.degree())
        return std::nullopt; // the eigenvalues did not converge
    std::vector<Complex> kept;
    kept.reserve(poles.size());
    for (const Complex& p : poles) {
        if (p.real() < 0)
            kept.push_back(p);
        else if (!vanishesAt(num, p))
            return std::nullopt;
    }

    StepResponse response;
    response.m_freqStep = freqStep;
    response.m_offset = 1 - num[0] / den[0];
    for (const Complex& p : kept)
        response.m_fastest = std::max(response.m_fastest, std::abs(p));
    const Polynomial slope = den.derivative();
    // The residue of T(s) e^{s t} / s at a simple pole, and its derivatives' factors.
    const auto simpleTerm = [&](Complex p, double weight) {
        StepResponse::Simple simple;
        simple.pole = p;
        simple.value = num(p) / (p * slope(p));
        simple.slope = simple.value * p;
        simple.curvature = simple.slope * p;
        simple.weight = weight;
        simple.valueSize = weight * std::abs(simple.value);
        simple.curvatureSize = p.imag() == 0 ? std::fabs(simple.curvature.real())
                                             : weight * std::abs(simple.curvature);
        simple.logSize = std::log(simple.valueSize);
        return simple;
    };
    const auto near = [](Complex p, Complex q) {
        return std::norm(p - q) <=
               kGroupSpread * kGroupSpread * std::max(std::norm(p), std::norm(q));
    };
    bool repeated = false;
    for (std::size_t i = 0; i < kept.size() && !repeated; ++i)
        for (std::size_t j = i + 1; j < kept.size() && !repeated; ++j)
            repeated = near(kept[i], kept[j]);
    if (!repeated) {
        response.m_simple.reserve(kept.size());
        for (const Complex& p : kept)
            if (p.imag() >= 0) // a conjugate stands for the lower half plane's
                response.m_simple.push_back(simpleTerm(p, p.imag() > 0 ? 2 : 1));
        return response;
    }

    // Single-link grouping of the poles that rounding cannot tell apart.
    std::vector<std::size_t> group(kept.size());
    std::iota(group.begin(), group.end(), 0);
    for (std::size_t i = 0; i < kept.size(); ++i)
        for (std::size_t j = i + 1; j < kept.size(); ++j)
            if (near(kept[i], kept[j])) {
                const std::size_t from = group[j], to = group[i];
                for (std::size_t& g : group)
                    if (g == from)
                        g = to;
            }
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
        for (const Complex& p : g.poles)
            g.decay = std::max(g.decay, p.real());
        if (g.poles.size() == 1) {
            response.m_simple.push_back(simpleTerm(g.poles[0], g.weight));
            continue;
        }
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
        response.m_groups.push_back(std::move(g));
    }
    return response;
}

double FrequencyErrorAt(const StepResponse& response, double t) {
    return -response.freqStep() * response.remainder(t);
}

/// The most radians of ringing within which the lock time is still told to its period.
constexpr double kTurnsTold = 1e15;

std::optional<double> FindLockTime(const StepResponse& response, double tolerance) {
    if (!(tolerance > 0) || !std::isfinite(tolerance))
        return std::nullopt;
    if (response.freqStep() == 0)
        return 0.0;
    // In units of the step: the last t with |1 - y(t)| = eps.
    const double eps = tolerance / std::fabs(response.freqStep());
    if (std::fabs(response.m_offset) >= eps)
        return std::nullopt;
    // Terms this far below the tolerance are left out of the samples.
    const double logNegligible = std::log(eps * kNegligible);
    const auto envelope = [&](double t) {
        return response.envelope(t, logNegligible);
    };

    // A time past which the envelope, and so the error, stays below the tolerance.
    double low = response.monotoneFrom();
    double high = low;
    if (response.bound(low) < eps) {
        if (low == 0)
            return 0.0;
    } else {
        high = low > 0 ? 2 * low : 1 / response.m_fastest;
        if (response.m_groups.empty()) {
            // A sum of m decaying exponentials S e^{-sigma t} above |1 - T(0)|: each at most
            // (eps - |1 - T(0)|) / m puts it below eps, and any one at least that much above.
            const double room = eps - std::fabs(response.m_offset);
            const auto terms = double(response.m_simple.size());
            for (const StepResponse::Simple& p : response.m_simple)
                if (p.valueSize > 0) {
                    const double sigma = -p.pole.real();
                    low = std::max(low, std::log(p.valueSize / room) / sigma);
                    high = std::max(high, std::log(terms * p.valueSize / room) / sigma);
                }
        }
        while (envelope(high) >= eps) {
            low = high;
            high *= 2;
            if (!std::isfinite(high))
                return std::nullopt;
        }
        // Narrow enough that the march back from `high` is short: within a thousandth of it,
        // and within some hundred periods of the fastest pole, as a barely damped loop locks
        // after millions of its periods.
        while (high - low > 1e-3 * high || (high - low) * response.m_fastest > 100) {
            const double mid = 0.5 * (low + high);
            if (mid <= low || mid >= high)
                break;
            (envelope(mid) < eps ? high : low) = mid;
        }
    }
    // A loop that locks only after some 10^14 turns of its ringing (its margin a billionth of a
    // degree) has no lock time a double can tell within a period: it does not settle in any
    // sense that matters.
    double ringing = 0;
    for (const StepResponse::Simple& p : response.m_simple)
        ringing = std::max(ringing, std::fabs(p.pole.imag()));
    for (const StepResponse::Group& g : response.m_groups)
        for (const std::complex<double>& pole : g.poles)
            ringing = std::max(ringing, std::fabs(pole.imag()));
    if (high * ringing > kTurnsTold)
        return std::nullopt;

    // Backward from there, each step as long as the Taylor bound with the curvature's envelope
    // keeps |1 - y| below eps over it; a crossing is looked for only at the shortest step.
    const double shortest = 1e-4 / response.m_fastest;
    // Times this near 0 are 0 to within rounding: an error of exactly the tolerance at the step.
    const double rounding = 1e-12 / response.m_fastest;
    double t = high;
    StepResponse::Sample s = response.sample(t, logNegligible);
    double lo = 0, hi = 0;
    StepResponse::Sample atLo{};
    for (;;) {
        const double gap = std::max(eps - std::fabs(s.remainder), 0.0);
        double h = std::min(safeStep(gap, std::fabs(s.slope), s.curvatureBound), t);
        if (s.skippedDecay * h > kSkippedGrowth)
            h = std::min(h,
                         response.stepLeavingOut(t, logNegligible, logNegligible + kSkippedGrowth));
        // The curvature's envelope over [t - h, t] grows at most by exp(fastest decay * h), the
        // fastest of the terms taken.
        h = safeStep(gap, std::fabs(s.slope), s.curvatureBound * std::exp(s.fastestDecay * h));
        const bool covered = h >= shortest;
        if (!covered)
            h = shortest;
        if (t - h <= 0 && covered)
            return 0.0;
        // Far out (a barely damped loop locks after days) the shortest step is below the
        // spacing of doubles at t: step to the next double at least, so that the march goes on.
        const double next = std::min(std::max(t - h, 0.0), std::nextafter(t, 0.0));
        const StepResponse::Sample n = response.sample(next, logNegligible);
        if (std::fabs(n.remainder) >= eps) {
            lo = next;
            hi = t;
            atLo = n;
            break;
        }
        if (next == 0)
            return 0.0;
        t = next;
        s = n;
    }

    // Newton on sign * (1 - y) = eps from hi, kept inside the bracket [lo, hi]; a step that
    // short has converged, wherever rounding puts it against the bracket's ends.
    const double sign = atLo.remainder >= 0 ? 1.0 : -1.0;
    double x = hi;
    StepResponse::Sample at = s;
    for (int iteration = 0; iteration < 100 && hi > rounding; ++iteration) {
        const double f = sign * at.remainder - eps;
        (f >= 0 ? lo : hi) = x;
        const double d = sign * at.slope;
        double next = d != 0 ? x - f / d : 0.5 * (lo + hi);
        if (std::fabs(next - x) <= 1e-13 * x)
            return next > rounding ? next : 0.0;
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (hi - lo <= 1e-13 * hi)
            return next > rounding ? next : 0.0;
        x = next;
        at = response.sample(x, logNegligible);
    }
    return hi > rounding ? 0.5 * (lo + hi) : 0.0;
}

std::optional<double> FindLockTime(const Rational& closed, double freqStep, double tolerance) {
    const std::optional<StepResponse> response = SolveStepResponse(closed, freqStep);
    if (!response)
        return std::nullopt;
    return FindLockTime(*response, tolerance);
}

} // namespace marrowick::analysis
