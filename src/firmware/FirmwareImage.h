#pragma once

#include "Texts.h"

#include <QByteArray>
#include <QString>

// The largest image whose counters stay within 32 bits: the 1-based offset of
// the next block runs to 1 + 128 * blocks, and 16777215 blocks of 128 bytes
// keep it below 2^31.
constexpr qint64 kMaxFirmwareImageSize = qint64(16777215) * 128;

// Reads the whole image file. Any size is an image, the empty file included.
// Throws HxError naming the file and the reason when it cannot be read.
QByteArray LoadFirmwareImage(const QString& path, const Texts& texts);

// The file's current size in bytes, without reading it; the same errors.
qint64 FirmwareImageSize(const QString& path, const Texts& texts);
