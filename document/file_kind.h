// What a path names beside a regular file: reading a named pipe waits for a writer, and a device
// may never end, so a reader that must not wait asks first.
#pragma once

#include <QString>

#include <optional>

namespace marrowick::document {

/// What `path` names where it is no regular file (after symbolic links): "a named pipe (FIFO)",
/// "a character device", "a block device", "a socket" or "a folder". Empty for a regular file
/// and for a path that names nothing, which the reader itself then refuses.
std::optional<QString> SpecialFileKind(const QString& path);

} // namespace marrowick::document
