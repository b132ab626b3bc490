// What the program remembers between runs (QSettings): the recent design files, the Analysis
// window's place and page, the folder of the last export. The main window itself starts afresh.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace marrowick::settings {

inline const QString kRecentFiles = QStringLiteral("design/recentFiles");
inline const QString kExportFolder = QStringLiteral("design/exportFolder");
inline const QString kAnalysisPlace = QStringLiteral("analysis/place");
inline const QString kAnalysisPage = QStringLiteral("analysis/page");

/// How many recent files the Design menu lists.
inline constexpr int kMostRecentFiles = 8;

/// The folder every file dialog starts in: the one of the last file opened, saved or exported,
/// where it still exists, else the home folder.
inline QString StartFolder() {
    const QString folder = QSettings().value(kExportFolder).toString();
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

/// Keeps `value` under `key` and writes the settings' file at once; false where it cannot be
/// written (the value is then kept for this run only).
inline bool Store(const QString& key, const QVariant& value) {
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

/// Remembers the folder of `file`, just opened, saved or exported; false where the settings'
/// file cannot be written.
inline bool RememberFolder(const QString& file) {
    return Store(kExportFolder, QFileInfo(file).absolutePath());
}

} // namespace marrowick::settings
