// The settling plot. Up to the longest exact span every grid line, tick and sample is drawn where
// its accumulated counter puts it. Beyond, a pass of 5e-7 s steps would take too long (and past
// about 4.5e9 s the accumulation stops advancing), so the work is bounded by the pane's resolution:
// each pixel column gets at most one grid line and tick, the part of the curves that still moves on
// the pixel scale is sampled at the step, and the flat rest a few samples a column.
#include "plots/settling_plot.h"

#include "design/constants.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace marrowick {

namespace {

constexpr double kSampleStep = 0.0000005;
constexpr double kGridStep = 0.0002;
constexpr double kTickStep = 0.0001;
constexpr double kSamplesPerPassBound = 2000000;
/// Below this argument exp() is exactly 0 (its smallest subnormal lies at about -745.13), so
/// the value needs no call, and no trip through its slow subnormal path.
constexpr double kExpIsZeroBelow = -746.0;
/// Samples a pixel column gets where the curves lie within kFlatPixels of the axis.
constexpr int kFlatSamplesPerColumn = 4;
constexpr double kFlatPixels = 0.01;

/// The curves' formulas, with their factors formed once.
class SettlingCurves {
public:
    explicit SettlingCurves(const LoopDesign& d)
        : m_zeta(d.DampingFactor)
        , m_naturalFreq(d.NaturalFreq)
        , m_jump(d.FreqStep / 50)
        , m_decayRate(-d.DampingFactor * d.NaturalFreq)
        , m_envelopeFactor(1 / (2 * (1 - m_zeta)))
        , m_responseFactor(1 / (1 - m_zeta))
        , m_damped(std::pow(1 - std::pow(m_zeta, 2), 0.5)) {}

    double decay(double t) const {
        const double exponent = t * m_decayRate;
        return exponent < kExpIsZeroBelow ? 0.0 : std::exp(exponent);
    }
    double upper(double d) const { return (m_jump * m_envelopeFactor) * d; }
    double lower(double d) const { return ((-m_jump) * m_envelopeFactor) * d; }
    double response(double t, double d) const {
        if (d == 0 && std::isfinite(m_jump))
            return 0.0; // what the formula gives, without its sine and cosine
        const double p = (m_naturalFreq * t) * m_damped;
        return (m_jump *
                ((m_responseFactor * (0.5 * ((m_damped * std::sin(p)) - (m_zeta * std::cos(p))))) *
                 d)) +
               (m_zeta * d);
    }

    /// The time after which every value lies within `tolerance` of 0; infinity where the
    /// curves do not decay.
    double flatAfter(double tolerance) const {
        const double bound = std::fabs(m_jump) * std::fabs(m_responseFactor) + std::fabs(m_zeta);
        if (!(m_decayRate < 0) || !std::isfinite(bound) || !std::isfinite(m_decayRate))
            return INFINITY;
        if (bound <= tolerance)
            return 0;
        return std::log(tolerance / bound) / m_decayRate;
    }

private:
    double m_zeta;
    double m_naturalFreq;
    double m_jump;
    double m_decayRate;
    double m_envelopeFactor;
    double m_responseFactor;
    double m_damped;
};

/// Collects a pass's points and hands them to the surface in batches, in their order: a long
/// time scale sets millions of them.
class PointBatch {
public:
    PointBatch(DrawSurface& surface, Colour colour)
        : m_surface(surface)
        , m_colour(colour) {}
    ~PointBatch() { flush(); }

    void add(double t, double y) {
        // A value without a finite result (a damping factor of 1 or more left by a failed
        // Calculate, an overflowing exponential) is not drawn.
        if (!std::isfinite(y))
            return;
        m_points[m_count++] = {t, y};
        if (m_count == m_points.size())
            flush();
    }

private:
    void flush() {
        m_surface.points(m_points.data(), m_count, m_colour);
        m_count = 0;
    }

