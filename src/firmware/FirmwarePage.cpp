#include "FirmwarePage.h"

#include "ComPort.h"
#include "Designer.h"
#include "FirmwareImage.h"
#include "FirmwarePort.h"
#include "HxError.h"
#include "LineSettingsStore.h"
#include "SettingsStore.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <utility>

namespace {

const QString kImageFilter = QStringLiteral("bin (*.bin)");
constexpr int kCounterFontHeight = 19;
// How often the silence is looked at: the limit is met within this.
constexpr std::chrono::seconds kSilenceCheck{1};

}  // namespace

TFirmwarePage::TFirmwarePage(const WindowContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("TabSheet6"));
    Compose();
    Wire();
}

// A download still running when the page goes (the program ends without a
// close of the window) keeps its row in the history too.
TFirmwarePage::~TFirmwarePage()
{
    try {
        StopDownload();
    } catch (...) {
        // Nothing can be shown any more; the download's port closes with the page.
    }
}

void TFirmwarePage::Compose()
{
    const Designer d(this);
    setFont(d.WindowFont());

    Label1 = d.Label(this, "Label1", T().firmwareLabel, 16, 35);
    Label2 = d.Label(this, "Label2", T().portLabel, 552, 111);

    // The packet counters "sent / total": the sent count grows to the left of
    // the slash, the total to its right, so both get room for long numbers.
    const QFont counterFont = d.Font(kWindowFontFamily, kCounterFontHeight, true);
    Label20 = d.Label(this, "Label20", QStringLiteral("0"), 696, 432, &counterFont);
    Label20->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QRect sent = Label20->geometry();
    Label20->setGeometry(sent.right() + 1 - d.Px(120), sent.top(), d.Px(120), sent.height());
    Label21 = d.Label(this, "Label21", QStringLiteral("/"), 716, 432, &counterFont);
    Label19 = d.Label(this, "Label19", QStringLiteral("0"), 738, 432, &counterFont);
    Label19->resize(d.Px(110), Label19->height());

    BitBtn2 = d.Button(this, "BitBtn2", T().fileOpenButton, QStyle::SP_DialogOpenButton, 604, 22, 169, 42);
    Edit1 = d.Place(new QLineEdit(this), "Edit1", 112, 32, 424, 23);
    Edit1->setReadOnly(true);
    Memo1 = d.Place(new QPlainTextEdit(this), "Memo1", 24, 88, 512, 433);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    LineControls lines;
    GroupBox2 = ComposeLineGroup(d, T(), this, "GroupBox2", "1", 580, 152, lines);
    cmb_BaudRate1 = lines.baudRate;
    cmb_DataBit1 = lines.dataBits;
    cmb_Parity1 = lines.parity;
    cmb_StopBit1 = lines.stopBits;

    ProgressBar1 = d.Place(new QProgressBar(this), "ProgressBar1", 572, 392, 265, 25);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    BitBtn4 = d.Button(this, "BitBtn4", T().downloadButton, QStyle::SP_ArrowDown, 578, 327, 119, 42);
    cmb_Port1 = d.Place(new TPortCombo(this), "cmb_Port1", 631, 106, 198, 23);
    BitBtn6 = d.Button(this, "BitBtn6", T().completeButton, QStyle::SP_DialogApplyButton, 701, 327, 119, 42);
    BitBtn6->setEnabled(false);

    ComPort1 = new ComPort(kFirmwareReceiveBufferSize, T(), this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));

    SilenceTimer = new QTimer(this);
    SilenceTimer->setObjectName(QStringLiteral("SilenceTimer"));
    SilenceTimer->setInterval(kSilenceCheck);
}

