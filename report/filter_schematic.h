// The passive loop filter drawn as a schematic with its part values: the charge pump's output on
// the left, C1 and R2-C2 to ground, then R3 in series with C3 to ground (third order) and R4 with
// C4 (fourth), and the VCO's tuning input on the right. Lines, paths and text only, so that it
// stays vector on a PDF page.
#pragma once

#include "analysis/loop_parts.h"

#include <QRectF>

class QFont;
class QPainter;

namespace marrowick::report {

/// The height the schematic takes for `width`.
double FilterSchematicHeight(double width);

/// Draws the filter of `parts` (of its order) within `area`, each part labelled with its
/// designator and its value ("C1" above "2.077 nF") in `font`.
void DrawFilterSchematic(QPainter& painter, const QRectF& area, const FilterParts& parts,
                         const QFont& font);

} // namespace marrowick::report
