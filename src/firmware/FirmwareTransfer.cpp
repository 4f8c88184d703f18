#include "FirmwareTransfer.h"

namespace {

FirmwareAction Action(FirmwareAction::Kind kind)
{
    FirmwareAction action;
    action.kind = kind;
    return action;
}

FirmwareAction LogLine(const QString& line)
{
    FirmwareAction action = Action(FirmwareAction::Kind::Log);
    action.line = line;
    return action;
}

}  // namespace

qint32 FirmwareBlockCount(qint64 imageSize)
{
    return qint32((imageSize + kFirmwareBlockSize - 1) / kFirmwareBlockSize);
}

QByteArray BuildFirmwarePacket(const QByteArray& image, qint32 blockOffset, qint32 blockNumber)
{
    QByteArray packet(kFirmwarePacketSize, '\0');
    const auto number = quint8(blockNumber & 0xFF);
    packet[0] = FirmwareBytes::kSoh;
    packet[1] = char(number);
    packet[2] = char(0xFF - number);

    const qint64 first = qint64(blockOffset) - 1;
    const qint64 available = qBound(qint64(0), qint64(image.size()) - first, qint64(kFirmwareBlockSize));
    quint8 checksum = 0;  // wraps, as the 8-bit sum is meant to
    for (qint64 i = 0; i < available; ++i) {
        const char byte = image[first + i];
        packet[3 + i] = byte;
        checksum += quint8(byte);
    }
    packet[3 + kFirmwareBlockSize] = char(checksum);
    return packet;
}

FirmwareTransfer::FirmwareTransfer(const QByteArray& image, qint32 blockCount, const Texts& texts)
    : image_(image), blockCount_(blockCount), texts_(&texts), blocksLeft_(blockCount)
{
}

QByteArray FirmwareTransfer::CurrentPacket() const
{
    return BuildFirmwarePacket(image_, blockOffset_, blockNumber_);
}

FirmwareActions FirmwareTransfer::HandleBatch(const QByteArray& received)
{
    FirmwareActions actions;
    for (const char byte : received) {
        if (byte == FirmwareBytes::kAck) {
            ++answers_;
            HandleAck(actions);
            break;
        }
        if (byte == FirmwareBytes::kNak) {
            ++answers_;
            HandleNak(actions);
            break;
        }
        if (blocksLeft_ < 0) {
            ++answers_;
            HandleEnd(actions);
            break;
        }
        // Only a log line: the byte is skipped like any other.
        if (byte == FirmwareBytes::kCrcRequest)
            HandleCrcRequest(actions);
    }
    return actions;
}

std::optional<FirmwareActions> FirmwareTransfer::HandleHangUp()
{
    FirmwareActions actions;
    if (completed_)
        return actions;
    if (blocksLeft_ > 0 || (blocksLeft_ == 0 && !eotWritten_))
        return std::nullopt;
    // The loader took the EOT (it restarts only then), so its lost ACK is
    // counted, though without the log line of an ACK that was read.
    if (blocksLeft_ == 0)
        CountAck(actions);
    actions.push_back(LogLine(texts_->firmwareLineClosedAfterLastBlock));
    actions.push_back(Action(FirmwareAction::Kind::Refresh));
    HandleEnd(actions);
    return actions;
}

void FirmwareTransfer::HandleAck(FirmwareActions& actions)
{
    // An ACK after the EOT's own is not counted: the loader has nothing
    // further to acknowledge.
    if (blocksLeft_ >= 0) {
        CountAck(actions);
        actions.push_back(LogLine(QString::number(ackCount_) + texts_->packetSentSuffix));
    }
    actions.push_back(Action(FirmwareAction::Kind::Refresh));
    if (blocksLeft_ > 0)
        SendCurrentBlock(actions);
    else if (blocksLeft_ == 0)
        actions.push_back(Action(FirmwareAction::Kind::SendEot));
}

void FirmwareTransfer::CountAck(FirmwareActions& actions)
{
    ++ackCount_;
    blockOffset_ += kFirmwareBlockSize;
    ++blockNumber_;
    --blocksLeft_;
    currentBlockSent_ = false;
    FirmwareAction count = Action(FirmwareAction::Kind::CountAck);
    count.count = ackCount_;
    actions.push_back(count);
}

void FirmwareTransfer::HandleNak(FirmwareActions& actions)
{
    actions.push_back(LogLine(texts_->transmitRequest));
    if (blocksLeft_ > 0) {
        if (currentBlockSent_)
            ++resends_;
        SendCurrentBlock(actions);
    } else if (blocksLeft_ == 0) {
        // Every block is acknowledged (or there was none): the loader missed
        // the EOT, or is asking for the first block of an empty image.
        actions.push_back(Action(FirmwareAction::Kind::SendEot));
    }
    // Once the EOT is acknowledged a NAK asks for nothing that exists.
}

void FirmwareTransfer::HandleEnd(FirmwareActions& actions)
{
    completed_ = true;
    actions.push_back(LogLine(texts_->firmwareComplete));
    actions.push_back(Action(FirmwareAction::Kind::Complete));
}

// Told once per download, and only before it has started: later a 'C' is
// line noise, and after the EOT's ACK it is the loader's end signal.
void FirmwareTransfer::HandleCrcRequest(FirmwareActions& actions)
{
    if (crcRequested_ || answers_ > 0)
        return;
    crcRequested_ = true;
    actions.push_back(LogLine(texts_->firmwareLoaderAsksForCrc));
}

void FirmwareTransfer::SendCurrentBlock(FirmwareActions& actions)
{
    // The number goes 255, 0, 1, ...: block 256 is block number 0.
    if (blockNumber_ > 255)
        blockNumber_ = 0;
    currentBlockSent_ = true;
    FirmwareAction send = Action(FirmwareAction::Kind::SendPacket);
    send.packet = CurrentPacket();
    actions.push_back(send);
}

QString FirmwareFailedLine(const FirmwareTransfer& transfer, const QString& why, const Texts& texts)
{
    return texts.firmwareFailedAt.arg(transfer.AckCount()).arg(transfer.TotalPackets()).arg(why);
}

QString FirmwareStoppedLine(const FirmwareTransfer& transfer, const Texts& texts)
{
    return texts.firmwareStoppedAt.arg(transfer.AckCount()).arg(transfer.TotalPackets());
}

QString FirmwareSilenceMessage(const FirmwareTransfer& transfer, double seconds, const Texts& texts)
{
    const QString& text = transfer.LoaderAsksForCrc() ? texts.flashSilenceCrc : texts.flashSilence;
    return text.arg(QString::number(seconds));
}
