// One design analysed as built, with any fitted parts: the default second- or third-order design,
// each part fitted as designed, at another scale, far off, negated, zero or any 64 bits, the
// series any of them, the detector sampled or not. The analysis and the three charts' samples
// return (libFuzzer's -timeout catches one that does not: a stiff loop's lock time once took
// minutes), and what they give holds together: finite figures where there are any, a lock time
// that is not negative, frequency charts that run forward, and CSV with one line per sample.
#include "analysis/design_analysis.h"
#include "charts/loop_charts.h"
#include "default_design.h"
#include "design/constants.h"
#include "fuzz_check.h"
#include "fuzzed_numbers.h"

#include <algorithm>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace marrowick;
using namespace marrowick::analysis;
using namespace marrowick::charts;

double fitted(FuzzedDataProvider& input, double value) {
    switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return value;
    case 1:
        return value * std::pow(10.0, input.ConsumeFloatingPointInRange(-6.0, 6.0));
    case 2:
        return value * std::pow(10.0, input.ConsumeFloatingPointInRange(-330.0, 330.0));
    case 3:
        return -value;
    case 4:
        return marrowick::fuzz::ConsumeBits(input);
    default:
        return 0;
    }
}

void checkFigures(const LoopFigures& figures) {
    if (const auto& f = figures.frequency) {
        FUZZ_CHECK(std::isfinite(f->crossoverHz) && f->crossoverHz > 0);
        FUZZ_CHECK(std::isfinite(f->phaseMarginDeg));
        FUZZ_CHECK(std::isfinite(f->bandwidth3dBHz) && f->bandwidth3dBHz > 0);
        FUZZ_CHECK(f->crossings >= 1);
    }
    FUZZ_CHECK(!figures.lockTimeS ||
               (*figures.lockTimeS >= 0 && std::isfinite(*figures.lockTimeS)));
    FUZZ_CHECK(!figures.lockTimeS || figures.settles);
    if (const auto& s = figures.sampled)
        FUZZ_CHECK(!s->stable || s->maxPoleMagnitude < 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    const bool thirdOrder = input.ConsumeBool();
    const bool sampled = input.ConsumeBool();
    const LoopDesign& design = fuzz::DefaultDesign(thirdOrder);

    AnalysisInputs inputs;
    if (const int series = input.ConsumeIntegralInRange(0, 6); series > 0)
        inputs.series = ESeries(series - 1);
    const FilterParts exact = thirdOrder ? ThirdOrderParts(design) : SecondOrderParts(design);
    for (const NamedPart& part : NamedParts(exact))
        if (input.ConsumeBool())
            inputs.fit[part.name] = fitted(input, part.value);

    const DesignAnalysis analysis = AnalyseDesign(design, thirdOrder, sampled, inputs);
    checkFigures(analysis.report.exact);
    checkFigures(analysis.report.fitted);
    checkFigures(analysis.report.start.figures);
    checkFigures(analysis.report.stop.figures);
    for (const DesignCheck& check : analysis.report.checks)
        FUZZ_CHECK(!check.code.empty() && !check.message.empty());

    const std::string_view order = thirdOrder ? kThirdOrderFilter : kSecondOrderFilter;
    for (const ChartKind kind : {ChartKind::OpenLoop, ChartKind::ClosedLoop, ChartKind::Lock}) {
        const ChartData chart = LoopChart(kind, design, order, analysis);
        FUZZ_CHECK(chart.xMin < chart.xMax);
        std::size_t samples = 0;
        for (const ChartCurve& curve : chart.curves) {
            FUZZ_CHECK(curve.x.size() == curve.y.size());
            FUZZ_CHECK(std::is_sorted(curve.x.begin(), curve.x.end()));
            samples += curve.x.size();
        }
        const std::string csv = ChartCsv(chart);
        const auto lines = std::size_t(std::count(csv.begin(), csv.end(), '\n'));
        FUZZ_CHECK(lines == 1 + samples + chart.verticals.size() + chart.horizontals.size());
    }
    return 0;
}
