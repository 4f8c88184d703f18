/*
 * Builds the new content under a random temporary name and swaps it in with a rename. Begin opens
 * the temporary file, writes reach it through writeData, and Commit syncs, closes, renames and
 * syncs the folder, in that order. A failed write stays in writeError_ until Sync or Fail reports
 * it. Errors thrown here first pass through Discard, which removes the temporary file.
 */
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
    // sizeof counts the closing NUL, so 63 - 1 = 62 and bounded() gives an index from 0 to 61.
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
    // A second Begin drops an unfinished attempt and starts clean.
    Discard();
    writeError_ = 0;
    synced_ = false;
    const QFileInfo info(path_);
    targetPath_ = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QFileInfo target(targetPath_);
    const QDir folder = target.absoluteDir();

    // O_EXCL makes open fail with EEXIST when the name is taken; only that error earns another
    // name, up to the hundredth attempt.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporaryPath_ = folder.filePath(QStringLiteral(".%1.%2").arg(target.fileName(), RandomSuffix()));
        fd_ = ::open(QFile::encodeName(temporaryPath_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt + 1 == kNameAttempts)) {
            // The number is saved before other calls can change errno. The path is cleared because
            // the file under that name may be someone else's, and Discard would unlink it.
            const int error = errno;
            temporaryPath_.clear();
            FailWithSystemError(error);
        }
    }

    struct stat old = {};
    const bool exists = ::stat(QFile::encodeName(targetPath_).constData(), &old) == 0;
    // The old file's permission bits win over newFileMode_. fchmod ignores the umask, so either is
    // applied exactly; with neither, the mode from open stays.
    const std::optional<unsigned> mode = exists ? std::optional<unsigned>(old.st_mode & 07777) : newFileMode_;
    if (mode && ::fchmod(fd_, mode_t(*mode)) != 0)
        FailWithSystemError(errno);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DurableFile::writeData(const char* data, qint64 size)
{
    // Once a write has failed, later ones are refused, so the first error is kept and nothing is
    // written after a gap.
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
    // QIODevice and the descriptor each keep a position, and both have to move.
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

void DurableFile::Commit()
{
    if (!synced_)
        Sync();
    const int fd = fd_;
    // Given up before close, so that Discard after a failure cannot close the same number again
    // when it may already belong to another file.
    fd_ = -1;
    QIODevice::close();
    // close() can report a write that the file system deferred (NFS).
    if (::close(fd) != 0)
        FailWithSystemError(errno);
    if (::rename(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(targetPath_).constData()) != 0)
        FailWithSystemError(errno);
    // The temporary name is gone now; clearing it keeps the destructor from unlinking whatever may
    // later carry it.
    temporaryPath_.clear();
    // Best effort: the rename is done, and a folder that cannot be synced
    // (some file systems refuse it) leaves the new name to the normal
    // write-back, which is no reason to report a save that took place as failed.
    SyncFolder(QFileInfo(targetPath_).absolutePath());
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
    if (!temporaryPath_.isEmpty())
        ::unlink(QFile::encodeName(temporaryPath_).constData());
    temporaryPath_.clear();
}

void DurableFile::FailWithSystemError(int systemError)
{
    // The error number came in by value, so the close and unlink in here cannot alter the reason
    // reported.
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
    // The result needs no check here: writeData remembers a failure and Commit throws it through
    // Sync.
    file.write(content);
    file.Commit();
}