    DrawSurface& m_surface;
    Colour m_colour;
    std::array<UserPoint, 1024> m_points;
    std::size_t m_count = 0;
};

enum class Pass { Envelopes, Response };

void plotSample(PointBatch& batch, const SettlingCurves& curves, Pass pass, double t) {
    const double d = curves.decay(t);
    if (pass == Pass::Envelopes) {
        const double upper = curves.upper(d);
        const double lower = curves.lower(d);
        batch.add(t, upper);
        // Where the decay has reached 0 both envelopes are 0: the lower point would cover the
        // upper one in the same colour.
        if (lower != upper)
            batch.add(t, lower);
    } else {
        batch.add(t, curves.response(t, d));
    }
}

/// One pass exactly as the time samples accumulate: t = 0, then t + 5e-7 while t <= span.
void exactPass(PointBatch& batch, const SettlingCurves& curves, Pass pass, double span) {
    for (double t = 0; t <= span; t += kSampleStep)
        plotSample(batch, curves, pass, t);
}

/// One pass bounded by the pane's resolution; see the file comment.
void thinnedPass(PointBatch& batch, const SettlingCurves& curves, Pass pass, double span,
                 const PixelMapping& mapping) {
    const double unitsPerPixel = std::fabs(mapping.user().height) / mapping.rows();
    const double moving = std::min(span, curves.flatAfter(kFlatPixels * unitsPerPixel));

    // Where the curves still move, every 5e-7 s step, or an even spread of the bound's worth.
    const double movingSamples = std::floor(moving / kSampleStep) + 1;
    if (movingSamples <= kSamplesPerPassBound) {
        for (double k = 0; k < movingSamples; ++k)
            plotSample(batch, curves, pass, k * kSampleStep);
    } else {
        for (double k = 0; k < kSamplesPerPassBound; ++k)
            plotSample(batch, curves, pass, moving * (k / kSamplesPerPassBound));
    }

    // Where they lie flat on the axis, a few samples spread over each pixel column.
    const int lastColumn = int(std::floor(mapping.column(span)));
    for (int c = std::max(0, int(std::floor(mapping.column(moving)))); c <= lastColumn; ++c) {
        const double from = std::max(moving, mapping.xAtColumn(c));
        const double to = std::min(span, mapping.xAtColumn(c + 1));
        for (int i = 0; i < kFlatSamplesPerColumn; ++i) {
            const double t = from + (to - from) * (i + 0.5) / kFlatSamplesPerColumn;
            if (t > moving && t <= span)
                plotSample(batch, curves, pass, t);
        }
    }
}

void drawCurves(DrawSurface& surface, const LoopDesign& design, const PixelMapping& mapping,
                bool exact) {
    const SettlingCurves curves(design);
    const double span = design.TimeSpan;
    for (Pass pass : {Pass::Envelopes, Pass::Response}) {
        PointBatch batch(surface, pass == Pass::Envelopes ? kGridGrey : kCurveBlue);
        if (exact)
            exactPass(batch, curves, pass, span);
        else
            thinnedPass(batch, curves, pass, span, mapping);
    }
}

/// Vertical lines from x = 0 every `step` while x <= span, accumulated; thinned, at most one per
/// pixel column: the first mark that falls in it.
template <typename DrawAt>
void verticalMarks(double span, double step, const PixelMapping& mapping, bool exact,
                   DrawAt drawAt) {
    if (exact) {
        for (double x = 0; x <= span; x += step)
            drawAt(x);
        return;
    }
    const int first = int(std::floor(mapping.column(0)));
    const int last = int(std::floor(mapping.column(span)));
    for (int c = first; c <= last; ++c) {
        // The first whole step at or after the column's left edge, moved on while rounding still
        // maps it into the column before; a few tries, as huge steps no longer change k.
        double k = std::ceil(std::max(0.0, mapping.xAtColumn(c)) / step);
        for (int tries = 0; tries < 3 && std::floor(mapping.column(k * step)) < c; ++tries)
            k += 1;
        const double mark = k * step;
        if (std::floor(mapping.column(mark)) == c && mark <= span)
            drawAt(mark);
    }
}

} // namespace

void DrawSettling(DrawSurface& surface, LoopDesign& design, std::string_view filterOrder,
                  const std::function<void()>& hideBusySquare, const SettlingLimits& limits) {
    design.TimeSpan = design.TimeScale * 0.001;
    const double span = design.TimeSpan;
    const bool exact = span <= limits.longestExactSpan;
    const UserCoordinates coordinates{(-span) / 10, 120, span + span / 5, -240};
    const PixelMapping mapping(coordinates, surface.pixelColumns(), surface.pixelRows());
    surface.setUserCoordinates(coordinates);
    surface.clear();

    surface.setPenWidth(2);
    surface.line(0, 0, span, 0, kAxisDarkBlue);
    surface.setPenWidth(1);
    for (int y = -100; y <= 100; y += 20)
        surface.line(0, y, span, y, kGridGrey);
    for (int y = -90; y <= 90; y += 20)
        surface.line(0, y, span / 100, y);
    surface.setPenWidth(2);
    surface.line(0, -100, 0, 100, kAxisDarkBlue);

    surface.setPenWidth(1);
    verticalMarks(span, kGridStep, mapping, exact,
                  [&](double x) { surface.line(x, -100, x, 100, kGridGrey); });
    surface.line(span, -100, span, 100, kGridGrey);
    verticalMarks(span, kTickStep, mapping, exact, [&](double x) { surface.line(x, -5, x, 5); });

    if (filterOrder == kSecondOrderFilter)
        drawCurves(surface, design, mapping, exact);
    if (hideBusySquare)
        hideBusySquare();
    if (filterOrder == kThirdOrderFilter)
        drawCurves(surface, design, mapping, exact);
}

} // namespace marrowick
