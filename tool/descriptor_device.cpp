// Writes through write(2), retried on interruption and on short writes.
#include "tool/descriptor_device.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace marrowick::tool {

DescriptorDevice::DescriptorDevice(int fd)
    : m_fd(fd) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DescriptorDevice::readData(char*, qint64) {
    return -1;
}

qint64 DescriptorDevice::writeData(const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t written =
            m_fd < 0 ? -1 : ::write(m_fd, data + done, static_cast<std::size_t>(size - done));
        if (written < 0) {
            const int error = m_fd < 0 ? EBADF : errno;
            if (error == EINTR)
                continue;
            setErrorString(QString::fromLocal8Bit(std::strerror(error)));
            return -1;
        }
        done += written;
    }
    return done;
}

} // namespace marrowick::tool
