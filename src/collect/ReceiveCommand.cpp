#include "ReceiveCommand.h"

#include "BackgroundPortReader.h"
#include "ByteCopy.h"
#include "CommandLine.h"
#include "ComPort.h"
#include "DailyFile.h"
#include "FileError.h"
#include "HxError.h"
#include "Paths.h"
#include "ReceiveJournal.h"
#include "RecordDecoder.h"
#include "RecordFramer.h"
#include "SettingsStore.h"
#include "StopSignals.h"
#include "TerminalText.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileDevice>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// The index of the value among those offered.
int TakeChoice(const QString& option, const QString& value, const QStringList& offered, const Texts& texts)
{
    const int index = int(offered.indexOf(value));
    if (index < 0)
        throw UsageError{texts.receiveBadChoice.arg(option, value, offered.join(QLatin1Char('|')))};
    return index;
}

// The saves that a run can end with, in the order of `--save`'s choices.
const QStringList kSaveChoices = {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("xlsx")};

}  // namespace

ReceiveOptions ParseReceiveOptions(const QStringList& args, const Texts& texts)
{
    ReceiveOptions options;
    bool saveGiven = false;
    OptionReader reader(args, texts);
    while (reader.More()) {
        const QString arg = reader.Next();
        if (!reader.IsOption()) {
            reader.Unexpected();
        } else if (TakeLineOption(reader, arg, options.line)) {
        } else if (arg == QLatin1String("--until-eot")) {
            reader.NoValue();
            options.untilEot = true;
        } else if (arg == QLatin1String("--end")) {
            options.endItem = TakeChoice(arg, reader.Value(), {QStringLiteral("cr"), QStringLiteral("etx")}, texts);
        } else if (arg == QLatin1String("--save")) {
            options.save = static_cast<ReceiveOptions::Save>(TakeChoice(arg, reader.Value(), kSaveChoices, texts));
            saveGiven = true;
        } else if (arg == QLatin1String("--xlsx")) {
            options.workbookPath = reader.Value();
        } else if (arg == QLatin1String("--data-dir")) {
            options.dataFolder = reader.Value();
        } else if (arg == QLatin1String("--quiet")) {
            reader.NoValue();
            options.quiet = true;
        } else if (arg == QLatin1String("--encoding")) {
            options.encoding = reader.Value();
            if (!RecordDecoder::Make(LegacyEncoding(texts.korean), options.encoding))
                throw UsageError{texts.receiveBadEncoding.arg(options.encoding)};
        } else {
            reader.Unknown();
        }
    }
    if (options.line.portName.isEmpty())
        throw UsageError{texts.receiveMissingPort};
    if (!options.workbookPath.isEmpty() && !saveGiven)
        options.save = ReceiveOptions::Save::Workbook;
    if (options.save == ReceiveOptions::Save::Workbook && options.workbookPath.isEmpty())
        throw UsageError{texts.receiveXlsxNeedsFile};
    if (options.save != ReceiveOptions::Save::Workbook && !options.workbookPath.isEmpty())
        throw UsageError{texts.receiveXlsxConflict};
    return options;
}

namespace {

// What the port's reading thread holds at most for the framing: some 80 ms of
// the fastest line (a pseudo-terminal pair), and no more memory than that
// when the framing falls behind.
constexpr qint64 kHeldBytes = qint64(1) << 20;

// A line as the day's file holds it, before its CR LF: the upload's
// separator, or the record's bytes as they came.
QByteArrayView SavedLine(bool isSeparator, QByteArrayView record, QByteArrayView separator)
{
    return isSeparator ? separator : record;
}

bool IsTerminal(const QTextStream& stream)
{
    const auto* file = qobject_cast<QFileDevice*>(stream.device());
    return file && file->handle() >= 0 && ::isatty(file->handle()) == 1;
}

ReceiveSaveTarget SaveTargetOf(const ReceiveOptions& options);

// One run of the command: frames every receive event of the port as the Data
// receive page does, prints each record as it completes and keeps the lines
// for the save at the end. The lines are kept as the day's file holds them
// (the bytes as they came, CR LF after each), in one array that the save
// takes as it is: a run of hundreds of thousands of records then keeps no
// object per record, and the save needs no second copy. The array grows by doubling, which for
// large arrays moves pages, not bytes. Each event's lines go to the journal
// (when there is one) before they are printed, so that a run killed outright
// has every line it printed on the disk for the next run to save.
class Receiver {
public:
    Receiver(const ReceiveOptions& options, CommandIo& io, BackgroundPortReader& port, QEventLoop& loop,
             ReceiveJournal* journal, const RecordDecoder& decoder)
        : options_(options), io_(io), port_(port), loop_(loop), journal_(journal), decoder_(decoder)
    {
        batchTimer_.setSingleShot(true);
        batchTimer_.setInterval(kBatchMs);
        QObject::connect(&batchTimer_, &QTimer::timeout, &loop_, [this] { FrameWaiting(); });
    }

