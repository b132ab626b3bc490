// The crossings are found among Eigen's eigenvalues of the polynomials in x = w^2 and then
// bisected on the squared magnitudes themselves, which carry the full precision the eigenvalues
// may lack; a sign test at points between the eigenvalues brackets each crossing.
#include "analysis/frequency_figures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace marrowick::analysis {

namespace {

using Complex = std::complex<double>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

bool usable(const Polynomial& p) {
    return p.degree() >= 0 &&
           std::ranges::all_of(p.coefficients(), [](double c) { return std::isfinite(c); });
}

/// The power of s of the lowest non-zero coefficient.
int lowestPower(const Polynomial& p) {
    int k = 0;
    while (p[k] == 0)
        ++k;
    return k;
}

/// The loop with s = scale u, the scale a power of two near the geometric mean of the sizes of
/// the denominator's non-zero roots, and both polynomials multiplied by a power of two that
/// brings the denominator's largest coefficient near 1. Exact, and it keeps the squared
/// magnitudes of far-off but consistent loops in range.
struct ScaledLoop {
    Rational open;
    double scale = 1;
};

ScaledLoop scaled(const Rational& open) {
    const Polynomial& den = open.den;
    const int low = lowestPower(den);
    const int high = den.degree();
    int exponent = 0;
    if (high > low) {
        const double log2Scale =
            (std::log2(std::fabs(den[low])) - std::log2(std::fabs(den[high]))) / (high - low);
        exponent = int(std::lround(std::clamp(log2Scale, -1000.0, 1000.0)));
    }
    int largest = std::numeric_limits<int>::min();
    for (int k = low; k <= high; ++k)
        if (den[k] != 0)
            largest = std::max(largest, std::ilogb(den[k]) + k * exponent);
    const auto rescale = [&](const Polynomial& p) {
        std::vector<double> c = p.coefficients();
        for (std::size_t k = 0; k < c.size(); ++k)
            c[k] = std::ldexp(c[k], int(k) * exponent - largest);
        return Polynomial(std::move(c));
    };
    return {{rescale(open.num), rescale(den)}, std::ldexp(1.0, exponent)};
}

/// a(y) >= b(y) for y >= 0, at y = infinity from the leading coefficient of a - b. Empty where
/// an evaluation overflows: the comparison cannot be judged there.
class AtLeast {
public:
    AtLeast(Polynomial a, Polynomial b)
        : m_a(std::move(a))
        , m_b(std::move(b))
        , m_difference(m_a - m_b) {}

    const Polynomial& difference() const { return m_difference; }

    std::optional<bool> operator()(double y) const {
        if (y == kInfinity)
            return m_difference.degree() < 0 || m_difference[m_difference.degree()] > 0;
        const double a = m_a(y);
        const double b = m_b(y);
        if (!std::isfinite(a) || !std::isfinite(b))
            return std::nullopt;
        return a >= b;
    }

private:
    Polynomial m_a;
    Polynomial m_b;
    Polynomial m_difference;
};

/// A point strictly between a < b (for b infinite, beyond a).
double between(double a, double b) {
    if (b == kInfinity)
        return a > 0 ? 2 * a : 1;
    if (a == 0)
        return b / 2;
    return std::sqrt(a) * std::sqrt(b);
}

/// The place in [a, b] where `atLeast` turns false, from atLeast(a) true and atLeast(b) false,
/// bisected until a and b are neighbouring doubles. The bracket is first narrowed around
/// `estimate`, an eigenvalue's real part, which is usually good to far better than 1e-9.
std::optional<double> bisect(const AtLeast& atLeast, double a, double b, double estimate) {
    for (double probe : {estimate * (1 - 1e-9), estimate * (1 + 1e-9)}) {
        if (!(probe > a && probe < b))
            continue;
        const std::optional<bool> at = atLeast(probe);
        if (!at)
            return std::nullopt;
        (*at ? a : b) = probe;
    }
    while (b == kInfinity) {
        const double next = between(a, b);
        const std::optional<bool> at = next == kInfinity ? std::nullopt : atLeast(next);
        if (!at)
            return std::nullopt;
        (*at ? a : b) = next;
    }
    for (;;) {
        const double mid = a + (b - a) / 2;
        if (mid <= a || mid >= b)
            break;
        const std::optional<bool> at = atLeast(mid);
        if (!at)
            return std::nullopt;
        (*at ? a : b) = mid;
    }
    return a + (b - a) / 2;
}

/// Every place in [lo, hi] where `atLeast` turns false as y rises, lowest first. The comparison
/// is sampled at the ends, at the real part of each root of a - b between them and at a point
/// between each neighbouring pair of those, so that two close roots keep a bracket each, and
/// every fall between samples is bisected. Empty when a sample cannot be judged.
std::optional<std::vector<double>> falls(const AtLeast& atLeast, double lo, double hi) {
    std::vector<double> marks{lo, hi};
    for (const Complex& root : atLeast.difference().roots())
        if (root.real() > lo && root.real() < hi)
            marks.push_back(root.real());
    std::ranges::sort(marks);
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());

    std::vector<double> samples;
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        samples.push_back(marks[i]);
        samples.push_back(between(marks[i], marks[i + 1]));
    }
    samples.push_back(marks.back());

    std::vector<double> found;
    std::optional<bool> previous = atLeast(samples.front());
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const std::optional<bool> current = atLeast(samples[i]);
        if (!previous || !current)
            return std::nullopt;
        if (*previous && !*current) {
            // Every other sample is a mark, the others lie between them.
            const double mark = i % 2 == 0 ? samples[i] : samples[i - 1];
            const std::optional<double> y = bisect(atLeast, samples[i - 1], samples[i], mark);
            if (!y)
                return std::nullopt;
            found.push_back(*y);
        }
        previous = current;
    }
    return found;
}

