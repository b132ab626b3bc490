// A small tmpfs mounted on a temporary folder, to be filled to the brim: a real full disk, where
// a write fails at the flush or the rename rather than at the first byte as on /dev/full.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

namespace marrowick::testing {

class FullFilesystem {
public:
    /// Mounts `kib` KiB; skipReason() says why where this machine does not allow it.
    explicit FullFilesystem(int kib) {
        if (::geteuid() != 0) {
            m_skipReason = "mounting a small tmpfs needs root";
            return;
        }
        const QString size = QStringLiteral("size=%1k").arg(kib);
        if (!m_folder.isValid() ||
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               size, QStringLiteral("tmpfs"), m_folder.path()}) != 0) {
            m_skipReason = "this machine does not let a tmpfs be mounted";
            return;
        }
        m_mounted = true;
    }
    ~FullFilesystem() {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder.path()});
    }
    FullFilesystem(const FullFilesystem&) = delete;
    FullFilesystem& operator=(const FullFilesystem&) = delete;

    bool mounted() const { return m_mounted; }
    /// Why it is not mounted.
    const char* skipReason() const { return m_skipReason; }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

    /// Takes every block that is left, one unbuffered write at a time. False if nothing could be
    /// written at all (the filesystem was full already, or the filler cannot be made).
    bool Fill() const {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        qint64 total = 0;
        for (;;) {
            const qint64 written = filler.write(QByteArray(4096, 'f'));
            if (written <= 0)
                return total > 0;
            total += written;
        }
    }

private:
    QTemporaryDir m_folder;
    const char* m_skipReason = "";
    bool m_mounted = false;
};

} // namespace marrowick::testing
