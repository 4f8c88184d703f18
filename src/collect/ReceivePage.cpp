#include "ReceivePage.h"

#include "ComPort.h"
#include "DailyFile.h"
#include "Designer.h"
#include "HxError.h"
#include "LineSettingsStore.h"
#include "LineList.h"
#include "LineStore.h"
#include "ReceiveJournal.h"
#include "RecordDecoder.h"
#include "RecordFramer.h"
#include "SettingsStore.h"
#include "ShowProgress.h"
#include "TerminalText.h"
#include "Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

// The orphans of earlier windows and this window's journal: what opening the
// journal found on the disk, and made there or why it could not.
struct JournalOpening {
    JournalScan scan;
    std::unique_ptr<ReceiveJournal> journal;
    std::optional<QString> failure;
};

namespace {

constexpr int kPanelFontHeight = 21;

// The hourglass of a workbook export, back to normal however the export ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { Restore(); }
    void Restore()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
        shown_ = false;
    }

private:
    bool shown_ = true;
};

// Marks a save as running and keeps the save button off meanwhile.
class SaveRun {
public:
    SaveRun(bool& saving, QPushButton& button) : saving_(saving), button_(button), wasEnabled_(button.isEnabled())
    {
        saving_ = true;
        DisableWithoutPassingFocus(&button_);
    }
    ~SaveRun()
    {
        saving_ = false;
        button_.setEnabled(wasEnabled_);
    }

private:
    bool& saving_;
    QPushButton& button_;
    bool wasEnabled_;
};

// The wait for another program saving into `path`: the progress window says
// so while the page goes on working, and the operator may give the save up
// (it then fails: nothing written, nothing removed).
LockWait ProgressWait(TShowProgressForm& progress, const QString& path, const Texts& texts)
{
    LockWait wait;
    wait.started = [&progress, &texts, path] {
        progress.ShowWaiting(texts.collectDailyFileWaiting.arg(QDir::toNativeSeparators(path)));
        progress.show();
    };
    wait.keepWaiting = [&progress] {
        progress.KeepResponsive();
        return !progress.GivenUp();
    };
    return wait;
}

}  // namespace

TReceivePage::TReceivePage(const WindowContext& context, QWidget* parent)
    : QWidget(parent), context_(context), decoder_(BuildRecordDecoder(T(), {}, {}))
{
    setObjectName(QStringLiteral("TabSheet2"));
    StartOpeningJournal();
    Compose();
    Memo2->Store().SetDecoder(decoder_);
    Wire();
}

TReceivePage::~TReceivePage()
{
    // A journal made and never taken over is closed while the page is whole.
    try {
        if (journalOpening_.valid())
            journalOpening_.get();
    } catch (...) {
    }
}

void TReceivePage::Compose()
{
    const Designer d(this);
    setFont(d.WindowFont());
    const bool korean = T().korean;

    Label10 = d.Label(this, "Label10", T().portLabel, korean ? 552 : 576, 23);

    LineControls lines;
    GroupBox1 = ComposeLineGroup(d, T(), this, "GroupBox1", "2", 580, 64, lines);
    cmb_BaudRate2 = lines.baudRate;
    cmb_DataBit2 = lines.dataBits;
    cmb_Parity2 = lines.parity;
    cmb_StopBit2 = lines.stopBits;

    BitBtn3 = d.Button(this, "BitBtn3", T().receiveOpenButton, QStyle::SP_MediaPlay, 562, 319, 136, 42);
    cmb_Port2 = d.Place(new TPortCombo(this), "cmb_Port2", 631, 18, 198, 23);

    Memo2 = d.Place(new TLineList(this), "Memo2", 24, 16, 512, 473);

    BitBtn5 = d.Button(this, "BitBtn5", T().saveDataButton, QStyle::SP_DialogSaveButton, 682, 471, 136, 42);
    RadioGroup3 = d.RadioGroup(this, "RadioGroup3", T().fileTypeCaption,
                               {QStringLiteral("xls"), QStringLiteral("csv"), QStringLiteral("text")}, 1, 2, 568, 416,
                               105, 105);

    const int wideButton = korean ? 119 : 136;
    BitBtn7 = d.Button(this, "BitBtn7", T().receiveCloseButton, QStyle::SP_MediaStop, 709, 319, wideButton, 42);
    BitBtn7->setEnabled(false);

    Panel1 = d.Place(new QLabel(this), "Panel1", 24, 496, 513, 33);
    Panel1->setFont(d.Font(kWindowFontFamily, kPanelFontHeight, true));
    Panel1->setTextFormat(Qt::PlainText);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);
    ShowCount(0);

    RadioGroup6 = d.RadioGroup(this, "RadioGroup6", T().dataEndCaption, {QStringLiteral("CR"), QStringLiteral("ETX")},
                               2, 1, 608, 232, 185, 65);
    BitBtn8 = d.Button(this, "BitBtn8", T().displayClearButton, QStyle::SP_DialogResetButton, 709, 375, wideButton,
                       42);

    ComPort2 = new ComPort(kReceivePassSize, T(), this);
    ComPort2->setObjectName(QStringLiteral("ComPort2"));
}