/// p(y) / q(y), at y = infinity from the leading terms.
double ratioAt(const Polynomial& p, const Polynomial& q, double y) {
    if (y != kInfinity)
        return p(y) / q(y);
    if (p.degree() < q.degree())
        return 0;
    if (p.degree() > q.degree())
        return kInfinity;
    return p[p.degree()] / q[q.degree()];
}

/// The roots of p, each polished by Newton steps for as long as they bring p closer to 0: the
/// eigenvalues of a polynomial whose roots lie decades apart lose the small roots' digits.
std::vector<Complex> polishedRoots(const Polynomial& p) {
    std::vector<Complex> roots = p.roots();
    const Polynomial slope = p.derivative();
    for (Complex& r : roots) {
        if (r == 0.0)
            continue;
        double residual = std::abs(p(r));
        for (int step = 0; step < 4 && residual > 0; ++step) {
            const Complex next = r - p(r) / slope(r);
            const double nextResidual = std::abs(p(next));
            if (!(nextResidual < residual))
                break;
            r = next;
            residual = nextResidual;
        }
    }
    return roots;
}

/// arg G(j u), unwrapped. Its branch comes from the angles of G's factors: the sign of the ratio
/// of the lowest coefficients, 90 degrees for each power of s, and the angle of 1 - s / r for
/// each non-zero root r, which is 1 at s = 0 and, for a root off the imaginary axis, keeps the
/// sign of its imaginary part along the axis, so that std::arg never wraps it. Its value comes
/// from G evaluated there, which carries the digits the roots may not.
class UnwrappedPhase {
public:
    explicit UnwrappedPhase(const Rational& g)
        : m_g(g)
        , m_zeros(polishedRoots(g.num))
        , m_poles(polishedRoots(g.den)) {
        const int numLow = lowestPower(g.num);
        const int denLow = lowestPower(g.den);
        m_offset = (numLow - denLow) * (std::numbers::pi / 2);
        if (g.num[numLow] / g.den[denLow] < 0)
            m_offset -= std::numbers::pi;
    }

    double operator()(double u) const {
        const Complex s(0, u);
        double factors = m_offset;
        for (const Complex& r : m_zeros)
            if (r != 0.0)
                factors += std::arg(1.0 - s / r);
        for (const Complex& r : m_poles)
            if (r != 0.0)
                factors -= std::arg(1.0 - s / r);
        const double value = std::arg(m_g.num(s)) - std::arg(m_g.den(s));
        constexpr double kTurn = 2 * std::numbers::pi;
        return value + kTurn * std::round((factors - value) / kTurn);
    }

private:
    const Rational& m_g;
    std::vector<Complex> m_zeros;
    std::vector<Complex> m_poles;
    double m_offset = 0;
};

} // namespace

std::optional<FrequencyFigures> FrequencyFiguresOf(const Rational& open,
                                                   const FrequencyBand& band) {
    if (!usable(open.num) || !usable(open.den))
        return std::nullopt;
    if (!(band.lowestHz >= 0 && band.highestHz > band.lowestHz))
        return std::nullopt;
    const ScaledLoop loop = scaled(open);
    const Polynomial& num = loop.open.num;
    const Polynomial& den = loop.open.den;
    if (!usable(num) || !usable(den))
        return std::nullopt;

    // |G|^2 = n / d and |T|^2 = n / t in y = (w / scale)^2.
    const Polynomial n = num.squaredMagnitudeOnAxis();
    const Polynomial d = den.squaredMagnitudeOnAxis();
    const Polynomial t = (num + den).squaredMagnitudeOnAxis();
    if (!usable(n) || !usable(d) || !usable(t))
        return std::nullopt;
    const auto yOf = [&](double hertz) {
        const double u = kTwoPi * hertz / loop.scale;
        return u * u;
    };
    const auto hertzOf = [&](double y) {
        return std::sqrt(y) * loop.scale / kTwoPi;
    };
    const double lo = yOf(band.lowestHz);
    const double hi = yOf(band.highestHz);

    const auto crossings = falls(AtLeast(n, d), lo, hi);
    const auto halfPower = falls(AtLeast(2.0 * n, t), lo, hi);
    // d/dy (n / t) turns from rising to falling at each peak of |T|.
    const auto peaks = falls(AtLeast(n.derivative() * t, n * t.derivative()), lo, hi);
    if (!crossings || crossings->empty() || !halfPower || halfPower->empty() || !peaks)
        return std::nullopt;

    std::vector<double> candidates{lo, hi};
    candidates.insert(candidates.end(), peaks->begin(), peaks->end());
    double largest = 0;
    for (double y : candidates) {
        const double ratio = ratioAt(n, t, y);
        if (std::isnan(ratio))
            return std::nullopt;
        largest = std::max(largest, ratio);
    }

    const double crossover = crossings->back();
    FrequencyFigures figures;
    figures.crossoverHz = hertzOf(crossover);
    figures.crossings = int(crossings->size());
    figures.phaseMarginDeg =
        180 + UnwrappedPhase(loop.open)(std::sqrt(crossover)) * kDegreesPerRadian;
    figures.bandwidth3dBHz = hertzOf(halfPower->back());
    figures.peakingDb = 10 * std::log10(largest);
    const bool finite = std::isfinite(figures.crossoverHz) &&
                        std::isfinite(figures.phaseMarginDeg) &&
                        std::isfinite(figures.bandwidth3dBHz) && std::isfinite(figures.peakingDb);
    if (!finite)
        return std::nullopt;
    return figures;
}

} // namespace marrowick::analysis
