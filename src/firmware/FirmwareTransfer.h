#pragma once

#include "Texts.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// XMODEM in its checksum form, as the scanner's loader speaks it.
namespace FirmwareBytes {
constexpr char kSoh = 0x01;
constexpr char kEot = 0x04;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
// A receiver that wants XMODEM-CRC sends this letter instead of NAK.
constexpr char kCrcRequest = 'C';
}  // namespace FirmwareBytes

constexpr int kFirmwareBlockSize = 128;
// SOH, block number, its complement, 128 data bytes, checksum.
constexpr int kFirmwarePacketSize = 3 + kFirmwareBlockSize + 1;
// The firmware port's driver input queue; one notification reads at most this.
constexpr int kFirmwareReceiveBufferSize = 1024;

// The number of 128-byte blocks an image of this size takes (the last one
// completed with 0x00).
qint32 FirmwareBlockCount(qint64 imageSize);

// The packet for the block starting at the 1-based image position blockOffset.
// Positions past the end of the image are sent as 0x00; only the low 8 bits of
// blockNumber go on the line.
QByteArray BuildFirmwarePacket(const QByteArray& image, qint32 blockOffset, qint32 blockNumber);

// One thing the transfer asks its owner to do, in the order given.
struct FirmwareAction {
    enum class Kind {
        CountAck,    // count: packets acknowledged so far (the ACK of the EOT included)
        Log,         // line: one line of the transfer log
        Refresh,     // show the counters now (after every ACK, counted or not)
        SendPacket,  // packet: write these 132 bytes
        SendEot,     // discard what waits in the input queue, then write EOT
        Complete,    // the loader has signalled the end
    };
    Kind kind;
    qint32 count = 0;
    QString line;
    QByteArray packet;

    bool operator==(const FirmwareAction& other) const
    {
        return kind == other.kind && count == other.count && line == other.line && packet == other.packet;
    }
};
using FirmwareActions = std::vector<FirmwareAction>;

// The sender's side of one download: the loader drives it with ACK and NAK, and
// each batch of received bytes gives the actions to carry out. No timers and no
// port: the owner reads the port, performs the actions and decides how long to
// wait.
//
// Of a batch only the first ACK or NAK is acted on and the rest is dropped,
// because the loader answers every packet once and anything after that answer
// is line noise. Other bytes are skipped, except once the EOT is acknowledged:
// then the first of them is the loader's signal that it is done.
//
// A loader that asks for the CRC form ('C') before the first NAK is told once
// in the log that this sender speaks only the checksum form; the transfer
// still starts on NAK.
//
// A loader restarts into its new firmware once it has taken the EOT, and may
// drop the line before its ACK of the EOT can be read (on Linux a hang-up
// discards unread input). So once every block is acknowledged and the EOT has
// been written, a line that hangs up ends a good download.
class FirmwareTransfer {
public:
    // blockCount: the blocks to send; the image supplies their bytes, and
    // positions it does not hold are sent as 0x00.
    FirmwareTransfer(const QByteArray& image, qint32 blockCount, const Texts& texts);

    FirmwareActions HandleBatch(const QByteArray& received);

    // The owner has written the EOT to the line (its drain may still fail).
    void NoteEotWritten() { eotWritten_ = true; }

    // The line hung up (a read or write error, a device error, end of file).
    // Nothing when that fails the download: some block is not acknowledged, or
    // the EOT was neither written nor acknowledged. Otherwise the actions that
    // complete it: the EOT counted as acknowledged when its ACK was not seen,
    // a log line saying that the scanner closed the line after the last
    // block, the completion line and Complete; none when the download had
    // completed already.
    std::optional<FirmwareActions> HandleHangUp();

    // Blocks not yet acknowledged; 0 once the EOT is sent, -1 once its ACK is
    // counted.
    qint32 BlocksLeft() const { return blocksLeft_; }
    qint32 BlockOffset() const { return blockOffset_; }  // 1-based, of the block to send
    qint32 BlockNumber() const { return blockNumber_; }
    qint32 AckCount() const { return ackCount_; }
    qint32 TotalPackets() const { return blockCount_ + 1; }  // the blocks and the EOT
    bool EotAcknowledged() const { return blocksLeft_ < 0; }
    bool Completed() const { return completed_; }
    // Packets sent again for a NAK (the EOT not included).
    qint32 Resends() const { return resends_; }
    // ACKs, NAKs and end signals acted on: what counts as an answer from the
    // loader when waiting for one.
    qint64 Answers() const { return answers_; }
    // The loader has asked for the CRC form and not yet sent a NAK or ACK.
    bool LoaderAsksForCrc() const { return crcRequested_ && answers_ == 0; }

    // The packet for the current block, as the next SendPacket carries it.
    QByteArray CurrentPacket() const;

private:
    void HandleAck(FirmwareActions& actions);
    void HandleNak(FirmwareActions& actions);
    void HandleEnd(FirmwareActions& actions);
    void HandleCrcRequest(FirmwareActions& actions);
    void CountAck(FirmwareActions& actions);
    void SendCurrentBlock(FirmwareActions& actions);

    QByteArray image_;
    qint32 blockCount_;
    const Texts* texts_;
    qint32 blocksLeft_;
    qint32 blockOffset_ = 1;
    qint32 blockNumber_ = 1;
    qint32 ackCount_ = 0;
    qint32 resends_ = 0;
    qint64 answers_ = 0;
    // The current block has gone out at least once, so a NAK for it is a resend.
    bool currentBlockSent_ = false;
    bool crcRequested_ = false;
    bool eotWritten_ = false;
    bool completed_ = false;
};

// How a download that ends without completing is told in its log: the
// packets acknowledged of the total, and why.
QString FirmwareFailedLine(const FirmwareTransfer& transfer, const QString& why, const Texts& texts);
QString FirmwareStoppedLine(const FirmwareTransfer& transfer, const Texts& texts);

// Why a download gives up after `seconds` without an answer from the loader:
// no answer at all, or only requests for the CRC form.
QString FirmwareSilenceMessage(const FirmwareTransfer& transfer, double seconds, const Texts& texts);
