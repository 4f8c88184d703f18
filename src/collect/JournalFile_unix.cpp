/*
 * Appends bytes to a newly created file through a bare descriptor, with two helpers that flush a
 * folder and rename one file over another. The size kept beside the descriptor is the end of the
 * last whole append; a failed append is cut back to it, at once or before the next append writes.
 * Create comes first, and Sync after the appends that must reach the disk. The calls that report
 * failure return false and leave the system's reason as text.
 */
#include "JournalFile.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QString ErrnoText(int error)
{
    return qt_error_string(error);
}

}  // namespace

// Leaves -1 behind, so that the other object's destructor does not close the descriptor taken over
// here.
AppendFile::AppendFile(AppendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      trimNeeded_(other.trimNeeded_),
      error_(std::move(other.error_))
{
}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        trimNeeded_ = other.trimNeeded_;
        error_ = std::move(other.error_);
    }
    return *this;
}

AppendFile::~AppendFile()
{
    Close();
}

bool AppendFile::Create(const QString& path)
{
    Close();
    // O_EXCL refuses a path that exists, so the size of 0 set below holds; O_APPEND puts writes at
    // the file's end.
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC,
                 S_IRUSR | S_IWUSR);
    if (fd_ < 0)
        return Fail(errno);
    size_ = 0;
    trimNeeded_ = false;
    return true;
}

bool AppendFile::Append(QByteArrayView bytes)
{
    if (fd_ < 0)
        return Fail(EBADF);
    // A tail left by a failed append must go first, or the new bytes would land behind it.
    if (trimNeeded_ && !TruncateTo(size_))
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd_, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // write(2) returns 0 only for a zero count; a full disk shows as ENOSPC.
            const int error = written < 0 ? errno : ENOSPC;
            // If 60 of 100 bytes went out at size 500, the file is cut back to 500. The error was
            // saved first, as this call may change errno.
            if (done > 0 && ::ftruncate(fd_, size_) != 0)
                trimNeeded_ = true;
            return Fail(error);
        }
        done += written;
    }
    size_ += done;
    return true;
}

bool AppendFile::Sync()
{
    if (fd_ < 0)
        return Fail(EBADF);
    return ::fdatasync(fd_) == 0 || Fail(errno);
}

void AppendFile::StartWriteback(qint64 offset)
{
    // Only a hint: a failure shows in the next Sync().
    if (fd_ >= 0 && offset < size_)
        ::sync_file_range(fd_, offset, size_ - offset, SYNC_FILE_RANGE_WRITE);
}

bool AppendFile::TruncateTo(qint64 size)
{
    if (fd_ < 0)
        return Fail(EBADF);
    if (::ftruncate(fd_, size) != 0) {
        trimNeeded_ = true;
        return Fail(errno);
    }
    size_ = size;
    trimNeeded_ = false;
    return true;
}

void AppendFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool AppendFile::Fail(int error)
{
    error_ = ErrnoText(error);
    return false;
}

bool SyncFolder(const QString& path, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The reason is read before close(), which may set errno itself.
    if (fd < 0 || ::fsync(fd) != 0) {
        *error = ErrnoText(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool ReplaceFile(const QString& from, const QString& to, QString* error)
{
    // An existing target is replaced in one step; both paths must be on one file system.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = ErrnoText(errno);
    return false;
}