    // A fast upload comes in reads of at most 4 KiB, the most a serial
    // port's or a pseudo-terminal's line discipline hands over at once.
    // Framing each read on its own costs a journal write, a print and an
    // event's set-up per read; the reads of a few milliseconds are framed
    // together instead, well within the journal's 200 ms.
    void OnRxChar(int count)
    {
        if (count >= kBatchBytes)
            FrameWaiting();
        else if (!batchTimer_.isActive())
            batchTimer_.start();
    }

    // A stop request: what has already arrived is framed first.
    void OnStop()
    {
        FrameWaiting();
        // The rest of a record already cut for being over-long is cut too,
        // with its other pieces; a record of normal size stays unfinished.
        if (pending_.overLong) {
            if (const std::optional<FramedItem> cut = CutPendingRecord(pending_)) {
                Journal({*cut});
                cuts_.push_back(cut->record);
            }
        }
        loop_.quit();
    }

    // A lost line cuts the record in progress: its bytes are set aside,
    // journaled and saved apart from the records. What arrived before the
    // loss is framed first.
    void Fail(const QString& reason)
    {
        if (failed_)
            return;
        if (!framing_)
            FrameWaiting();
        if (failed_)
            return;
        failed_ = true;
        io_.err << PortFailedMessage(io_.texts, reason) << Qt::endl;
        if (const std::optional<FramedItem> cut = CutPendingRecord(pending_)) {
            Journal({*cut});
            cuts_.push_back(cut->record);
            const QString file = QFileInfo(UnfinishedFilePath(dataFolder_, QDate::currentDate())).fileName();
            const QString preview = CutRecordPreview(decoder_.Decode(cut->record));
            io_.err << io_.texts.receiveLineLostCut.arg(QString::number(cut->record.size()),
                                                        errorTerminal_ ? EscapedTextForTerminal(preview) : preview,
                                                        file)
                    << Qt::endl;
        }
        loop_.quit();
    }

    bool Failed() const { return failed_; }
    qsizetype UnfinishedAtEot() const { return unfinishedAtEot_; }
    bool UnfinishedHasBareCr() const { return unfinishedHasBareCr_; }
    const std::vector<QByteArray>& Cuts() const { return cuts_; }
    bool Empty() const { return lines_.isEmpty(); }
    qint64 LineCount() const { return lineCount_; }
    const QByteArray& LinesCrLf() const { return lines_; }
    const QByteArray& Pending() const { return pending_.bytes; }
    bool PrintingStopped() const { return printingStopped_; }
    bool CutOverLong() const { return cutOverLong_; }

    // A batch: what arrives within kBatchMs, or kBatchBytes at once. The port's
    // reader wakes this thread for no less.
    static constexpr int kBatchBytes = 64 * 1024;
    static constexpr int kBatchMs = 2;

private:
    void FrameWaiting()
    {
        batchTimer_.stop();
        if (failed_ || !port_.IsOpen() || port_.Waiting() <= 0)
            return;
        Frame(static_cast<int>(std::min<qint64>(port_.Waiting(), INT_MAX)));
    }

    void Frame(int count)
    {
        items_.clear();
        bool endedByEot = false;
        try {
            framing_ = true;
            endedByEot = FrameReceiveEvent(pending_, RecordTerminator(options_.endItem), count,
                                           [this](qint64 maxCount) { return port_.Read(maxCount); }, items_);
            framing_ = false;
        } catch (const HxError& error) {
            Journal(items_);
            Take(items_);
            Fail(error.text());  // still framing: the bytes that failed are not read again
            framing_ = false;
            return;
        }
        Journal(items_);
        Take(items_);
        if (endedByEot && options_.untilEot)
            loop_.quit();
    }