void TFirmwarePage::Wire()
{
    WatchPortKind(Lines(), T());
    connect(BitBtn2, &QPushButton::clicked, this, GuardedSlot(context_, this, &TFirmwarePage::BitBtn2Click));
    connect(BitBtn4, &QPushButton::clicked, this, GuardedSlot(context_, this, &TFirmwarePage::BitBtn4Click));
    connect(BitBtn6, &QPushButton::clicked, this, GuardedSlot(context_, this, &TFirmwarePage::BitBtn6Click));
    connect(cmb_Port1, &TPortCombo::Entered, this, GuardedSlot(context_, this, &TFirmwarePage::cmb_Port1Enter));
    connect(cmb_Port1, &TPortCombo::DroppedDown, this, GuardedSlot(context_, this, &TFirmwarePage::cmb_Port1DropDown));
    connect(ComPort1, &ComPort::RxChar, this, GuardedSlot(context_, this, &TFirmwarePage::ComPort1RxChar));
    connect(SilenceTimer, &QTimer::timeout, this, GuardedSlot(context_, this, &TFirmwarePage::SilenceTimerTimer));
    // Esc anywhere on the page; the page has no room for a Stop button.
    auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stop->setContext(Qt::WidgetWithChildrenShortcut);
    connect(stop, &QShortcut::activated, this, GuardedSlot(context_, this, &TFirmwarePage::StopKeyPress));
    // Queued: the port may report a failure from inside a read or a write
    // that a receive handler is still unwinding.
    connect(ComPort1, &ComPort::DeviceError, this, GuardedSlot(context_, this, &TFirmwarePage::ComPort1DeviceError),
            Qt::QueuedConnection);
}

bool TFirmwarePage::DownloadUnderWay() const { return !BitBtn4->isEnabled(); }

bool TFirmwarePage::DownloadFinished() const { return BitBtn6->isEnabled(); }

void TFirmwarePage::ResetAndClose()
{
    Label19->setText(QStringLiteral("0"));
    Label20->setText(QStringLiteral("0"));
    ComPort1->Close();
}

LineControls TFirmwarePage::Lines() const
{
    return {cmb_Port1, cmb_BaudRate1, cmb_DataBit1, cmb_Parity1, cmb_StopBit1};
}

void TFirmwarePage::FillPortList() { ::FillPortList(cmb_Port1, context_.portEntries); }

void TFirmwarePage::FillPortList(const QStringList& entries) { cmb_Port1->Refill(entries); }

FirmwareStoredSettings ReadFirmwareSettings(SettingsStore& store)
{
    FirmwareStoredSettings stored;
    stored.line = RestoreLineSettings(store, SettingsKeys::kFirmwareComport);
    stored.silenceSeconds = StoredSilenceSeconds(store);
    return stored;
}

void TFirmwarePage::RestoreSettings(const FirmwareStoredSettings& stored)
{
    if (stored.line) {
        line_ = *stored.line;
        ShowLineTexts(Lines(), line_);
    }
    silenceSeconds_ = stored.silenceSeconds;
}

void TFirmwarePage::cmb_Port1Enter() { FillPortList(); }

void TFirmwarePage::cmb_Port1DropDown() { cmb_Port1Enter(); }

void TFirmwarePage::StoreLineSettings()
{
    SettingsStore store(context_.settingsPath, T());
    ::StoreLineSettings(store, SettingsKeys::kFirmwareComport, line_);
}

void TFirmwarePage::ApplyPortSettings() { ComPort1->SetSettings(::ApplyPortSettings(line_)); }

// A range of 0 to 0 turns QProgressBar into a busy indicator; an empty image
// gets an empty bar that fills when its EOT is acknowledged.
void TFirmwarePage::SetProgressMaximum(qint64 imageSize)
{
    ProgressBar1->setMaximum(int(qMax<qint64>(imageSize, 1)));
}

// QProgressBar ignores a value past its maximum; the page means "full" then.
void TFirmwarePage::AdvanceProgress()
{
    ProgressBar1->setValue(
        int(qMin<qint64>(qint64(ProgressBar1->value()) + kFirmwareBlockSize, ProgressBar1->maximum())));
}

