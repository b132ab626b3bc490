// One design worked through as the window would, then its parts analysed.
#include "tool/design_report.h"

#include "design/constants.h"

namespace marrowick::tool {

FilterParts RoundedParts(const FilterParts& parts, ESeries series) {
    FilterParts rounded = parts;
    for (double FilterParts::*part :
         {&FilterParts::c1, &FilterParts::c2, &FilterParts::r2, &FilterParts::r3, &FilterParts::c3})
        rounded.*part = NearestStandardValue(parts.*part, series);
    return rounded;
}

DesignReport CalculateDesign(const DesignInput& input) {
    DesignReport report;
    report.input = input;
    report.outcome = Calculate(input.request, report.design);
    return report;
}

DesignReport RunDesign(const DesignInput& input, std::optional<ESeries> series) {
    DesignReport report = CalculateDesign(input);
    const bool thirdOrder = input.request.filterOrder == kThirdOrderFilter;
    if (report.outcome.problem)
        return report;

    report.exact.parts =
        thirdOrder ? ThirdOrderParts(report.design) : SecondOrderParts(report.design);
    const LoopGains gains = GainsOf(report.design);
    report.exact.loop = AnalyseLoop(report.exact.parts, gains);
    if (series) {
        report.series = series;
        report.rounded.parts = RoundedParts(report.exact.parts, *series);
        report.rounded.loop = AnalyseLoop(report.rounded.parts, gains);
    }
    return report;
}

QString ProblemOf(const DesignReport& report) {
    return report.outcome.problem ? ProblemText(*report.outcome.problem) : QString();
}

} // namespace marrowick::tool
