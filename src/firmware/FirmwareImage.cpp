#include "FirmwareImage.h"

#include "HxError.h"

#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void ThrowCannotRead(const QString& path, const QString& reason, const Texts& texts)
{
    throw HxError(texts.firmwareCannotRead.arg(path, reason));
}

// QFile opens a folder on some systems and then reads nothing, so a folder is
// refused by name before it is opened.
void OpenImageFile(QFile& file, const Texts& texts)
{
    if (QFileInfo(file.fileName()).isDir())
        ThrowCannotRead(file.fileName(), texts.firmwareIsFolder, texts);
    if (!file.open(QIODevice::ReadOnly))
        ThrowCannotRead(file.fileName(), file.errorString(), texts);
}

void CheckImageSize(const QString& path, qint64 size, const Texts& texts)
{
    if (size > kMaxFirmwareImageSize)
        throw HxError(texts.firmwareTooLarge.arg(path, QString::number(size), QString::number(kMaxFirmwareImageSize)));
}

}  // namespace

QByteArray LoadFirmwareImage(const QString& path, const Texts& texts)
{
    QFile file(path);
    OpenImageFile(file, texts);
    CheckImageSize(path, file.size(), texts);
    QByteArray image = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ThrowCannotRead(path, file.errorString(), texts);
    return image;
}

qint64 FirmwareImageSize(const QString& path, const Texts& texts)
{
    QFile file(path);
    OpenImageFile(file, texts);
    const qint64 size = file.size();
    CheckImageSize(path, size, texts);
    return size;
}
