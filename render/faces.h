// The window's type faces. The layout names faces that are rarely installed; each has a
// substitute here, sized in pixels (points x 96 / 72) so that text keeps its size relative to
// the twips geometry whatever the screen's dots per inch.
#pragma once

#include <QFont>

#include <cmath>

namespace marrowick {

/// Point size to pixel size at 96 dots per inch: 8.25 -> 11, 9.75 -> 13, 14.25 -> 19, 12 -> 16.
inline int PointsToPixels(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

enum class Weight { Plain, Bold };
enum class Slant { Upright, Italic };

/// The window's standard face, in place of "MS Sans Serif" 8.25.
QFont SansFace(double points = 8.25, Weight weight = Weight::Plain, Slant slant = Slant::Upright);

/// The standard face set 5 % narrower, for captions whose runs of blanks must leave room for
/// the symbol labels standing in them, and for texts that would otherwise just overflow.
QFont CondensedSansFace(double points = 8.25, Weight weight = Weight::Plain);

/// A narrow sans face for the smallest boxes ("R-div", "N-div").
QFont NarrowSansFace(double points = 8.25, Weight weight = Weight::Plain);

/// The title face ("Tempus Sans ITC").
QFont TitleFace(double points, Weight weight = Weight::Plain);

/// The handwriting face ("Bradley Hand ITC").
QFont ScriptFace(double points, Weight weight = Weight::Plain);

/// The serif face ("Times New Roman").
QFont SerifFace(double points, Weight weight = Weight::Plain);

/// The face of the Greek letters ("Symbol"); the letters themselves are real Unicode Greek.
QFont SymbolFace(double points = 8.25, Weight weight = Weight::Plain);

} // namespace marrowick
