/*
 * Vets a file by its metadata before it is written or read. For writing, WriteTarget keeps the
 * folder's descriptor and looks the last name up relative to it, following at most one symbolic
 * link at that name. For reading, the file is opened first and the open descriptor is examined, so
 * the check and the later reads concern the same file.
 */
#include "SafeOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A folder where no other user can add, remove or rename an entry.
bool OnlyOwnerWrites(const struct stat& folder)
{
    // Root counts as an owner, since it could change the folder anyway. Mode 0755 passes; 0775
    // fails on the group write bit.
    const bool ownedByUs = folder.st_uid == ::geteuid() || folder.st_uid == 0;
    return ownedByUs && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString LinkTarget(int folderFd, const QByteArray& name, const QString& folderPath)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(folderFd, name.constData(), target.data(), size_t(target.size()));
    // readlinkat cuts a long target short without an error, so a result that fills all 4096 bytes
    // counts as a failure.
    if (length < 0 || length >= target.size())
        return QString();
    target.truncate(length);
    // A relative target is resolved against the link's folder, not the working directory.
    return QDir(folderPath).absoluteFilePath(QFile::decodeName(target));
}

}  // namespace

int CheckOwnRegularFile(const struct stat& status)
{
    if (S_ISLNK(status.st_mode))
        return ELOOP;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode))
        return kErrorNotRegularFile;
    if (status.st_uid != ::geteuid())
        return kErrorOwnedByOther;
    return 0;
}

WriteTarget::~WriteTarget()
{
    Close();
}

void WriteTarget::Close()
{
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
}

int WriteTarget::OpenFolderOf(const QString& path)
{
    // Open comes through here a second time for a link's target, so the descriptor of the link's
    // folder is released first.
    Close();
    const QFileInfo info(path);
    folderPath_ = info.absolutePath();
    name_ = QFile::encodeName(info.fileName());
    folderFd_ = ::open(QFile::encodeName(folderPath_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folderFd_ < 0 ? errno : 0;
}

int WriteTarget::Open(const QString& path, bool allowOwnLink)
{
    if (const int error = OpenFolderOf(path); error != 0)
        return error;
    exists_ = ::fstatat(folderFd_, name_.constData(), &status_, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists_)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(status_.st_mode)) {
        struct stat folder = {};
        if (!allowOwnLink || status_.st_uid != ::geteuid() || ::fstat(folderFd_, &folder) != 0 ||
            !OnlyOwnerWrites(folder))
            return ELOOP;
        const QString target = LinkTarget(folderFd_, name_, folderPath_);
        if (target.isEmpty())
            return ELOOP;
        // Passing false makes a second link end in ELOOP, so chains and loops stop after one step.
        return Open(target, false);
    }
    return CheckOwnRegularFile(status_);
}

int OpenRegularFileForReading(const QString& path, bool noFollow, int* error, struct stat* status)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int flags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat own = {};
    struct stat& info = status ? *status : own;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = S_ISDIR(info.st_mode) ? EISDIR : kErrorNotRegularFile;
        ::close(fd);
        return -1;
    }
    return fd;
}

int ReadRegularFile(const QString& path, qint64 maxSize, QByteArray* content)
{
    int error = 0;
    struct stat status = {};
    const int fd = OpenRegularFileForReading(path, false, &error, &status);
    if (fd < 0)
        return error;
    // The size is read again as the file is read: it may grow meanwhile.
    QByteArray data;
    if (status.st_size > maxSize)
        error = kErrorTooLargeToRead;
    while (error == 0) {
        const qsizetype done = data.size();
        // The buffer grows by 64 KiB, then shrinks to what arrived. With maxSize 100000, a growing
        // file is refused on the second pass at the latest if both reads are full (131072 bytes).
        data.resize(done + 64 * 1024);
        const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) {
            data.resize(done);
            continue;
        }
        data.resize(done + (n > 0 ? n : 0));
        if (n < 0)
            error = errno;
        else if (data.size() > maxSize)
            error = kErrorTooLargeToRead;
        else if (n == 0)
            break;
    }
    ::close(fd);
    // On failure the caller's content stays as it was.
    if (error == 0)
        *content = std::move(data);
    return error;
}
