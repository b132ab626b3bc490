// The design report's title, the same in the window and the tool for the same design file.
#pragma once

#include <QString>

namespace marrowick::document {

/// The title of the report of the design read from `designFile` (a path, empty where the design
/// has no file) whose own name is `designName`: the file's name without its folder and without
/// ".marrowick.json" or ".json" ("filter" for /home/a/filter.marrowick.json); where that leaves
/// nothing, the design's name; then "Untitled design".
QString ReportTitle(const QString& designFile, const QString& designName);

} // namespace marrowick::document
