// The settling plot. Up to the longest exact span every grid line, tick and sample is drawn where
// its accumulated counter puts it (from where the decay is exactly 0, the rest of a pass lies on
// the axis and goes to the surface as one run). Beyond, a pass of 5e-7 s steps would take too
// long (and past about 4.5e9 s the accumulation stops advancing), so the work is bounded by the
// pane's resolution: each pixel column gets at most one grid line and tick, the part of the
// curves that still moves on the pixel scale is sampled at the step, and the flat rest a few
// samples a column.
#include "plots/settling_plot.h"

#include "design/constants.h"
#include "plots/accumulated_steps.h"
#include "plots/settling_passes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace marrowick {

namespace {

constexpr double kSampleStep = 0.0000005;
constexpr double kGridStep = 0.0002;
constexpr double kTickStep = 0.0001;
constexpr double kSamplesPerPassBound = 2000000;
/// Samples a pixel column gets where the curves lie within kFlatPixels of the axis.
constexpr int kFlatSamplesPerColumn = 4;
constexpr double kFlatPixels = 0.01;

/// One pass exactly as the time samples accumulate: t = 0, then t + 5e-7 while t <= span; from
/// where the decay is exactly 0, one run.
void exactPass(const SettlingPassSetup& setup, double span) {
    const AccumulatedSteps steps(kSampleStep, span);
    const auto timesFrom = [&](std::size_t offset) {
        return [&steps, offset](std::size_t first, std::size_t n, double* times) {
            for (std::size_t i = 0; i < n; ++i)
                times[i] = steps.at(offset + first + i);
        };
    };
    // The exponent only falls as t grows: from the first sample whose decay is 0, every later
    // one's is 0 too.
    std::size_t low = 0, high = steps.count();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (setup.curves.exponent(steps.at(middle)) < kExpIsZeroBelow)
            high = middle;
        else
            low = middle + 1;
    }
    DrawSettlingPass(setup, IndexedSettlingTimes{low, timesFrom(0)});
    if (low == steps.count() || DrawFlatSettlingTail(setup, steps.at(low), kSampleStep, span))
        return;
    // No finite value to run: sampled one by one.
    DrawSettlingPass(setup, IndexedSettlingTimes{steps.count() - low, timesFrom(low)});
}

/// One pass bounded by the pane's resolution; see the file comment.
void thinnedPass(const SettlingPassSetup& setup, double span) {
    const PixelMapping& mapping = setup.mapping;
    const double unitsPerPixel = std::fabs(mapping.user().height) / mapping.rows();
    const double moving = std::min(span, setup.curves.flatAfter(kFlatPixels * unitsPerPixel));

    // Where the curves still move, every 5e-7 s step, or an even spread of the bound's worth.
    const double movingSamples = std::floor(moving / kSampleStep) + 1;
    const bool everyStep = movingSamples <= kSamplesPerPassBound;
    const double movingCount = everyStep ? movingSamples : kSamplesPerPassBound;

    // Where they lie flat on the axis, a few samples spread over each pixel column.
    std::vector<double> flat;
    const int lastColumn = int(std::floor(mapping.column(span)));
    for (int c = std::max(0, int(std::floor(mapping.column(moving)))); c <= lastColumn; ++c) {
        const double from = std::max(moving, mapping.xAtColumn(c));
        const double to = std::min(span, mapping.xAtColumn(c + 1));
        for (int i = 0; i < kFlatSamplesPerColumn; ++i) {
            const double t = from + (to - from) * (i + 0.5) / kFlatSamplesPerColumn;
            if (t > moving && t <= span)
                flat.push_back(t);
        }
    }

    const auto moved = std::size_t(movingCount);
    const auto fillTimes = [&](std::size_t first, std::size_t n, double* times) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t index = first + i;
            const double k = double(index);
            if (index >= moved)
                times[i] = flat[index - moved];
            else
                times[i] = everyStep ? k * kSampleStep : moving * (k / kSamplesPerPassBound);
        }
    };
    DrawSettlingPass(setup, IndexedSettlingTimes{moved + flat.size(), fillTimes});
}

void drawCurves(DrawSurface& surface, const LoopDesign& design, const PixelMapping& mapping,
                bool exact, bool vectorMath) {
    const SettlingCurves curves(design);
    const double span = design.TimeSpan;
    for (SettlingPass pass : {SettlingPass::Envelopes, SettlingPass::Response}) {
        // The curves are drawn with a 1-pixel pen.
        const SettlingPassSetup setup{surface, curves,     pass,
                                      mapping, vectorMath, surface.keepsOnlyPixels()};
        if (exact)
            exactPass(setup, span);
        else
            thinnedPass(setup, span);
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
    // A time scale below about 2e-305 ms spans less than the smallest normal double of seconds,
    // or rounds to none at all, leaving no time axis to draw on: such a span is drawn as the
    // smallest normal one, whose picture it has anyway.
    design.TimeSpan = std::max(design.TimeScale * 0.001, std::numeric_limits<double>::min());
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
        drawCurves(surface, design, mapping, exact, limits.vectorMath);
    if (hideBusySquare)
        hideBusySquare();
    if (filterOrder == kThirdOrderFilter)
        drawCurves(surface, design, mapping, exact, limits.vectorMath);
}

} // namespace marrowick