    // A failed write is reported by the journal itself; the lines are still
    // printed and kept for the save.
    void Journal(const FramedBatch& items)
    {
        if (journal_)
            journal_->Append(items);
    }

    // Each line is copied once into the kept lines and once into what is
    // printed, both sized once per event: appending piece by piece, five
    // calls into QByteArray a record, took most of the receiving time. What
    // is printed is the records' text: the bytes themselves for UTF-8, as
    // they usually are.
    void Take(const FramedBatch& items)
    {
        if (items.empty())
            return;
        // Enough for every line: the items' bytes (a cut record's too, though it
        // is kept apart), a separator's text and CR LF for each.
        const qsizetype room = items.Bytes().size() + items.size() * (separator_.size() + 2);
        const qsizetype keptBefore = lines_.size();
        lines_.resize(keptBefore + room);  // grows by doubling
        // Read as text, a byte becomes at most 3 bytes of UTF-8 (a Hangul
        // syllable from 2 bytes of CP949, U+FFFD from one).
        printed_.resize(3 * room);  // keeps its room from event to event
        // One look at the whole event instead of a check of each record.
        const bool allReadAsTheyAre = decoder_.ReadAllAsTheyAre(items.Bytes());
        char* kept = lines_.data() + keptBefore;
        char* shown = printed_.data();
        QByteArray escaped;
        for (const FramedBatch::View item : items) {
            if (item.cut) {
                SetAside(item);
                continue;
            }
            if (item.separator && item.unfinishedBytes > 0) {
                unfinishedAtEot_ = item.unfinishedBytes;
                unfinishedHasBareCr_ = item.unfinishedHasBareCr;
            }
            const QByteArrayView line = SavedLine(item.separator, item.record, separator_);
            kept = CopyBytes(kept, line);
            *kept++ = '\r';
            *kept++ = '\n';
            char* const shownLine = shown;
            if (allReadAsTheyAre || item.separator || decoder_.ReadsAsItIs(item.record))
                shown = CopyBytes(shown, line);
            else
                shown = CopyBytes(shown, decoder_.Decode(item.record).toUtf8());
            if (terminal_)
                escaped.append(EscapedForTerminal(QByteArrayView(shownLine, shown - shownLine))).append('\n');
            *shown++ = '\n';
        }
        lines_.truncate(kept - lines_.constData());
        lineCount_ += qint64(items.size());
        printed_.truncate(shown - printed_.constData());
        Print(terminal_ ? escaped : printed_);
    }

    // A piece of a record that went past the cap; the operator learns of the
    // record at its first piece.
    void SetAside(const FramedBatch::View& cut)
    {
        cuts_.push_back(cut.record.toByteArray());
        if (!cut.startsOverLong)
            return;
        cutOverLong_ = true;
        const QString file = QFileInfo(UnfinishedFilePath(dataFolder_, QDate::currentDate())).fileName();
        const QString start = CutRecordPreview(decoder_.Decode(PreviewBytes(cut.record)));
        io_.err << io_.texts.receiveRecordTooLong.arg(QString::number(kRecordCap),
                                                      errorTerminal_ ? EscapedTextForTerminal(start) : start, file)
                << Qt::endl;
    }

    // The records of one event complete together; one write shows them all.
    // They are UTF-8, so they go to the stream's file as they are.
    // Output that cannot be written (a pipe whose reader is gone, a closed
    // terminal) stops the printing, never the run: the records are still
    // kept for the save.
    void Print(const QByteArray& lines)
    {
        if (printingStopped_)
            return;
        io_.out.flush();
        bool printed = true;
        if (auto* file = qobject_cast<QFileDevice*>(io_.out.device())) {
            printed = file->write(lines) == lines.size() && file->flush();
        } else {
            io_.out << QString::fromUtf8(lines);
            io_.out.flush();
            printed = io_.out.status() == QTextStream::Ok;
        }
        if (!printed) {
            printingStopped_ = true;
            io_.err << io_.texts.receivePrintingStopped << Qt::endl;
        }
    }