void TReceivePage::Wire()
{
    WatchPortKind(Lines(), T());
    connect(cmb_Port2, &QComboBox::activated, this, GuardedSlot(context_, this, &TReceivePage::cmb_Port2Change));
    connect(cmb_Port2, &TPortCombo::Entered, this, GuardedSlot(context_, this, &TReceivePage::cmb_Port2Enter));
    connect(cmb_Port2, &TPortCombo::DroppedDown, this, GuardedSlot(context_, this, &TReceivePage::cmb_Port2DropDown));
    connect(BitBtn3, &QPushButton::clicked, this, GuardedSlot(context_, this, &TReceivePage::BitBtn3Click));
    connect(BitBtn7, &QPushButton::clicked, this, GuardedSlot(context_, this, &TReceivePage::BitBtn7Click));
    connect(BitBtn8, &QPushButton::clicked, this, GuardedSlot(context_, this, &TReceivePage::BitBtn8Click));
    connect(BitBtn5, &QPushButton::clicked, this, GuardedSlot(context_, this, &TReceivePage::BitBtn5Click));
    connect(ComPort2, &ComPort::RxChar, this, GuardedSlot(context_, this, &TReceivePage::ComPort2RxChar));
    // Queued: the port may report a failure from inside a read or a write
    // that a receive handler is still unwinding.
    connect(ComPort2, &ComPort::DeviceError, this, GuardedSlot(context_, this, &TReceivePage::ComPort2DeviceError),
            Qt::QueuedConnection);
}

bool TReceivePage::PortOpen() const { return !BitBtn3->isEnabled(); }

void TReceivePage::ClosePort() { ComPort2->Close(); }

LineControls TReceivePage::Lines() const
{
    return {cmb_Port2, cmb_BaudRate2, cmb_DataBit2, cmb_Parity2, cmb_StopBit2};
}

void TReceivePage::FillPortList() { ::FillPortList(cmb_Port2, context_.portEntries); }

void TReceivePage::FillPortList(const QStringList& entries) { cmb_Port2->Refill(entries); }

void TReceivePage::RestoreSettings(SettingsStore& store)
{
    if (const auto restored = RestoreLineSettings(store, SettingsKeys::kDataComport)) {
        line_ = *restored;
        ShowLineTexts(Lines(), line_);
    }
    decoder_ = BuildRecordDecoder(T(), StoredRecordEncoding(store),
                                  [this](const QString& message) { TellLater(message); });
    Memo2->Store().SetDecoder(decoder_);
}

