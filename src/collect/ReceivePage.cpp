#include "ReceivePageState.h"

#include "ComPort.h"
#include "DailyFile.h"
#include "LineSettings.h"
#include "MemoLines.h"
#include "RecordFramer.h"
#include "SettingsStore.h"
#include "ShowProgress.h"
#include "Workbook.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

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

}  // namespace

void TfHX7300::BitBtn3Click()
{
    TakeLineFields(2);
    StoreLineSettings(SettingsKeys::kDataComport);

    try {
        ComPort2->Close();
        Panel1->setText(QStringLiteral("0") + T().receivedCountSuffix);
        ApplyPortSettings(*ComPort2);
        ComPort2->Open();
        DisableWithoutPassingFocus(BitBtn3);
        BitBtn7->setEnabled(true);
        receive_->listening = true;
    } catch (const std::exception&) {
        context_.dialogs->Message(T().portCheck);
        BitBtn3->setEnabled(true);
        DisableWithoutPassingFocus(BitBtn7);
    }
}

void TfHX7300::ComPort2RxChar(int count)
{
    if (!ComPort2->IsOpen())
        return;
    std::vector<FramedItem> items;
    std::optional<QString> failure;
    try {
        FrameReceiveEvent(FPendingText, RecordTerminator(RadioGroup6->ItemIndex()), count,
                          [this](qint64 maxCount) { return ComPort2->Read(maxCount); }, items);
    } catch (const HxError& error) {
        failure = error.text();
    }
    // Everything framed before a failure is kept.
    const int linesBefore = MemoLineCount(*Memo2);
    QStringList lines;
    int countAfterLastRecord = -1;
    for (const FramedItem& item : items) {
        if (item.separator) {
            lines.append(T().uploadSeparator);
            BitBtn7->setEnabled(true);
        } else {
            lines.append(DecodeReceived(item.record));
            countAfterLastRecord = linesBefore + lines.size();
        }
    }
    // One edit and one count per event: the list and the count are right once
    // the event has been handled, and a burst of records costs one repaint
    // per event instead of one per record.
    AppendMemoLines(*Memo2, lines);
    if (countAfterLastRecord >= 0)
        Panel1->setText(QString::number(countAfterLastRecord) + T().receivedCountSuffix);
    if (failure)
        ComPort2DeviceError(*failure);
}

void TfHX7300::ComPort2DeviceError(const QString& reason)
{
    if (!receive_->listening)
        return;
    receive_->listening = false;
    ComPort2->Close();
    BitBtn3->setEnabled(true);
    DisableWithoutPassingFocus(BitBtn7);
    context_.dialogs->Message(T().collectPortFailed.arg(T().portCheck, reason));
}

void TfHX7300::BitBtn7Click()
{
    BitBtn3->setEnabled(true);
    ComPort2->Close();
    DisableWithoutPassingFocus(BitBtn7);
    receive_->listening = false;
}

void TfHX7300::cmb_Port2Change()
{
    ComPort2->Close();
    BitBtn3->setEnabled(true);
    receive_->listening = false;
}

void TfHX7300::BitBtn8Click()
{
    Memo2->clear();
    Panel1->setText(QStringLiteral("0") + T().receivedCountSuffix);
}

void TfHX7300::BitBtn5Click()
{
    if (receive_->saving)
        return;
    if (MemoLineCount(*Memo2) == 0) {
        context_.dialogs->Message(T().noSaveData);
        return;
    }
    const SaveRun run(receive_->saving, *BitBtn5);
    receive_->savedLines.reset();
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
        return;  // no form chosen: nothing saved, so nothing to offer to delete
    }
    if (!context_.dialogs->AskOkNo(T().deleteAllQuestion))
        return;
    // Records that arrived during the save (or during the question) were not
    // saved; they stay. Only when the list was changed otherwise meanwhile,
    // or nothing was saved, does OK empty it whole.
    if (!receive_->savedLines || !RemoveLeadingMemoLines(*Memo2, *receive_->savedLines))
        Memo2->clear();
}

void TfHX7300::SaveAsTextFile(QChar separator)
{
    // One reading of the clock: a save that runs past midnight stays in the
    // day it began.
    const QDate date = context_.clock->Now().date();
    const DailyFileForm form = DailyFileFormFor(separator);
    MakeDailyFolders(context_.dataFolder, date);
    const QString path = DailyFilePath(context_.dataFolder, date, form);
    OldDailyLines oldLines(path, T());

    // Records that arrive while the progress window runs the message loop
    // come after these lines and are not part of this save.
    const QStringList lines = MemoLines(*Memo2);
    TShowProgressForm progress(T(), *context_.clock);
    progress.SetTitle(form == DailyFileForm::Comma ? T().csvSavingTitle : T().txtSavingTitle);
    progress.SetMaxValue(lines.size());
    progress.show();
    WriteDailyFile(path, oldLines, lines, T(), [&progress] { progress.SetCurValue(progress.CurValue() + 1); });
    receive_->savedLines = lines;
}

void TfHX7300::SaveAsExcel()
{
    const SaveFileRequest request{context_.dataFolder, QStringLiteral("xlsx"), QStringLiteral("xlsx (*.xlsx)"),
                                  receive_->lastWorkbookName};
    const QString path = context_.dialogs->SaveFileName(request);
    if (path.isEmpty())
        return;
    receive_->lastWorkbookName = path;

    WaitCursor waitCursor;
    WorkbookWriter workbook(T());
    const QString sheetName = WorkbookSheetName(T().sheetNamePrefix, context_.clock->Now().date());
    if (!workbook.Create(path, sheetName)) {
        waitCursor.Restore();
        context_.dialogs->Message(T().excelCannotStart);
        return;
    }
    const QStringList lines = MemoLines(*Memo2);
    TShowProgressForm progress(T(), *context_.clock);
    progress.SetTitle(T().excelSavingTitle);
    progress.SetMaxValue(lines.size());
    progress.show();
    for (const QString& line : lines) {
        workbook.AddRow(line);
        progress.SetCurValue(progress.CurValue() + 1);
    }
    workbook.Save();
    receive_->savedLines = lines;
}
