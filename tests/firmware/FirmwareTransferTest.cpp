/*
 * Feeds scripted events to a FirmwareTransfer and compares the actions it returns, written out as
 * text, with the text expected for that step. No port or clock takes part: received bytes, the
 * report that the EOT was written and a hang-up are plain calls. The table runs each scenario on a
 * fresh transfer, because an answer depends on the steps before it, and compares the counters once
 * after the last step. Two separate tests cover the wrap of the block number and the Korean texts.
 */
#include "FirmwareTestSupport.h"
#include "FirmwareTransfer.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace {

// Received bytes written readably: A is ACK, N is NAK, X is CAN, anything
// else stands for itself.
QByteArray Bytes(const char* text)
{
    // The text ends at its first NUL, so a zero byte cannot be written this way, and A, N and X
    // cannot stand for themselves: "xA" becomes the byte 'x' followed by an ACK.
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
    // Offsets into the image count from 1, so block 3 starts at 1 + 2 * 128 = 257. The whole
    // packet is compared, so the right data under a wrong block number is not recognised. The
    // search runs one past the last block, 1 to 4 for 300 bytes.
    const int blocks = FirmwareBlockCount(image.size()) + 1;
    for (int block = 1; block <= blocks; ++block) {
        if (packet == BuildFirmwarePacket(image, 1 + (block - 1) * 128, block))
            return QStringLiteral("send %1").arg(block);
    }
    // No block matched: the hex text puts the bytes really sent into the failure message.
    return QStringLiteral("send ? ") + QString::fromLatin1(packet.toHex());
}

// Keeps the order of the actions, so comparing the string also catches a swapped, missing or extra
// action. An empty list gives an empty string.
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

// One event of a download: a batch of received bytes, the owner's report
// that it wrote the EOT, or a line that hung up ("fails" when the hang-up
// fails the download).
struct Step {
    enum Kind { Batch, EotWritten, HangUp };
    Kind kind;
    const char* received;
    std::string actions;
};

Step Rx(const char* received, const std::string& actions) { return {Step::Batch, received, actions}; }
Step EotWritten() { return {Step::EotWritten, "", ""}; }
Step HangUp(const std::string& actions) { return {Step::HangUp, "", actions}; }

std::string Perform(FirmwareTransfer& transfer, const Step& step, const QByteArray& image)
{
    switch (step.kind) {
    case Step::Batch:
        return Describe(transfer.HandleBatch(Bytes(step.received)), image);
    case Step::EotWritten:
        // The call returns nothing to describe. Its effect shows when the line hangs up later:
        // with the last block acknowledged, the hang-up completes the download after this call and
        // fails it without.
        transfer.NoteEotWritten();
        return "";
    case Step::HangUp: {
        // No value and an empty list mean different things: the first is a failed download, the
        // second a hang-up that changes nothing, as after a completed one.
        const std::optional<FirmwareActions> actions = transfer.HandleHangUp();
        return actions ? Describe(*actions, image) : "fails";
    }
    }
    return "?";
}

// For 300 bytes these start at 3, 1, 1, 0, 0. A counted ACK takes 1 from blocksLeft, adds 128 to
// blockOffset and 1 to blockNumber. The EOT's ACK does so too, so four ACKs end at -1, 513 and 5.
struct Counters {
    qint32 blocksLeft, blockOffset, blockNumber, acks, resends;
};

// The steps build on one another, so inserting or removing one changes what the later ones must
// expect, as well as the counters in `after`.
struct TransferCase {
    const char* name;
    int imageSize;
    std::vector<Step> steps;
    Counters after;
};

// The table below is built from these strings during start-up, which goes from top to bottom
// within a source file, so they must stay above it. kAck1 ends at the refresh and so fits only an
// ACK after which nothing is sent.
const std::string kAck1 = "count 1; log 1 packet - transmit complete; refresh";
const std::string kSend1 = "log transmit request; send 1";
const std::string kCrcLine =
    "log The scanner's loader asks for XMODEM-CRC ('C'); this program sends checksum blocks and waits for the "
    "loader's NAK";
