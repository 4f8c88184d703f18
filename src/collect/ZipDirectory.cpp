/*
 * Reads the uncompressed size of each member from a zip file's central directory, without
 * unpacking anything. FindDirectory locates the directory from the end of the file, ReadAt fetches
 * it whole, and ReadZipMemberSizes walks its entries. Anything that does not fit the format or the
 * file's length gives nullopt, not a partial list.
 */
#include "ZipDirectory.h"

#include <QFile>
#include <QtEndian>

namespace {

// Record signatures and fixed sizes of the zip format (APPNOTE 4.3).
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kZip64EndLocator = 0x07064b50;
constexpr quint32 kZip64End = 0x06064b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr qint64 kEndOfDirectorySize = 22;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kDirectoryEntrySize = 46;
constexpr qint64 kLongestComment = 0xFFFF;
constexpr quint16 kZip64ExtraId = 0x0001;
constexpr quint32 kInZip64 = 0xFFFFFFFF;

// These read without a bounds check; callers make sure first that the bytes are there. The address
// need not be aligned.
quint16 U16(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint64 U64(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint64>(b.constData() + at); }

// Offsets and sizes come from the file itself: compared so that no sum of two
// of them can overflow.
std::optional<QByteArray> ReadAt(QFile& file, qint64 offset, qint64 size)
{
    const qint64 fileSize = file.size();
    if (offset < 0 || size < 0 || offset > fileSize || size > fileSize - offset || !file.seek(offset))
        return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

struct Directory {
    qint64 offset;
    qint64 size;
};

std::optional<Directory> FindDirectory(QFile& file)
{
    // The end record is followed only by a comment of at most 65535 bytes, so it starts within the
    // last 65557 bytes.
    const qint64 tailSize = std::min(file.size(), kEndOfDirectorySize + kLongestComment);
    const std::optional<QByteArray> tail = ReadAt(file, file.size() - tailSize, tailSize);
    if (!tail)
        return std::nullopt;
    // Searches backwards, so the signature nearest the end of the file counts. With fewer than 22
    // bytes the loop does not run.
    for (qint64 at = tailSize - kEndOfDirectorySize; at >= 0; --at) {
        if (U32(*tail, at) != kEndOfDirectory)
            continue;
        const qint64 endAt = file.size() - tailSize + at;
        Directory directory{U32(*tail, at + 16), U32(*tail, at + 12)};
        if (quint32(directory.offset) != kInZip64 && quint32(directory.size) != kInZip64)
            return directory;
        // The locator sits directly before the end record. If there is no room for it the offset
        // is negative, which ReadAt refuses.
        const std::optional<QByteArray> locator = ReadAt(file, endAt - kZip64LocatorSize, kZip64LocatorSize);
        if (!locator || U32(*locator, 0) != kZip64EndLocator)
            return std::nullopt;
        // An offset too large for qint64 turns negative in the cast and is refused the same way.
        const std::optional<QByteArray> end64 = ReadAt(file, qint64(U64(*locator, 8)), 56);
        if (!end64 || U32(*end64, 0) != kZip64End)
            return std::nullopt;
        return Directory{qint64(U64(*end64, 48)), qint64(U64(*end64, 40))};
    }
    return std::nullopt;
}

// The ZIP64 extra field carries the uncompressed size first when the entry's
// own field says so.
std::optional<quint64> Zip64Size(const QByteArray& extra)
{
    // Each field is a two-byte id, a two-byte size and its data. The size needs bytes 4 to 11 of
    // the field, hence the check against at + 12.
    for (qint64 at = 0; at + 4 <= extra.size();) {
        const quint16 id = U16(extra, at);
        const quint16 size = U16(extra, at + 2);
        if (id == kZip64ExtraId && size >= 8 && at + 12 <= extra.size())
            return U64(extra, at + 4);
        at += 4 + size;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::map<QString, quint64>> ReadZipMemberSizes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Directory> directory = FindDirectory(file);
    if (!directory)
        return std::nullopt;
    const std::optional<QByteArray> entries = ReadAt(file, directory->offset, directory->size);
    if (!entries)
        return std::nullopt;
    std::map<QString, quint64> sizes;
    for (qint64 at = 0; at < entries->size();) {
        if (at + kDirectoryEntrySize > entries->size() || U32(*entries, at) != kDirectoryEntry)
            return std::nullopt;
        const qint64 nameSize = U16(*entries, at + 28);
        const qint64 extraSize = U16(*entries, at + 30);
        const qint64 commentSize = U16(*entries, at + 32);
        // Name, extra field and comment follow the fixed 46 bytes. A 24-byte name with neither of
        // the others puts the next entry 70 bytes on.
        const qint64 next = at + kDirectoryEntrySize + nameSize + extraSize + commentSize;
        if (next > entries->size())
            return std::nullopt;
        const QString name = QString::fromUtf8(entries->mid(at + kDirectoryEntrySize, nameSize));
        quint64 size = U32(*entries, at + 24);
        if (size == kInZip64) {
            const std::optional<quint64> size64 = Zip64Size(entries->mid(at + kDirectoryEntrySize + nameSize, extraSize));
            if (!size64)
                return std::nullopt;
            size = *size64;
        }
        // If a name occurs twice, the later entry's size stays.
        sizes[name] = size;
        at = next;
    }
    // An empty directory gives an empty map, which callers can tell from the nullopt of a failure.
    return sizes;
}
