// What the program remembers between runs (QSettings): the recent design files, the Analysis
// window's place and page, the folder of the last export. The main window itself starts afresh.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>

namespace marrowick::settings {

inline const QString kRecentFiles = QStringLiteral("design/recentFiles");
inline const QString kExportFolder = QStringLiteral("design/exportFolder");
inline const QString kAnalysisGeometry = QStringLiteral("analysis/geometry");
inline const QString kAnalysisPage = QStringLiteral("analysis/page");

/// How many recent files the Design menu lists.
inline constexpr int kMostRecentFiles = 8;

/// The folder every file dialog starts in: the one of the last file opened, saved or exported,
/// where it still exists, else the home folder.
inline QString StartFolder() {
    const QString folder = QSettings().value(kExportFolder).toString();
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

/// Remembers the folder of `file`, just opened, saved or exported.
inline void RememberFolder(const QString& file) {
    QSettings().setValue(kExportFolder, QFileInfo(file).absolutePath());
}

} // namespace marrowick::settings
