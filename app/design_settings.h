// What the program remembers between runs (QSettings): the recent design files, the Analysis
// window's place and page, the folder of the last export. The main window itself starts afresh.
#pragma once

#include <QString>

namespace marrowick::settings {

inline const QString kRecentFiles = QStringLiteral("design/recentFiles");
inline const QString kExportFolder = QStringLiteral("design/exportFolder");
inline const QString kAnalysisGeometry = QStringLiteral("analysis/geometry");
inline const QString kAnalysisPage = QStringLiteral("analysis/page");

/// How many recent files the Design menu lists.
inline constexpr int kMostRecentFiles = 8;

} // namespace marrowick::settings