// Reading the orphans and making the journal (a lock file and the journal,
// both synced to the disk) wait for the disk, some milliseconds of the
// window's start; they run while the page's controls are built.
void TReceivePage::StartOpeningJournal()
{
    if (context_.journalFolder.isEmpty())
        return;
    ReceiveJournal::Setup setup;
    setup.folder = context_.journalFolder;
    setup.kind = ReceiverKind::Window;
    setup.now = [clock = context_.clock] { return clock->Now(); };
    // Called from inside receive events too: not a message that holds them up.
    setup.failed = [this](const QString& message) {
        if (tellAtOnce_)
            context_.dialogs->Message(message);
        else
            TellLater(message);
    };
    // Made here, so that it runs on the page's event loop. The journal never
    // starts it while it is made.
    setup.syncTimer = MakeQtJournalSyncTimer();
    journalOpening_ = std::async(std::launch::async, [setup = std::move(setup), &texts = T()]() mutable {
        auto opening = std::make_unique<JournalOpening>();
        opening->scan = TakeOrphanJournals(setup.folder, ReceiverKind::Window, texts);
        try {
            opening->journal = std::make_unique<ReceiveJournal>(std::move(setup), texts);
        } catch (const HxError& error) {
            opening->failure = error.text();
        }
        return opening;
    });
}

void TReceivePage::OpenJournal()
{
    if (!journalOpening_.valid())
        return;
    const std::unique_ptr<JournalOpening> opening = journalOpening_.get();
    for (const DamagedJournal& damaged : opening->scan.damaged)
        TellLater(damaged.message);
    // The page works without it; the lines are then safe only once saved.
    if (opening->failure)
        TellLater(*opening->failure);
    journal_ = std::move(opening->journal);
    RestoreOrphans(opening->scan.orphans);
}

