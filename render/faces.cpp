// Substitute faces, chosen among fonts free to install everywhere.
#include "render/faces.h"

namespace marrowick {

namespace {

QFont face(const QString& family, double points, Weight weight, Slant slant,
           QFont::StyleHint hint) {
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(PointsToPixels(points));
    font.setBold(weight == Weight::Bold);
    font.setItalic(slant == Slant::Italic);
    return font;
}

} // namespace

QFont SansFace(double points, Weight weight, Slant slant) {
    return face(QStringLiteral("Liberation Sans"), points, weight, slant, QFont::SansSerif);
}

QFont CondensedSansFace(double points, Weight weight) {
    QFont font = SansFace(points, weight);
    font.setStretch(95);
    return font;
}

QFont NarrowSansFace(double points, Weight weight) {
    return face(QStringLiteral("Liberation Sans Narrow"), points, weight, Slant::Upright,
                QFont::SansSerif);
}

QFont TitleFace(double points, Weight weight) {
    return face(QStringLiteral("Comic Neue"), points, weight, Slant::Upright, QFont::Decorative);
}

QFont ScriptFace(double points, Weight weight) {
    return face(QStringLiteral("Dancing Script"), points, weight, Slant::Upright, QFont::Cursive);
}

QFont SerifFace(double points, Weight weight) {
    return face(QStringLiteral("Liberation Serif"), points, weight, Slant::Upright, QFont::Serif);
}

QFont SymbolFace(double points, Weight weight) {
    return SerifFace(points, weight);
}

} // namespace marrowick