void TFirmwarePage::CopyCounters()
{
    FBlocksLeft = transfer_->BlocksLeft();
    FBlockOffset = transfer_->BlockOffset();
    FBlockNumber = transfer_->BlockNumber();
}

void TFirmwarePage::SetIdleButtons()
{
    BitBtn4->setEnabled(true);
    DisableWithoutPassingFocus(BitBtn6);
}

void TFirmwarePage::Perform(const FirmwareActions& actions)
{
    CopyCounters();
    for (const FirmwareAction& action : actions)
        Perform(action);
}

void TFirmwarePage::Perform(const FirmwareAction& action)
{
    switch (action.kind) {
    case FirmwareAction::Kind::CountAck:
        Label20->setText(QString::number(action.count));
        AdvanceProgress();
        break;
    case FirmwareAction::Kind::Log:
        Memo1->appendPlainText(action.line);
        break;
    case FirmwareAction::Kind::Refresh:
        // A packet write blocks the event loop, so the counter and the bar
        // would otherwise stand still until the download ends.
        repaint();
        break;
    case FirmwareAction::Kind::SendPacket:
        SendFirmwareBlock();
        break;
    case FirmwareAction::Kind::SendEot:
        SendFirmwareEot(*ComPort1, *transfer_);
        break;
    case FirmwareAction::Kind::Complete:
        SilenceTimer->stop();
        BitBtn6->setEnabled(true);
        RecordDownload(FlashResult::Completed, QString());
        break;
    }
}

void TFirmwarePage::BitBtn2Click()
{
    // A download under way keeps its own image and counters; the file chosen
    // now is for the next one.
    const bool downloading = transfer_.has_value();
    if (!downloading)
        FBlocksLeft = 0;
    QString name = context_.dialogs->OpenFileName(kImageFilter, fileName_);
    if (name.isEmpty())
        name = fileName_;
    if (name.isEmpty())
        return;
    FFirmware = LoadFirmwareImage(name, T());
    fileName_ = name;
    Edit1->setText(name);
    if (!downloading) {
        FBlocksLeft = qint32(FFirmware.size());
        SetProgressMaximum(FFirmware.size());
    }
}

void TFirmwarePage::BitBtn4Click()
{
    Memo1->clear();
    Label20->setText(QStringLiteral("0"));
    Label19->setText(QStringLiteral("0"));
    line_ = ReadLineTexts(Lines());
    StoreLineSettings();
    if (Edit1->text().isEmpty()) {
        context_.dialogs->Message(T().chooseFirmwareFirst);
        return;
    }

    // The block count follows the file as it is now; the bytes sent are the
    // ones read when it was chosen. An empty image would be "sent" as the EOT
    // alone and reported complete.
    ProgressBar1->setValue(0);
    const qint64 size = FirmwareImageSize(fileName_, T());
    if (size == 0 || FFirmware.isEmpty()) {
        context_.dialogs->Message(T().firmwareEmpty.arg(fileName_));
        return;
    }
    SetProgressMaximum(size);
    transfer_.emplace(FFirmware, FirmwareBlockCount(size), T());
    history_ = StartFlashHistoryRow(context_.clock->Now(), line_.portName, fileName_, FFirmware);
    CopyCounters();
    Label19->setText(QString::number(transfer_->TotalPackets()));

    try {
        ComPort1->Close();
        ApplyPortSettings();
        ComPort1->Open();
        DisableWithoutPassingFocus(BitBtn4);
    } catch (const HxError& error) {
        FailDownload(error.text(), PortFailedMessage(T(), error.text()));
        return;
    }
    Memo1->appendPlainText(T().firmwareWaitingForLoader);
    lastAnswerAt_ = context_.clock->Now();
    SilenceTimer->start();
}

void TFirmwarePage::SendFirmwareBlock() { ComPort1->Write(transfer_->CurrentPacket()); }

