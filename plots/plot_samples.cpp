// The frequency plots' samples come from the same functions their panes draw from; the settling
// plot's come from drawing it onto a surface that keeps its points, since its sampling depends on
// the pane's resolution.
#include "plots/plot_samples.h"

#include "plots/closed_loop_plot.h"
#include "plots/draw_surface.h"
#include "plots/frequency_axis.h"
#include "plots/open_loop_plot.h"
#include "plots/pane_size.h"
#include "plots/settling_plot.h"

#include <cmath>
#include <limits>

namespace marrowick {

namespace {

constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
/// The settling pane's y unit: its +-100 stand for +-5 kHz.
constexpr double kHertzPerSettlingUnit = 50;

SampleTable closedLoopSamples(LoopDesign& design, std::string_view filterOrder) {
    SampleTable table{{"frequency_hz", "gain_db"}, {}};
    const std::vector<SweepSample>& sweep = FrequencySweep();
    const std::vector<double> gains = ClosedLoopGains(design, filterOrder);
    for (std::size_t i = 0; i < gains.size(); ++i) {
        design.LastGainSample = gains[i];
        if (ClosedLoopSampleColours(gains[i]).count > 0)
            table.cells.insert(table.cells.end(), {sweep[i].frequency, gains[i]});
    }
    return table;
}

SampleTable openLoopSamples(const LoopDesign& design, std::string_view filterOrder) {
    SampleTable table{{"frequency_hz", "gain_db", "phase_deg"}, {}};
    const std::vector<SweepSample>& sweep = FrequencySweep();
    const std::vector<OpenLoopSample> samples = OpenLoopSamples(design, filterOrder);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const bool gainShown = OpenLoopGainSampleColours(samples[i].gain).count > 0;
        const bool phaseShown = std::isfinite(samples[i].shiftedPhase);
        if (gainShown || phaseShown)
            table.cells.insert(table.cells.end(),
                               {sweep[i].frequency, gainShown ? samples[i].gain : kEmpty,
                                phaseShown ? samples[i].shiftedPhase - 90 : kEmpty});
    }
    return table;
}

/// Keeps the curves' points of a settling plot: the envelopes in grid grey, the response in
/// blue. Grid lines and ticks are lines, so they are not kept.
class CurvePoints : public DrawSurface {
public:
    std::vector<UserPoint> envelopes;
    std::vector<UserPoint> response;

    void setUserCoordinates(const UserCoordinates&) override {}
    void clear() override {}
    void setPenWidth(int) override {}
    void line(double, double, double, double, Colour) override {}
    void line(double, double, double, double) override {}
    void point(double x, double y, Colour colour) override {
        (colour == kCurveBlue ? response : envelopes).push_back({x, y});
    }
    void points(const UserPoint* batch, std::size_t count, Colour colour) override {
        std::vector<UserPoint>& kept = colour == kCurveBlue ? response : envelopes;
        kept.insert(kept.end(), batch, batch + count);
    }
    int pixelColumns() const override { return columns; }
    int pixelRows() const override { return rows; }

    int columns = kPaneColumns;
    int rows = kPaneRows;
};

SampleTable settlingSamples(LoopDesign& design, std::string_view filterOrder) {
    SampleTable table{{"time_s", "frequency_error_hz", "upper_envelope_hz", "lower_envelope_hz"},
                      {}};
    CurvePoints curves;
    // The samples to the bit, as std::exp, std::sin and std::cos give them.
    DrawSettling(curves, design, filterOrder, {}, {.vectorMath = false});
    // The envelope pass gives the upper point of each time, then the lower one unless both are
    // the same; the response pass gives one point for each of the same times.
    std::size_t e = 0;
    for (const UserPoint& response : curves.response) {
        double upper = kEmpty;
        double lower = kEmpty;
        if (e < curves.envelopes.size()) {
            upper = curves.envelopes[e].y;
            lower = upper;
            ++e;
            if (e < curves.envelopes.size() && curves.envelopes[e].x == response.x &&
                !(curves.envelopes[e].y == upper))
                lower = curves.envelopes[e++].y;
        }
        table.cells.insert(table.cells.end(),
                           {response.x, response.y * kHertzPerSettlingUnit,
                            upper * kHertzPerSettlingUnit, lower * kHertzPerSettlingUnit});
    }
    return table;
}

} // namespace

SampleTable PlottedSamples(PlotKind kind, LoopDesign& design, std::string_view filterOrder) {
    switch (kind) {
    case PlotKind::ClosedLoopPlot:
        return closedLoopSamples(design, filterOrder);
    case PlotKind::OpenLoopPlot:
        return openLoopSamples(design, filterOrder);
    case PlotKind::SettlingPlot:
        break;
    }
    return settlingSamples(design, filterOrder);
}

} // namespace marrowick
