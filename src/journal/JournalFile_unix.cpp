/*
 * Appends go straight to the descriptor, and size_ advances only after a whole one, so it marks
 * where a failed append is cut back to. If that cut fails, trimNeeded_ makes the next Append try
 * again first. A background sync lives in a future whose result FinishBackgroundSync takes once;
 * TruncateTo and Close wait through it.
 */
#include "JournalFile.h"

#include "SystemFile.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The sync thread holds a copy of the descriptor, not this object, so a move may happen while it
// runs. The source keeps -1 and closes nothing.
AppendFile::AppendFile(AppendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      trimNeeded_(other.trimNeeded_),
      error_(other.error_),
      backgroundSync_(std::move(other.backgroundSync_)),
      backgroundSize_(other.backgroundSize_),
      sizeAtLastSync_(other.sizeAtLastSync_)
{
}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept
{
    if (this != &other) {
        // Must come before fd_ is overwritten, or our own descriptor would leak.
        Close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        trimNeeded_ = other.trimNeeded_;
        error_ = other.error_;
        backgroundSync_ = std::move(other.backgroundSync_);
        backgroundSize_ = other.backgroundSize_;
        sizeAtLastSync_ = other.sizeAtLastSync_;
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
    // O_APPEND makes each write land at the file's present end, so no gap follows a cut.
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                 S_IRUSR | S_IWUSR);
    if (fd_ < 0)
        return Fail(errno);
    size_ = 0;
    sizeAtLastSync_ = 0;
    trimNeeded_ = false;
    return true;
}

bool AppendFile::Append(QByteArrayView bytes)
{
    if (fd_ < 0)
        return Fail(EBADF);
    if (trimNeeded_ && !TruncateTo(size_))
        return false;
    qint64 written = 0;
    if (const int error = WriteAll(fd_, bytes, &written); error != 0) {
        // If 40 of 100 bytes reached a file of 1000, this cuts it back to 1000. The write's error
        // was kept beforehand, as ftruncate may change errno.
        if (written > 0 && ::ftruncate(fd_, size_) != 0)
            trimNeeded_ = true;
        return Fail(error);
    }
    size_ += written;
    return true;
}

bool AppendFile::Sync()
{
    if (fd_ < 0)
        return Fail(EBADF);
    sizeAtLastSync_ = size_;
    return ::fdatasync(fd_) == 0 || Fail(errno);
}

bool AppendFile::StartBackgroundSync()
{
    if (fd_ < 0 || BackgroundSyncRunning())
        return false;
    qint64 ignored = 0;
    FinishBackgroundSync(&ignored);  // finished already; its outcome was not asked for
    // Noted before the thread starts: if 100 bytes join 4096 during the sync, only the 4096 are
    // reported as covered.
    backgroundSize_ = size_;
    sizeAtLastSync_ = size_;
    // A thread per sync: one runs at a time, each for milliseconds, and
    // starting one takes some 50 microseconds.
    backgroundSync_ = std::async(std::launch::async, [fd = fd_] { return ::fdatasync(fd) == 0 ? 0 : errno; });
    return true;
}

bool AppendFile::BackgroundSyncRunning() const
{
    // valid() comes first because wait_for needs a future with a state.
    return backgroundSync_.valid() &&
           backgroundSync_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

std::optional<bool> AppendFile::FinishBackgroundSync(qint64* covered)
{
    if (!backgroundSync_.valid())
        return std::nullopt;
    // get() empties the future, so a second call returns nothing.
    const int error = backgroundSync_.get();
    *covered = backgroundSize_;
    return error == 0 || Fail(error);
}

bool AppendFile::TruncateTo(qint64 size)
{
    qint64 ignored = 0;
    FinishBackgroundSync(&ignored);
    if (fd_ < 0)
        return Fail(EBADF);
    if (::ftruncate(fd_, size) != 0) {
        // size_ stays as it was, so the next Append cuts to that size, not to the one asked for
        // here.
        trimNeeded_ = true;
        return Fail(errno);
    }
    size_ = size;
    trimNeeded_ = false;
    return true;
}

void AppendFile::Close()
{
    qint64 ignored = 0;
    FinishBackgroundSync(&ignored);  // the thread may not outlive the descriptor
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool AppendFile::Fail(int error)
{
    error_ = error;
    return false;
}

int ReplaceFile(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}
