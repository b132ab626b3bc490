/*
 * Cuts pasted text into rows of trimmed cells, each line choosing its own separator, and turns a
 * row's two cells into a noise point and back through the typed-quantity texts.
 */
#include "document/pasted_table.h"

#include "document/quantity_text.h"

namespace marrowick::document {

QList<QStringList> PastedRows(const QString& text) {
    QList<QStringList> rows;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        // This drops the CR of a CRLF line, and a leading tab with it, so an empty first cell
        // vanishes.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        QStringList cells;
        if (line.contains(u'\t'))
            cells = line.split(u'\t');
        else if (line.contains(u';'))
            cells = line.split(u';');
        else if (line.contains(u','))
            cells = line.split(u',');
        else
            cells = line.split(u' ', Qt::SkipEmptyParts);
        for (QString& cell : cells)
            cell = cell.trimmed();
        // The test holds until a row is kept, so several heading lines in a row are dropped, not
        // just one.
        if (rows.isEmpty() && !ReadTypedQuantity(cells.front(), QStringLiteral("Hz")))
            continue;
        rows.append(cells);
    }
    return rows;
}

std::optional<analysis::NoisePoint> ReadProfileRow(const QString& offset, const QString& level) {
    const auto hz = ReadTypedQuantity(offset, QStringLiteral("Hz"));
    const auto dbc = ReadTypedQuantity(level, QStringLiteral("dBc/Hz"));
    if (!hz || !dbc)
        return std::nullopt;
    return analysis::NoisePoint{*hz, *dbc};
}

QStringList ProfileRowTexts(const analysis::NoisePoint& point) {
    return {TypedQuantityText(point.offsetHz), TypedNumberText(point.dbcHz)};
}

} // namespace marrowick::document
