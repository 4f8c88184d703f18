#include "ZipDirectory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The smallest ZIP64 file: its end record, the locator of that record, and
// the classic end record that defers to it.
QByteArray Zip64WithDirectoryAt(quint64 directoryOffset, quint64 directorySize)
{
    QByteArray end64(56, '\0');
    qToLittleEndian<quint32>(0x06064b50, end64.data());
    qToLittleEndian<quint64>(directorySize, end64.data() + 40);
    qToLittleEndian<quint64>(directoryOffset, end64.data() + 48);
    QByteArray locator(20, '\0');
    qToLittleEndian<quint32>(0x07064b50, locator.data());
    QByteArray end(22, '\0');
    qToLittleEndian<quint32>(0x06054b50, end.data());
    qToLittleEndian<quint32>(0xFFFFFFFF, end.data() + 12);
    qToLittleEndian<quint32>(0xFFFFFFFF, end.data() + 16);
    return end64 + locator + end;
}

// Offsets and sizes read from a file whose sum overflows a signed 64-bit
// number: refused, never wrapped (this test is built to trap an overflow).
TEST(ZipDirectory, CraftedZip64OffsetsAreRefusedWithoutOverflow)
{
    constexpr quint64 kLargest = std::numeric_limits<qint64>::max();
    struct Case {
        const char* name;
        quint64 offset, size;
    };
    const Case cases[] = {
        {"both at the largest", kLargest, kLargest},
        {"a small offset and a size near the largest", 8, kLargest - 4},
        {"an offset near the largest and a small size", kLargest - 4, 8},
        {"an offset past the signed range", ~quint64(0) - 7, 16},
        {"an empty directory past the end", 1000, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("crafted.zip");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Zip64WithDirectoryAt(c.offset, c.size));
        file.close();
        EXPECT_FALSE(ReadZipMemberSizes(path));
    }
    QFile file(dir.filePath("empty.zip"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Zip64WithDirectoryAt(0, 0));
    file.close();
    const auto sizes = ReadZipMemberSizes(file.fileName());
    ASSERT_TRUE(sizes) << "a well-formed empty ZIP64 directory";
    EXPECT_TRUE(sizes->empty());
}

}  // namespace
