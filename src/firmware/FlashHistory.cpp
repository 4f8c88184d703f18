/*
 * Turns a finished download into one line of CSV and hands it to AppendRowDurably, which does the
 * file work. A row is filled in two steps: the facts known at the start (time, port, image and its
 * hash), then the counters and outcome read from the transfer at the end. RecordFlashDownload
 * joins the second step to the append and turns a write failure into text, so that callers need no
 * exception handling for it.
 */
#include "FlashHistory.h"

#include "FileError.h"
#include "FirmwareTransfer.h"
#include "HxError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QString ResultName(FlashResult result)
{
    switch (result) {
    case FlashResult::Completed: return QStringLiteral("completed");
    case FlashResult::Failed: return QStringLiteral("failed");
    case FlashResult::Stopped: return QStringLiteral("stopped");
    }
    // Reached only by a value outside the enum, which leaves the result field empty.
    return QString();
}

// 2024-05-06T07:08:09+09:00: the offset always as digits, so that a row read
// anywhere names the same moment.
QString LocalTimeWithOffset(const QDateTime& time)
{
    const int offsetMinutes = time.offsetFromUtc() / 60;
    // The sign is taken apart from the digits, because hours alone would lose it: -30 minutes has
    // 0 hours but must give -00:30. An offset of -210 minutes gives -03:30.
    const QChar sign = offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+');
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(sign)
               .arg(qAbs(offsetMinutes) / 60, 2, 10, QLatin1Char('0'))
               .arg(qAbs(offsetMinutes) % 60, 2, 10, QLatin1Char('0'));
}

QString CsvField(const QString& text)
{
    static const QString kNeedQuotes = QStringLiteral(",\"\r\n");
    for (const QChar c : text) {
        // One such character is enough to quote the whole field, with inner quotes doubled: a"b
        // becomes "a""b".
        if (kNeedQuotes.contains(c)) {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return text;
}

QByteArray CsvLine(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted << CsvField(field);
    return quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

}  // namespace

QString FlashHistoryPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QString::fromLatin1(kFlashHistoryFileName));
}

FlashHistoryRow StartFlashHistoryRow(const QDateTime& started, const QString& port, const QString& imagePath,
                                     const QByteArray& image)
{
    FlashHistoryRow row;
    row.started = started;
    row.program = QCoreApplication::applicationName();
    row.port = port;
    row.image = QFileInfo(imagePath).absoluteFilePath();
    row.bytes = image.size();
    // Hashed from the bytes in memory, so a later change to the image file does not alter what the
    // row says was sent.
    row.sha256 = QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex();
    return row;
}

void EndFlashHistoryRow(FlashHistoryRow& row, const FirmwareTransfer& transfer, FlashResult result,
                        const QString& message, double seconds)
{
    // The count includes the EOT's ACK, so a complete download of a 300-byte image, 3 blocks,
    // records 4.
    row.packets = transfer.AckCount();
    row.resends = transfer.Resends();
    row.result = result;
    row.message = message;
    row.seconds = seconds;
}

QByteArray FlashHistoryHeader()
{
    return QByteArrayLiteral("started,program,port,image,bytes,sha256,packets,resends,seconds,result,message\r\n");
}

QByteArray FormatFlashHistoryRow(const FlashHistoryRow& row)
{
    // The order must match FlashHistoryHeader. The header is written only to an empty file, so a
    // changed column set would not match the header of an existing history.
    return CsvLine({LocalTimeWithOffset(row.started), row.program, row.port, row.image, QString::number(row.bytes),
                    QString::fromLatin1(row.sha256), QString::number(row.packets), QString::number(row.resends),
                    QString::number(row.seconds, 'f', 3), ResultName(row.result), row.message});
}

void AppendFlashHistoryRow(const QString& dataFolder, const FlashHistoryRow& row, const Texts& texts)
{
    const QString path = FlashHistoryPath(dataFolder);
    // A folder that cannot be made shows in the append's own reason.
    QDir().mkpath(dataFolder);
    const int error = AppendRowDurably(path, FlashHistoryHeader(), FormatFlashHistoryRow(row));
    if (error != 0)
        throw HxError(texts.flashHistoryCannotWrite.arg(path, FileErrorReason(error, texts)));
}

QString RecordFlashDownload(const QString& dataFolder, FlashHistoryRow& row, const FirmwareTransfer& transfer,
                            FlashResult result, const QString& message, double seconds, const Texts& texts)
{
    // The row takes its final values even when the append then fails.
    EndFlashHistoryRow(row, transfer, result, message, seconds);
    try {
        AppendFlashHistoryRow(dataFolder, row, texts);
    } catch (const HxError& error) {
        return error.text();
    }
    return QString();
}
