#pragma once

#include "Texts.h"

#include <QByteArray>
#include <QString>

// The largest image read: far beyond any scanner's flash, small enough that
// a wrong file (a disk image, a device) is refused before it fills the memory.
constexpr qint64 kMaxFirmwareImageSize = qint64(16) * 1024 * 1024;

// Reads the whole image file, a regular file only (a device or a FIFO may
// never end). Any size up to the limit is an image, the empty file included.
// Throws HxError naming the file and the reason when it cannot be read.
QByteArray LoadFirmwareImage(const QString& path, const Texts& texts);

// The file's current size in bytes, without reading it; the same errors.
qint64 FirmwareImageSize(const QString& path, const Texts& texts);
