// Each value from the vector math is kept only where it lands on the pixel row the scalar
// functions' value lands on; where that cannot be told, the scalar value is drawn. A surface that
// keeps more than pixels gets every point through a pipeline, the blocks in order. One that keeps
// only pixels gets each pixel once, from blocks worked out on any core; a stretch of samples
// whose ends are proven to bound every sample between onto one pixel is drawn as its first.
#include "plots/settling_passes.h"

#include "plots/vector_math.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/concurrent_queue.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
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

/// True when every value from `low` to `high` maps to one pixel row, or all of them lie off the
/// pane: the mapping only moves one way. False for NaN.
bool oneRow(const PixelMapping& mapping, double rows, double low, double high) {
    const double a = mapping.row(low);
    const double b = mapping.row(high);
    if (a >= 0 && b >= 0 && a < rows && b < rows)
        return long(a) == long(b);
    return (a < 0 && b < 0) || (a >= rows && b >= rows);
}

/// True when every value within `slack` of `y` maps to the pixel row `y` maps to, or all of them
/// lie off the pane: the scalar value's row lies between the rows of y - slack and y + slack.
bool keepsItsRow(const PixelMapping& mapping, double rows, double y, double slack) {
    return oneRow(mapping, rows, y - slack, y + slack);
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

void evaluate(const SettlingPassSetup& setup, Block& block) {
    block.pointCount = 0;
    if (setup.vectorMath) {
        vectorValues(setup, block);
    } else {
        for (std::size_t i = 0; i < block.count; ++i)
            emitScalar(setup, block, block.times[i]);
    }
}

Colour colourOf(SettlingPass pass) {
    return pass == SettlingPass::Envelopes ? kGridGrey : kCurveBlue;
}

} // namespace

namespace {

/// The pipeline for a surface that keeps every point: the blocks' indices handed out in order,
/// their times and values on any core, their points to the surface in order.
void drawInOrder(const SettlingPassSetup& setup, const IndexedSettlingTimes& times) {
    const Colour colour = colourOf(setup.pass);
    // Blocks in flight, made as the pipeline first needs them and used again after.
    std::vector<std::unique_ptr<Block>> blocks;
    tbb::concurrent_queue<Block*> free;
    std::size_t first = 0;
    const std::size_t tokens = 2 * std::size_t(tbb::info::default_concurrency());
    tbb::parallel_pipeline(
        tokens,
        tbb::make_filter<void, Block*>(
            tbb::filter_mode::serial_in_order,
            [&](tbb::flow_control& control) -> Block* {
                if (first >= times.count) {
                    control.stop();
                    return nullptr;
                }
                Block* block = nullptr;
                if (!free.try_pop(block))
                    block = blocks.emplace_back(std::make_unique_for_overwrite<Block>()).get();
                block->first = first;
                block->count = std::min(kSettlingBlock, times.count - first);
                first += block->count;
                return block;
            }) &
            tbb::make_filter<Block*, Block*>(tbb::filter_mode::parallel,
                                             [&](Block* block) {
                                                 times.fill(block->first, block->count,
                                                            block->times.data());
                                                 evaluate(setup, *block);
                                                 return block;
                                             }) &
            tbb::make_filter<Block*, void>(tbb::filter_mode::serial_in_order, [&](Block* block) {
                setup.surface.points(block->points.data(), block->pointCount, colour);
                free.push(block);
            }));
}

/// The pixels one thread's samples set, each with the first point that set it.
class PixelSet {
public:
    explicit PixelSet(const PixelMapping& mapping)
        : m_mapping(mapping)
        , m_columns(mapping.columns())
        , m_rows(mapping.rows())
        , m_bits((std::size_t(mapping.columns()) * std::size_t(mapping.rows()) + 63) / 64) {}

