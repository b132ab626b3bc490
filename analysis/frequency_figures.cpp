// The crossings are found among Eigen's eigenvalues of the polynomials in x = w^2 and then
// bisected on the squared magnitudes themselves, which carry the full precision the eigenvalues
// may lack; a sign test at points between the eigenvalues brackets each crossing.
#include "analysis/frequency_figures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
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
        return p.mapped([&](int k, double c) { return std::ldexp(c, k * exponent - largest); });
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
        , m_difference(m_a - m_b)
        , m_aSlope(m_a.derivative())
        , m_bSlope(m_b.derivative()) {}

    const Polynomial& difference() const { return m_difference; }

    /// y less a Newton step on a(y) - b(y), each evaluated apart: a - b's coefficients may have
    /// lost to cancellation the digits that a and b keep.
    double newtonStep(double y) const {
        const double slope = m_aSlope(y) - m_bSlope(y);
        return slope != 0 ? y - (m_a(y) - m_b(y)) / slope : y;
    }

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
    Polynomial m_aSlope;
    Polynomial m_bSlope;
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
/// `estimate`, an eigenvalue's real part, which is usually good to far better than 1e-9, and
/// better still after two Newton steps: to within 1e-15 of it where that brackets the turn, to
/// within 1e-9 where only that does.
std::optional<double> bisect(const AtLeast& atLeast, double a, double b, double estimate) {
    for (int step = 0; step < 2; ++step) {
        const double next = atLeast.newtonStep(estimate);
        if (!(next > a && next < b))
            break;
        estimate = next;
    }
    for (double spread : {1e-15, 1e-9}) {
        for (double probe : {estimate * (1 - spread), estimate * (1 + spread)}) {
            if (!(probe > a && probe < b))
                continue;
            const std::optional<bool> at = atLeast(probe);
            if (!at)
                return std::nullopt;
            (*at ? a : b) = probe;
        }
        if (b - a <= 2 * spread * estimate)
            break;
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

/// Calls `fall` with every place in [lo, hi] where `atLeast` turns false as y rises, lowest
/// first. The comparison is sampled at the ends, at the real part of each root of a - b between
/// them and at a point between each neighbouring pair of those, so that two close roots keep a
/// bracket each, and every fall between samples is bisected. False when a sample cannot be
/// judged.
template <typename Fall> bool falls(const AtLeast& atLeast, double lo, double hi, Fall&& fall) {
    const std::vector<Complex> roots = atLeast.difference().roots();
    std::vector<double> marks;
    marks.reserve(roots.size() + 2);
    marks.push_back(lo);
    marks.push_back(hi);
    for (const Complex& root : roots)
        if (root.real() > lo && root.real() < hi)
            marks.push_back(root.real());
    std::ranges::sort(marks);
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());

    // From sample a, judged `previous`, on to b, with `mark` the eigenvalue's estimate among them.
    std::optional<bool> previous = atLeast(marks.front());
    const auto step = [&](double a, double b, double mark) {
        const std::optional<bool> current = atLeast(b);
        if (!previous || !current)
            return false;
        if (*previous && !*current) {
            const std::optional<double> y = bisect(atLeast, a, b, mark);
            if (!y)
                return false;
            fall(*y);
        }
        previous = current;
        return true;
    };
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        const double middle = between(marks[i], marks[i + 1]);
        if (!step(marks[i], middle, marks[i]) || !step(middle, marks[i + 1], marks[i + 1]))
            return false;
    }
    return true;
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
std::vector<Complex> polished(const Polynomial& p, std::vector<Complex> roots) {
    const Polynomial slope = p.derivative();
    for (Complex& r : roots) {
        if (r == 0.0)
            continue;
        Complex value = p(r);
        for (int step = 0; step < 4 && value != 0.0; ++step) {
            const Complex next = r - value / slope(r);
            const Complex nextValue = p(next);
            if (!(std::norm(nextValue) < std::norm(value)))
                break;
            r = next;
            value = nextValue;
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
    UnwrappedPhase(const Rational& g, std::vector<Complex> poles)
        : m_g(g)
        , m_zeros(polished(g.num, g.num.roots()))
        , m_poles(polished(g.den, std::move(poles))) {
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

/// G's figures, from its poles where they are given.
std::optional<FrequencyFigures> figuresWith(const Rational& open,
                                            std::optional<std::span<const Complex>> poles,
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

    int crossings = 0;
    double crossover = 0;
    if (!falls(AtLeast(n, d), lo, hi,
               [&](double y) {
                   ++crossings;
                   crossover = y;
               }) ||
        crossings == 0)
        return std::nullopt;
    std::optional<double> halfPower;
    if (!falls(AtLeast(2.0 * n, t), lo, hi, [&](double y) { halfPower = y; }) || !halfPower)
        return std::nullopt;
    // d/dy (n / t) turns from rising to falling at each peak of |T|; the largest |T| is at one
    // of them or at an end of the band.
    double largest = 0;
    bool judged = true;
    const auto candidate = [&](double y) {
        const double ratio = ratioAt(n, t, y);
        judged = judged && !std::isnan(ratio);
        largest = std::max(largest, ratio);
    };
    candidate(lo);
    candidate(hi);
    if (!falls(AtLeast(n.derivative() * t, n * t.derivative()), lo, hi, candidate) || !judged)
        return std::nullopt;

    FrequencyFigures figures;
    figures.crossoverHz = hertzOf(crossover);
    figures.crossings = crossings;
    // The poles given are G's: s = scale u takes them to the scaled loop's exactly.
    std::vector<Complex> scaledPoles;
    if (poles) {
        scaledPoles.reserve(poles->size());
        for (const Complex& p : *poles)
            scaledPoles.push_back(p / loop.scale);
    } else {
        scaledPoles = den.roots();
    }
    figures.phaseMarginDeg =
        180 +
        UnwrappedPhase(loop.open, std::move(scaledPoles))(std::sqrt(crossover)) * kDegreesPerRadian;
    figures.bandwidth3dBHz = hertzOf(*halfPower);
    figures.peakingDb = 10 * std::log10(largest);
    const bool finite = std::isfinite(figures.crossoverHz) &&
                        std::isfinite(figures.phaseMarginDeg) &&
                        std::isfinite(figures.bandwidth3dBHz) && std::isfinite(figures.peakingDb);
    if (!finite)
        return std::nullopt;
    return figures;
}

} // namespace

std::optional<FrequencyFigures> FindFrequencyFigures(const Rational& open,
                                                     const FrequencyBand& band) {
    return figuresWith(open, std::nullopt, band);
}

std::optional<FrequencyFigures> FindFrequencyFigures(const Rational& open,
                                                     std::span<const Complex> poles,
                                                     const FrequencyBand& band) {
    return figuresWith(open, poles, band);
}

} // namespace marrowick::analysis