// Where the EOT's ACK was lost, the case puts a "count" in front: that ACK is counted, but gets no
// packet line in the log.
const std::string kClosedThenComplete =
    "log The scanner closed the line after the last block (it restarts with the new firmware); "
    "refresh; log firmware transmit complete; complete";

// A batch acts on its first ACK or NAK and drops the rest: "AN" counts one ACK and sends block 2
// once. A resend is a NAK for a block that already went out: N N A N N gives 3, one for block 1
// and two for block 2, because the first N only starts the download and the ACK itself sent block
// 2.
const TransferCase kTransferCases[] = {
    {"C C NAK: the first letter is told, the NAK asks for block 1",
     300,
     {Rx("CCN", kCrcLine + "; log transmit request; send 1")},
     {3, 1, 1, 0, 0}},
    {"CRC is told once per download, and a 'C' after the start is noise",
     300,
     {Rx("C", kCrcLine), Rx("C", ""), Rx("N", kSend1), Rx("C", "")},
     {3, 1, 1, 0, 0}},
    {"CAN has no meaning of its own",
     300,
     {Rx("X", ""), Rx("N", kSend1)},
     {3, 1, 1, 0, 0}},
    {"ACK NAK: one ACK counted, the NAK dropped",
     300,
     {Rx("N", kSend1), Rx("AN", "count 1; log 1 packet - transmit complete; refresh; send 2")},
     {2, 129, 2, 1, 0}},
    {"a stray byte before an ACK is skipped",
     300,
     {Rx("N", kSend1), Rx("xA", "count 1; log 1 packet - transmit complete; refresh; send 2")},
     {2, 129, 2, 1, 0}},
    {"an ACK before any packet acknowledges block 1",
     300,
     {Rx("A", "count 1; log 1 packet - transmit complete; refresh; send 2")},
     {2, 129, 2, 1, 0}},
    {"NAK resends the current block as often as it comes, each one counted",
     300,
     {Rx("N", kSend1),
      Rx("N", kSend1),
      Rx("A", "count 1; log 1 packet - transmit complete; refresh; send 2"),
      Rx("N", "log transmit request; send 2"),
      Rx("N", "log transmit request; send 2")},
     {2, 129, 2, 1, 3}},
    {"a NAK for a block that went out without one is a resend",
     300,
     {Rx("A", "count 1; log 1 packet - transmit complete; refresh; send 2"),
      Rx("N", "log transmit request; send 2")},
     {2, 129, 2, 1, 1}},
    {"300 bytes: EOT after block 3, its ACK counted as packet 4, then the end",
     300,
     {Rx("N", kSend1),
      Rx("A", "count 1; log 1 packet - transmit complete; refresh; send 2"),
      Rx("A", "count 2; log 2 packet - transmit complete; refresh; send 3"),
      Rx("A", "count 3; log 3 packet - transmit complete; refresh; eot"),
      Rx("A", "count 4; log 4 packet - transmit complete; refresh"),
      Rx("C", "log firmware transmit complete; complete")},
     {-1, 513, 5, 4, 0}},
    {"256 bytes: the EOT follows the ACK of block 2",
     256,
     {Rx("N", kSend1),
      Rx("A", "count 1; log 1 packet - transmit complete; refresh; send 2"),
      Rx("A", "count 2; log 2 packet - transmit complete; refresh; eot")},
     {0, 257, 3, 2, 0}},
    {"after the EOT other bytes wait for its ACK; bytes after that ACK are dropped",
     128,
     {Rx("N", kSend1),
      Rx("A", "count 1; log 1 packet - transmit complete; refresh; eot"),
      Rx("xy", ""),
      Rx("Az", "count 2; log 2 packet - transmit complete; refresh"),
      Rx("z", "log firmware transmit complete; complete")},
     {-1, 257, 3, 2, 0}},
    {"a NAK answering the EOT gets the EOT again, not counted as a resent block",
     128,
     {Rx("N", kSend1),
      Rx("A", "count 1; log 1 packet - transmit complete; refresh; eot"),
      Rx("N", "log transmit request; eot"),
      Rx("A", "count 2; log 2 packet - transmit complete; refresh")},
     {-1, 257, 3, 2, 0}},
    {"once the EOT is acknowledged: ACK is not counted, NAK sends nothing",
     128,
     {Rx("A", "count 1; log 1 packet - transmit complete; refresh; eot"),
      Rx("A", "count 2; log 2 packet - transmit complete; refresh"),
      Rx("A", "refresh"),
      Rx("N", "log transmit request"),
      Rx("C", "log firmware transmit complete; complete")},
     {-1, 257, 3, 2, 0}},
    {"empty image: the first NAK gets the EOT at once",
     0,
     {Rx("N", "log transmit request; eot"), Rx("A", kAck1), Rx("\x01", "log firmware transmit complete; complete")},
     {-1, 129, 2, 1, 0}},
    {"empty image: an ACK before anything counts as the EOT's",
     0,
     {Rx("A", kAck1)},
     {-1, 129, 2, 1, 0}},

    {"hang-up before any answer fails", 300, {HangUp("fails")}, {3, 1, 1, 0, 0}},
    {"hang-up with a block unacknowledged fails",
     300,
     {Rx("N", kSend1), Rx("A", "count 1; log 1 packet - transmit complete; refresh; send 2"), HangUp("fails")},
     {2, 129, 2, 1, 0}},
    {"hang-up after the last ACK, with the EOT not written, fails",
     128,
     {Rx("N", kSend1), Rx("A", "count 1; log 1 packet - transmit complete; refresh; eot"), HangUp("fails")},
     {0, 129, 2, 1, 0}},
    {"hang-up once the EOT is written: the loader restarted, its lost ACK counted",
     256,
     {Rx("N", kSend1),
      Rx("A", "count 1; log 1 packet - transmit complete; refresh; send 2"),
      Rx("A", "count 2; log 2 packet - transmit complete; refresh; eot"),
      EotWritten(),
      HangUp("count 3; " + kClosedThenComplete)},
     {-1, 385, 4, 3, 0}},
    {"hang-up after the EOT's ACK, before the loader's last byte, completes",
     128,
     {Rx("N", kSend1),
      Rx("A", "count 1; log 1 packet - transmit complete; refresh; eot"),
      Rx("A", "count 2; log 2 packet - transmit complete; refresh"),
      HangUp(kClosedThenComplete)},
     {-1, 257, 3, 2, 0}},
    {"hang-up after the download completed adds nothing",
     128,
     {Rx("A", "count 1; log 1 packet - transmit complete; refresh; eot"),
      EotWritten(),
      Rx("A", "count 2; log 2 packet - transmit complete; refresh"),
      Rx("C", "log firmware transmit complete; complete"),
      HangUp("")},
     {-1, 257, 3, 2, 0}},
    {"empty image: hang-up once its EOT is written completes",
     0,
     {Rx("N", "log transmit request; eot"), EotWritten(), HangUp("count 1; " + kClosedThenComplete)},
     {-1, 129, 2, 1, 0}},
};

