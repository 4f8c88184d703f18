#pragma once

#include "FirmwareTransfer.h"
#include "FirmwarePort.h"
#include "FlashHistory.h"
#include "LineControls.h"
#include "Controls.h"
#include "WindowContext.h"

#include <QByteArray>
#include <QWidget>
#include <optional>

class ComPort;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QPushButton;
class SettingsStore;

// What the Firmware page restores from the settings store: the line settings
// of the last download (none stored: the page keeps its own) and the time a
// download waits for the loader.
struct FirmwareStoredSettings {
    std::optional<LineTexts> line;
    double silenceSeconds = kDefaultSilenceSeconds;
};
FirmwareStoredSettings ReadFirmwareSettings(SettingsStore& store);

// The Firmware page: the image file, the firmware port and the download the
// scanner's loader drives through FirmwareTransfer.
class TFirmwarePage : public QWidget {
    Q_OBJECT
public:
    explicit TFirmwarePage(const WindowContext& context, QWidget* parent = nullptr);
    ~TFirmwarePage() override;

    // What the window's page guard asks.
    bool DownloadUnderWay() const;  // Download is off: a transfer runs
    bool DownloadFinished() const;  // Complete is on: finished, not yet closed
    // Sets both packet counters to "0" and closes the firmware port.
    void ResetAndClose();
    // The window is about to close: a download under way asks first whether
    // to stop it. False to keep the window open.
    bool MayClose();
    // The window is closing: a download that has not completed ends as
    // stopped, with its row in the flash history.
    void StopDownload();

    // Start steps: the port list, and the line settings stored under the
    // Firmware key.
    void FillPortList();
    void FillPortList(const QStringList& entries);
    void RestoreSettings(const FirmwareStoredSettings& stored);

    // Handlers.
    void BitBtn2Click();  // File open: choose the image
    void BitBtn4Click();  // Download: start the transfer
    void BitBtn6Click();  // Complete: close the finished download
    void SendFirmwareBlock();
    void ComPort1RxChar(int count);  // bytes from the loader
    // The firmware port failed while open; reason says why and what to do.
    void ComPort1DeviceError(const QString& reason);
    void cmb_Port1Enter();  // the port list entered: filled again
    void cmb_Port1DropDown();  // the port list opened: filled again
    // Esc: stops a download under way once the operator confirms.
    void StopKeyPress();
    // The silence timer: gives the download up when the loader has not
    // answered for the stored silence time (the clock says how long).
    void SilenceTimerTimer();

    // Controls.
    QLabel* Label1 = nullptr;  // "firmware" caption of the file field
    QLabel* Label2 = nullptr;  // port caption
    QLabel* Label20 = nullptr;  // packets acknowledged
    QLabel* Label21 = nullptr;  // "/" between the counters
    QLabel* Label19 = nullptr;  // packets in total
    QPushButton* BitBtn2 = nullptr;  // File open
    QLineEdit* Edit1 = nullptr;  // the image file chosen
    QPlainTextEdit* Memo1 = nullptr;  // the download log
    QGroupBox* GroupBox2 = nullptr;  // the line settings
    QComboBox* cmb_BaudRate1 = nullptr;
    QComboBox* cmb_DataBit1 = nullptr;
    QComboBox* cmb_Parity1 = nullptr;
    QComboBox* cmb_StopBit1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;  // the download's progress
    QPushButton* BitBtn4 = nullptr;  // Download
    TPortCombo* cmb_Port1 = nullptr;  // the firmware port
    QPushButton* BitBtn6 = nullptr;  // Complete
    ComPort* ComPort1 = nullptr;  // the firmware port, open during a download
    QTimer* SilenceTimer = nullptr;  // looks at the loader's silence during a download

    // The image read when it was chosen, and the transfer's counters.
    QByteArray FFirmware;
    qint32 FBlocksLeft = 0, FBlockOffset = 1, FBlockNumber = 1;

private:
    void Compose();
    void Wire();
    const Texts& T() const { return *context_.texts; }
    LineControls Lines() const;
    void ApplyPortSettings();
    void StoreLineSettings();
    void CopyCounters();
    void SetIdleButtons();
    void Perform(const FirmwareActions& actions);
    void Perform(const FirmwareAction& action);
    void FailDownload(const QString& why, const QString& message);
    void EndDownload(FlashResult result, const QString& historyMessage);
    bool Running() const;
    void RecordDownload(FlashResult result, const QString& message);
    void AdvanceProgress();
    void SetProgressMaximum(qint64 imageSize);

    WindowContext context_;
    // The line settings of the last Download click, as stored and applied.
    LineTexts line_;
    // The image file chosen last; the file dialog offers it again, and a
    // cancelled dialog keeps it.
    QString fileName_;
    // From the Download click until the firmware port is closed again. It holds
    // its own copy of the image, so a file chosen meanwhile waits for the next
    // download.
    std::optional<FirmwareTransfer> transfer_;
    // The running download's row of the flash history, from the Download
    // click until the download ends and the row is written.
    std::optional<FlashHistoryRow> history_;
    // The download gives up after this many seconds without an answer.
    double silenceSeconds_ = kDefaultSilenceSeconds;
    QDateTime lastAnswerAt_;
};
