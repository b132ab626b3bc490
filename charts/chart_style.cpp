// The one table of the charts' curve styles. Its palette is the Analysis window's, which the
// engineers know from the screen; it reads on paper as well (every colour but the exact parts'
// wide light blue is darker than mid-grey).
#include "charts/chart_style.h"

#include <array>

namespace marrowick::charts {

namespace {

/// The width of a curve drawn beneath another so that it shows around it where the two agree.
constexpr double kBeneathWidth = 4.5;

struct SourceStyle {
    CurveSource source;
    LineStyle left;  ///< on value axis 0
    LineStyle right; ///< on value axis 1 (the phase, the control voltage): dash-dotted
};

constexpr Rgb kExact{0x6f, 0x9f, 0xe6};
constexpr Rgb kFitted{0xd0, 0x40, 0x10};
constexpr Rgb kFormula{0x70, 0x70, 0x70};
// The noise's sources: hues far apart, the total near black. The filter's own resistors are
// dashed, apart from the sources outside it.
constexpr Rgb kReference{0x1f, 0x77, 0xb4};
constexpr Rgb kChip{0x2c, 0xa0, 0x2c};
constexpr Rgb kVco{0xe0, 0x70, 0x00};
constexpr Rgb kR2{0x94, 0x67, 0xbd};
constexpr Rgb kR3{0xc0, 0x3c, 0x8c};
constexpr Rgb kR4{0x8c, 0x56, 0x4b}; // brown: the cyan it was lay near the reference's blue
constexpr Rgb kTotal{0x20, 0x20, 0x20};
// The lock simulation's, its chart's main curves: a deep indigo, apart from the fitted network's
// orange and the formula's grey beside it.
constexpr Rgb kSimulated{0x3a, 0x2c, 0xa8};
// Its control voltage a teal, dash-dotted, and the counted frequency a crimson, dashed: on one
// chart beside the instantaneous error each reads as its own.
constexpr Rgb kSimulatedVoltage{0x00, 0x80, 0x80};
constexpr Rgb kCounted{0xb0, 0x10, 0x40};

// The exact parts' curve is the widest, so that it shows around the fitted one where the two
// agree; the formula's is dashed on either axis; the noise's total is the boldest of its curves.
constexpr std::array kTable{
    SourceStyle{CurveSource::Exact,
                {kExact, Dash::Solid, kBeneathWidth},
                {kExact, Dash::DashDot, kBeneathWidth}},
    SourceStyle{CurveSource::Fitted, {kFitted, Dash::Solid, 2}, {kFitted, Dash::DashDot, 2}},
    SourceStyle{CurveSource::Formula, {kFormula, Dash::Dashed, 2}, {kFormula, Dash::Dashed, 2}},
    SourceStyle{
        CurveSource::Reference, {kReference, Dash::Solid, 2}, {kReference, Dash::DashDot, 2}},
    SourceStyle{CurveSource::Chip, {kChip, Dash::Solid, 2}, {kChip, Dash::DashDot, 2}},
    SourceStyle{CurveSource::Vco, {kVco, Dash::Solid, 2}, {kVco, Dash::DashDot, 2}},
    SourceStyle{CurveSource::R2, {kR2, Dash::Dashed, 2}, {kR2, Dash::DashDot, 2}},
    SourceStyle{CurveSource::R3, {kR3, Dash::Dashed, 2}, {kR3, Dash::DashDot, 2}},
    SourceStyle{CurveSource::R4, {kR4, Dash::Dashed, 2}, {kR4, Dash::DashDot, 2}},
    SourceStyle{CurveSource::Total, {kTotal, Dash::Solid, 3}, {kTotal, Dash::DashDot, 3}},
    SourceStyle{CurveSource::Simulated,
                {kSimulated, Dash::Solid, 2},
                {kSimulatedVoltage, Dash::DashDot, 2}},
    SourceStyle{CurveSource::Counted, {kCounted, Dash::Dashed, 2}, {kCounted, Dash::DashDot, 2}},
};

const SourceStyle& entryOf(CurveSource source) {
    for (const SourceStyle& entry : kTable)
        if (entry.source == source)
            return entry;
    return kTable.front();
}

} // namespace

LineStyle CurveStyle(CurveSource source, int axis, ChartKind kind) {
    const SourceStyle& entry = entryOf(source);
    LineStyle style = axis == 1 ? entry.right : entry.left;
    // On the simulation's chart the fitted network's linear model lies beneath the simulated
    // curve, as the exact parts' lies beneath the fitted ones on the loop charts.
    if (source == CurveSource::Fitted && kind == ChartKind::LockSimulation)
        style.width = kBeneathWidth;
    return style;
}

LineStyle CurveStyle(const ChartCurve& curve, ChartKind kind) {
    return CurveStyle(curve.source, curve.axis, kind);
}

LineStyle MarkStyle(CurveSource source) {
    return {entryOf(source).left.colour, Dash::Dotted, 1.5};
}

GridStyle ChartGrid() {
    return {{0xdd, 0xdd, 0xdd}, {0xf0, 0xf0, 0xf0}};
}

} // namespace marrowick::charts
