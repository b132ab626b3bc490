// The files are written with the system's calls, so that each failure is reported with the
// call's own reason (errno) and the file it concerns.
#include "tool/output_files.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace marrowick::tool {

namespace {

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString cannotWrite(const QString& path, int error) {
    return QStringLiteral("cannot write %1: %2").arg(path, reason(error));
}

/// Writes all of `content` to `fd`; false with errno set when the system refuses.
bool writeAll(int fd, const QByteArray& content) {
    const char* data = content.constData();
    auto left = static_cast<std::size_t>(content.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

/// A file that is replaced through a temporary file beside it.
struct Replacement {
    QByteArray target;    ///< the file itself, links followed
    QByteArray temporary; ///< complete, not yet renamed
};

/// What exists under /dev and /proc stands for something else (a descriptor, a device) even
/// where it looks like a regular file.
bool isDirect(const QString& path, const struct stat* existing) {
    if (!existing)
        return false;
    return !S_ISREG(existing->st_mode) || path.startsWith(QLatin1String("/dev/")) ||
           path.startsWith(QLatin1String("/proc/"));
}

/// The mode a new file gets: what the user's umask leaves of rw-rw-rw-.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

/// Closes `fd` after its writes; the problem of the first call that failed, the close included.
std::optional<QString> finish(const QString& path, int fd, bool written) {
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        return cannotWrite(path, error);
    return std::nullopt;
}

std::optional<QString> prepareReplacement(const QString& path, const QByteArray& content,
                                          const struct stat* existing, Replacement& replacement) {
    // Through a link the file it names is replaced, and the link stays.
    const QString target = existing ? QFileInfo(path).canonicalFilePath() : path;
    replacement.target = QFile::encodeName(target);
    const QFileInfo info(target);
    replacement.temporary =
        QFile::encodeName(info.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    const int fd = ::mkstemp(replacement.temporary.data());
    if (fd < 0) {
        const int error = errno;
        replacement.temporary.clear();
        return QStringLiteral("cannot write %1 (a temporary file in %2): %3")
            .arg(path, info.dir().path(), reason(error));
    }
    const mode_t mode = existing ? (existing->st_mode & 07777) : newFileMode();
    return finish(path, fd, ::fchmod(fd, mode) == 0 && writeAll(fd, content));
}

std::optional<QString> writeDirectly(const QString& path, const QByteArray& content,
                                     const struct stat& existing) {
    const int flags = O_WRONLY | O_CLOEXEC | (S_ISREG(existing.st_mode) ? O_TRUNC : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return cannotWrite(path, errno);
    return finish(path, fd, writeAll(fd, content));
}

/// What a path names, for telling two paths to one file: the file's device and inode where it
/// exists; for a new file its folder's, and its name there.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool exists = false;
    QString name; ///< of a new file, in its folder
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> identityOf(const QString& path) {
    struct stat state {};
    if (::stat(QFile::encodeName(path).constData(), &state) == 0)
        return FileIdentity{state.st_dev, state.st_ino, true, {}};
    // A dangling link is not followed when the file is written (it is replaced), so a new file's
    // folder is the one its own name is in.
    const QFileInfo info(path);
    if (::stat(QFile::encodeName(info.absolutePath()).constData(), &state) != 0)
        return std::nullopt;
    return FileIdentity{state.st_dev, state.st_ino, false, info.fileName()};
}

void removeTemporaries(const QList<Replacement>& replacements) {
    for (const Replacement& replacement : replacements)
        if (!replacement.temporary.isEmpty())
            ::unlink(replacement.temporary.constData());
}

} // namespace

bool SameOutputFile(const QString& first, const QString& second) {
    const auto one = identityOf(first);
    const auto other = identityOf(second);
    if (one && other)
        return *one == *other;
    // Where a folder is missing neither can be written; the names alone tell them apart.
    return QFileInfo(first).absoluteFilePath() == QFileInfo(second).absoluteFilePath();
}

std::optional<QString> WriteOutputFiles(const QList<OutputFile>& files) {
    QList<Replacement> replacements;
    QList<std::pair<const OutputFile*, struct stat>> direct;
    for (const OutputFile& file : files) {
        struct stat state {};
        const bool exists = ::stat(QFile::encodeName(file.path).constData(), &state) == 0;
        if (!exists && errno != ENOENT) {
            const QString problem = cannotWrite(file.path, errno);
            removeTemporaries(replacements);
            return problem;
        }
        const struct stat* existing = exists ? &state : nullptr;
        if (isDirect(file.path, existing)) {
            direct.append({&file, state});
            continue;
        }
        Replacement replacement;
        auto problem = prepareReplacement(file.path, file.content, existing, replacement);
        replacements << replacement;
        if (problem) {
            removeTemporaries(replacements);
            return problem;
        }
    }
    for (const auto& [file, state] : direct) {
        if (auto problem = writeDirectly(file->path, file->content, state)) {
            removeTemporaries(replacements);
            return problem;
        }
    }
    for (qsizetype i = 0; i < replacements.size(); ++i) {
        const Replacement& replacement = replacements[i];
        if (::rename(replacement.temporary.constData(), replacement.target.constData()) != 0) {
            const QString problem = QStringLiteral("cannot replace %1: %2")
                                        .arg(QFile::decodeName(replacement.target), reason(errno));
            removeTemporaries(replacements.mid(i));
            return problem;
        }
    }
    return std::nullopt;
}

} // namespace marrowick::tool
