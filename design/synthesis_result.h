// Collects a synthesis's box texts and refuses the whole design if any value is not finite.
#pragma once

#include "design/calculate.h"

#include <string_view>
#include <vector>

namespace marrowick {

class SynthesisResult {
public:
    /// A value for a result box, rendered by `pattern` when the design is accepted.
    void add(const char* box, double value, std::string_view pattern);
    /// A computed value that is stored but not shown; it must be finite too.
    void check(double value);
    /// Writes every box text into `outcome`, or, if any value was not finite, only the message
    /// that these values give no filter: then no box changes.
    void finish(CalculateOutcome& outcome) const;

private:
    struct Entry {
        const char* box;
        double value;
        std::string_view pattern;
    };
    std::vector<Entry> m_entries;
    bool m_finite = true;
};

} // namespace marrowick
