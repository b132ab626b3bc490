#include "analysis/analysis_inputs.h"

#include <array>

namespace marrowick::analysis {

namespace {

struct PartField {
    std::string_view name;
    double FilterParts::*field;
    int lowestOrder; ///< the lowest filter order that has the part
};

constexpr std::array kPartFields{
    PartField{"C1", &FilterParts::c1, 2}, PartField{"C2", &FilterParts::c2, 2},
    PartField{"R2", &FilterParts::r2, 2}, PartField{"R3", &FilterParts::r3, 3},
    PartField{"C3", &FilterParts::c3, 3}, PartField{"R4", &FilterParts::r4, 4},
    PartField{"C4", &FilterParts::c4, 4},
};

const PartField* fieldOf(std::string_view name) {
    for (const PartField& part : kPartFields)
        if (part.name == name)
            return &part;
    return nullptr;
}

} // namespace

bool IsPartOf(std::string_view name, int order) {
    const PartField* part = fieldOf(name);
    return part != nullptr && part->lowestOrder <= order;
}

double PartValue(const FilterParts& parts, std::string_view name) {
    return parts.*(fieldOf(name)->field);
}

void SetPartValue(FilterParts& parts, std::string_view name, double value) {
    parts.*(fieldOf(name)->field) = value;
}

} // namespace marrowick::analysis

namespace marrowick::analysis {

SimulationOptions SimulationOf(const AnalysisInputs& inputs) {
    SimulationOptions options = inputs.simulation;
    options.leakageNa = inputs.noise.leakageNa;
    options.mismatchPercent = inputs.noise.mismatchPercent;
    options.resetDelayNs = inputs.noise.resetPulseNs;
    return options;
}

double MarginLimit(const AnalysisInputs& inputs) {
    return inputs.requirements.phaseMarginDeg.value_or(inputs.marginThresholdDeg);
}

} // namespace marrowick::analysis
