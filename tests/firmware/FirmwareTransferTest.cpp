#include "FirmwareTestSupport.h"
#include "FirmwareTransfer.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

namespace {

// Received bytes written readably: A is ACK, N is NAK, X is CAN, anything
// else stands for itself.
QByteArray Bytes(const char* text)
{
    QByteArray bytes;
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case 'A': bytes.append(FirmwareBytes::kAck); break;
        case 'N': bytes.append(FirmwareBytes::kNak); break;
        case 'X': bytes.append(char(0x18)); break;
        default: bytes.append(*c);
        }
    }
    return bytes;
}

// "send 2" when the packet is block 2 of the image, byte for byte.
QString DescribeSend(const QByteArray& packet, const QByteArray& image)
{
    const int blocks = FirmwareBlockCount(image.size()) + 1;
    for (int block = 1; block <= blocks; ++block) {
        if (packet == BuildFirmwarePacket(image, 1 + (block - 1) * 128, block))
            return QStringLiteral("send %1").arg(block);
    }
    return QStringLiteral("send ? ") + QString::fromLatin1(packet.toHex());
}

std::string Describe(const FirmwareActions& actions, const QByteArray& image)
{
    QStringList parts;
    for (const FirmwareAction& action : actions) {
        switch (action.kind) {
        case FirmwareAction::Kind::CountAck: parts << QStringLiteral("count %1").arg(action.count); break;
        case FirmwareAction::Kind::Log: parts << QStringLiteral("log ") + action.line; break;
        case FirmwareAction::Kind::Refresh: parts << QStringLiteral("refresh"); break;
        case FirmwareAction::Kind::SendPacket: parts << DescribeSend(action.packet, image); break;
        case FirmwareAction::Kind::SendEot: parts << QStringLiteral("eot"); break;
        case FirmwareAction::Kind::Complete: parts << QStringLiteral("complete"); break;
        }
    }
    return parts.join(QStringLiteral("; ")).toStdString();
}

struct Step {
    const char* received;
    const char* actions;
};

struct Counters {
    qint32 blocksLeft, blockOffset, blockNumber, acks;
};

struct TransferCase {
    const char* name;
    int imageSize;
    std::vector<Step> steps;
    Counters after;
};

const char* const kAck1 = "count 1; log 1 packet - transmit complete; refresh";

const TransferCase kTransferCases[] = {
    {"C C NAK: the letters are skipped, the NAK asks for block 1",
     300,
     {{"CCN", "log transmit request; send 1"}},
     {3, 1, 1, 0}},
    {"CAN has no meaning of its own",
     300,
     {{"X", ""}, {"N", "log transmit request; send 1"}},
     {3, 1, 1, 0}},
    {"ACK NAK: one ACK counted, the NAK dropped",
     300,
     {{"N", "log transmit request; send 1"},
      {"AN", "count 1; log 1 packet - transmit complete; refresh; send 2"}},
     {2, 129, 2, 1}},
    {"a stray byte before an ACK is skipped",
     300,
     {{"N", "log transmit request; send 1"},
      {"xA", "count 1; log 1 packet - transmit complete; refresh; send 2"}},
     {2, 129, 2, 1}},
    {"an ACK before any packet acknowledges block 1",
     300,
     {{"A", "count 1; log 1 packet - transmit complete; refresh; send 2"}},
     {2, 129, 2, 1}},
    {"NAK resends the current block as often as it comes",
     300,
     {{"N", "log transmit request; send 1"},
      {"A", "count 1; log 1 packet - transmit complete; refresh; send 2"},
      {"N", "log transmit request; send 2"},
      {"N", "log transmit request; send 2"}},
     {2, 129, 2, 1}},
    {"300 bytes: EOT after block 3, its ACK counted as packet 4, then the end",
     300,
     {{"N", "log transmit request; send 1"},
      {"A", "count 1; log 1 packet - transmit complete; refresh; send 2"},
      {"A", "count 2; log 2 packet - transmit complete; refresh; send 3"},
      {"A", "count 3; log 3 packet - transmit complete; refresh; eot"},
      {"A", "count 4; log 4 packet - transmit complete; refresh"},
      {"C", "log firmware transmit complete; complete"}},
     {-1, 513, 5, 4}},
    {"256 bytes: the EOT follows the ACK of block 2",
     256,
     {{"N", "log transmit request; send 1"},
      {"A", "count 1; log 1 packet - transmit complete; refresh; send 2"},
      {"A", "count 2; log 2 packet - transmit complete; refresh; eot"}},
     {0, 257, 3, 2}},
    {"after the EOT other bytes wait for its ACK; bytes after that ACK are dropped",
     128,
     {{"N", "log transmit request; send 1"},
      {"A", "count 1; log 1 packet - transmit complete; refresh; eot"},
      {"xy", ""},
      {"Az", "count 2; log 2 packet - transmit complete; refresh"},
      {"z", "log firmware transmit complete; complete"}},
     {-1, 257, 3, 2}},
    {"a NAK answering the EOT gets the EOT again",
     128,
     {{"N", "log transmit request; send 1"},
      {"A", "count 1; log 1 packet - transmit complete; refresh; eot"},
      {"N", "log transmit request; eot"},
      {"A", "count 2; log 2 packet - transmit complete; refresh"}},
     {-1, 257, 3, 2}},
    {"once the EOT is acknowledged: ACK is not counted, NAK sends nothing",
     128,
     {{"A", "count 1; log 1 packet - transmit complete; refresh; eot"},
      {"A", "count 2; log 2 packet - transmit complete; refresh"},
      {"A", "refresh"},
      {"N", "log transmit request"},
      {"C", "log firmware transmit complete; complete"}},
     {-1, 257, 3, 2}},
    {"empty image: the first NAK gets the EOT at once",
     0,
     {{"N", "log transmit request; eot"}, {"A", kAck1}, {"\x01", "log firmware transmit complete; complete"}},
     {-1, 129, 2, 1}},
    {"empty image: an ACK before anything counts as the EOT's",
     0,
     {{"A", kAck1}},
     {-1, 129, 2, 1}},
};