void TFirmwarePage::ComPort1RxChar(int count)
{
    if (!transfer_ || !ComPort1->IsOpen())
        return;
    try {
        const QByteArray batch = ReadFirmwareBatch(*ComPort1, count);
        const qint64 answersBefore = transfer_->Answers();
        FirmwareActions actions = transfer_->HandleBatch(batch);
        // Bytes the transfer skips (a loader's 'C' among them) are no answer.
        if (transfer_->Answers() != answersBefore)
            lastAnswerAt_ = context_.clock->Now();
        Perform(actions);
    } catch (const HxError& error) {
        ComPort1DeviceError(error.text());
    }
}

// Once the EOT is acknowledged the image is whole: only the loader's last
// byte is awaited, and no silence fails the download any more.
void TFirmwarePage::SilenceTimerTimer()
{
    if (!Running() || transfer_->EotAcknowledged()) {
        SilenceTimer->stop();
        return;
    }
    if (lastAnswerAt_.msecsTo(context_.clock->Now()) < qint64(silenceSeconds_ * 1000))
        return;
    const QString why = FirmwareSilenceMessage(*transfer_, silenceSeconds_, T());
    FailDownload(why, why + QLatin1Char('\n') + T().firmwareSilenceAdvice);
}

bool TFirmwarePage::Running() const { return transfer_ && !transfer_->Completed(); }

// The question runs the event loop: the download may end while it is open.
void TFirmwarePage::StopKeyPress()
{
    if (!Running() || !context_.dialogs->AskOkNo(T().firmwareStopQuestion) || !Running())
        return;
    Memo1->appendPlainText(FirmwareStoppedLine(*transfer_, T()));
    EndDownload(FlashResult::Stopped, T().firmwareStoppedByOperator);
}

bool TFirmwarePage::MayClose()
{
    return !Running() || context_.dialogs->AskOkNo(T().firmwareCloseQuestion);
}

void TFirmwarePage::ComPort1DeviceError(const QString& reason)
{
    // Already handled: the failure was met by a read or a write first.
    if (!transfer_)
        return;
    // A failed port stays failed; the page must not wait for it for ever.
    ComPort1->Close();
    // Once every block is acknowledged and the EOT written, the loader has
    // taken the image and restarts into it, dropping the line.
    if (const std::optional<FirmwareActions> actions = transfer_->HandleHangUp()) {
        Perform(*actions);
        return;
    }
    FailDownload(reason, PortFailedMessage(T(), reason));
}

// The log and the history row are written before the message box, which
// waits for the operator.
void TFirmwarePage::FailDownload(const QString& why, const QString& message)
{
    if (transfer_)
        Memo1->appendPlainText(FirmwareFailedLine(*transfer_, why, T()));
    EndDownload(FlashResult::Failed, message);
    context_.dialogs->Message(message);
}

// Back to idle with the port closed.
void TFirmwarePage::EndDownload(FlashResult result, const QString& historyMessage)
{
    SilenceTimer->stop();
    ComPort1->Close();
    RecordDownload(result, historyMessage);
    transfer_.reset();
    SetIdleButtons();
}

void TFirmwarePage::StopDownload()
{
    if (Running())
        EndDownload(FlashResult::Stopped, T().firmwareStoppedByClose);
}

// Once per download. A history that cannot be written is told in the log and
// leaves the download's own result alone.
void TFirmwarePage::RecordDownload(FlashResult result, const QString& message)
{
    if (!history_ || !transfer_)
        return;
    FlashHistoryRow row = *std::exchange(history_, std::nullopt);
    const double seconds = qMax<qint64>(0, row.started.msecsTo(context_.clock->Now())) / 1000.0;
    const QString failure = RecordFlashDownload(context_.dataFolder, row, *transfer_, result, message, seconds, T());
    if (!failure.isEmpty())
        Memo1->appendPlainText(failure);
}

void TFirmwarePage::BitBtn6Click()
{
    SilenceTimer->stop();
    BitBtn4->setEnabled(true);
    ComPort1->Close();
    DisableWithoutPassingFocus(BitBtn6);
    transfer_.reset();
}