    const ReceiveOptions& options_;
    CommandIo& io_;
    BackgroundPortReader& port_;
    QEventLoop& loop_;
    ReceiveJournal* journal_;
    const RecordDecoder& decoder_;
    // A terminal is shown the records with their control characters escaped;
    // a pipe or a file gets their bytes.
    const bool terminal_ = IsTerminal(io_.out);
    // The same for the messages on standard error that quote a record.
    const bool errorTerminal_ = IsTerminal(io_.err);
    const QByteArray separator_ = io_.texts.uploadSeparator.toUtf8();
    PendingRecord pending_;
    FramedBatch items_;  // those of the current receive event
    QByteArray lines_;
    qint64 lineCount_ = 0;
    const QString dataFolder_ = SaveTargetOf(options_).dataFolder;
    std::vector<QByteArray> cuts_;  // cut records, saved apart from the lines
    QByteArray printed_;  // one event's lines as they are printed
    bool failed_ = false;
    qsizetype unfinishedAtEot_ = 0;  // the last EOT that cut a record short: its bytes
    bool unfinishedHasBareCr_ = false;
    bool printingStopped_ = false;
    bool cutOverLong_ = false;  // a record went past the cap
    bool framing_ = false;
    QTimer batchTimer_;
};

// The kept lines as the workbook's text.
QStringList SplitLines(const QByteArray& linesCrLf, const RecordDecoder& decoder)
{
    QStringList lines;
    qsizetype start = 0;
    // Records never hold a CR, so CR LF ends a line and nothing else does.
    for (qsizetype end = linesCrLf.indexOf("\r\n"); end >= 0; end = linesCrLf.indexOf("\r\n", start)) {
        lines.append(decoder.Decode(QByteArrayView(linesCrLf.constData() + start, end - start),
                                    RecordDecoder::Unmappable::ByteValue));
        start = end + 2;
    }
    return lines;
}

// Where the run's save goes, with absolute paths: the journal keeps it for a
// later run, which may start in another folder.
ReceiveSaveTarget SaveTargetOf(const ReceiveOptions& options)
{
    ReceiveSaveTarget target;
    target.form = options.save;
    target.dataFolder =
        QFileInfo(options.dataFolder.isEmpty() ? DefaultDataFolder() : options.dataFolder).absoluteFilePath();
    if (!options.workbookPath.isEmpty())
        target.workbookPath = QFileInfo(options.workbookPath).absoluteFilePath();
    target.endItem = options.endItem;
    return target;
}

// How a run saves: the stop signals seen while it waits for another
// program's lock on a file it saves into, and where it tells about the wait.
struct SaveRun {
    const RecordDecoder& decoder;
    CommandIo& io;
    bool quiet = false;  // no notice that it waits for another save
    int stopsRaised = 0;
};

// A save given up by a stop signal while another program held its file:
// nothing was written.
class SaveStopped : public HxError {
public:
    using HxError::HxError;
};

// Runs `save`, which takes the lock of `path` through the wait it is given.
// The wait is told, and runs the events that bring a stop signal (Ctrl+C,
// SIGTERM): one that comes while it waits ends it, and the save throws
// SaveStopped.
QString SaveWaitingStoppably(const QString& path, SaveRun& run,
                             const std::function<QString(const LockWait& wait)>& save)
{
    const int stopsBefore = run.stopsRaised;
    LockWait wait;
    wait.started = [&] {
        if (!run.quiet)
            run.io.err << run.io.texts.collectDailyFileWaiting.arg(path) << Qt::endl;
    };
    wait.keepWaiting = [&run, stopsBefore] {
        QCoreApplication::processEvents();
        return run.stopsRaised == stopsBefore;
    };
    try {
        return save(wait);
    } catch (const HxError&) {
        if (run.stopsRaised != stopsBefore)
            throw SaveStopped(run.io.texts.receiveSaveStopped.arg(path));
        throw;
    }
}

// The save of every run, and of every run completed for a killed one.
// Returns the path written.
QString SaveLines(const ReceiveSaveTarget& target, const QByteArray& linesCrLf, SaveRun& run)
{
    const Texts& texts = run.io.texts;
    const QDate today = QDate::currentDate();
    if (target.form == ReceiveSaveTarget::Form::Workbook) {
        const std::vector<qint64> split = WriteWorkbook(target.workbookPath,
                                                        WorkbookSheetName(texts.sheetNamePrefix, today),
                                                        SplitLines(linesCrLf, run.decoder), texts);
        if (!split.empty())
            run.io.err << texts.collectRowsSplit.arg(split.size()).arg(RowNumbers(split)) << Qt::endl;
        return target.workbookPath;
    }
    const DailyFileForm form =
        target.form == ReceiveSaveTarget::Form::Comma ? DailyFileForm::Comma : DailyFileForm::Text;
    return SaveWaitingStoppably(DailyFilePath(target.dataFolder, today, form), run, [&](const LockWait& wait) {
        return AppendEncodedToDailyFile(target.dataFolder, today, form, linesCrLf, texts, wait);
    });
}

// The cut records, beside the day's file of the target's data folder.
// Returns the path written, empty for none.
QString SaveCutRecords(const ReceiveSaveTarget& target, const std::vector<QByteArray>& cuts, SaveRun& run)
{
    if (cuts.empty())
        return QString();
    const QDate today = QDate::currentDate();
    return SaveWaitingStoppably(UnfinishedFilePath(target.dataFolder, today), run, [&](const LockWait& wait) {
        return AppendCutRecords(target.dataFolder, today, cuts, run.io.texts, wait);
    });
}

// A workbook is written whole over the file of its name. A killed run's
// workbook goes where that run would have written it, unless a file is
// there by now (written after that run began, or an older one that the
// operator may still want) or this run is about to write its own workbook
// there: then beside it, under the first free name of
// <name>-recovered-<since>[-n].xlsx, so that no workbook replaces another.
QString RecoveredWorkbookPath(const QString& path, const QDateTime& since, const ReceiveSaveTarget& own)
{
    const bool ownTarget = own.form == ReceiveSaveTarget::Form::Workbook && own.workbookPath == path;
    if (!ownTarget && !QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral("-recovered-") +
                                             since.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return FirstFreePath(
        [&](int n) { return n == 1 ? stem + suffix : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix); },
        std::numeric_limits<int>::max(),
        [&own](const QString& candidate) {
            return own.form == ReceiveSaveTarget::Form::Workbook && own.workbookPath == candidate;
        });
}

// Where an orphan's lines go when their own save is refused for good: the
// day's text file of its data folder, unless that is the save refused.
std::optional<ReceiveSaveTarget> AsideTarget(const ReceiveSaveTarget& refused)
{
    if (refused.form == ReceiveSaveTarget::Form::Text)
        return std::nullopt;
    ReceiveSaveTarget aside = refused;
    aside.form = ReceiveSaveTarget::Form::Text;
    aside.workbookPath.clear();
    return aside;
}

// Completes the save of a run that was killed (or lost its power) before its
// own: its lines go where that run's save would have put them, through the
// same locked, durable save. The journal is removed only once they are
// written. A save refused for a reason that passes (a full disk) leaves it
// for the next run; one refused for good (a folder that is gone, a file that
// cannot be written) puts the lines in the day's text file instead, so that
// no journal holds up every later run. The cut records are saved first,
// each save noted in the journal as it is put in place: a run killed
// between the two has neither saved again. False when a stop signal ended
// the recovery (the journal stays).
bool RecoverOrphan(OrphanJournal& orphan, const ReceiveSaveTarget& own, SaveRun& run)
{
    CommandIo& io = run.io;
    const Texts& texts = io.texts;
    if (orphan.LineCount() == 0) {
        orphan.Remove(texts);  // killed before its first record: nothing to save
        return true;
    }
    const QByteArray separator = texts.uploadSeparator.toUtf8();
    QByteArray lines;
    qint64 records = 0;
    std::vector<QByteArray> cuts;
    orphan.ForEachLine([&](JournalLineKind kind, QByteArrayView record) {
        if (kind == JournalLineKind::Cut) {
            cuts.push_back(record.toByteArray());
            return;
        }
        const bool isSeparator = kind == JournalLineKind::Separator;
        lines.append(SavedLine(isSeparator, record, separator)).append("\r\n", 2);
        records += isSeparator ? 0 : 1;
    });
    const QDateTime since = orphan.Header().since;
    // A receive journal's header always says where its save goes; were it
    // ever missing, this run's own target still keeps the lines.
    ReceiveSaveTarget target = orphan.Header().save.value_or(own);
    if (target.form == ReceiveSaveTarget::Form::Workbook)
        target.workbookPath = RecoveredWorkbookPath(target.workbookPath, since, own);
    const auto keptForLater = [&](const QString& why) {
        io.err << texts.receiveRecoveryFailed.arg(records).arg(why, orphan.Path()) << Qt::endl;
    };
    QString written;
    try {
        const std::unique_ptr<ReplaceWatch> cutsWatch = orphan.WatchCutRecordsSave();
        const QString cutsPath = SaveCutRecords(target, cuts, run);
        if (!cutsPath.isEmpty() && !run.quiet)
            io.err << texts.receiveCutRecordsSaved.arg(cutsPath) << Qt::endl;
    } catch (const SaveStopped& stopped) {
        keptForLater(stopped.text());
        return false;
    } catch (const HxError& error) {
        keptForLater(error.text());
        return true;
    }
    const std::unique_ptr<ReplaceWatch> watch = orphan.WatchSave();
    try {
        written = lines.isEmpty() ? QString() : SaveLines(target, lines, run);
    } catch (const SaveStopped& stopped) {
        keptForLater(stopped.text());
        return false;
    } catch (const HxError& error) {
        const std::optional<ReceiveSaveTarget> aside = AsideTarget(target);
        if (PassesWithTime(error.systemError()) || !aside) {
            keptForLater(error.text());
            return true;
        }
        try {
            written = SaveLines(*aside, lines, run);
        } catch (const SaveStopped& stopped) {
            keptForLater(error.text() + QLatin1Char('\n') + stopped.text());
            return false;
        } catch (const HxError& asideError) {
            keptForLater(error.text() + QLatin1Char('\n') + asideError.text());
            return true;
        }
        io.err << texts.receiveRecoveredAside.arg(records).arg(error.text(), written) << Qt::endl;
        orphan.Remove(texts);
        return true;
    }
    if (!written.isEmpty() && !run.quiet)
        io.err << texts.receiveRecovered.arg(records)
                      .arg(since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), written)
               << Qt::endl;
    orphan.Remove(texts);
    return true;
}

