#include "analysis/analysis_inputs.h"

#include <array>

namespace marrowick::analysis {

namespace {

struct PartField {
    std::string_view name;
    double FilterParts::*field;
    bool thirdOrderOnly;
};

constexpr std::array kPartFields{
    PartField{"C1", &FilterParts::c1, false}, PartField{"C2", &FilterParts::c2, false},
    PartField{"R2", &FilterParts::r2, false}, PartField{"R3", &FilterParts::r3, true},
    PartField{"C3", &FilterParts::c3, true},
};

const PartField* fieldOf(std::string_view name) {
    for (const PartField& part : kPartFields)
        if (part.name == name)
            return &part;
    return nullptr;
}

} // namespace

bool IsPartName(std::string_view name, bool thirdOrder) {
    const PartField* part = fieldOf(name);
    return part != nullptr && (thirdOrder || !part->thirdOrderOnly);
}

double PartValue(const FilterParts& parts, std::string_view name) {
    return parts.*(fieldOf(name)->field);
}

void SetPartValue(FilterParts& parts, std::string_view name, double value) {
    parts.*(fieldOf(name)->field) = value;
}

} // namespace marrowick::analysis