    void add(const UserPoint* points, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const double column = m_mapping.column(points[i].x);
            const double row = m_mapping.row(points[i].y);
            if (!(column >= 0 && column < m_columns && row >= 0 && row < m_rows))
                continue;
            const std::size_t pixel =
                std::size_t(row) * std::size_t(m_columns) + std::size_t(column);
            const std::uint64_t bit = std::uint64_t(1) << (pixel % 64);
            if ((m_bits[pixel / 64] & bit) != 0)
                continue;
            m_bits[pixel / 64] |= bit;
            m_points.push_back(points[i]);
        }
    }
    const std::vector<UserPoint>& points() const { return m_points; }

private:
    PixelMapping m_mapping;
    double m_columns, m_rows;
    std::vector<std::uint64_t> m_bits;
    std::vector<UserPoint> m_points;
};

/// Below this many samples a stretch is worked out whole rather than split again.
constexpr std::size_t kWholeStretch = 64;

/// One sample through the scalar functions, with what bounds the values around it need.
struct ScalarSample {
    double t, exponent, decay, phase, value;
};

/// Works a thread's stretches of samples into its pixels.
class StretchWorker {
public:
    StretchWorker(const SettlingPassSetup& setup, const IndexedSettlingTimes& times)
        : m_setup(setup)
        , m_times(times)
        , m_envelopes(setup.pass == SettlingPass::Envelopes)
        , m_scale(m_envelopes ? setup.curves.envelopeScale() : setup.curves.responseScale())
        , m_drift(m_envelopes ? 0.0 : setup.curves.responseDrift())
        , m_block(std::make_unique_for_overwrite<Block>())
        , m_pixels(setup.mapping) {}

    /// The samples from `first` to before `last`, at most kSettlingBlock of them.
    void cover(std::size_t first, std::size_t last) {
        if (!(std::isfinite(m_scale) && std::isfinite(m_drift))) {
            whole(first, last);
            return;
        }
        split(first, sampleAt(first), last, sampleAt(last - 1));
    }
    const PixelSet& pixels() const { return m_pixels; }

private:
    ScalarSample sampleAt(std::size_t index) const {
        ScalarSample s{};
        m_times.fill(index, 1, &s.t);
        const SettlingCurves& curves = m_setup.curves;
        s.exponent = curves.exponent(s.t);
        s.decay = SettlingCurves::decayOf(s.exponent);
        s.phase = curves.phase(s.t);
        s.value = m_envelopes ? curves.upper(s.decay) : curves.responseAt(s.t, s.decay);
        return s;
    }

    /// `a` is the sample at `first`, `b` the one at `last` - 1.
    void split(std::size_t first, const ScalarSample& a, std::size_t last, const ScalarSample& b) {
        if (onOnePixel(a, b)) {
            // Every sample of the stretch sets the pixel its first one sets, or none.
            m_block->pointCount = 0;
            if (m_envelopes)
                emitEnvelopes(*m_block, a.t, a.value, -a.value);
            else
                emit(*m_block, a.t, a.value);
            m_pixels.add(m_block->points.data(), m_block->pointCount);
            return;
        }
        if (last - first <= kWholeStretch) {
            whole(first, last);
            return;
        }
        const std::size_t middle = first + (last - first) / 2;
        const ScalarSample m = sampleAt(middle);
        split(first, a, middle, sampleAt(middle - 1));
        split(middle, m, last, b);
    }

    void whole(std::size_t first, std::size_t last) {
        Block& block = *m_block;
        block.first = first;
        block.count = last - first;
        m_times.fill(first, block.count, block.times.data());
        block.pointCount = 0;
        if (m_setup.vectorMath) {
            vectorValues(m_setup, block);
        } else {
            for (std::size_t i = 0; i < block.count; ++i)
                emitScalar(m_setup, block, block.times[i]);
        }
        m_pixels.add(block.points.data(), block.pointCount);
    }

