// One design worked through: the window's Calculate, then the loop analysed from its parts,
// exact and, when asked, rounded to a standard series.
#pragma once

#include "analysis/network_analysis.h"
#include "design/calculate.h"
#include "design/standard_values.h"
#include "tool/design_input.h"

#include <QString>

#include <optional>

namespace marrowick::tool {

struct PartsAnalysis {
    FilterParts parts;
    std::optional<LoopAnalysis> loop; ///< empty where the parts give no loop crossing 0 dB
};

struct DesignReport {
    DesignInput input;
    LoopDesign design;
    CalculateOutcome outcome;
    PartsAnalysis exact;
    std::optional<ESeries> series;
    PartsAnalysis rounded; ///< with `series` only
    bool thirdOrder() const { return exact.parts.thirdOrder; }
};

/// Runs Calculate on a fresh record, as the window does after "Agree" and the mode button, and
/// analyses the parts.
DesignReport RunDesign(const DesignInput& input, std::optional<ESeries> series);

/// Calculate alone, without the analysis: enough to tell whether the design has a problem.
DesignReport CalculateDesign(const DesignInput& input);

/// What went wrong, in the window's words, with the option to correct; empty when nothing did.
QString ProblemOf(const DesignReport& report);

/// The parts rounded to `series`.
FilterParts RoundedParts(const FilterParts& parts, ESeries series);

} // namespace marrowick::tool
