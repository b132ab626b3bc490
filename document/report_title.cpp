/*
 * Picks a title from the design file's name, falling back to the design's own name and then to a
 * fixed text when a candidate is blank.
 */
#include "document/report_title.h"

#include <QFileInfo>

#include <array>

namespace marrowick::document {

QString ReportTitle(const QString& designFile, const QString& designName) {
    QString title = designFile.isEmpty() ? QString() : QFileInfo(designFile).fileName();
    // The longer suffix first: "a.marrowick.json" is "a", not "a.marrowick".
    for (const QLatin1String suffix :
         std::array{QLatin1String(".marrowick.json"), QLatin1String(".json")})
        if (title.endsWith(suffix, Qt::CaseInsensitive)) {
            // One suffix is cut and the search ends, so "a.json.json" becomes "a.json".
            title.chop(suffix.size());
            break;
        }
    if (title.trimmed().isEmpty())
        title = designName;
    if (title.trimmed().isEmpty())
        title = QStringLiteral("Untitled design");
    return title;
}

} // namespace marrowick::document
