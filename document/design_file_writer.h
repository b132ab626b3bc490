// A design written as the window saves it: one design file entry holding the format version,
// every box the window reads (the given one of the lock time and the bandwidth), the order and
// the detector, every input of the analysis of the loop as built and the margin design's, where
// there is one, each under the key the tool reads it by. So a file the window writes is one the
// tool works through alike.
#pragma once

#include "document/design_file.h"
#include "document/design_input.h"

#include <QByteArray>

namespace marrowick::document {

/// The design as a design file's text: an indented JSON object, keys in a fixed order, numbers
/// written so that they read back to the very same doubles. A design whose mode is not set yet
/// keeps both the lock time and the bandwidth (a file the window only compares, never saves).
QByteArray DesignFileText(const DesignInput& design);

/// Whether `a` and `b` write the same analysis values into a design file (the series, the fitted
/// parts, every catalogued input and the margin design): what DesignFileText's texts of two
/// designs alike but for these would tell, without writing either.
bool SameFileInputs(const analysis::AnalysisInputs& a, const analysis::AnalysisInputs& b);

} // namespace marrowick::document
