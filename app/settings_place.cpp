/*
 * Tells whether the environment gives the settings a folder, and otherwise redirects both the
 * native and the INI user settings; QSettings::setPath leaves existing QSettings objects alone, so
 * redirect before creating any.
 */
#include "app/settings_place.h"

#include <QDir>
#include <QSettings>

namespace marrowick::settings {

bool SettingsHaveAHome() {
    return !qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") || !qEnvironmentVariableIsEmpty("HOME");
}

QString KeepSettingsForThisRun(const QString& runFolder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, runFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, runFolder);
    return QStringLiteral("Marrowick: HOME is not set, so the recent files and the windows' "
                          "places are kept for this run only (in %1).")
        .arg(QDir::toNativeSeparators(runFolder));
}

} // namespace marrowick::settings
