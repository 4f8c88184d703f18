#include "FileLock.h"

#include "FileError.h"
#include "HxError.h"
#include "SafeOpen.h"
#include "Texts.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Short enough that the second saver starts almost as soon as the first is
// done, long enough to cost nothing while it waits.
constexpr unsigned long kPollMilliseconds = 50;

bool SameFile(int fd, const QByteArray& path)
{
    struct stat held = {}, named = {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

QString FileLock::LockPathFor(const QString& path)
{
    return path + QStringLiteral(".lock");
}

FileLock::FileLock(const QString& path, const QString& failureText, const Texts& texts, const LockWait& wait)
    : lockPath_(LockPathFor(path))
{
    const QByteArray lockPath = QFile::encodeName(lockPath_);
    const auto failNaming = [&](const QString& name, const QString& reason) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        throw HxError(failureText.arg(name, reason));
    };
    const auto fail = [&](const QString& reason) { failNaming(path, reason); };
    bool told = false;
    for (;;) {
        // Read-only is enough for flock, so a lock file made by another user
        // of a shared folder (mode 0666 less the umask) still serves.
        // Not through a link, and not a FIFO (whose open would block) or a
        // device: another user of a shared folder may have put one there.
        fd_ = ::open(lockPath.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno == ELOOP)
            failNaming(lockPath_, FileErrorReason(ELOOP, texts));
        if (fd_ < 0)
            fail(FileErrorReason(errno, texts));
        struct stat status = {};
        if (::fstat(fd_, &status) != 0)
            fail(FileErrorReason(errno, texts));
        if (!S_ISREG(status.st_mode))
            failNaming(lockPath_, FileErrorReason(S_ISDIR(status.st_mode) ? EISDIR : kErrorNotRegularFile, texts));
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                fail(FileErrorReason(errno, texts));
            if (!told && wait.started)
                wait.started();
            told = true;
            if (wait.keepWaiting && !wait.keepWaiting())
                fail(texts.fileReasonSavedByOther);
            QThread::msleep(kPollMilliseconds);
        }
        // A holder removes the lock file before it lets go, so the lock just
        // taken may be on a file that no longer has the name: start again.
        if (SameFile(fd_, lockPath))
            return;
        ::close(fd_);
        fd_ = -1;
    }
}

FileLock::~FileLock()
{
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(lockPath_).constData());
    ::close(fd_);
}