TEST(FirmwareTransfer, ByteBatchesGiveActions)
{
    for (const TransferCase& c : kTransferCases) {
        SCOPED_TRACE(c.name);
        const QByteArray image = PatternImage(c.imageSize);
        FirmwareTransfer transfer(image, FirmwareBlockCount(image.size()), EnglishTexts());
        // The EOT's ACK counts as a packet of its own, so 300 bytes are 3 blocks but 4 packets,
        // and an empty image still has 1.
        EXPECT_EQ(transfer.TotalPackets(), FirmwareBlockCount(c.imageSize) + 1);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i + 1 << " \"" << c.steps[i].received << '"');
            // A mismatch does not stop the case, so failures in later steps may only follow from
            // the first one reported.
            EXPECT_EQ(Perform(transfer, c.steps[i], image), c.steps[i].actions);
        }
        EXPECT_EQ(transfer.BlocksLeft(), c.after.blocksLeft);
        EXPECT_EQ(transfer.BlockOffset(), c.after.blockOffset);
        EXPECT_EQ(transfer.BlockNumber(), c.after.blockNumber);
        EXPECT_EQ(transfer.AckCount(), c.after.acks);
        EXPECT_EQ(transfer.Resends(), c.after.resends);
    }
}

// Blocks 256 and 257 of a long image go out as numbers 0 and 1, and the
// counter itself wraps when block 256 is built.
TEST(FirmwareTransfer, BlockNumberWrapsAfter255)
{
    // With 300 blocks, block 257 is still followed by others, so the ACKs below lead to packets
    // and not to the EOT.
    const QByteArray image = PatternImage(300 * 128);
    FirmwareTransfer transfer(image, FirmwareBlockCount(image.size()), EnglishTexts());
    FirmwareActions actions = transfer.HandleBatch(Bytes("N"));
    // The NAK sent block 1 and ACK number k sends block k + 1, so after the loop `actions` holds
    // the answer to ACK 255, which is block 256.
    for (int ack = 1; ack <= 255; ++ack)
        actions = transfer.HandleBatch(Bytes("A"));

    ASSERT_EQ(actions.back().kind, FirmwareAction::Kind::SendPacket);
    EXPECT_EQ(actions.back().packet, BuildFirmwarePacket(image, 1 + 255 * 128, 0));
    EXPECT_EQ(transfer.BlockNumber(), 0);
    EXPECT_EQ(transfer.BlockOffset(), 1 + 255 * 128);

    actions = transfer.HandleBatch(Bytes("A"));
    ASSERT_EQ(actions.back().kind, FirmwareAction::Kind::SendPacket);
    // The header is SOH, the block number and its complement: 01, 01, FE.
    EXPECT_EQ(actions.back().packet.left(3).toHex(), QByteArray("0101fe"));
    EXPECT_EQ(actions.back().packet, BuildFirmwarePacket(image, 1 + 256 * 128, 1));
    EXPECT_EQ(transfer.BlockNumber(), 1);
}

