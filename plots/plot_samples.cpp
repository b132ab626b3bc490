// The frequency plots' samples come from the same functions their panes draw from; the settling
// plot's come from drawing it onto a surface that keeps its points, since its sampling depends on
// the pane's resolution. Whether the pane shows a sample is told by mapping it onto the pane's
// pixels as its surface does.
#include "plots/plot_samples.h"

#include "plots/closed_loop_plot.h"
#include "plots/draw_surface.h"
#include "plots/frequency_axis.h"
#include "plots/frequency_grid.h"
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

/// Whether (x, y) maps to a pixel of the pane's picture, as a pane's surface sets it; false for
/// NaN.
bool insidePicture(const PixelMapping& pane, double x, double y) {
    const double column = pane.column(x);
    const double row = pane.row(y);
    return column >= 0 && column < pane.columns() && row >= 0 && row < pane.rows();
}

PixelMapping frequencyPane(FrequencyPane pane) {
    return {FrequencyPaneCoordinates(pane), kPaneColumns, kPaneRows};
}

SampleTable closedLoopSamples(LoopDesign& design, std::string_view filterOrder) {
    SampleTable table{{"frequency_hz", "gain_db"}, {}, {}};
    const PixelMapping pane = frequencyPane(FrequencyPane::ClosedLoop);
    const std::vector<SweepSample>& sweep = FrequencySweep();
    const std::vector<double> gains = ClosedLoopGains(design, filterOrder);
    for (std::size_t i = 0; i < gains.size(); ++i) {
        design.LastGainSample = gains[i];
        table.cells.insert(table.cells.end(), {sweep[i].frequency, gains[i]});
        table.inPane.push_back(ClosedLoopSampleColours(gains[i]).count > 0 &&
                               insidePicture(pane, sweep[i].x, gains[i]));
    }
    return table;
}

SampleTable openLoopSamples(const LoopDesign& design, std::string_view filterOrder) {
    SampleTable table{{"frequency_hz", "gain_db", "phase_deg"}, {}, {}};
    const PixelMapping pane = frequencyPane(FrequencyPane::OpenLoop);
    const std::vector<SweepSample>& sweep = FrequencySweep();
    const std::vector<OpenLoopSample> samples = OpenLoopSamples(design, filterOrder);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const SampleColours gainColours = OpenLoopGainSampleColours(samples[i].gain);
        // Blue and nothing over it: below -100 dB the light grey covers the blue.
        const bool gainShown = gainColours.count == 1 && gainColours.colours[0] == kCurveBlue &&
                               insidePicture(pane, sweep[i].x, samples[i].gain);
        const bool phaseShown = insidePicture(pane, sweep[i].x, samples[i].shiftedPhase);
        table.cells.insert(table.cells.end(),
                           {sweep[i].frequency, samples[i].gain, samples[i].shiftedPhase - 90});
        table.inPane.push_back(gainShown && phaseShown);
    }
    return table;
}

/// Keeps the curves' points of a settling plot: the envelopes in grid grey, the response in
/// blue. Grid lines and ticks are lines, so they are not kept.
class CurvePoints : public DrawSurface {
public:
    std::vector<UserPoint> envelopes;
    std::vector<UserPoint> response;
    UserCoordinates coordinates;

    void setUserCoordinates(const UserCoordinates& user) override { coordinates = user; }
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
    SampleTable table{
        {"time_s", "frequency_error_hz", "upper_envelope_hz", "lower_envelope_hz"}, {}, {}};
    CurvePoints curves;
    // The samples to the bit, as std::exp, std::sin and std::cos give them.
    DrawSettling(curves, design, filterOrder, {}, {.vectorMath = false});
    // The envelope pass gives the upper point of each time, then the lower one unless both are
    // the same; the response pass gives one point for each of the same times.
    const PixelMapping pane(curves.coordinates, curves.columns, curves.rows);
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
        table.inPane.push_back(insidePicture(pane, response.x, response.y) &&
                               insidePicture(pane, response.x, upper) &&
                               insidePicture(pane, response.x, lower));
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