    /// True when every sample from `a` to `b` sets one pixel, or none. The times between lie
    /// between theirs (they never fall), so in their pixel column. The exact curve between is
    /// bounded by its ends' values: the envelopes only move one way; the response moves at most
    /// `drift` * (the largest decay) a second, so it lies within half the drift over the stretch
    /// of the ends' mean. Each scalar value lies within `error` of the exact curve: the functions
    /// and the formula within kVectorSlack of the scale, the rounded exponent and phase moving
    /// the value by their size times a few ulp. Mapping only moves one way, so all of them lie
    /// on the row of both bounds.
    bool onOnePixel(const ScalarSample& a, const ScalarSample& b) const {
        const PixelMapping& mapping = m_setup.mapping;
        const double ca = mapping.column(a.t), cb = mapping.column(b.t);
        const double columns = mapping.columns();
        const bool sameColumn =
            ca >= 0 && cb >= 0 && ca < columns && cb < columns && long(ca) == long(cb);
        const bool offPane = (ca < 0 && cb < 0) || (ca >= columns && cb >= columns);
        if (offPane)
            return true;
        // Beyond the range the decay is subnormal or taken as 0 without a call.
        if (!sameColumn || !(std::fabs(a.exponent) <= kVectorExpRange) ||
            !(std::fabs(b.exponent) <= kVectorExpRange) || !std::isfinite(a.value) ||
            !std::isfinite(b.value))
            return false;
        const double largestDecay = std::max(a.decay, b.decay) * (1 + kVectorSlack);
        const double rounded =
            std::max(std::fabs(a.exponent), std::fabs(b.exponent)) +
            (m_envelopes ? 0.0 : std::max(std::fabs(a.phase), std::fabs(b.phase)));
        const double error = 2 * m_scale * largestDecay * (kVectorSlack + rounded * 0x1p-50);
        double low = std::min(a.value, b.value);
        double high = std::max(a.value, b.value);
        if (!m_envelopes) {
            const double reach = m_drift * largestDecay * (b.t - a.t);
            low = std::min(low, (a.value + b.value - reach) / 2);
            high = std::max(high, (a.value + b.value + reach) / 2);
        }
        // The bounds' own roundings, well within a further ulp of their size.
        const double margin = 2 * error + (std::fabs(low) + std::fabs(high)) * 0x1p-50;
        low -= margin;
        high += margin;
        const double rows = mapping.rows();
        return oneRow(mapping, rows, low, high) &&
               (!m_envelopes || oneRow(mapping, rows, -high, -low));
    }

    const SettlingPassSetup& m_setup;
    const IndexedSettlingTimes& m_times;
    bool m_envelopes;
    double m_scale;
    double m_drift;
    std::unique_ptr<Block> m_block;
    PixelSet m_pixels;
};

/// The blocks on any core, each thread keeping its own pixels; the pixels then drawn once each
/// (one set's pixels and another's may meet, and are set again in the one colour).
void drawPixels(const SettlingPassSetup& setup, const IndexedSettlingTimes& times) {
    tbb::enumerable_thread_specific<StretchWorker> workers(
        [&] { return StretchWorker(setup, times); });
    const std::size_t blocks = (times.count + kSettlingBlock - 1) / kSettlingBlock;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks, 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          StretchWorker& worker = workers.local();
                          for (std::size_t b = range.begin(); b < range.end(); ++b)
                              worker.cover(b * kSettlingBlock,
                                           std::min(times.count, (b + 1) * kSettlingBlock));
                      });
    const Colour colour = colourOf(setup.pass);
    for (const StretchWorker& worker : workers)
        setup.surface.points(worker.pixels().points().data(), worker.pixels().points().size(),
                             colour);
}

} // namespace

void DrawSettlingPass(const SettlingPassSetup& setup, const IndexedSettlingTimes& times) {
    if (times.count == 0)
        return;
    if (setup.onlyNewPixels)
        drawPixels(setup, times);
    else
        drawInOrder(setup, times);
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
