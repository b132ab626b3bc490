// Where the program keeps what it remembers between runs. Qt puts the settings in
// $XDG_CONFIG_HOME, else $HOME/.config; without either it would write them to /.config, a folder
// of the whole machine, so they are kept for this run only instead.
#pragma once

#include <QString>

namespace marrowick::settings {

/// Whether XDG_CONFIG_HOME or HOME gives the settings their folder.
bool SettingsHaveAHome();

/// Points the settings at `runFolder`, a folder of this run, and gives the sentence that says so.
QString KeepSettingsForThisRun(const QString& runFolder);

} // namespace marrowick::settings
