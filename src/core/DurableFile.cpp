#include "DurableFile.h"

#include "FileError.h"
#include "HxError.h"
#include "SystemFile.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries with fresh random names before giving up on a folder full of them.
constexpr int kNameAttempts = 100;

QString RandomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 8; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return suffix;
}

}  // namespace

DurableFile::DurableFile(const QString& path, const QString& failureText, const Texts& texts)
    : path_(path), failureText_(failureText), texts_(texts)
{
}

DurableFile::~DurableFile()
{
    Discard();
}

void DurableFile::Begin()
{
    Discard();
    writeError_ = 0;
    synced_ = false;
    if (const int error = target_.Open(QFileInfo(path_).absoluteFilePath(), allowOwnLink_); error != 0)
        FailWithSystemError(error);

    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporaryName_ = "." + target_.Name() + "." + QFile::encodeName(RandomSuffix());
        fd_ = ::openat(target_.FolderFd(), temporaryName_.constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt + 1 == kNameAttempts)) {
            const int error = errno;
            temporaryName_.clear();
            FailWithSystemError(error);
        }
    }
    temporaryPath_ = QDir(target_.FolderPath()).filePath(QFile::decodeName(temporaryName_));

    const std::optional<unsigned> mode =
        target_.Exists() ? std::optional<unsigned>(target_.Status().st_mode & 07777) : newFileMode_;
    if (mode && ::fchmod(fd_, mode_t(*mode)) != 0)
        FailWithSystemError(errno);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DurableFile::writeData(const char* data, qint64 size)
{
    if (fd_ < 0 || writeError_ != 0)
        return -1;
    synced_ = false;
    writeError_ = WriteAll(fd_, QByteArrayView(data, size));
    if (writeError_ != 0) {
        setErrorString(FileErrorReason(writeError_, texts_));
        return -1;
    }
    return size;
}

qint64 DurableFile::readData(char*, qint64)
{
    return -1;
}

bool DurableFile::seek(qint64 position)
{
    if (fd_ < 0 || !QIODevice::seek(position))
        return false;
    return ::lseek(fd_, off_t(position), SEEK_SET) == off_t(position);
}

qint64 DurableFile::size() const
{
    struct stat info = {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? qint64(info.st_size) : 0;
}

void DurableFile::Sync()
{
    if (fd_ < 0)
        FailWithSystemError(EBADF);
    if (writeError_ != 0)
        FailWithSystemError(writeError_);
    if (::fsync(fd_) != 0)
        FailWithSystemError(errno);
    synced_ = true;
}

namespace {

thread_local ReplaceWatch* innermostWatch = nullptr;

}  // namespace

ReplaceWatch::ReplaceWatch(Steps steps) : steps_(std::move(steps)), outer_(innermostWatch)
{
    innermostWatch = this;
}

ReplaceWatch::~ReplaceWatch()
{
    innermostWatch = outer_;
}

void ReplaceWatch::Tell(std::function<void(const PendingReplace&)> Steps::*step, const PendingReplace& replace)
{
    for (ReplaceWatch* watch = innermostWatch; watch; watch = watch->outer_)
        if (watch->steps_.*step)
            (watch->steps_.*step)(replace);
}

void DurableFile::Commit()
{
    if (!synced_)
        Sync();
    struct stat status = {};
    if (::fstat(fd_, &status) != 0)
        FailWithSystemError(errno);
    const PendingReplace replace{QDir(target_.FolderPath()).filePath(QFile::decodeName(target_.Name())), temporaryPath_, quint64(status.st_dev), quint64(status.st_ino),
                                 qint64(status.st_size)};
    const int fd = fd_;
    fd_ = -1;
    QIODevice::close();
    // close() can report a write that the file system deferred (NFS).
    if (::close(fd) != 0)
        FailWithSystemError(errno);
    // The rename replaces whatever has the name by now, a link planted since
    // Begin included, and never writes through it.
    ReplaceWatch::Tell(&ReplaceWatch::Steps::beforeRename, replace);
    if (::renameat(target_.FolderFd(), temporaryName_.constData(), target_.FolderFd(), target_.Name().constData()) != 0) {
        const int error = errno;
        ReplaceWatch::Tell(&ReplaceWatch::Steps::renameFailed, replace);
        FailWithSystemError(error);
    }
    temporaryName_.clear();
    temporaryPath_.clear();
    ReplaceWatch::Tell(&ReplaceWatch::Steps::renamed, replace);
    // Best effort: the rename is done, and a folder that cannot be synced
    // (some file systems refuse it) leaves the new name to the normal
    // write-back, which is no reason to report a save that took place as failed.
    ::fsync(target_.FolderFd());
    target_.Close();
}

void DurableFile::CloseDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (isOpen())
        QIODevice::close();
}

void DurableFile::Discard()
{
    CloseDescriptor();
    if (!temporaryName_.isEmpty())
        ::unlinkat(target_.FolderFd(), temporaryName_.constData(), 0);
    temporaryName_.clear();
    temporaryPath_.clear();
}

void DurableFile::FailWithSystemError(int systemError)
{
    Discard();
    throw HxError(failureText_.arg(path_, FileErrorReason(systemError, texts_)), systemError);
}

void DurableFile::Fail(const QString& reason)
{
    if (writeError_ != 0)
        FailWithSystemError(writeError_);
    Discard();
    throw HxError(failureText_.arg(path_, reason));
}

void ReplaceFileDurably(const QString& path, const QByteArray& content, const QString& failureText,
                        const Texts& texts, std::optional<unsigned> newFileMode)
{
    DurableFile file(path, failureText, texts);
    if (newFileMode)
        file.SetNewFileMode(*newFileMode);
    file.Begin();
    file.write(content);
    file.Commit();
}
