// Standard output and standard error as write-only devices on their file descriptors, unbuffered,
// so that every write's failure is seen where it happens and told with the system's reason.
#pragma once

#include <QIODevice>

namespace marrowick::tool {

class DescriptorDevice : public QIODevice {
public:
    /// A device on `fd`, which must be open for writing. A descriptor that was closed when the
    /// program started is passed as -1: every write then fails with "Bad file descriptor".
    explicit DescriptorDevice(int fd);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    int m_fd;
};

} // namespace marrowick::tool
