// Collects a synthesis's box texts; boxes are written only for a design with finite values.
#include "design/synthesis_result.h"

#include "design/format_result.h"

#include <cmath>

namespace marrowick {

void SynthesisResult::add(const char* box, double value, std::string_view pattern) {
    check(value);
    m_entries.push_back({box, value, pattern});
}

void SynthesisResult::check(double value) {
    m_finite = m_finite && std::isfinite(value);
}

void SynthesisResult::finish(CalculateOutcome& outcome) const {
    if (!m_finite) {
        outcome.problem = InputProblem{"", "These Values Give No Filter!"};
        return;
    }
    for (const Entry& entry : m_entries)
        outcome.results.push_back({entry.box, FormatResult(entry.value, entry.pattern)});
}

} // namespace marrowick
