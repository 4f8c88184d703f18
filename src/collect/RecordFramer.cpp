#include "RecordFramer.h"

#include <algorithm>
#include <utility>

char RecordTerminator(int itemIndex)
{
    return itemIndex == 0 ? UploadBytes::kLineFeed : UploadBytes::kEtx;
}

ReceiveEventFramer::ReceiveEventFramer(PendingRecord& pending, char terminator, FramedBatch& items)
    : pending_(pending), terminator_(terminator), items_(items)
{
}

bool ReceiveEventFramer::Feed(QByteArrayView bytes)
{
    if (endedByEot_)
        return false;
    const char* next = bytes.data();
    const char* const end = next + bytes.size();
    const char terminator = terminator_;
    while (next != end) {
        // An inline search: a call to memchr costs more than the search in a
        // record of a few bytes. It notes a CR on the way, so that a record
        // without one (nearly all) is copied without a second look.
        const char* framing = next;
        bool holdsCr = false;
        for (; framing != end; ++framing) {
            if (static_cast<unsigned char>(*framing) > static_cast<unsigned char>(UploadBytes::kCr))
                continue;
            if (*framing == terminator || *framing == UploadBytes::kEot)
                break;
            holdsCr |= *framing == UploadBytes::kCr;
        }
        const QByteArrayView recordBytes = CutPastCap(QByteArrayView(next, framing - next));
        if (framing == end) {
            chunk_.append(recordBytes);
            break;
        }
        if (*framing == UploadBytes::kEot) {
            if (pending_.overLong) {
                // The upload's end ends the over-long record too: all of it is set aside.
                CutHeld(recordBytes);
                pending_.overLong = false;
                items_.AddSeparator();
            } else {
                const QByteArray held = pending_.bytes + chunk_ + recordBytes.toByteArray();  // rare: only at an EOT
                items_.AddSeparator(held.size(), !held.isEmpty() && HeldBytesEndWithBareCr(held, terminator_));
            }
            chunk_.clear();
            endedByEot_ = true;
            return false;
        }
        CompleteRecord(recordBytes, holdsCr);
        next = framing + 1;
    }
    return true;
}

QByteArrayView ReceiveEventFramer::CutCapPieces(QByteArrayView bytes)
{
    while (Held() + bytes.size() > kRecordCap) {
        const qsizetype room = std::max<qsizetype>(0, kRecordCap - Held());
        CutHeld(bytes.first(room));
        pending_.overLong = true;
        bytes = bytes.sliced(room);
    }
    return bytes;
}

// The held bytes and `lastBytes` leave as one cut record (CR bytes removed,
// as from a record).
void ReceiveEventFramer::CutHeld(QByteArrayView lastBytes)
{
    items_.AddCut(!pending_.overLong, pending_.bytes, chunk_, lastBytes);
    pending_.bytes.clear();
    chunk_.resize(0);  // keeps its room for the next record
}

// The record is the pending bytes, the chunk and the terminator, cut after the
// first terminator. The chunk never holds one, but the pending bytes may when
// the terminator choice changed while a record was pending: the record then
// ends there and the rest of the pending bytes is dropped. The end of an
// over-long record is its last cut piece.
void ReceiveEventFramer::CompleteRecord(QByteArrayView lastBytes, bool lastBytesHoldCr)
{
    if (pending_.overLong) {
        CutHeld(lastBytes);
        pending_.overLong = false;
        return;
    }
    QByteArray& pending = pending_.bytes;
    // Most records come whole within one pass: nothing pending to search.
    const qsizetype cut = pending.isEmpty() ? -1 : pending.indexOf(terminator_);
    if (cut >= 0)
        items_.AddRecord(QByteArrayView(pending).first(cut));
    else if (pending.isEmpty() && chunk_.isEmpty() && !lastBytesHoldCr)
        items_.AddRecordWithoutCr(lastBytes);
    else
        items_.AddRecord(pending, chunk_, lastBytes);
    if (!pending.isEmpty())
        pending.clear();
    if (!chunk_.isEmpty())
        chunk_.resize(0);  // keeps its room for the next record
}

void ReceiveEventFramer::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (!endedByEot_)
        pending_.bytes.append(chunk_);
    chunk_.clear();
}

bool FrameReceiveEvent(PendingRecord& pending, char terminator, qint64 count, const PassReader& read,
                       FramedBatch& items)
{
    ReceiveEventFramer framer(pending, terminator, items);
    qint64 left = count;
    try {
        while (left > 0) {
            const QByteArray pass = read(std::min(left, kReceivePassSize));
            if (pass.isEmpty())
                break;
            left -= pass.size();
            framer.Feed(pass);  // after an EOT the passes are read only to be dropped
        }
    } catch (...) {
        framer.Finish();
        throw;
    }
    framer.Finish();
    return framer.EndedByEot();
}

std::optional<FramedItem> CutPendingRecord(PendingRecord& pending)
{
    pending.overLong = false;
    if (pending.bytes.isEmpty())
        return std::nullopt;
    QByteArray bytes = std::exchange(pending.bytes, QByteArray());
    bytes.erase(std::remove(bytes.begin(), bytes.end(), UploadBytes::kCr), bytes.end());
    return FramedItem::Cut(std::move(bytes));
}

QString CutRecordPreview(const QString& text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    return text.left(maxChars) + QStringLiteral("...");
}

QByteArrayView PreviewBytes(QByteArrayView record, int maxChars)
{
    // A character takes at most 4 bytes; one more shows that there is more.
    return record.first(std::min(record.size(), qsizetype(4) * (maxChars + 1)));
}

bool HeldBytesEndWithBareCr(QByteArrayView held, char terminator)
{
    return terminator == UploadBytes::kLineFeed && held.contains(UploadBytes::kCr) &&
           !held.contains(UploadBytes::kLineFeed);
}
