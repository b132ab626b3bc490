// A pass runs as a pipeline: its times a block at a time in order, the blocks' values on all
// cores, and the blocks' points to the surface in order again. Each value from the vector math
// is kept only where it lands on the pixel row the scalar functions' value lands on; where that
// cannot be told, the scalar value is drawn.
#include "plots/settling_passes.h"

#include "plots/vector_math.h"

#include <algorithm>
#include <array>
#include <memory>
#include <oneapi/tbb/concurrent_queue.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <vector>

namespace marrowick {

namespace {

/// Exponents the vector exp takes; beyond them (subnormal and overflowing results) only std::exp.
constexpr double kVectorExpRange = 700;

struct Block {
    std::array<double, kSettlingBlock> times;
    std::size_t first = 0; ///< the index of the first time, where the times are indexed
    std::size_t count = 0;
    std::array<UserPoint, 2 * kSettlingBlock> points;
    std::size_t pointCount = 0;
    // The vector math's arguments and results.
    std::array<double, kSettlingBlock> exponents, decays, phases, sines, cosines, values, slacks;
};

void emit(Block& block, double t, double y) {
    // A value without a finite result (a damping factor of 1 or more left by a failed
    // Calculate, an overflowing exponential) is not drawn.
    if (std::isfinite(y))
        block.points[block.pointCount++] = {t, y};
}

void emitEnvelopes(Block& block, double t, double upper, double lower) {
    emit(block, t, upper);
    // Where the decay has reached 0 both envelopes are 0: the lower point would cover the upper
    // one in the same colour.
    if (lower != upper)
        emit(block, t, lower);
}

void emitScalar(const SettlingPassSetup& setup, Block& block, double t) {
    const SettlingCurves& curves = setup.curves;
    const double d = SettlingCurves::decayOf(curves.exponent(t));
    if (setup.pass == SettlingPass::Envelopes)
        emitEnvelopes(block, t, curves.upper(d), curves.lower(d));
    else
        emit(block, t, curves.responseAt(t, d));
}

/// True when every value within `slack` of `y` maps to the pixel row `y` maps to, or all of them
/// lie off the pane: the mapping only moves one way, so the scalar value's row lies between the
/// rows of y - slack and y + slack. False for NaN.
bool keepsItsRow(const PixelMapping& mapping, double rows, double y, double slack) {
    const double a = mapping.row(y - slack);
    const double b = mapping.row(y + slack);
    if (a >= 0 && b >= 0 && a < rows && b < rows)
        return long(a) == long(b);
    return (a < 0 && b < 0) || (a >= rows && b >= rows);
}

void vectorValues(const SettlingPassSetup& setup, Block& block) {
    const SettlingCurves curves = setup.curves;
    const PixelMapping mapping = setup.mapping;
    const double rows = mapping.rows();
    const bool envelopes = setup.pass == SettlingPass::Envelopes;
    const std::size_t n = block.count;
    for (std::size_t i = 0; i < n; ++i)
        block.exponents[i] = curves.exponent(block.times[i]);
    VectorExp(block.exponents.data(), block.decays.data(), n);
    if (envelopes) {
        for (std::size_t i = 0; i < n; ++i) {
            block.values[i] = curves.upper(block.decays[i]);
            block.slacks[i] = curves.envelopeSlack(block.decays[i]);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i)
            block.phases[i] = curves.phase(block.times[i]);
        VectorSinCos(block.phases.data(), block.sines.data(), block.cosines.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            block.values[i] = curves.response(block.decays[i], block.sines[i], block.cosines[i]);
            block.slacks[i] = curves.responseSlack(block.decays[i]);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double t = block.times[i];
        const double y = block.values[i];
        // Beyond the range exp's results are subnormal or overflow: the scalar value.
        const bool kept = std::fabs(block.exponents[i]) <= kVectorExpRange &&
                          keepsItsRow(mapping, rows, y, block.slacks[i]) &&
                          (!envelopes || keepsItsRow(mapping, rows, -y, block.slacks[i]));
        if (!kept)
            emitScalar(setup, block, t);
        else if (envelopes)
            emitEnvelopes(block, t, y, -y);
        else
            emit(block, t, y);
    }
}

/// Leaves out the block's points that set no new pixel: those off the pane, and those on a
/// pixel one of the two points kept before set (the envelopes' points alternate). A pass has one
/// colour, so the pixels the surface ends with are the same.
void keepNewPixels(const PixelMapping& mapping, Block& block) {
    const double columns = mapping.columns(), rows = mapping.rows();
    long last[2] = {-1, -1};
    std::size_t kept = 0;
    for (std::size_t i = 0; i < block.pointCount; ++i) {
        const UserPoint point = block.points[i];
        const double column = mapping.column(point.x), row = mapping.row(point.y);
        if (!(column >= 0 && column < columns && row >= 0 && row < rows))
            continue;
        const long pixel = long(row) * long(columns) + long(column);
        if (pixel == last[0] || pixel == last[1])
            continue;
        last[1] = last[0];
        last[0] = pixel;
        block.points[kept++] = point;
    }
    block.pointCount = kept;
}

void evaluate(const SettlingPassSetup& setup, Block& block) {
    block.pointCount = 0;
    if (setup.vectorMath) {
        vectorValues(setup, block);
    } else {
        for (std::size_t i = 0; i < block.count; ++i)
            emitScalar(setup, block, block.times[i]);
    }
    if (setup.onlyNewPixels)
        keepNewPixels(setup.mapping, block);
}

Colour colourOf(SettlingPass pass) {
    return pass == SettlingPass::Envelopes ? kGridGrey : kCurveBlue;
}

} // namespace

namespace {

/// The pipeline: `take` readies the next block in order (false: no more), `fill` completes its
/// times on any core, then the values, then the points to the surface in order.
template <typename Take, typename Fill>
void runPass(const SettlingPassSetup& setup, Take take, Fill fill) {
    const Colour colour = colourOf(setup.pass);
    // Blocks in flight, made as the pipeline first needs them and used again after.
    std::vector<std::unique_ptr<Block>> blocks;
    tbb::concurrent_queue<Block*> free;
    const std::size_t tokens = 2 * std::size_t(tbb::info::default_concurrency());
    tbb::parallel_pipeline(
        tokens,
        tbb::make_filter<void, Block*>(
            tbb::filter_mode::serial_in_order,
            [&](tbb::flow_control& control) -> Block* {
                Block* block = nullptr;
                if (!free.try_pop(block))
                    block = blocks.emplace_back(std::make_unique_for_overwrite<Block>()).get();
                if (!take(*block)) {
                    free.push(block);
                    control.stop();
                    return nullptr;
                }
                return block;
            }) &
            tbb::make_filter<Block*, Block*>(tbb::filter_mode::parallel,
                                             [&](Block* block) {
                                                 fill(*block);
                                                 evaluate(setup, *block);
                                                 return block;
                                             }) &
            tbb::make_filter<Block*, void>(tbb::filter_mode::serial_in_order, [&](Block* block) {
                setup.surface.points(block->points.data(), block->pointCount, colour);
                free.push(block);
            }));
}

} // namespace

void DrawSettlingPass(const SettlingPassSetup& setup, const SettlingTimes& next) {
    runPass(
        setup,
        [&](Block& block) {
            block.count = next(block.times.data());
            return block.count > 0;
        },
        [](Block&) {});
}

void DrawSettlingPass(const SettlingPassSetup& setup, const IndexedSettlingTimes& times) {
    std::size_t first = 0;
    runPass(
        setup,
        [&](Block& block) {
            block.first = first;
            block.count = std::min(kSettlingBlock, times.count - first);
            first += block.count;
            return block.count > 0;
        },
        [&](Block& block) { times.fill(block.first, block.count, block.times.data()); });
}

bool DrawFlatSettlingTail(const SettlingPassSetup& setup, double from, double step,
                          double through) {
    // At d = 0 both envelopes are +-0, one point, and the response is 0 (the formula's
    // shortcut); an unbounded factor makes them NaN, which is not drawn.
    const bool envelopes = setup.pass == SettlingPass::Envelopes;
    const double value = envelopes ? setup.curves.upper(0.0) : setup.curves.responseAt(from, 0.0);
    if (!std::isfinite(value) || (!envelopes && !setup.curves.jumpIsFinite()))
        return false;
    setup.surface.pointsAcross(from, step, through, value, colourOf(setup.pass));
    return true;
}

} // namespace marrowick
