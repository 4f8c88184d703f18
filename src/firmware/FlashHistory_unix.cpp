#include "FlashHistory.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename Call>
auto RetryOnSignal(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

// Closes the file, and with it the lock, however the append ends.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }
    // False with errno set when the close reports a late write failure.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// False when the file's last byte is not LF: a row cut short when the system
// stopped before the file reached the disk.
bool EndsWithLineEnd(int fd, off_t size)
{
    char last = '\n';
    return size == 0 || RetryOnSignal([&] { return ::pread(fd, &last, 1, size - 1); }) != 1 || last == '\n';
}

// The whole of data in as few writes as the system allows (one, unless the
// disk fills); errno set when it fails.
bool WriteAll(int fd, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = RetryOnSignal([&] { return ::write(fd, data.constData() + done, size_t(data.size() - done)); });
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// A new file's name reaches the disk only with its folder.
void SyncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

int AppendRowDurably(const QString& path, const QByteArray& header, const QByteArray& row)
{
    OpenFile file(RetryOnSignal(
        [&] { return ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644); }));
    if (file.fd() < 0)
        return errno;
    // The lock makes "is the file empty, then the header" one step, and keeps
    // a row of another program from landing between our check and our write.
    if (RetryOnSignal([&] { return ::flock(file.fd(), LOCK_EX); }) != 0)
        return errno;
    struct stat status = {};
    if (::fstat(file.fd(), &status) != 0)
        return errno;
    const off_t before = status.st_size;
    QByteArray data;
    if (before == 0)
        data = header;
    else if (!EndsWithLineEnd(file.fd(), before))
        data = QByteArrayLiteral("\r\n");
    data += row;

    if (!WriteAll(file.fd(), data)) {
        const int error = errno;
        // No half row stays behind to run into the next one.
        RetryOnSignal([&] { return ::ftruncate(file.fd(), before); });
        return error;
    }
    if (RetryOnSignal([&] { return ::fsync(file.fd()); }) != 0)
        return errno;
    if (before == 0)
        SyncFolder(path);
    if (!file.Close())
        return errno;
    return 0;
}
