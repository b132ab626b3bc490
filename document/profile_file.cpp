/*
 * Turns a text into a noise profile one line at a time, or into an error for the first line that
 * breaks a rule. A line loses its comment, is cut into cells by PastedRows and read by
 * ReadProfileRow, then checked against the point before it. The points therefore leave in strictly
 * rising order of offset.
 */
#include "document/profile_file.h"

#include "document/pasted_table.h"
#include "document/quantity_text.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace marrowick::document {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("ProfileFile", text);
}

/// The line without its comment: all of it where it starts with one.
QString withoutComment(QString line) {
    line = line.trimmed();
    if (line.startsWith(u'#') || line.startsWith(u';') || line.startsWith(QStringLiteral("//")))
        return {};
    // A semicolon further on separates cells.
    for (const QString& mark : {QStringLiteral("#"), QStringLiteral("//")})
        if (const auto at = line.indexOf(mark); at >= 0)
            line.truncate(at);
    return line.trimmed();
}

} // namespace

std::optional<analysis::NoiseProfile> ReadProfileFile(const QString& text, QString& error) {
    analysis::NoiseProfile profile;
    const QStringList lines = text.split(u'\n');
    // Blank and comment lines are counted too, so the number in an error is the one a text editor
    // shows.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = withoutComment(lines[i]);
        if (line.isEmpty())
            continue;
        const QString where = tr("Line %1: ").arg(i + 1);
        // Cut as a paste is; a first line that starts with no number comes back as none.
        const QList<QStringList> cells = PastedRows(line);
        // PastedRows sees one line per call and so applies its heading rule to each. No row back
        // means the line starts with no number: a heading while the profile is empty, an error
        // once it holds a point.
        if (cells.isEmpty()) {
            if (profile.empty())
                continue;
            error = where + tr("\"%1\" is no offset (a number, as 10k).").arg(line);
            return std::nullopt;
        }
        const QStringList& row = cells.front();
        if (row.size() < 2) {
            error = where + tr("an offset needs a level beside it (dBc/Hz).");
            return std::nullopt;
        }
        const auto point = ReadProfileRow(row[0], row[1]);
        if (!point) {
            error = where + tr("\"%1\" is no level (a number, as -120).").arg(row[1]);
            return std::nullopt;
        }
        // Written as a negated comparison so that a NaN offset, for which every comparison is
        // false, is refused along with zero and negative ones.
        if (!(point->offsetHz > 0) || !std::isfinite(point->offsetHz) ||
            !std::isfinite(point->dbcHz)) {
            error = where + tr("the offset must be above 0 Hz and both values finite.");
            return std::nullopt;
        }
        // An equal offset is refused too: 10k after 10k stops the read.
        if (!profile.empty() && !(point->offsetHz > profile.back().offsetHz)) {
            error = where + tr("the offset %1 Hz is not above the one before it (%2 Hz).")
                                .arg(TypedQuantityText(point->offsetHz),
                                     TypedQuantityText(profile.back().offsetHz));
            return std::nullopt;
        }
        profile.push_back(*point);
    }
    if (profile.empty()) {
        error = tr("No line holds an offset and a level.");
        return std::nullopt;
    }
    return profile;
}

} // namespace marrowick::document
