#include "FirmwareImage.h"

#include "FileError.h"
#include "HxError.h"
#include "SafeOpen.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void ThrowCannotRead(const QString& path, const QString& reason, const Texts& texts)
{
    throw HxError(texts.firmwareCannotRead.arg(path, reason));
}

QString ReadReason(int error, const Texts& texts)
{
    if (error == EISDIR)
        return texts.firmwareIsFolder;
    // The system's own words for a file that is not there or not readable.
    return error < 0 ? FileErrorReason(error, texts) : QString::fromLocal8Bit(std::strerror(error));
}

// Opened as a regular file, so that a FIFO does not block the open and a
// device that reports no size is not read for ever.
int OpenImageFile(const QString& path, qint64* size, const Texts& texts)
{
    int error = 0;
    struct stat status = {};
    const int fd = OpenRegularFileForReading(path, false, &error, &status);
    if (fd < 0)
        ThrowCannotRead(path, ReadReason(error, texts), texts);
    *size = qint64(status.st_size);
    return fd;
}

void CheckImageSize(const QString& path, qint64 size, const Texts& texts)
{
    if (size > kMaxFirmwareImageSize)
        throw HxError(texts.firmwareTooLarge.arg(path, QString::number(size), QString::number(kMaxFirmwareImageSize)));
}

}  // namespace

QByteArray LoadFirmwareImage(const QString& path, const Texts& texts)
{
    qint64 size = 0;
    QFile file;
    file.open(OpenImageFile(path, &size, texts), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    CheckImageSize(path, size, texts);
    // At most one byte more than allowed: a file that grew since is caught.
    QByteArray image = file.read(kMaxFirmwareImageSize + 1);
    if (file.error() != QFileDevice::NoError)
        ThrowCannotRead(path, file.errorString(), texts);
    CheckImageSize(path, image.size(), texts);
    return image;
}

qint64 FirmwareImageSize(const QString& path, const Texts& texts)
{
    qint64 size = 0;
    ::close(OpenImageFile(path, &size, texts));
    CheckImageSize(path, size, texts);
    return size;
}
