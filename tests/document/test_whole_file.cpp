// Files written whole or not at all: a write that fails (a full disk) says why and leaves the old
// file byte for byte, whether the failure comes at the write or at the flush that commit would
// pass by; on a real full filesystem too, where one can be mounted.
#include "document/whole_file.h"
#include "tests/support/full_filesystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace marrowick::testing {

namespace {

/// A save file whose writes reach a disk with `room` bytes left.
class FullDiskFile : public QSaveFile {
public:
    FullDiskFile(const QString& path, qint64 room)
        : QSaveFile(path)
        , m_room(room) {}

protected:
    qint64 writeData(const char* data, qint64 size) override {
        if (size > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_room -= size;
        return QSaveFile::writeData(data, size);
    }

private:
    qint64 m_room;
};

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

const QByteArray kOld = QByteArray(1106, 'o');

class WholeFileTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheBytesInPlaceOfTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("design.marrowick.json"));
        QString error;
        QVERIFY(document::WriteWholeFile(path, kOld, error));
        const QByteArray bytes("{\"damping\": 0.707}\n");
        QVERIFY2(document::WriteWholeFile(path, bytes, error), qPrintable(error));
        QCOMPARE(contentOf(path), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left
    }

    void aFullDiskLeavesTheOldFile_data() {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("size");
        // Small writes wait in the buffer and fail at the flush; large ones fail at the write.
        QTest::newRow("a small file, no room") << qint64(0) << 1106;
        QTest::newRow("a small file, room for half") << qint64(500) << 1106;
        QTest::newRow("a large file, no room") << qint64(0) << (1 << 20);
        QTest::newRow("a large file, room for some") << qint64(40000) << (1 << 20);
    }

    void aFullDiskLeavesTheOldFile() {
        QFETCH(qint64, room);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("design.marrowick.json"));
        QString error;
        QVERIFY(document::WriteWholeFile(path, kOld, error));
        FullDiskFile file(path, room);
        QVERIFY(!document::WriteWholeFile(file, QByteArray(size, 'n'), error));
        QCOMPARE(error, QStringLiteral("No space left on device"));
        QCOMPARE(contentOf(path), kOld);
    }

    /// A real tmpfs, filled to the brim: Qt's own commit would report success here and leave an
    /// empty file.
    void aRealFullFilesystemLeavesTheOldFile() {
        FullFilesystem full(64);
        if (!full.mounted())
            QSKIP(full.skipReason());
        const QString path = full.filePath(QStringLiteral("design.marrowick.json"));
        QString error;
        QVERIFY(document::WriteWholeFile(path, kOld, error));
        QVERIFY(full.Fill());
        QVERIFY(!document::WriteWholeFile(path, QByteArray(2000, 'n'), error));
        QCOMPARE(error, QStringLiteral("No space left on device"));
        QCOMPARE(contentOf(path), kOld);
    }
};

} // namespace

std::unique_ptr<QObject> MakeWholeFileTest() {
    return std::make_unique<WholeFileTest>();
}

} // namespace marrowick::testing

#include "test_whole_file.moc"
