#pragma once

#include "FileLock.h"
#include "Texts.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QList>
#include <functional>

// The day's comma file or text file: SaveData/YYYY/MM/YYYY-MM-DD.csv|txt below
// the data folder, without a byte-order mark, CR LF after every line. Each
// line holds a record's bytes exactly as they came, whatever their encoding
// (a scanner may send UTF-8, CP949 or Latin-1), so that nothing a scanner
// sent is lost or altered on the way. Each save appends the lines by
// rewriting the whole file.
enum class DailyFileForm { Comma, Text };

// The save button's separator chooses the form: "," the comma file, anything
// else (a tab) the text file.
DailyFileForm DailyFileFormFor(QChar separator);

QString DailyFilePath(const QString& dataFolder, const QDate& date, DailyFileForm form);

// Creates the data folder, then SaveData, the year folder and the month
// folder, each level only when it is missing. A level that cannot be made is
// not reported here: the write of the file then fails with the reason.
void MakeDailyFolders(const QString& dataFolder, const QDate& date);

// Called once after each new line has been added.
using LineDone = std::function<void()>;

// The lines a day's file holds before a save, and the day's file locked for
// that save. The lock is taken first and held until this is destroyed, so a
// save by another program (or another saver of this one) into the same file
// waits (`wait` is told) and then appends after this one: both keep their
// lines. The file is opened when this is made, so that a file that cannot be
// read fails the save before anything is written; its lines are copied into
// the new file as it is written, a block at a time, so a large day costs no
// memory of its size.
class OldDailyLines {
public:
    // Throws HxError when the lock file cannot be made, the wait is given up,
    // or the file exists but cannot be opened.
    OldDailyLines(const QString& path, const Texts& texts, const LockWait& wait = {});
    // Writes the old lines with CR LF after every line (a file may end its
    // lines with CR LF, LF or CR, and the last one may have no end); the bytes
    // of the lines are kept as they are. False when a write fails; throws
    // HxError when the file cannot be read.
    bool CopyTo(QIODevice& out);

private:
    FileLock lock_;
    QFile file_;
    bool exists_ = false;
    const Texts& texts_;
};

// Line ends turned into CR LF, one after every line; the bytes of the lines are
// kept as they are.
QByteArray WithCrLfLineEnds(const QByteArray& content);

// Writes each line's bytes followed by CR LF. False when a write fails.
bool WriteDailyLines(QIODevice& out, const QList<QByteArray>& lines, const LineDone& lineDone);

// Replaces the day's file with the old lines followed by the new ones, through
// DurableFile: a failed write (a full disk) leaves the old file as it was.
// Throws HxError naming the file and the reason.
void WriteDailyFile(const QString& path, OldDailyLines& oldLines, const QList<QByteArray>& lines,
                    const Texts& texts, const LineDone& lineDone);
// The same with the new lines already joined as the file holds them, each
// followed by CR LF.
void WriteEncodedDailyFile(const QString& path, OldDailyLines& oldLines, const QByteArray& encodedLines,
                           const Texts& texts);

// The whole save: folders, lock, old lines, new lines. Returns the path
// written.
QString AppendToDailyFile(const QString& dataFolder, const QDate& date, DailyFileForm form,
                          const QList<QByteArray>& lines, const Texts& texts, const LineDone& lineDone = {},
                          const LockWait& wait = {});
QString AppendEncodedToDailyFile(const QString& dataFolder, const QDate& date, DailyFileForm form,
                                 const QByteArray& encodedLines, const Texts& texts, const LockWait& wait = {});
