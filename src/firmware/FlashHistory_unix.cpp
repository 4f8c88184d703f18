#include "FlashHistory.h"

#include "SafeOpen.h"
#include "SystemFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    // False with errno set when the close reports a late write failure. The
    // file then stays open, and locked, through a duplicate of the descriptor
    // (the lock belongs to the open file, not to one descriptor), so that
    // what was written can still be taken back; unless even the duplicate
    // could not be made, when fd() is -1.
    bool Close()
    {
        const int spare = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        const int fd = std::exchange(fd_, spare);
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Takes back what was appended after `size`: no part of a row that failed
// stays behind to run into the next one.
void TrimTo(int fd, off_t size)
{
    if (fd >= 0)
        RetryOnSignal([&] { return ::ftruncate(fd, size); });
}

// False when the file's last byte is not LF: a row cut short when the system
// stopped before the file reached the disk.
bool EndsWithLineEnd(int fd, off_t size)
{
    char last = '\n';
    return size == 0 || RetryOnSignal([&] { return ::pread(fd, &last, 1, size - 1); }) != 1 || last == '\n';
}

}  // namespace

int AppendRowDurably(const QString& path, const QByteArray& header, const QByteArray& row)
{
    OpenFile file(RetryOnSignal(
        [&] {
            return ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644);
        }));
    if (file.fd() < 0)
        return errno;
    // Appended to in place: a link, a FIFO or another user's file under the
    // name would take our row somewhere else.
    struct stat own = {};
    if (::fstat(file.fd(), &own) != 0)
        return errno;
    if (const int error = CheckOwnRegularFile(own); error != 0)
        return error;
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

    // In as few writes as the system allows: one, unless the disk fills.
    // Whichever step fails, the file is cut back to its size before them.
    if (const int error = WriteAll(file.fd(), data); error != 0) {
        TrimTo(file.fd(), before);
        return error;
    }
    if (RetryOnSignal([&] { return ::fsync(file.fd()); }) != 0) {
        const int error = errno;
        TrimTo(file.fd(), before);
        return error;
    }
    // A new file's name reaches the disk only with its folder; best effort,
    // as the row is on the disk already.
    if (before == 0)
        SyncFolder(QFileInfo(path).absolutePath());
    if (!file.Close()) {
        const int error = errno;
        TrimTo(file.fd(), before);
        return error;
    }
    return 0;
}
