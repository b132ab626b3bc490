// What an edit of the Analysis window's inputs changed, for undoing it: the one input it changed,
// and the inputs with that change made (or unmade) over whatever else has changed since.
#pragma once

#include "analysis/analysis_inputs.h"

#include <cstddef>
#include <optional>

namespace marrowick::document {

/// The catalogue's index of the one input a design file keeps that differs between `before` and
/// `after`; none where none or several do (the series, the fitted parts and the margin design
/// counting as inputs outside the catalogue).
std::optional<std::size_t> SoleChangedInput(const analysis::AnalysisInputs& before,
                                            const analysis::AnalysisInputs& after);

/// `current` with each input a design file keeps that differs between `from` and `to` set to its
/// value in `to`; the rest stay as they are now.
analysis::AnalysisInputs WithChange(analysis::AnalysisInputs current,
                                    const analysis::AnalysisInputs& from,
                                    const analysis::AnalysisInputs& to);

} // namespace marrowick::document
