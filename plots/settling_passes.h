// One pass of the settling plot's samples, the envelopes or the response. The values are worked
// out a block of times at a time on all cores; a surface that keeps more than pixels gets them
// block by block in order, so it sees the points a sequential loop would give.
#pragma once

#include "plots/draw_surface.h"
#include "plots/settling_curves.h"

#include <cstddef>
#include <functional>

namespace marrowick {

enum class SettlingPass { Envelopes, Response };

/// The times a block can take.
inline constexpr std::size_t kSettlingBlock = 2048;

/// Times that are a function of their index and never fall as it grows: `count` of them,
/// `fill(first, n, times)` writing the n from index `first` on. Called for any blocks at once.
struct IndexedSettlingTimes {
    std::size_t count;
    std::function<void(std::size_t first, std::size_t n, double* times)> fill;
};

struct SettlingPassSetup {
    DrawSurface& surface;
    const SettlingCurves& curves;
    SettlingPass pass;
    /// The surface's pane, for the check that a vector value lands on the scalar one's row.
    const PixelMapping& mapping;
    /// Exponentials, sines and cosines through the vector math; else std::exp, sin and cos.
    bool vectorMath;
    /// The surface keeps only pixels and the pen is 1 pixel wide: points off the pane and points
    /// on a pixel the pass set just before are left out.
    bool onlyNewPixels;
};

/// Draws the pass's samples at `times`. The surface's `points` may be called on another thread
/// than the caller's, one call at a time. Where the surface keeps only pixels, the pass gives it
/// each pixel its samples set, once, in no particular order; where a stretch of samples is
/// proven to lie on one pixel, only its first is worked out.
void DrawSettlingPass(const SettlingPassSetup& setup, const IndexedSettlingTimes& times);

/// From `from` on, where the decay is exactly 0, the pass's value no longer depends on t: a
/// finite one is drawn as one run, the steps accumulated to `through`. False, drawing nothing,
/// when it has no finite value and the samples must be drawn one by one.
bool DrawFlatSettlingTail(const SettlingPassSetup& setup, double from, double step, double through);

} // namespace marrowick
