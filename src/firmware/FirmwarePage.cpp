// The Firmware page: choosing the image, and the download driven by the
// scanner's loader through FirmwareTransfer.

#include "ComPort.h"
#include "FirmwareImage.h"
#include "FirmwarePageState.h"
#include "FirmwarePort.h"
#include "LineSettings.h"
#include "SettingsStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kImageFilter = QStringLiteral("bin (*.bin)");

// A range of 0 to 0 turns QProgressBar into a busy indicator; an empty image
// gets an empty bar that fills when its EOT is acknowledged.
void SetProgressMaximum(QProgressBar& bar, qint64 imageSize)
{
    bar.setMaximum(int(qMax<qint64>(imageSize, 1)));
}

// QProgressBar ignores a value past its maximum; the page means "full" then.
void AdvanceProgress(QProgressBar& bar)
{
    bar.setValue(int(qMin<qint64>(qint64(bar.value()) + kFirmwareBlockSize, bar.maximum())));
}

void CopyCounters(TfHX7300& window, const FirmwareTransfer& transfer)
{
    window.FBlocksLeft = transfer.BlocksLeft();
    window.FBlockOffset = transfer.BlockOffset();
    window.FBlockNumber = transfer.BlockNumber();
}

void SetIdleButtons(TfHX7300& window)
{
    window.BitBtn4->setEnabled(true);
    DisableWithoutPassingFocus(window.BitBtn6);
}

void PerformFirmwareAction(TfHX7300& window, const FirmwareAction& action)
{
    switch (action.kind) {
    case FirmwareAction::Kind::CountAck:
        window.Label20->setText(QString::number(action.count));
        AdvanceProgress(*window.ProgressBar1);
        break;
    case FirmwareAction::Kind::Log:
        window.Memo1->appendPlainText(action.line);
        break;
    case FirmwareAction::Kind::Refresh:
        // A packet write blocks the event loop, so the counter and the bar
        // would otherwise stand still until the download ends.
        window.repaint();
        break;
    case FirmwareAction::Kind::SendPacket:
        window.SendFirmwareBlock();
        break;
    case FirmwareAction::Kind::SendEot:
        SendFirmwareEot(*window.ComPort1);
        break;
    case FirmwareAction::Kind::Complete:
        window.BitBtn6->setEnabled(true);
        break;
    }
}

}  // namespace

void TfHX7300::BitBtn2Click()
{
    // A download under way keeps its own image and counters; the file chosen
    // now is for the next one.
    const bool downloading = firmware_->transfer.has_value();
    if (!downloading)
        FBlocksLeft = 0;
    QString name = context_.dialogs->OpenFileName(kImageFilter, firmware_->fileName);
    if (name.isEmpty())
        name = firmware_->fileName;
    if (name.isEmpty())
        return;
    FFirmware = LoadFirmwareImage(name, T());
    firmware_->fileName = name;
    Edit1->setText(name);
    if (!downloading) {
        FBlocksLeft = qint32(FFirmware.size());
        SetProgressMaximum(*ProgressBar1, FFirmware.size());
    }
}

void TfHX7300::BitBtn4Click()
{
    Memo1->clear();
    Label20->setText(QStringLiteral("0"));
    Label19->setText(QStringLiteral("0"));
    TakeLineFields(1);
    StoreLineSettings(SettingsKeys::kFirmwareComport);
    if (Edit1->text().isEmpty()) {
        context_.dialogs->Message(T().chooseFirmwareFirst);
        return;
    }

    // The block count follows the file as it is now; the bytes sent are the
    // ones read when it was chosen.
    ProgressBar1->setValue(0);
    const qint64 size = FirmwareImageSize(firmware_->fileName, T());
    SetProgressMaximum(*ProgressBar1, size);
    firmware_->transfer.emplace(FFirmware, FirmwareBlockCount(size), T());
    CopyCounters(*this, *firmware_->transfer);
    Label19->setText(QString::number(firmware_->transfer->TotalPackets()));

    try {
        ComPort1->Close();
        ApplyPortSettings(*ComPort1);
        ComPort1->Open();
        DisableWithoutPassingFocus(BitBtn4);
    } catch (const HxError&) {
        firmware_->transfer.reset();
        SetIdleButtons(*this);
        context_.dialogs->Message(T().portCheck);
    }
}

void TfHX7300::SendFirmwareBlock()
{
    ComPort1->Write(firmware_->transfer->CurrentPacket());
}

void TfHX7300::ComPort1RxChar(int count)
{
    if (!firmware_->transfer || !ComPort1->IsOpen())
        return;
    try {
        const QByteArray batch = ReadFirmwareBatch(*ComPort1, count);
        const FirmwareActions actions = firmware_->transfer->HandleBatch(batch);
        CopyCounters(*this, *firmware_->transfer);
        for (const FirmwareAction& action : actions)
            PerformFirmwareAction(*this, action);
    } catch (const HxError& error) {
        ComPort1DeviceError(error.text());
    }
}

void TfHX7300::ComPort1DeviceError(const QString& reason)
{
    // Already handled: the failure was met by a read or a write first.
    if (!firmware_->transfer)
        return;
    // A failed port stays failed; the page must not wait for it for ever.
    ComPort1->Close();
    if (firmware_->transfer->BlocksLeft() < 0) {
        // The loader has acknowledged the EOT, so the image is whole: a loader
        // that restarts and drops the line ends a good transfer.
        if (!BitBtn6->isEnabled()) {
            Memo1->appendPlainText(T().firmwareComplete);
            BitBtn6->setEnabled(true);
        }
        return;
    }
    firmware_->transfer.reset();
    SetIdleButtons(*this);
    context_.dialogs->Message(T().firmwarePortError.arg(T().portCheck, reason));
}

void TfHX7300::BitBtn6Click()
{
    BitBtn4->setEnabled(true);
    ComPort1->Close();
    DisableWithoutPassingFocus(BitBtn6);
    firmware_->transfer.reset();
}