// False when a stop signal ended the recovery: the run then ends too.
bool RecoverOrphans(const ReceiveSaveTarget& own, SaveRun& run)
{
    JournalScan scan = TakeOrphanJournals(DefaultJournalFolder(), ReceiverKind::Receive, run.io.texts);
    for (const DamagedJournal& damaged : scan.damaged)
        run.io.err << damaged.message << Qt::endl;
    for (OrphanJournal& orphan : scan.orphans) {
        try {
            if (!RecoverOrphan(orphan, own, run))
                return false;
        } catch (const HxError& error) {
            // Saved, but still there: the next run saves its lines once more.
            run.io.err << error.text() << Qt::endl;
        }
    }
    return true;
}

// The run's own journal; none (and the reason told) when it cannot be made:
// the run then receives as before, its lines safe only once saved.
std::unique_ptr<ReceiveJournal> OpenJournal(const ReceiveSaveTarget& target, CommandIo& io)
{
    ReceiveJournal::Setup setup;
    setup.folder = DefaultJournalFolder();
    setup.kind = ReceiverKind::Receive;
    setup.save = target;
    setup.failed = [&io](const QString& message) { io.err << message << Qt::endl; };
    try {
        return std::make_unique<ReceiveJournal>(std::move(setup), io.texts);
    } catch (const HxError& error) {
        io.err << error.text() << Qt::endl;
        return nullptr;
    }
}