TEST(FirmwareTransfer, ByteBatchesGiveActions)
{
    for (const TransferCase& c : kTransferCases) {
        SCOPED_TRACE(c.name);
        const QByteArray image = PatternImage(c.imageSize);
        FirmwareTransfer transfer(image, FirmwareBlockCount(image.size()), EnglishTexts());
        EXPECT_EQ(transfer.TotalPackets(), FirmwareBlockCount(c.imageSize) + 1);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "batch " << i + 1 << " \"" << c.steps[i].received << '"');
            EXPECT_EQ(Describe(transfer.HandleBatch(Bytes(c.steps[i].received)), image), c.steps[i].actions);
        }
        EXPECT_EQ(transfer.BlocksLeft(), c.after.blocksLeft);
        EXPECT_EQ(transfer.BlockOffset(), c.after.blockOffset);
        EXPECT_EQ(transfer.BlockNumber(), c.after.blockNumber);
        EXPECT_EQ(transfer.AckCount(), c.after.acks);
    }
}

// Blocks 256 and 257 of a long image go out as numbers 0 and 1, and the
// counter itself wraps when block 256 is built.
TEST(FirmwareTransfer, BlockNumberWrapsAfter255)
{
    const QByteArray image = PatternImage(300 * 128);
    FirmwareTransfer transfer(image, FirmwareBlockCount(image.size()), EnglishTexts());
    FirmwareActions actions = transfer.HandleBatch(Bytes("N"));
    for (int ack = 1; ack <= 255; ++ack)
        actions = transfer.HandleBatch(Bytes("A"));

    ASSERT_EQ(actions.back().kind, FirmwareAction::Kind::SendPacket);
    EXPECT_EQ(actions.back().packet, BuildFirmwarePacket(image, 1 + 255 * 128, 0));
    EXPECT_EQ(transfer.BlockNumber(), 0);
    EXPECT_EQ(transfer.BlockOffset(), 1 + 255 * 128);

    actions = transfer.HandleBatch(Bytes("A"));
    ASSERT_EQ(actions.back().kind, FirmwareAction::Kind::SendPacket);
    EXPECT_EQ(actions.back().packet.left(3).toHex(), QByteArray("0101fe"));
    EXPECT_EQ(actions.back().packet, BuildFirmwarePacket(image, 1 + 256 * 128, 1));
    EXPECT_EQ(transfer.BlockNumber(), 1);
}

TEST(FirmwareTransfer, KoreanLogLines)
{
    FirmwareTransfer transfer(PatternImage(10), 1, KoreanTexts());
    const QByteArray image = PatternImage(10);
    EXPECT_EQ(Describe(transfer.HandleBatch(Bytes("N")), image), "log 송신 요청; send 1");
    EXPECT_EQ(Describe(transfer.HandleBatch(Bytes("A")), image), "count 1; log 1 번 패킷 - 송신 완료; refresh; eot");
    transfer.HandleBatch(Bytes("A"));
    EXPECT_EQ(Describe(transfer.HandleBatch(Bytes("C")), image), "log 펌웨어 전송 완료; complete");
}

}  // namespace
