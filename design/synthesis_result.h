// Collects a synthesis's box texts and refuses the whole design if any value is not finite.
#pragma once

#include "design/calculate_types.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace marrowick {

/// What a synthesis gives: its result boxes' texts, or, when any value it computed is not
/// finite, none.
struct SynthesisOutcome {
    bool finite = true;
    std::vector<BoxText> results;
};

class SynthesisResult {
public:
    /// A value for a result box, rendered by `pattern` when the design is accepted.
    void add(std::string_view box, double value, std::string_view pattern);
    /// A computed value that is stored but not shown; it must be finite too.
    void check(double value);
    /// Every box's text, or, if any value was not finite, no text at all.
    SynthesisOutcome finish() const;

private:
    struct Entry {
        std::string_view box;
        double value;
        std::string_view pattern;
    };
    std::vector<Entry> m_entries;
    bool m_finite = true;
};

/// SynthesisResult's checks without its texts, for a redesign that only reads the record (the
/// bandwidth sweep redesigns dozens of times a design).
class FiniteValues {
public:
    void add(std::string_view /*box*/, double value, std::string_view /*pattern*/) { check(value); }
    void check(double value) { m_finite = m_finite && std::isfinite(value); }
    bool finite() const { return m_finite; }

private:
    bool m_finite = true;
};

} // namespace marrowick
