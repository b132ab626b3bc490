// Files written whole or not at all.
#include "document/whole_file.h"

namespace marrowick::document {

bool WriteWholeFile(QSaveFile& file, const QByteArray& bytes, QString& error) {
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // The flush is where a buffered write meets a full disk; commit would pass it by.
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    return WriteWholeFile(file, bytes, error);
}

} // namespace marrowick::document