// Ten bytes make one block, so the first ACK already leads to the EOT and a short exchange reaches
// the log lines of a whole download.
TEST(FirmwareTransfer, KoreanLogLines)
{
    FirmwareTransfer transfer(PatternImage(10), 1, KoreanTexts());
    const QByteArray image = PatternImage(10);
    EXPECT_EQ(Describe(transfer.HandleBatch(Bytes("CN")), image),
              "log 스캐너 로더가 XMODEM-CRC 방식('C')을 요청합니다. 이 프로그램은 체크섬 블록을 보내므로 로더의 "
              "NAK를 기다립니다; log 송신 요청; send 1");
    EXPECT_EQ(Describe(transfer.HandleBatch(Bytes("A")), image), "count 1; log 1 번 패킷 - 송신 완료; refresh; eot");
    // This acknowledges the EOT. Without it the 'C' below would be passed over as noise instead of
    // completing the download.
    transfer.HandleBatch(Bytes("A"));
    EXPECT_EQ(Describe(transfer.HandleBatch(Bytes("C")), image), "log 펌웨어 전송 완료; complete");

    FirmwareTransfer restarting(image, 1, KoreanTexts());
    restarting.HandleBatch(Bytes("A"));
    // The dereference below needs a value, and with the EOT not yet acknowledged HandleHangUp
    // gives one only after this report.
    restarting.NoteEotWritten();
    EXPECT_EQ(Describe(*restarting.HandleHangUp(), image),
              "count 2; log 마지막 블록을 받은 뒤 스캐너가 연결을 끊었습니다 (새 펌웨어로 다시 시작합니다); refresh; "
              "log 펌웨어 전송 완료; complete");
}

}  // namespace
