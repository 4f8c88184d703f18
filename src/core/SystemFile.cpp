#include "SystemFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int WriteAll(int fd, QByteArrayView bytes, qint64* written)
{
    qint64 done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A short write is followed by one that says why (ENOSPC, EFBIG);
            // write(2) returns 0 only for a zero count.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (written)
        *written = done;
    return error;
}

int SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}