// An orphan this journal cannot take over stays on the disk, and its lines
// are shown all the same, so that they can be saved now: at worst they are
// restored once more at a later start.
void TReceivePage::RestoreOrphans(std::vector<OrphanJournal>& orphans)
{
    qint64 restored = 0;
    for (OrphanJournal& orphan : orphans) {
        const std::vector<FramedItem>& items = orphan.Items();
        if (journal_)
            journal_->Adopt(orphan);
        Memo2->Store().AppendItems(items, separator_);
        for (const FramedItem& item : items) {
            if (item.cut)
                cutRecords_.push_back(item.record);
            else
                ++restored;
        }
    }
    if (restored == 0)
        return;
    // The orphans come oldest first, and a header is only read with a valid
    // "since": the first one's is the earliest.
    const QDateTime since = orphans.front().Header().since;
    ShowCount(Memo2->Store().Count());
    TellLater(T().journalRestored.arg(ProgressCount(restored), since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

void TReceivePage::CloseJournal()
{
    const bool portWasOpen = PortOpen();
    ComPort2->Close();
    listening_ = false;
    if (!journal_)
        return;
    if (portWasOpen && journal_->LineCount() > 0)
        context_.dialogs->Message(T().receiveCloseKeepsJournal.arg(ProgressCount(journal_->LineCount())));
    tellAtOnce_ = true;
    journal_->Close();
    journal_.reset();
    tellAtOnce_ = false;
}

bool TReceivePage::MayClose()
{
    if (!journal_ || journal_->CatchUp())
        return true;
    return context_.dialogs->AskOkNo(T().receiveCloseLosesLines.arg(ProgressCount(journal_->Unjournaled())));
}

void TReceivePage::cmb_Port2Enter() { FillPortList(); }

void TReceivePage::cmb_Port2DropDown() { cmb_Port2Enter(); }

void TReceivePage::StoreLineSettings()
{
    SettingsStore store(context_.settingsPath, T());
    ::StoreLineSettings(store, SettingsKeys::kDataComport, line_);
}

void TReceivePage::ApplyPortSettings() { ComPort2->SetSettings(::ApplyPortSettings(line_)); }

void TReceivePage::ShowCount(int count) { Panel1->setText(QString::number(count) + T().receivedCountSuffix); }


void TReceivePage::BitBtn3Click()
{
    line_ = ReadLineTexts(Lines());
    StoreLineSettings();

    try {
        ComPort2->Close();
        ShowCount(0);
        ApplyPortSettings();
        ComPort2->Open();
        DisableWithoutPassingFocus(BitBtn3);
        BitBtn7->setEnabled(true);
        listening_ = true;
    } catch (const HxError& error) {
        context_.dialogs->Message(PortFailedMessage(T(), error.text()));
        BitBtn3->setEnabled(true);
        DisableWithoutPassingFocus(BitBtn7);
    }
}

void TReceivePage::ComPort2RxChar(int count)
{
    if (!ComPort2->IsOpen())
        return;
    FramedBatch& items = framed_;
    items.clear();
    std::optional<QString> failure;
    try {
        FrameReceiveEvent(FPendingText, RecordTerminator(RadioGroup6->ItemIndex()), count,
                          [this](qint64 maxCount) { return ComPort2->Read(maxCount); }, items);
    } catch (const HxError& error) {
        failure = error.text();
    }
    // On the disk before it is shown: a kill now loses nothing that was seen.
    if (journal_)
        journal_->Append(items);
    // Everything framed before a failure is kept.
    int lines = static_cast<int>(Memo2->Store().Count());
    // An event holds at most one upload's end: the framer stops at the first EOT.
    std::optional<FramedBatch::View> uploadEnd;
    int countAfterLastRecord = -1;
    for (const FramedBatch::View item : items) {
        if (item.cut) {
            SetAside(item);
            continue;
        }
        ++lines;
        if (item.separator)
            uploadEnd = item;
        else
            countAfterLastRecord = lines;
    }
    if (uploadEnd)
        BitBtn7->setEnabled(true);
    // One edit and one count per event: the list and the count are right once
    // the event has been handled, and a burst of records costs one repaint
    // per event instead of one per record.
    Memo2->Store().AppendItems(items, separator_);
    if (countAfterLastRecord >= 0)
        ShowCount(countAfterLastRecord);
    // An upload holds one EOT, so this tells each upload once.
    if (uploadEnd && uploadEnd->unfinishedBytes > 0) {
        const QString& notice =
            uploadEnd->unfinishedHasBareCr ? T().receivePageEotBareCr : T().receivePageEotInRecord;
        TellLater(notice.arg(uploadEnd->unfinishedBytes));
    }
    if (failure)
        ComPort2DeviceError(*failure);
}

// A piece of a record that went past the cap; the operator learns of the
// record at its first piece.
void TReceivePage::SetAside(const FramedBatch::View& cut)
{
    cutRecords_.push_back(cut.record.toByteArray());
    if (!cut.startsOverLong)
        return;
    const QString file = QFileInfo(UnfinishedFilePath(context_.dataFolder, context_.clock->Now().date())).fileName();
    const QString start = CutRecordPreview(decoder_.Decode(PreviewBytes(cut.record)));
    TellLater(T().receivePageRecordTooLong.arg(QString::number(kRecordCap), EscapedTextForTerminal(start), file));
}

// A message shown from inside a receive event would hold back every later
// event of the port until it is answered; from the event loop, the list goes
// on filling behind it.
void TReceivePage::TellLater(const QString& text)
{
    QMetaObject::invokeMethod(
        this, [this, text] { context_.dialogs->Message(text); }, Qt::QueuedConnection);
}

// A lost line (a hang-up, a device error, a Bluetooth link that dropped)
// cuts the record in progress: a reconnect starts a new upload, and its
// first bytes must not be joined to these.
void TReceivePage::ComPort2DeviceError(const QString& reason)
{
    if (!listening_)
        return;
    listening_ = false;
    ComPort2->Close();
    BitBtn3->setEnabled(true);
    DisableWithoutPassingFocus(BitBtn7);
    QString message = PortFailedMessage(T(), reason);
    if (const std::optional<FramedItem> cut = CutPendingRecord(FPendingText)) {
        if (journal_)
            journal_->Append({*cut});
        cutRecords_.push_back(cut->record);
        const QDate today = context_.clock->Now().date();
        const QString file = QFileInfo(UnfinishedFilePath(context_.dataFolder, today)).fileName();
        // Control characters shown, not obeyed: a message box would break its
        // lines at them or show nothing for them.
        const QString preview = EscapedTextForTerminal(CutRecordPreview(decoder_.Decode(cut->record)));
        message += QLatin1Char('\n') + T().receiveLineLostCut.arg(QString::number(cut->record.size()), preview, file);
    }
    context_.dialogs->Message(message);
}

void TReceivePage::BitBtn7Click()
{
    BitBtn3->setEnabled(true);
    ComPort2->Close();
    DisableWithoutPassingFocus(BitBtn7);
    listening_ = false;
}

void TReceivePage::cmb_Port2Change()
{
    ComPort2->Close();
    BitBtn3->setEnabled(true);
    listening_ = false;
}

// Cut records are no lines of the list: clearing it keeps them.
void TReceivePage::BitBtn8Click()
{
    Memo2->Store().Clear();
    ShowCount(0);
    ++journalClears_;
    if (!journal_)
        return;
    journal_->Clear();
    std::vector<FramedItem> cuts;
    for (const QByteArray& cut : cutRecords_)
        cuts.push_back(FramedItem::Cut(cut));
    journal_->Append(cuts);
}

void TReceivePage::BitBtn5Click()
{
    if (saving_)
        return;
    if (Memo2->Store().Count() == 0) {
        context_.dialogs->Message(T().noSaveData);
        return;
    }
    const SaveRun run(saving_, *BitBtn5);
    saved_.reset();
    try {
        switch (RadioGroup3->ItemIndex()) {
        case 0:
            SaveAsExcel();
            break;
        case 1:
            SaveAsTextFile(QLatin1Char(','));
            break;
        case 2:
            SaveAsTextFile(QLatin1Char('\t'));
            break;
        default:
            break;  // no form chosen
        }
    } catch (const HxError& error) {
        throw HxError(error.text() + WhereUnsavedLinesAre(), error.systemError());
    }
    // Nothing written (a cancelled dialog, a workbook that could not be
    // started): no question, so that OK out of habit cannot throw away lines
    // that exist nowhere else. A failed save does not get here at all.
    if (!saved_)
        return;
    ForgetSavedInJournal();
    OfferToRemoveSaved();
}

// After a failed save, when some of the lines are not in the journal (its
// writes failed, or there is none): where they are, for the failure's
// message. The lines kept in memory are tried once more first, as the disk
// may have room again.
QString TReceivePage::WhereUnsavedLinesAre()
{
    if (context_.journalFolder.isEmpty())
        return QString();  // receiving without a journal, as asked
    if (!journal_)
        return QLatin1Char('\n') + T().receivePageNoJournal.arg(ProgressCount(Memo2->Store().Count()));
    if (journal_->CatchUp())
        return QString();
    return QLatin1Char('\n') + T().receivePageLinesOnlyHere.arg(ProgressCount(journal_->LineCount()),
                                                                QDir::toNativeSeparators(journal_->Path()),
                                                                ProgressCount(journal_->Unjournaled()));
}

TReceivePage::SavedLines TReceivePage::SavedNow(const QStringList& lines, const QString& path) const
{
    return SavedLines{lines, path, journal_ ? journal_->LineCount() + journal_->Unjournaled() : 0, journalClears_};
}

// Before the records, so that a save that cannot keep the cut records fails
// whole and the journal keeps everything. Those written are forgotten at
// once: a save of the records that fails after them, or a clear, must not
// have them written again. The journal drops them with the saved lines; its
// note of this save keeps a restart from restoring them.
void TReceivePage::WriteCutRecords(const QDate& date, TShowProgressForm& progress)
{
    if (cutRecords_.empty())
        return;
    // Those set aside while it waits for another program come later.
    const size_t written = cutRecords_.size();
    const std::unique_ptr<ReplaceWatch> watch =
        journal_ ? journal_->WatchCutRecordsSave(journal_->LineCount()) : nullptr;
    const QString path = AppendCutRecords(context_.dataFolder, date, cutRecords_, T(),
                                          ProgressWait(progress, UnfinishedFilePath(context_.dataFolder, date), T()));
    progress.EndWaiting();
    cutRecords_.erase(cutRecords_.begin(), cutRecords_.begin() + std::ptrdiff_t(written));
    TellLater(T().receiveCutRecordsSaved.arg(QDir::toNativeSeparators(path)));
}

// The received lines the save read are safe in its file: the journal drops
// them, whatever the answer to the question. It holds no line that arrived
// later, since it takes each line before the list shows it. After a clear
// during the save it holds only lines that arrived since, none of them saved.
void TReceivePage::ForgetSavedInJournal()
{
    if (saved_->journalClears != journalClears_)
        return;
    if (journal_)
        journal_->RemoveFirst(saved_->journalLines);
}

// OK removes exactly the lines the save wrote. Records that arrived during the
// save come after them and stay; when the list was cleared or edited
// meanwhile, the saved lines are no longer its start and nothing is removed.
void TReceivePage::OfferToRemoveSaved()
{
    const SavedLines& saved = *saved_;
    const QString written =
        T().savedLinesTo.arg(ProgressCount(saved.lines.size()), QDir::toNativeSeparators(saved.path));
    if (!Memo2->Store().StartsWith(saved.lines)) {
        context_.dialogs->Message(T().listChangedDuringSave.arg(written));
        return;
    }
    if (!context_.dialogs->AskOkNo(T().savedAskDelete.arg(written, T().deleteAllQuestion)))
        return;
    if (!Memo2->Store().RemoveLeading(saved.lines))
        context_.dialogs->Message(T().listChangedDuringSave.arg(written));
}

void TReceivePage::SaveAsTextFile(QChar separator)
{
    // One reading of the clock: a save that runs past midnight stays in the
    // day it began.
    const QDate date = context_.clock->Now().date();
    const DailyFileForm form = DailyFileFormFor(separator);
    MakeDailyFolders(context_.dataFolder, date);
    const QString path = DailyFilePath(context_.dataFolder, date, form);
    TShowProgressForm progress(T(), *context_.clock);
    progress.SetTitle(form == DailyFileForm::Comma ? T().csvSavingTitle : T().txtSavingTitle);

    // Another program saving into the same file holds its lock until it is
    // done; meanwhile the window says so and goes on receiving.
    OldDailyLines oldLines(path, T(), ProgressWait(progress, path, T()));
    progress.EndWaiting();

    // Records that arrive while the progress window runs the message loop
    // come after these lines and are not part of this save.
    // The received bytes are written, not the text shown for them.
    WriteCutRecords(date, progress);
    const QList<ListLine> lines = Memo2->Store().Lines();
    SavedLines read = SavedNow(TextsOf(lines), path);
    progress.SetMaxValue(lines.size());
    progress.show();
    const std::unique_ptr<ReplaceWatch> watch = journal_ ? journal_->WatchSave(read.journalLines) : nullptr;
    WriteDailyFile(path, oldLines, DailyFileBytes(lines), T(),
                   [&progress] { progress.SetCurValue(progress.CurValue() + 1); });
    saved_ = std::move(read);
}

void TReceivePage::SaveAsExcel()
{
    const SaveFileRequest request{context_.dataFolder, QStringLiteral("xlsx"), QStringLiteral("xlsx (*.xlsx)"),
                                  lastWorkbookName_};
    const QString path = context_.dialogs->SaveFileName(request);
    if (path.isEmpty())
        return;
    lastWorkbookName_ = path;

    WaitCursor waitCursor;
    WorkbookWriter workbook(T());
    const QString sheetName = WorkbookSheetName(T().sheetNamePrefix, context_.clock->Now().date());
    if (!workbook.Create(path, sheetName)) {
        waitCursor.Restore();
        context_.dialogs->Message(T().excelCannotStart);
        return;
    }
    TShowProgressForm progress(T(), *context_.clock);
    progress.SetTitle(T().excelSavingTitle);
    WriteCutRecords(context_.clock->Now().date(), progress);
    const QList<ListLine> lines = Memo2->Store().Lines();
    SavedLines read = SavedNow(TextsOf(lines), path);
    progress.SetMaxValue(lines.size());
    progress.show();
    for (const ListLine& line : lines) {
        workbook.AddRow(WorkbookText(line, decoder_));
        progress.SetCurValue(progress.CurValue() + 1);
    }
    const std::unique_ptr<ReplaceWatch> watch = journal_ ? journal_->WatchSave(read.journalLines) : nullptr;
    workbook.Save();
    saved_ = std::move(read);
    if (!workbook.SplitRows().empty()) {
        progress.hide();
        context_.dialogs->Message(
            T().collectRowsSplit.arg(workbook.SplitRows().size()).arg(RowNumbers(workbook.SplitRows())));
    }
}
