/*
 * Turns finished noise results into chart data and CSV text, computing no noise itself. The phase
 * noise chart and the CSV both walk the analysis's contributions in their stored order and put the
 * total last, but the chart drops samples that are not finite while the CSV keeps a row for every
 * offset. The jitter chart plots a bandwidth sweep and takes its axis limits from the sweep's
 * points, or from the design's own bandwidth when there are none.
 */
#include "charts/noise_charts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marrowick::charts {

using namespace analysis;

namespace {

CurveSource curveSourceOf(NoiseSource source) {
    switch (source) {
    case NoiseSource::Reference:
        return CurveSource::Reference;
    case NoiseSource::Chip:
        return CurveSource::Chip;
    case NoiseSource::Vco:
        return CurveSource::Vco;
    case NoiseSource::R2:
        return CurveSource::R2;
    case NoiseSource::R3:
        return CurveSource::R3;
    case NoiseSource::R4:
        break;
    }
    // R4 leaves the switch to reach this return, so the function has a result on every path.
    return CurveSource::R4;
}

/// The curve's finite samples: a source with no noise somewhere is left out there.
ChartCurve levelCurve(std::string name, CurveSource source, const std::vector<double>& offsets,
                      const std::vector<double>& levels) {
    // `levels` must have an entry for each offset. The two are pushed together, so x and y stay
    // the same length however many samples are skipped.
    ChartCurve curve{std::move(name), source, 0, {}, {}};
    for (std::size_t i = 0; i < offsets.size(); ++i)
        if (std::isfinite(levels[i])) {
            curve.x.push_back(offsets[i]);
            curve.y.push_back(levels[i]);
        }
    return curve;
}

} // namespace

ChartData PhaseNoiseChart(const NoiseAnalysis& noise, const NoiseInputs& inputs) {
    ChartData chart;
    chart.kind = ChartKind::PhaseNoise;
    chart.id = ChartId(chart.kind);
    chart.title = "Output phase noise";
    chart.xTitle = "Offset (Hz)";
    chart.xColumn = "offset_hz";
    chart.yTitle[0] = "Phase noise (dBc/Hz)";
    chart.yColumn[0] = "dbc_hz";
    chart.logX = true;
    chart.xMin = kSpectrumLowHz;
    chart.xMax = kSpectrumHighHz;
    double highest = -std::numeric_limits<double>::infinity();
    double lowest = std::numeric_limits<double>::infinity();
    for (const double level : noise.totalDbcHz)
        if (std::isfinite(level)) {
            highest = std::max(highest, level);
            lowest = std::min(lowest, level);
        }
    // `highest` is still minus infinity when the total has no finite level, and the vertical
    // limits are then left unset.
    if (std::isfinite(highest)) {
        // Ten-decibel lines from above the total's peak to below its floor: the contributions
        // beneath the total show as far as they matter.
        chart.yMax[0] = std::ceil((highest + 5) / 10) * 10;
        // A peak of -62 gives a top of -50, and a floor of -158 gives a bottom of -180. For a flat
        // total the first term wins and keeps at least 60 dB in view: with a floor of -80 the
        // bottom is -110, not -100. The top must be set first, as it is read here.
        chart.yMin[0] = std::min(*chart.yMax[0] - 60, std::floor((lowest - 15) / 10) * 10);
    }
    for (const NoiseContribution& part : noise.contributions)
        chart.curves.push_back(levelCurve(std::string(NoiseSourceTitle(part.source)),
                                          curveSourceOf(part.source), noise.offsetsHz, part.dbcHz));
    chart.curves.push_back(
        levelCurve("Total", CurveSource::Total, noise.offsetsHz, noise.totalDbcHz));
    chart.verticals.push_back({"integration band, from", CurveSource::Total, inputs.bandLowHz});
    chart.verticals.push_back({"integration band, to", CurveSource::Total, inputs.bandHighHz});
    return chart;
}

ChartData JitterSweepChart(const BandwidthSweep& sweep, double designBandwidth3dBHz) {
    ChartData chart;
    chart.kind = ChartKind::JitterSweep;
    chart.id = ChartId(chart.kind);
    chart.title = "Integrated jitter against loop bandwidth";
    chart.xTitle = "-3 dB bandwidth (Hz)";
    chart.xColumn = "bandwidth_3db_hz";
    chart.yTitle[0] = "RMS jitter (fs)";
    chart.yColumn[0] = "rms_jitter_fs";
    chart.logX = true;
    ChartCurve curve{"rms jitter", CurveSource::Total, 0, {}, {}};
    for (const BandwidthPoint& point : sweep.points) {
        curve.x.push_back(point.bandwidth3dBHz);
        curve.y.push_back(point.integrated.rmsJitterFs);
    }
    // An empty sweep has no ends to take and no largest jitter to dereference, so the axis is
    // centred on the design: 32 kHz gives 8 to 128 kHz.
    if (curve.x.empty()) {
        chart.xMin = designBandwidth3dBHz / 4;
        chart.xMax = designBandwidth3dBHz * 4;
    } else {
        // A twentieth of a decade either side, so that a mark at an end of the sweep shows.
        chart.xMin = curve.x.front() / 1.12;
        // Taking the last point as the upper end, and the first as the lower, relies on the sweep
        // being in rising order of bandwidth.
        chart.xMax = curve.x.back() * 1.12;
        chart.yMin[0] = 0;
        chart.yMax[0] = *std::max_element(curve.y.begin(), curve.y.end()) * 1.1;
    }
    // The curve is moved away only after the limits have been read from it.
    chart.curves.push_back(std::move(curve));
    chart.verticals.push_back({"this design", CurveSource::Exact, designBandwidth3dBHz});
    // The optimum is an index into the sweep's points, not a bandwidth.
    if (sweep.optimum)
        chart.verticals.push_back(
            {"least jitter", CurveSource::Fitted, sweep.points[*sweep.optimum].bandwidth3dBHz});
    return chart;
}

std::string PhaseNoiseCsv(const NoiseAnalysis& noise) {
    std::string csv = "offset_hz";
    for (const NoiseContribution& part : noise.contributions)
        csv += ',' + std::string(NoiseSourceKey(part.source));
    csv += ",total\n";
    for (std::size_t i = 0; i < noise.offsetsHz.size(); ++i) {
        csv += CsvNumber(noise.offsetsHz[i]);
        // Same order as the heading's loop, which keeps each value under its own key.
        for (const NoiseContribution& part : noise.contributions)
            csv += ',' + CsvNumber(part.dbcHz[i]);
        csv += ',' + CsvNumber(noise.totalDbcHz[i]) + '\n';
    }
    return csv;
}

} // namespace marrowick::charts
