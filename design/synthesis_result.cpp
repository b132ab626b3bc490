// Collects a synthesis's box texts; they are formatted only for a design with finite values.
#include "design/synthesis_result.h"

#include "design/format_result.h"

#include <cmath>
#include <string>

namespace marrowick {

void SynthesisResult::add(std::string_view box, double value, std::string_view pattern) {
    check(value);
    m_entries.push_back({box, value, pattern});
}

void SynthesisResult::check(double value) {
    m_finite = m_finite && std::isfinite(value);
}

SynthesisOutcome SynthesisResult::finish() const {
    SynthesisOutcome outcome;
    outcome.finite = m_finite;
    if (!m_finite)
        return outcome;
    outcome.results.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        outcome.results.push_back(
            {std::string(entry.box), FormatResult(entry.value, entry.pattern)});
    return outcome;
}

} // namespace marrowick