// --encoding, else the stored choice. The settings file is only read: a
// run never writes it.
RecordDecoder RunDecoder(const ReceiveOptions& options, CommandIo& io)
{
    QString encoding = options.encoding;
    if (encoding.isEmpty()) {
        try {
            SettingsStore store(SettingsStore::DefaultPath(), io.texts);
            encoding = StoredRecordEncoding(store);
        } catch (const HxError& error) {
            io.err << error.text() << Qt::endl;
        }
    }
    return BuildRecordDecoder(io.texts, encoding, [&io](const QString& message) { io.err << message << Qt::endl; });
}

}  // namespace

namespace {

// The run's own save: the cut records first, so that a failure keeps the
// whole journal for the next run, then the lines. Each save is noted in the
// journal as it is put in place. `cutsSaved` is set once the cut records are
// written (or there are none).
void SaveOwnLines(const ReceiveSaveTarget& target, const Receiver& receiver, ReceiveJournal* journal, SaveRun& run,
                  bool& cutsSaved)
{
    if (!cutsSaved) {
        const std::unique_ptr<ReplaceWatch> watch =
            journal ? journal->WatchCutRecordsSave(journal->LineCount()) : nullptr;
        const QString cutsPath = SaveCutRecords(target, receiver.Cuts(), run);
        cutsSaved = true;
        if (!cutsPath.isEmpty() && !run.quiet)
            run.io.err << run.io.texts.receiveCutRecordsSaved.arg(cutsPath) << Qt::endl;
    }
    if (!receiver.Empty()) {
        const std::unique_ptr<ReplaceWatch> watch = journal ? journal->WatchSave(journal->LineCount()) : nullptr;
        const QString path = SaveLines(target, receiver.LinesCrLf(), run);
        // Standard output carries the records only: a pipeline reading them
        // must not take the path for one.
        if (!run.quiet)
            run.io.err << path << Qt::endl;
    }
    if (journal)
        journal->Discard();
}

// Tells where the lines of a failed save are. Lines the journal could not
// take exist only here: the run keeps them and tries again (the journal, then
// the save) until one succeeds or a stop signal gives them up.
int KeepUnsaved(const ReceiveSaveTarget& target, const Receiver& receiver, ReceiveJournal* journal,
                StopSignals& stopSignals, SaveRun& run, bool cutsSaved)
{
    CommandIo& io = run.io;
    constexpr int kRetryMilliseconds = 10000;
    const auto keptInJournal = [&] {
        journal->Close();
        io.err << io.texts.receiveKeptInJournal.arg(journal->Path()) << Qt::endl;
        return int(kExitFailed);
    };
    if (journal && journal->CatchUp())
        return keptInJournal();
    const qint64 total = receiver.LineCount();
    const qint64 onDisk = journal ? journal->LineCount() : 0;
    io.err << io.texts.receiveHeldInMemory.arg(onDisk).arg(journal ? journal->Path() : QStringLiteral("-"))
                  .arg(total - onDisk)
           << Qt::endl;
    QEventLoop hold;
    QTimer retry;
    int outcome = -1;
    // The save first: with room again it ends the matter; else the journal,
    // which keeps the lines safe for the next run.
    QObject::connect(&retry, &QTimer::timeout, &hold, [&] {
        try {
            SaveOwnLines(target, receiver, journal, run, cutsSaved);
            outcome = kExitDone;
            hold.quit();
            return;
        } catch (const HxError&) {
        }
        if (outcome < 0 && journal && journal->CatchUp()) {  // none yet: a stop may have come during the save
            outcome = keptInJournal();
            hold.quit();
        }
    });
    // Also while the save waits for another program: the lines go to the
    // journal when it takes them now, and are given up otherwise.
    QObject::connect(&stopSignals, &StopSignals::Raised, &hold, [&] {
        if (outcome >= 0)
            return;
        if (journal && journal->CatchUp()) {
            outcome = keptInJournal();
        } else {
            // Printed lines are a last copy the operator can take; when the
            // output was closed there is none.
            const QString& givenUp =
                receiver.PrintingStopped() ? io.texts.receiveUnsavedLost : io.texts.receiveUnsavedGivenUp;
            io.err << givenUp.arg(total - (journal ? journal->LineCount() : 0)) << Qt::endl;
            outcome = kExitFailed;
        }
        hold.quit();
    });
    retry.start(kRetryMilliseconds);
    hold.exec();
    if (journal)
        journal->Close();
    return outcome < 0 ? int(kExitFailed) : outcome;
}

}  // namespace

