// Writing the tool's files so that nothing already there is destroyed and no failure is
// reported as success: a regular file (or a new one) is replaced whole by renaming a finished
// temporary file over it; anything else (a device, a pipe, a path under /dev or /proc) is
// written where it is, and its write errors are reported.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace marrowick::tool {

struct OutputFile {
    QString path;
    QByteArray content;
};

/// Whether `first` and `second` name one file, so that writing both would leave only one: the
/// same device and inode where both exist (whatever the names: another spelling of the path, a
/// symbolic link, a hard link, a bind mount), else the same name in the same folder, the folders
/// compared by device and inode alike. A path that exists and one that does not are two files.
/// Standard output's names are not files here: the caller tells them apart first.
bool SameOutputFile(const QString& first, const QString& second);

/// Writes every file, or, when any one cannot be written, leaves every regular file as it was
/// and says why: "cannot write PATH: No space left on device". The files that are written where
/// they are come after every temporary file is complete, and the renames last.
std::optional<QString> WriteOutputFiles(const QList<OutputFile>& files);

} // namespace marrowick::tool
