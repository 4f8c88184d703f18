/*
 * Checks the bytes of a single 132-byte packet and the number of blocks an image needs. A packet
 * is 0x01, the block number, its complement, 128 data bytes and a checksum. The table lists the
 * expected values of each field, so the test recomputes only the padded data.
 */
#include "FirmwareTestSupport.h"
#include "FirmwareTransfer.h"

#include <gtest/gtest.h>

namespace {

struct PacketCase {
    const char* name;
    QByteArray image;
    // Counted from 1: block 3 starts at 2 * 128 + 1 = 257.
    qint32 blockOffset;
    qint32 blockNumber;
    quint8 numberByte;
    quint8 complement;
    int imageBytes;  // data taken from the image at blockOffset; the rest is 0x00
    // The data bytes' sum modulo 256: 8256 = 32 * 256 + 64 gives 0x40.
    quint8 checksum;
};

// 128 different values, so a lost or repeated byte changes the sum.
QByteArray CountingBlock()
{
    QByteArray block;
    for (int value = 0x01; value <= 0x80; ++value)
        block.append(char(value));
    return block;
}

const PacketCase kPacketCases[] = {
    {"300-byte image, block 3 ends in 84 zeros", PatternImage(300), 257, 3, 3, 0xFC, 44, 158},
    {"256-byte image, block 2 is full", PatternImage(256), 129, 2, 2, 0xFD, 128, 192},
    {"empty image, block 1 is all zeros", QByteArray(), 1, 1, 1, 0xFE, 0, 0x00},
    {"block 256 carries number 0", PatternImage(257 * 128), 1 + 255 * 128, 0, 0, 0xFF, 128, 64},
    {"a number above 255 goes out as its low 8 bits", PatternImage(257 * 128), 1 + 255 * 128, 256, 0, 0xFF, 128,
     64},
    {"block 257 carries number 1", PatternImage(257 * 128), 1 + 256 * 128, 1, 1, 0xFE, 128, 192},
    {"data 0x01..0x80 sum to 8256, checksum 0x40", CountingBlock(), 1, 1, 1, 0xFE, 128, 0x40},
    {"a block wholly past the image is all zeros", PatternImage(256), 257, 3, 3, 0xFC, 0, 0x00},
};

TEST(BuildFirmwarePacket, Table)
{
    for (const PacketCase& c : kPacketCases) {
        SCOPED_TRACE(c.name);
        const QByteArray packet = BuildFirmwarePacket(c.image, c.blockOffset, c.blockNumber);
        ASSERT_EQ(packet.size(), 132);
        EXPECT_EQ(quint8(packet[0]), 0x01);
        EXPECT_EQ(quint8(packet[1]), c.numberByte);
        EXPECT_EQ(quint8(packet[2]), c.complement);
        // For 300 bytes at offset 257 this is mid(256, 44) and 84 zeros.
        const QByteArray expectedData =
            c.image.mid(c.blockOffset - 1, c.imageBytes) + QByteArray(128 - c.imageBytes, '\0');
        EXPECT_EQ(packet.mid(3, 128).toHex(), expectedData.toHex());
        EXPECT_EQ(quint8(packet[131]), c.checksum);
    }
}

TEST(FirmwareBlockCount, SizesGiveBlocksAndTotal)
{
    struct {
        // Blocks round up, 129 bytes needing 2. The largest size, 2147483520, is the last multiple
        // of 128 that fits a signed 32-bit number.
        qint64 size;
        qint32 blocks;
    } const cases[] = {{300, 3}, {256, 2}, {0, 0}, {1, 1}, {128, 1}, {129, 2}, {qint64(16777215) * 128, 16777215}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(FirmwareBlockCount(c.size), c.blocks);
    }
}

}  // namespace
