#include "ReceiveCommand.h"

#include "CommandLine.h"
#include "ComPort.h"
#include "DailyFile.h"
#include "HxError.h"
#include "Paths.h"
#include "RecordFramer.h"
#include "StopSignals.h"
#include "Workbook.h"

#include <QDate>
#include <QEventLoop>
#include <QFileDevice>
#include <algorithm>
#include <climits>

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

// One run of the command: frames every receive event of the port as the Data
// receive page does, prints each record as it completes and keeps the lines
// for the save at the end. The lines are kept as the day's file holds them
// (UTF-8, CR LF after each), one array per receive event: a run of hundreds of
// thousands of records then keeps no object per record, and no array grows
// with the whole run.
class Receiver {
public:
    Receiver(const ReceiveOptions& options, CommandIo& io, ComPort& port, QEventLoop& loop)
        : options_(options), io_(io), port_(port), loop_(loop)
    {
    }

    void OnRxChar(int count)
    {
        std::vector<FramedItem> items;
        bool endedByEot = false;
        try {
            endedByEot = FrameReceiveEvent(pending_, RecordTerminator(options_.endItem), count,
                                           [this](qint64 maxCount) { return port_.Read(maxCount); }, items);
        } catch (const HxError& error) {
            Take(items);
            Fail(error.text());
            return;
        }
        Take(items);
        if (endedByEot && options_.untilEot)
            loop_.quit();
    }

    // A stop request: what has already arrived is framed first.
    void OnStop()
    {
        if (!failed_ && port_.IsOpen() && port_.Waiting() > 0)
            OnRxChar(static_cast<int>(std::min<qint64>(port_.Waiting(), INT_MAX)));
        loop_.quit();
    }

    void Fail(const QString& reason)
    {
        if (failed_)
            return;
        failed_ = true;
        io_.err << io_.texts.portFailed.arg(io_.texts.portCheck, reason) << Qt::endl;
        loop_.quit();
    }

    bool Failed() const { return failed_; }
    qsizetype UnfinishedAtEot() const { return unfinishedAtEot_; }
    bool Empty() const { return events_.empty(); }
    QByteArray LinesCrLf() const
    {
        QByteArray lines;
        qsizetype size = 0;
        for (const QByteArray& event : events_)
            size += event.size();
        lines.reserve(size);
        for (const QByteArray& event : events_)
            lines += event;
        return lines;
    }
    const QByteArray& Pending() const { return pending_; }
    bool PrintingStopped() const { return printingStopped_; }

private:
    void Take(const std::vector<FramedItem>& items)
    {
        if (items.empty())
            return;
        qsizetype bytes = 0;
        for (const FramedItem& item : items)
            bytes += item.record.size() + 2;
        QByteArray lines, printed;
        lines.reserve(bytes + 64);
        printed.reserve(bytes + 64);
        for (const FramedItem& item : items) {
            if (item.separator && item.unfinishedBytes > 0)
                unfinishedAtEot_ = item.unfinishedBytes;
            const QByteArray line =
                item.separator ? io_.texts.uploadSeparator.toUtf8() : ReceivedAsUtf8(item.record);
            lines.append(line).append("\r\n", 2);
            printed.append(line).append('\n');
        }
        events_.push_back(std::move(lines));
        Print(printed);
    }

    // The records of one event complete together; one write shows them all.
    // They are UTF-8 already, so they go to the stream's file as they are.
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
    ComPort& port_;
    QEventLoop& loop_;
    QByteArray pending_;
    std::vector<QByteArray> events_;  // the lines of each receive event that brought any
    bool failed_ = false;
    qsizetype unfinishedAtEot_ = 0;  // the last EOT that cut a record short: its bytes
    bool printingStopped_ = false;
};

QStringList SplitLines(const QByteArray& linesCrLf)
{
    QStringList lines;
    qsizetype start = 0;
    // Records never hold a CR, so CR LF ends a line and nothing else does.
    // DecodeReceived keeps a record's leading byte-order mark.
    for (qsizetype end = linesCrLf.indexOf("\r\n"); end >= 0; end = linesCrLf.indexOf("\r\n", start)) {
        lines.append(DecodeReceived(QByteArrayView(linesCrLf.constData() + start, end - start)));
        start = end + 2;
    }
    return lines;
}

QString SaveLines(const ReceiveOptions& options, const QByteArray& linesCrLf, CommandIo& io)
{
    const Texts& texts = io.texts;
    const QDate today = QDate::currentDate();
    if (options.save == ReceiveOptions::Save::Workbook) {
        WriteWorkbook(options.workbookPath, WorkbookSheetName(texts.sheetNamePrefix, today), SplitLines(linesCrLf),
                      texts);
        return options.workbookPath;
    }
    const QString folder = options.dataFolder.isEmpty() ? DefaultDataFolder() : options.dataFolder;
    const DailyFileForm form =
        options.save == ReceiveOptions::Save::Comma ? DailyFileForm::Comma : DailyFileForm::Text;
    LockWait wait;
    wait.started = [&] { io.err << texts.collectDailyFileWaiting.arg(DailyFilePath(folder, today, form)) << Qt::endl; };
    return AppendEncodedToDailyFile(folder, today, form, linesCrLf, texts, wait);
}

}  // namespace

int RunReceiveCommand(const QStringList& args, CommandIo& io)
{
    std::optional<ReceiveOptions> options;
    const int usage = RunWithUsage(io, io.texts.receiveUsage, [&] {
        options = ParseReceiveOptions(args, io.texts);
        return int(kExitDone);
    });
    if (!options)
        return usage;  // a wrong command line, or the usage asked for
    // Installed before the port opens, so that an early Ctrl+C also ends the
    // run through the save rather than killing it.
    StopSignals stopSignals;
    ComPort port(kReceivePassSize, io.texts);
    try {
        port.SetSettings(ApplyPortSettings(options->line));
        port.Open();
    } catch (const HxError& openError) {
        io.err << io.texts.portFailed.arg(io.texts.portCheck, openError.text()) << Qt::endl;
        return kExitFailed;
    }
    QEventLoop loop;
    Receiver receiver(*options, io, port, loop);
    QObject::connect(&port, &ComPort::RxChar, &loop, [&receiver](int count) { receiver.OnRxChar(count); });
    QObject::connect(&port, &ComPort::DeviceError, &loop, [&receiver](const QString& reason) { receiver.Fail(reason); });
    QObject::connect(&stopSignals, &StopSignals::Raised, &loop, [&receiver] { receiver.OnStop(); });
    loop.exec();
    port.Close();

    // An upload that ended inside a record is a failure scripts must see; the
    // usual cause is an --end that is not the scanner's record end.
    const bool cutShort = receiver.UnfinishedAtEot() > 0;
    if (cutShort)
        io.err << io.texts.receiveEotInRecord.arg(receiver.UnfinishedAtEot()) << Qt::endl;
    else if (!receiver.Pending().isEmpty())
        io.err << io.texts.receiveUnfinishedRecord.arg(receiver.Pending().size()) << Qt::endl;
    const int status = receiver.Failed() || cutShort ? kExitFailed : kExitDone;
    if (receiver.Empty())
        return status;
    try {
        const QString path = SaveLines(*options, receiver.LinesCrLf(), io);
        // Where the records went is worth telling even when printing stopped.
        (receiver.PrintingStopped() ? io.err : io.out) << path << Qt::endl;
    } catch (const HxError& saveError) {
        io.err << saveError.text() << Qt::endl;
        return kExitFailed;
    }
    return status;
}
