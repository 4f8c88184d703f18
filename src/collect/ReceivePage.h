#pragma once

#include "LineControls.h"
#include "Controls.h"
#include "RecordDecoder.h"
#include "RecordFramer.h"
#include "WindowContext.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class ComPort;
struct JournalOpening;
class OrphanJournal;
class ReceiveJournal;
class QDate;
class QGroupBox;
class QLabel;
class QPushButton;
class SettingsStore;
class TLineList;
class TShowProgressForm;

// The Data receive page: the data port, the list of received records (Memo2,
// their only store until they are saved) and saving them.
class TReceivePage : public QWidget {
    Q_OBJECT
public:
    explicit TReceivePage(const WindowContext& context, QWidget* parent = nullptr);
    ~TReceivePage() override;

    // What the window's page guard asks: the open button is off while the
    // data port is open.
    bool PortOpen() const;
    void ClosePort();

    // Start steps: the port list, and the line settings stored under the Data
    // key.
    void FillPortList();
    void FillPortList(const QStringList& entries);
    void RestoreSettings(SettingsStore& store);

    // The receive journal, which keeps every received line that is not saved
    // on the disk, so that a window that is killed or loses power loses none.
    // At start, before anything can arrive: puts the lines of journals left
    // by windows that ended unsaved into the list (one message says how many
    // and since when), and starts this window's journal, which then holds
    // them too. The page starts the disk work of both on a thread as it is
    // built; this takes over what it found and made.
    void OpenJournal();
    // At the window's close: closes the port, so that nothing arrives that
    // would not be journaled, and the journal, which is removed when no
    // received line is unsaved and otherwise kept for the next start.
    void CloseJournal();
    // Asked before the window closes: lines that the journal could not take
    // (a full disk) are lost with it, so the operator is asked first. False:
    // the window stays open.
    bool MayClose();

    // Handlers.
    void BitBtn3Click();  // Open: listen on the data port
    void BitBtn7Click();  // Close: stop listening
    void BitBtn8Click();  // Clear: empty the list
    void BitBtn5Click();  // Save: write the list to a file
    void ComPort2RxChar(int count);  // bytes from the scanner
    // The data port failed while open (a read error, the cable pulled).
    void ComPort2DeviceError(const QString& reason);
    void cmb_Port2Change();  // another data port chosen
    void cmb_Port2Enter();  // the port list entered: filled again
    void cmb_Port2DropDown();  // the port list opened: filled again
    void SaveAsTextFile(QChar separator);
    void SaveAsExcel();

    // Controls.
    QLabel* Label10 = nullptr;  // port caption
    QGroupBox* GroupBox1 = nullptr;  // the line settings
    QComboBox* cmb_BaudRate2 = nullptr;
    QComboBox* cmb_DataBit2 = nullptr;
    QComboBox* cmb_Parity2 = nullptr;
    QComboBox* cmb_StopBit2 = nullptr;
    QPushButton* BitBtn3 = nullptr;  // Open
    TPortCombo* cmb_Port2 = nullptr;  // the data port
    TLineList* Memo2 = nullptr;  // the received records
    QPushButton* BitBtn5 = nullptr;  // Save
    TRadioGroup* RadioGroup3 = nullptr;  // saved as: workbook, CSV or text
    QPushButton* BitBtn7 = nullptr;  // Close
    QLabel* Panel1 = nullptr;  // the count of received records
    TRadioGroup* RadioGroup6 = nullptr;  // record end: CR or ETX
    QPushButton* BitBtn8 = nullptr;  // Clear
    ComPort* ComPort2 = nullptr;  // the data port, open while listening

    // The bytes of a record not yet completed, carried between receive events.
    PendingRecord FPendingText;

private:
    void Compose();
    void Wire();
    const Texts& T() const { return *context_.texts; }
    LineControls Lines() const;
    void ApplyPortSettings();
    void StoreLineSettings();
    void ShowCount(int count);
    void StartOpeningJournal();
    void TellLater(const QString& text);
    void SetAside(const FramedBatch::View& cut);
    void OfferToRemoveSaved();
    void RestoreOrphans(std::vector<OrphanJournal>& orphans);
    void ForgetSavedInJournal();
    void WriteCutRecords(const QDate& date, TShowProgressForm& progress);
    QString WhereUnsavedLinesAre();

    WindowContext context_;
    // The upload's end as the list shows it, in the bytes the list keeps.
    const QByteArray separator_ = context_.texts->uploadSeparator.toUtf8();
    // How received records are shown and put in a workbook (the stored
    // choice, read with the line settings).
    RecordDecoder decoder_;
    // The line settings of the last open, as stored and applied.
    LineTexts line_;
    // From a successful open until the port is closed: a port failure is
    // reported once, and only while the page is listening.
    bool listening_ = false;
    // A save runs (its progress window runs the message loop, so the save
    // button could be clicked again in the middle of it).
    bool saving_ = false;
    // The workbook chosen last; the save dialog offers it again.
    QString lastWorkbookName_;
    // What the last save wrote, set only once it has written it; and the
    // journal as the save read the list: its line count (the received lines
    // among those saved) and how often it had been cleared.
    struct SavedLines {
        QStringList lines;
        QString path;
        qint64 journalLines = 0;
        int journalClears = 0;
    };
    SavedLines SavedNow(const QStringList& lines, const QString& path) const;
    std::optional<SavedLines> saved_;
    std::unique_ptr<ReceiveJournal> journal_;
    // Until OpenJournal takes it over: the orphans found and the journal made.
    std::future<std::unique_ptr<JournalOpening>> journalOpening_;
    int journalClears_ = 0;
    // Cut records not yet written beside a day's file (the journal holds them
    // too).
    std::vector<QByteArray> cutRecords_;
    FramedBatch framed_;  // the items of the current receive event, its room kept for the next
    // Messages are shown at once rather than from the event loop (the
    // window is closing).
    bool tellAtOnce_ = false;
};
