#include "RecordFramer.h"

#include <algorithm>
#include <utility>

char RecordTerminator(int itemIndex)
{
    return itemIndex == 0 ? UploadBytes::kLineFeed : UploadBytes::kEtx;
}

void RecordPool::Recycle(std::vector<FramedItem>& items)
{
    for (FramedItem& item : items) {
        if (item.record.capacity() > 0)
            spare_.push_back(std::move(item.record));
    }
    items.clear();
}

QByteArray RecordPool::Take()
{
    if (spare_.empty())
        return QByteArray();
    QByteArray bytes = std::move(spare_.back());
    spare_.pop_back();
    bytes.resize(0);  // keeps its room
    return bytes;
}

ReceiveEventFramer::ReceiveEventFramer(QByteArray& pending, char terminator, std::vector<FramedItem>& items,
                                       RecordPool* pool)
    : pending_(pending), terminator_(terminator), items_(items), pool_(pool)
{
}

bool ReceiveEventFramer::Feed(QByteArrayView bytes)
{
    if (endedByEot_)
        return false;
    const char* next = bytes.data();
    const char* const end = next + bytes.size();
    const auto isFraming = [this](char byte) { return byte == terminator_ || byte == UploadBytes::kEot; };
    while (next != end) {
        const char* framing = std::find_if(next, end, isFraming);
        if (framing == end) {
            chunk_.append(next, end - next);
            break;
        }
        if (*framing == UploadBytes::kEot) {
            const QByteArrayView beforeEot(next, framing - next);
            FramedItem end{true, {}, pending_.size() + chunk_.size() + beforeEot.size()};
            const QByteArray held = pending_ + chunk_ + beforeEot.toByteArray();  // rare: only at an EOT
            end.unfinishedHasBareCr = !held.isEmpty() && HeldBytesEndWithBareCr(held, terminator_);
            items_.push_back(std::move(end));
            chunk_.clear();
            endedByEot_ = true;
            return false;
        }
        CompleteRecord(QByteArrayView(next, framing - next));
        next = framing + 1;
    }
    return true;
}

// The record is the pending bytes, the chunk and the terminator, cut after the
// first terminator. The chunk never holds one, but the pending bytes may when
// the terminator choice changed while a record was pending: the record then
// ends there and the rest of the pending bytes is dropped.
void ReceiveEventFramer::CompleteRecord(QByteArrayView lastBytes)
{
    QByteArray record = pool_ ? pool_->Take() : QByteArray();
    // Most records come whole within one pass: nothing pending to search.
    const qsizetype cut = pending_.isEmpty() ? -1 : pending_.indexOf(terminator_);
    if (cut >= 0) {
        record.append(QByteArrayView(pending_).first(cut));
    } else if (pending_.isEmpty() && chunk_.isEmpty()) {
        record.append(lastBytes);
    } else {
        record.reserve(pending_.size() + chunk_.size() + lastBytes.size());
        record.append(pending_).append(chunk_).append(lastBytes);
    }
    // An inline search: a call to memchr costs more than the search in a record of a few bytes.
    if (std::find(record.cbegin(), record.cend(), UploadBytes::kCr) != record.cend())
        record.erase(std::remove(record.begin(), record.end(), UploadBytes::kCr), record.end());
    items_.push_back(FramedItem{false, std::move(record)});
    if (!pending_.isEmpty())
        pending_.clear();
    chunk_.resize(0);  // keeps its room for the next record
}

void ReceiveEventFramer::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (!endedByEot_)
        pending_.append(chunk_);
    chunk_.clear();
}

bool FrameReceiveEvent(QByteArray& pending, char terminator, qint64 count, const PassReader& read,
                       std::vector<FramedItem>& items, RecordPool* pool)
{
    ReceiveEventFramer framer(pending, terminator, items, pool);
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

std::optional<FramedItem> CutPendingRecord(QByteArray& pending)
{
    if (pending.isEmpty())
        return std::nullopt;
    QByteArray bytes = std::exchange(pending, QByteArray());
    bytes.erase(std::remove(bytes.begin(), bytes.end(), UploadBytes::kCr), bytes.end());
    return FramedItem::Cut(std::move(bytes));
}

QString CutRecordPreview(const QString& text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    return text.left(maxChars) + QStringLiteral("...");
}

bool HeldBytesEndWithBareCr(QByteArrayView held, char terminator)
{
    return terminator == UploadBytes::kLineFeed && held.contains(UploadBytes::kCr) &&
           !held.contains(UploadBytes::kLineFeed);
}
