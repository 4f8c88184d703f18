#pragma once

#include "FramedBatch.h"
#include "FramedItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The receive journal on disk. A journal is a sequence of entries, each one
// appended with a single write:
//
//     <tag> SP <payload length, decimal> SP <CRC-32 of tag and payload, 8 hex digits> LF <payload> LF
//
//   H  the header, first and only once: a JSON object with "format" (2),
//      "kind" ("window" or "receive"), "pid", "since" (when the journal last
//      held no line, ISO 8601) and, for "receive", where its save goes:
//      "save" ("text", "csv" or "xlsx"), "dataFolder", "workbook", "end"
//      ("cr" or "etx");
//   L  the lines of one receive event, in order, each one of
//        '|' <record> LF                      a record that holds no LF,
//        '#' <length, decimal> '|' <record> LF  a record that holds an LF,
//        '=' LF                               the separator line of an upload's end (EOT),
//        '!' <length, decimal> '|' <bytes> LF  a cut record: bytes set aside, never a record;
//      a record is its bytes as framed (no terminator, no CR; any other byte
//      value), so that records read as text lines; a journal without cut
//      records reads the same as before they existed;
//   S  a save about to be put in place, written and synced just before its
//      file is renamed over the old one: a JSON object with "lines" (how
//      many of the journal's first lines the save holds), "file", "temporary"
//      (the complete new file under its temporary name), "device", "inode"
//      and "size" (of that new file); "lines" 0 takes back the mark before.
//      The journal drops the saved lines as soon as the rename is done; when
//      its receiver was killed in between, the file under the name being
//      that inode, or the temporary name gone, says the save took place and
//      those lines are not saved again.
//   C  the same for a save of the cut records alone (written beside the
//      day's file before the lines are saved): the cut records among the
//      first "lines" lines are saved, the other lines are not.
//
// One entry per receive event keeps the journal close to the size of the
// upload (13 bytes for a record of 11) and its checks to one per event.
// Reading stops at the first entry that is not whole. When it is cut short
// by the end of the file, or by zero bytes that run to the end (a power cut
// can leave a file longer than the data that reached the disk), it is the
// last write, torn, and is left out with all its lines (none of them was
// shown yet when the write was cut); otherwise the journal is damaged.

enum class ReceiverKind { Window, Receive };

// "window" or "receive": in the header and in the journal's file name.
QString ReceiverKindName(ReceiverKind kind);

// Where a `receive` run's save goes, so that a later run can complete it.
struct ReceiveSaveTarget {
    enum class Form { Text, Comma, Workbook };

    Form form = Form::Text;
    QString dataFolder;    // below it SaveData/YYYY/MM/...
    QString workbookPath;  // for Form::Workbook
    int endItem = 1;       // as RadioGroup6: 0 "CR" (line feed), 1 "ETX"

    bool operator==(const ReceiveSaveTarget& other) const
    {
        return form == other.form && dataFolder == other.dataFolder && workbookPath == other.workbookPath &&
               endItem == other.endItem;
    }
};

struct JournalHeader {
    ReceiverKind kind = ReceiverKind::Window;
    qint64 pid = 0;
    QDateTime since;                        // when the journal last held no line
    std::optional<ReceiveSaveTarget> save;  // `receive` journals only
};

// One H entry.
QByteArray EncodeJournalHeader(const JournalHeader& header);
// Appends one L entry holding the items, in order; nothing for no item.
void EncodeJournalLines(const FramedBatch& items, QByteArray& out);

struct JournalSaveMark {
    qint64 lines = 0;
    bool cutRecordsOnly = false;  // a C entry, else an S entry
    QString file;
    QString temporaryPath;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;

    bool operator==(const JournalSaveMark& other) const
    {
        return lines == other.lines && cutRecordsOnly == other.cutRecordsOnly && file == other.file && temporaryPath == other.temporaryPath &&
               device == other.device && inode == other.inode && size == other.size;
    }
};

// One S entry, or one C entry for cutRecordsOnly.
QByteArray EncodeJournalSaveMark(const JournalSaveMark& mark);

// What a journal's bytes hold.
struct JournalReading {
    enum class Outcome {
        Whole,    // a header and lines (a torn last write left out)
        Empty,    // not even a whole header: its receiver ended before writing one
        Damaged,  // an entry that is not whole, with more data after it
    };
    Outcome outcome = Outcome::Empty;
    bool headerRead = false;  // the header is valid (also in a journal damaged further on)
    JournalHeader header;
    qint64 headerEnd = 0;     // the size of the H entry
    qint64 lineCount = 0;
    qint64 linesEnd = 0;      // the end of the last whole entry
    std::optional<JournalSaveMark> saveMark;  // the last S entry
    std::optional<JournalSaveMark> cutRecordsMark;  // the last C entry
    qint64 damagedAt = -1;    // Damaged: where the bad entry starts
};

JournalReading ReadJournal(QByteArrayView bytes);

enum class JournalLineKind { Record, Separator, Cut };

// Calls `line` for each line of a journal read Whole, in order: `bytes` must
// be those that `reading` read, whose checks it does not repeat. The bytes are
// empty for a separator.
using JournalLineVisitor = std::function<void(JournalLineKind kind, QByteArrayView bytes)>;
FramedItem JournalLineItem(JournalLineKind kind, QByteArrayView bytes);
void ForEachJournalLine(QByteArrayView bytes, const JournalReading& reading, const JournalLineVisitor& line);

// A journal read Whole without its first `count` lines: its header, then the
// lines after them in one L entry.
QByteArray JournalWithoutFirstLines(QByteArrayView bytes, const JournalReading& reading, qint64 count);
