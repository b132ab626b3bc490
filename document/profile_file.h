// A phase-noise profile read from a text or CSV file (an instrument's or a data sheet's export):
// two columns, offset then level, in the cells and with the units the Noise page's paste takes.
#pragma once

#include "analysis/noise_inputs.h"

#include <QString>

#include <optional>

namespace marrowick::document {

/// The profile `text` holds, a point a line. Left out: blank lines, comment lines (starting with
/// #, ; or //), a comment after # or // on a line, and lines that start with no number before the
/// first point (headings, a units line). Cells beyond the second are ignored. Empty, with `error`
/// naming the line ("Line 7: ..."), on a line that is not an offset above 0 and a level, on an
/// offset not above the one before, or where no line holds a point.
std::optional<analysis::NoiseProfile> ReadProfileFile(const QString& text, QString& error);

} // namespace marrowick::document
