/*
 * Compares two sets of inputs through the catalogue's rows, so a row added there is covered here
 * too. The series, the fitted parts and the margin design have no row, so both functions compare
 * them separately.
 */
#include "document/input_changes.h"

#include "document/input_catalogue.h"

namespace marrowick::document {

std::optional<std::size_t> SoleChangedInput(const analysis::AnalysisInputs& before,
                                            const analysis::AnalysisInputs& after) {
    if (before.series != after.series || before.fit != after.fit || before.margin != after.margin)
        return std::nullopt;
    const auto rows = AnalysisInputCatalogue();
    std::optional<std::size_t> changed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].get(before) == rows[i].get(after))
            continue;
        // A second difference settles the answer, so the remaining rows are not read.
        if (changed)
            return std::nullopt;
        changed = i;
    }
    return changed;
}

analysis::AnalysisInputs WithChange(analysis::AnalysisInputs current,
                                    const analysis::AnalysisInputs& from,
                                    const analysis::AnalysisInputs& to) {
    if (from.series != to.series)
        current.series = to.series;
    if (from.fit != to.fit)
        current.fit = to.fit;
    if (from.margin != to.margin)
        current.margin = to.margin;
    // The test is between `from` and `to`, not `current`, so later edits to other rows survive.
    // Swapping `from` and `to` unmakes a change.
    for (const AnalysisInputRow& row : AnalysisInputCatalogue())
        if (const InputValue value = row.get(to); row.get(from) != value)
            row.set(current, value);
    return current;
}

} // namespace marrowick::document
