// One pass of the settling plot's samples, the envelopes or the response, drawn in the order of
// its times. The values are worked out a block of times at a time on all cores and handed to the
// surface block by block in order, so the surface sees the points a sequential loop would give.
#pragma once

#include "plots/draw_surface.h"
#include "plots/settling_curves.h"

#include <cstddef>
#include <functional>

namespace marrowick {

enum class SettlingPass { Envelopes, Response };

/// The times a block can take.
inline constexpr std::size_t kSettlingBlock = 2048;

/// Fills `times` with the pass's next times, at most kSettlingBlock, and returns how many; 0
/// ends the pass. Called for one block after another, never two at once.
using SettlingTimes = std::function<std::size_t(double* times)>;

/// Times that are a function of their index: `count` of them, `fill(first, n, times)` writing
/// the n from index `first` on. Called for any blocks at once.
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

/// Draws the pass's samples at the times `next` gives. The surface's `points` may be called on
/// another thread than the caller's, one call at a time.
void DrawSettlingPass(const SettlingPassSetup& setup, const SettlingTimes& next);
void DrawSettlingPass(const SettlingPassSetup& setup, const IndexedSettlingTimes& times);

/// From `from` on, where the decay is exactly 0, the pass's value no longer depends on t: a
/// finite one is drawn as one run, the steps accumulated to `through`. False, drawing nothing,
/// when it has no finite value and the samples must be drawn one by one.
bool DrawFlatSettlingTail(const SettlingPassSetup& setup, double from, double step, double through);

} // namespace marrowick