QString UnsavedAtStop(const QByteArray& pending, int endItem, bool anyRecord, const Texts& texts)
{
    // CR LF while ETX ends records, ETX while LF does.
    if (endItem == 1 && pending.contains("\r\n"))
        return texts.receiveOtherEndWaiting.arg(QStringLiteral("cr"));
    if (endItem == 0 && pending.contains('\x03'))
        return texts.receiveOtherEndWaiting.arg(QStringLiteral("etx"));
    if (!anyRecord && !pending.isEmpty())
        return texts.receiveNothingComplete;
    return QString();
}

int RunReceiveCommand(const QStringList& args, CommandIo& io)
{
    std::optional<ReceiveOptions> options;
    const int usage = RunWithUsage(io, io.texts.receiveUsage, io.texts.receiveOptions, [&] {
        options = ParseReceiveOptions(args, io.texts);
        return int(kExitDone);
    });
    if (!options)
        return usage;  // a wrong command line, or the usage asked for
    const ReceiveSaveTarget target = SaveTargetOf(*options);
    const RecordDecoder decoder = RunDecoder(*options, io);
    // Installed before the port opens, so that an early Ctrl+C also ends the
    // run through the save rather than killing it.
    StopSignals stopSignals;
    SaveRun run{decoder, io, options->quiet};
    QObject::connect(&stopSignals, &StopSignals::Raised, &stopSignals, [&run] { ++run.stopsRaised; });
    // Killed runs first: their lines come before this run's in a shared day's file.
    if (!RecoverOrphans(target, run))
        return kExitFailed;
    std::unique_ptr<ReceiveJournal> journal = OpenJournal(target, io);
    ComPort port(kReceivePassSize, io.texts);
    try {
        port.SetSettings(ApplyPortSettings(options->line));
        if (!OpenUnlessStopped(port, stopSignals)) {
            io.err << io.texts.connectStopped << Qt::endl;
            return kExitFailed;
        }
    } catch (const HxError& openError) {
        io.err << PortFailedMessage(io.texts, openError.text()) << Qt::endl;
        return kExitFailed;
    }
    QEventLoop loop;
    BackgroundPortReader reader(port, kHeldBytes, Receiver::kBatchBytes);
    Receiver receiver(*options, io, reader, loop, journal.get(), decoder);
    QObject::connect(&reader, &BackgroundPortReader::RxChar, &loop,
                     [&receiver](int count) { receiver.OnRxChar(count); });
    QObject::connect(&reader, &BackgroundPortReader::DeviceError, &loop,
                     [&receiver](const QString& reason) { receiver.Fail(reason); });
    QObject::connect(&stopSignals, &StopSignals::Raised, &loop, [&receiver] { receiver.OnStop(); });
    loop.exec();
    reader.Close();

    // An upload that ended inside a record is a failure scripts must see; the
    // usual cause is an --end that is not the scanner's record end.
    const bool cutShort = receiver.UnfinishedAtEot() > 0;
    if (cutShort)
        io.err << (receiver.UnfinishedHasBareCr() ? io.texts.receiveEotBareCr : io.texts.receiveEotInRecord)
                      .arg(receiver.UnfinishedAtEot())
               << Qt::endl;
    else if (!receiver.Pending().isEmpty())
        io.err << io.texts.receiveUnfinishedRecord.arg(receiver.Pending().size()) << Qt::endl;
    // Bytes that would have been records under the other --end, or bytes and
    // no record at all: nothing (or not all) was saved, which is no success.
    const QString unsaved = UnsavedAtStop(receiver.Pending(), options->endItem, !receiver.Empty(), io.texts);
    if (!unsaved.isEmpty())
        io.err << unsaved << Qt::endl;
    const int status =
        receiver.Failed() || cutShort || receiver.CutOverLong() || !unsaved.isEmpty() ? kExitFailed : kExitDone;
    if (receiver.Empty() && receiver.Cuts().empty())
        return status;  // the journal, holding no line, goes with it
    bool cutsSaved = false;
    try {
        SaveOwnLines(target, receiver, journal.get(), run, cutsSaved);
    } catch (const HxError& saveError) {
        io.err << saveError.text() << Qt::endl;
        return KeepUnsaved(target, receiver, journal.get(), stopSignals, run, cutsSaved);
    }
    return status;
}
