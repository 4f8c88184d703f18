#include "RecordFramer.h"

#include <algorithm>

char RecordTerminator(int itemIndex)
{
    return itemIndex == 0 ? UploadBytes::kLineFeed : UploadBytes::kEtx;
}

ReceiveEventFramer::ReceiveEventFramer(QByteArray& pending, char terminator, std::vector<FramedItem>& items)
    : pending_(pending), terminator_(terminator), items_(items)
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
            items_.push_back(FramedItem{true, {}, pending_.size() + chunk_.size() + (framing - next)});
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
    QByteArray record;
    // Most records come whole within one pass: nothing pending to search.
    const qsizetype cut = pending_.isEmpty() ? -1 : pending_.indexOf(terminator_);
    if (cut >= 0) {
        record = pending_.left(cut);
    } else if (pending_.isEmpty() && chunk_.isEmpty()) {
        record = QByteArray(lastBytes.data(), lastBytes.size());
    } else {
        record.reserve(pending_.size() + chunk_.size() + lastBytes.size());
        record.append(pending_).append(chunk_).append(lastBytes);
    }
    if (record.contains(UploadBytes::kCr))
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
                       std::vector<FramedItem>& items)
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

namespace {

// Length of the valid UTF-8 sequence that starts at `at`, or 0 when the byte
// there does not start one. Overlong forms, surrogates and code points past
// U+10FFFF are not valid (RFC 3629).
int ValidSequenceLength(const uchar* at, const uchar* end)
{
    const uchar lead = at[0];
    int length = 0;
    uchar low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - at < length || at[1] < low || at[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (at[i] < 0x80 || at[i] > 0xBF)
            return 0;
    }
    return length;
}

void AppendCodePoint(QString& text, const uchar* at, int length)
{
    static constexpr uchar kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t codePoint = at[0] & kLeadBits[length];
    for (int i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (at[i] & 0x3F);
    if (QChar::requiresSurrogates(codePoint)) {
        text.append(QChar(QChar::highSurrogate(codePoint)));
        text.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        text.append(QChar(char16_t(codePoint)));
    }
}

}  // namespace

// QString::fromUtf8 would drop a leading byte-order mark, so it only takes
// valid text that does not start with one.
QString DecodeReceived(QByteArrayView bytes)
{
    if (bytes.isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    const uchar* at = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = at + bytes.size();
    while (at != end) {
        const int length = *at < 0x80 ? 1 : ValidSequenceLength(at, end);
        if (length == 0) {
            text.append(QChar(*at));  // Latin-1 has the byte's value as its code point
            ++at;
        } else {
            AppendCodePoint(text, at, length);
            at += length;
        }
    }
    return text;
}

QByteArray ReceivedAsUtf8(const QByteArray& bytes)
{
    if (bytes.isValidUtf8())
        return bytes;
    return DecodeReceived(bytes).toUtf8();
}
