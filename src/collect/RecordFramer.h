#pragma once

#include "FramedBatch.h"
#include "FramedItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Bytes that frame a scanner upload.
namespace UploadBytes {
constexpr char kLineFeed = 0x0A;  // the "CR" choice ends records here, so CR LF gives clean lines
constexpr char kEtx = 0x03;
constexpr char kEot = 0x04;  // the end of an upload
constexpr char kCr = 0x0D;   // removed from every record
// The framer's search takes every byte above CR for a record's own.
static_assert(kLineFeed < kCr && kEtx < kCr && kEot < kCr);
}  // namespace UploadBytes

// The receive buffer, as large as the port's input queue, so that one pass
// takes a whole queue.
constexpr qint64 kReceivePassSize = 102400;

// The most bytes one record may hold before its end. A record that grows past
// it (a record end the scanner never sends, a line that brings noise) is cut
// into pieces of this size, set aside as cut records, so that an endless
// record never takes more memory than this.
constexpr qsizetype kRecordCap = qsizetype(1) << 20;

// The record in progress between receive events (FPendingText).
struct PendingRecord {
    QByteArray bytes;
    // Its first bytes went past kRecordCap and were cut off: the rest of it, up
    // to its end, is cut as well, never a record.
    bool overLong = false;
};

// RadioGroup6 / `receive --end`: item 0 "CR" ends records at a line feed,
// item 1 "ETX" (and anything else) at ETX.
char RecordTerminator(int itemIndex);

// Frames the bytes of one receive event. The terminator is fixed for the whole
// event. `pending` holds the bytes of an unfinished record between events
// (FPendingText); it is emptied only when a record completes or is cut.
// Items are appended to `items` as they are framed.
class ReceiveEventFramer {
public:
    ReceiveEventFramer(PendingRecord& pending, char terminator, FramedBatch& items);

    // Handles the bytes of one pass. False once an EOT has ended the event:
    // the rest of the pass and every later byte of the event are dropped.
    bool Feed(QByteArrayView bytes);
    // Keeps the bytes of the unfinished record for the next event, unless an
    // EOT ended this one (then they are dropped with the rest of the read).
    void Finish();

    bool EndedByEot() const { return endedByEot_; }

private:
    // `lastBytes` are the record's bytes just before its terminator.
    void CompleteRecord(QByteArrayView lastBytes, bool lastBytesHoldCr);
    // Cuts off every full kRecordCap of held bytes that `bytes` would make;
    // returns the bytes left over, which fit.
    QByteArrayView CutPastCap(QByteArrayView bytes)
    {
        return Held() + bytes.size() <= kRecordCap ? bytes : CutCapPieces(bytes);
    }
    QByteArrayView CutCapPieces(QByteArrayView bytes);
    void CutHeld(QByteArrayView lastBytes);
    qsizetype Held() const { return pending_.bytes.size() + chunk_.size(); }

    PendingRecord& pending_;
    const char terminator_;
    QByteArray chunk_;  // bytes of the current record that came in this event
    bool endedByEot_ = false;
    bool finished_ = false;
    FramedBatch& items_;
};

// The line was lost in the middle of a record: its bytes leave `pending`, so
// that nothing that arrives after a reconnect is joined to them, and come
// back as a cut record (CR bytes removed, as from a record). Nothing when no
// record was pending. The operator's own close keeps them pending instead.
std::optional<FramedItem> CutPendingRecord(PendingRecord& pending);

// The first `maxChars` characters of a cut record's text, for a message that
// shows what was cut; "..." marks more.
QString CutRecordPreview(const QString& text, int maxChars = 40);
// The first bytes of a record, enough for that many characters in any
// encoding: a preview of a long record need not read all of it.
QByteArrayView PreviewBytes(QByteArrayView record, int maxChars = 40);

// Bytes held without their record end, under the "CR" choice (which ends a
// record at a line feed), that hold a CR and no line feed: the scanner ends
// its records with a bare CR.
bool HeldBytesEndWithBareCr(QByteArrayView held, char terminator);

// Reads at most maxCount waiting bytes; may throw (a failed port).
using PassReader = std::function<QByteArray(qint64 maxCount)>;

// One whole receive event of `count` waiting bytes, read in passes of at most
// kReceivePassSize bytes with the same per-byte rules. Items go to `items` as
// they are framed, so that a read that throws keeps the records before it
// (the error is passed on; the unfinished record's bytes stay pending).
// True when an EOT ended the event.
bool FrameReceiveEvent(PendingRecord& pending, char terminator, qint64 count, const PassReader& read,
                       FramedBatch& items);
