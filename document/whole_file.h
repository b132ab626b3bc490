// A file written whole or not at all: the bytes go to a temporary file beside it, which is renamed
// over it only once every byte has reached the system. Every write, the flush and the rename are
// checked, so a failure (a full disk) is reported with the system's reason and the old file is
// left byte for byte. Qt's QSaveFile::commit alone reports success when the flush it makes on
// closing fails, and then renames an empty file over the old one.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace marrowick::document {

/// Writes `bytes` through `file` (not yet open) and commits it; false, with `error` the system's
/// reason ("No space left on device"), when any step fails, and then nothing is renamed.
bool WriteWholeFile(QSaveFile& file, const QByteArray& bytes, QString& error);

/// The same for the file at `path`.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& error);

} // namespace marrowick::document
