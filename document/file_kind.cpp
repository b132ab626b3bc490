/*
 * Asks the system through stat what a path leads to, links followed, and turns the file type into
 * a phrase that fits a message.
 */
#include "document/file_kind.h"

#include <QFile>

#include <sys/stat.h>

namespace marrowick::document {

std::optional<QString> SpecialFileKind(const QString& path) {
    struct stat status {};
    // stat neither opens the file nor waits for a pipe's writer.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    const mode_t type = status.st_mode & S_IFMT;
    if (type == S_IFIFO)
        return QStringLiteral("a named pipe (FIFO)");
    if (type == S_IFCHR)
        return QStringLiteral("a character device");
    if (type == S_IFBLK)
        return QStringLiteral("a block device");
    if (type == S_IFSOCK)
        return QStringLiteral("a socket");
    if (type == S_IFDIR)
        return QStringLiteral("a folder");
    // A regular file ends up here, and so does a type not tested above.
    return std::nullopt;
}

} // namespace marrowick::document
