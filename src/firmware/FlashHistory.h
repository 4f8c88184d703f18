#pragma once

#include "Texts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class FirmwareTransfer;

// flash-history.csv in the data folder: one row per download, by the Firmware
// page and by `flash` alike, however the download ends. RFC 4180, UTF-8, CR LF,
// a header row first. A download's own result never depends on the history.
//
// Use: StartFlashHistoryRow when the download starts, RecordFlashDownload
// when it ends.

enum class FlashResult { Completed, Failed, Stopped };

struct FlashHistoryRow {
    QDateTime started;  // local time, written in ISO 8601 with its UTC offset
    QString program;    // the program's name
    QString port;
    QString image;      // the image file's path
    qint64 bytes = 0;   // the image's size
    QByteArray sha256;  // of the image, lower-case hex
    qint32 packets = 0; // packets acknowledged, the EOT's ACK included
    qint32 resends = 0; // packets sent again for a NAK
    double seconds = 0;
    FlashResult result = FlashResult::Failed;
    QString message;    // why a download failed or stopped
};

inline constexpr char kFlashHistoryFileName[] = "flash-history.csv";

QString FlashHistoryPath(const QString& dataFolder);

// The program is the application's name, the image path made absolute.
FlashHistoryRow StartFlashHistoryRow(const QDateTime& started, const QString& port, const QString& imagePath,
                                     const QByteArray& image);

// seconds: from the start of the download to its end.
void EndFlashHistoryRow(FlashHistoryRow& row, const FirmwareTransfer& transfer, FlashResult result,
                        const QString& message, double seconds);

// "started,program,port,image,bytes,sha256,packets,resends,seconds,result,message" and CR LF.
QByteArray FlashHistoryHeader();
// The row's fields, quoted where RFC 4180 needs it, and CR LF.
QByteArray FormatFlashHistoryRow(const FlashHistoryRow& row);

// Creates the data folder when missing and appends the row, with the header
// first when the file is new or empty. Throws HxError naming the file and the
// reason; the file then holds no part of the row.
void AppendFlashHistoryRow(const QString& dataFolder, const FlashHistoryRow& row, const Texts& texts);

// The download ended: EndFlashHistoryRow, then AppendFlashHistoryRow. Empty,
// or why the history could not be written, for the caller to show; it
// leaves the download's own result alone.
QString RecordFlashDownload(const QString& dataFolder, FlashHistoryRow& row, const FirmwareTransfer& transfer,
                            FlashResult result, const QString& message, double seconds, const Texts& texts);

// Appends row to the file (created when missing) in one write under an
// exclusive lock, with header before it when the file is empty, and flushes
// the file to disk. Programs appending at once never mix their rows. A row cut
// short by a crash is closed with CR LF first, so the new row starts a line.
// 0, or the errno of the step that failed when the row could not be written
// whole; the file is then left as it was.
int AppendRowDurably(const QString& path, const QByteArray& header, const QByteArray& row);
