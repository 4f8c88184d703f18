#include "JournalFormat.h"

#include "ByteCopy.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cstring>
#include <zlib.h>

namespace {

constexpr int kFormatVersion = 2;

constexpr char kHeaderTag = 'H';
constexpr char kLinesTag = 'L';
constexpr char kSaveMarkTag = 'S';
constexpr char kCutRecordsMarkTag = 'C';

// The lines of an L entry: what each begins with.
constexpr char kPlainRecord = '|';   // then the record, LF
constexpr char kSizedRecord = '#';   // then its length, '|', the record, LF
constexpr char kSeparatorLine = '=';  // then LF
constexpr char kCutRecord = '!';     // then its length, '|', the bytes, LF

// "L 123 0a1b2c3d\n": tag, blank, up to 18 digits (any size a QByteArray
// can hold), blank, 8 hex digits, LF.
constexpr int kMaxLengthDigits = 18;
constexpr int kCrcDigits = 8;
constexpr qsizetype kMaxHeadSize = 1 + 1 + kMaxLengthDigits + 1 + kCrcDigits + 1;

// Of the tag and the payload, so that neither can change unnoticed (lines
// read as a header, or the other way).
quint32 EntryCrc(char tag, QByteArrayView payload)
{
    const auto* bytes = reinterpret_cast<const Bytef*>(payload.data());
    return quint32(crc32_z(crc32_z(0, reinterpret_cast<const Bytef*>(&tag), 1), bytes, size_t(payload.size())));
}

const QStringList kKindNames = {QStringLiteral("window"), QStringLiteral("receive")};
const QStringList kFormNames = {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("xlsx")};
const QStringList kEndNames = {QStringLiteral("cr"), QStringLiteral("etx")};

// Writes the head of an entry ("<tag> <length> <crc>" and LF) at `out`,
// which has room for kMaxHeadSize bytes; returns its end. By hand: with
// snprintf and an append per piece, encoding took three times as long.
char* WriteHead(char* out, char tag, qint64 length, quint32 crc)
{
    *out++ = tag;
    *out++ = ' ';
    char digits[kMaxLengthDigits];
    int digitCount = 0;
    for (; digitCount == 0 || length > 0; length /= 10)
        digits[digitCount++] = static_cast<char>('0' + length % 10);
    while (digitCount > 0)
        *out++ = digits[--digitCount];
    *out++ = ' ';
    for (int shift = 4 * (kCrcDigits - 1); shift >= 0; shift -= 4)
        *out++ = "0123456789abcdef"[(crc >> shift) & 0xF];
    *out++ = '\n';
    return out;
}

// Appends one entry whose payload `writePayload(char* at)` writes at `at`
// (at most `payloadRoom` bytes) and returns its end. The payload is written
// first, after room for the longest head, and moved up to the head once
// that is known: one pass over the bytes and one short move.
template <typename WritePayload>
void AppendEntry(QByteArray& out, char tag, qsizetype payloadRoom, WritePayload writePayload)
{
    const qsizetype start = out.size();
    out.resize(start + kMaxHeadSize + payloadRoom + 1);
    char* const payload = out.data() + start + kMaxHeadSize;
    char* const payloadEnd = writePayload(payload);
    const qsizetype length = payloadEnd - payload;
    char head[kMaxHeadSize];
    const qsizetype headSize = WriteHead(head, tag, length, EntryCrc(tag, QByteArrayView(payload, length))) - head;
    char* const entry = out.data() + start;
    std::memmove(entry + headSize, payload, static_cast<size_t>(length));
    std::memcpy(entry, head, static_cast<size_t>(headSize));
    entry[headSize + length] = '\n';
    out.truncate(start + headSize + length + 1);
}

// The room the items take at most as the lines of an L entry: a line is at
// most its kind, its length, the plain-record mark, its bytes and a line feed.
qsizetype LinesRoom(const FramedBatch& items)
{
    return items.size() * (1 + kMaxLengthDigits + 1 + 1) + items.Bytes().size();
}

// `mayHoldLineFeed` false: no record of the batch holds one, as none does
// when records end at a line feed.
char* WriteLine(char* out, const FramedBatch::View& item, bool mayHoldLineFeed)
{
    if (item.separator) {
        *out++ = kSeparatorLine;
    } else {
        const QByteArrayView record = item.record;
        if (item.cut || (mayHoldLineFeed && record.contains('\n'))) {
            *out++ = item.cut ? kCutRecord : kSizedRecord;
            const QByteArray length = QByteArray::number(record.size());
            std::memcpy(out, length.constData(), static_cast<size_t>(length.size()));
            out += length.size();
        }
        *out++ = kPlainRecord;
        out = CopyBytes(out, record);
    }
    *out++ = '\n';
    return out;
}

// Calls `line` for each line of an L entry's payload, in order. False when
// the payload does not hold whole lines.
template <typename Visit>
bool ParseLines(QByteArrayView payload, Visit line)
{
    const char* at = payload.data();
    const char* const end = at + payload.size();
    while (at != end) {
        const char kind = *at++;
        if (kind == kSeparatorLine) {
            if (at == end || *at != '\n')
                return false;
            ++at;
            line(JournalLineKind::Separator, QByteArrayView());
            continue;
        }
        qint64 length = -1;
        if (kind == kSizedRecord || kind == kCutRecord) {
            length = 0;
            int digits = 0;
            for (; at != end && *at >= '0' && *at <= '9' && digits < kMaxLengthDigits; ++at, ++digits)
                length = length * 10 + (*at - '0');
            if (digits == 0 || at == end || *at != kPlainRecord)
                return false;
            ++at;
            if (length >= end - at || at[length] != '\n')
                return false;
        } else if (kind == kPlainRecord) {
            const void* lineFeed = std::memchr(at, '\n', static_cast<size_t>(end - at));
            if (!lineFeed)
                return false;
            length = static_cast<const char*>(lineFeed) - at;
        } else {
            return false;
        }
        line(kind == kCutRecord ? JournalLineKind::Cut : JournalLineKind::Record, QByteArrayView(at, length));
        at += length + 1;
    }
    return true;
}

bool IsTag(char c)
{
    return c == kHeaderTag || c == kLinesTag || c == kSaveMarkTag || c == kCutRecordsMarkTag;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f');
}

// Whether `bytes` (no LF among them) can be the start of an entry's head.
bool IsHeadPrefix(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n > 0 && !IsTag(bytes[0]))
        return false;
    if (n > 1 && bytes[1] != ' ')
        return false;
    qsizetype i = 2;
    int digits = 0;
    for (; i < n && IsDigit(bytes[i]); ++i)
        ++digits;
    if (digits > kMaxLengthDigits)
        return false;
    if (i >= n)
        return true;
    if (digits == 0 || bytes[i] != ' ')
        return false;
    int hexDigits = 0;
    for (++i; i < n && IsHexDigit(bytes[i]); ++i)
        ++hexDigits;
    return i >= n && hexDigits <= kCrcDigits;
}

struct Entry {
    char tag = 0;
    QByteArrayView payload;
    qint64 end = 0;  // the offset after the entry
};

struct Head {
    char tag = 0;
    qint64 length = 0;
    quint32 crc = 0;
};

// Parses "<tag> <length> <crc>" (without the LF).
std::optional<Head> ParseHead(QByteArrayView head)
{
    if (head.size() < 1 + 1 + 1 + 1 + kCrcDigits || !IsTag(head[0]) || head[1] != ' ')
        return std::nullopt;
    const qsizetype lengthEnd = head.size() - kCrcDigits - 1;
    const QByteArrayView lengthText = head.sliced(2, lengthEnd - 2);
    if (lengthText.size() > kMaxLengthDigits || (lengthText.size() > 1 && lengthText[0] == '0') ||
        head[lengthEnd] != ' ')
        return std::nullopt;
    Head parsed{head[0], 0, 0};
    for (char c : lengthText) {
        if (!IsDigit(c))
            return std::nullopt;
        parsed.length = parsed.length * 10 + (c - '0');
    }
    for (char c : head.sliced(lengthEnd + 1)) {
        if (!IsHexDigit(c))
            return std::nullopt;
        parsed.crc = (parsed.crc << 4) | static_cast<quint32>(IsDigit(c) ? c - '0' : c - 'a' + 10);
    }
    return parsed;
}

enum class Step { Entry, End, Torn, Broken };

// Where the zero bytes that end the file begin: a power cut can leave a file
// longer than the data that reached the disk, the rest read as zeros. The
// last byte of a whole entry is LF, so a journal written whole has none.
qint64 DataEnd(QByteArrayView bytes)
{
    qint64 end = bytes.size();
    while (end > 0 && bytes[end - 1] == 0)
        --end;
    return end;
}

enum class Crc { Check, Trust };

// The entry at `at`. Torn: it is cut short by the end of the file or by the
// zeros that end it (`dataEnd`); Broken: it is not whole, with data after it.
// Crc::Trust leaves the CRC out, for entries a reading has checked already.
Step NextEntry(QByteArrayView bytes, qint64 dataEnd, qint64 at, Entry* entry, Crc crc = Crc::Check)
{
    if (at >= bytes.size())
        return Step::End;
    if (at >= dataEnd)
        return Step::Torn;
    const QByteArrayView rest = bytes.sliced(at);
    const qsizetype lineFeed = rest.first(std::min(rest.size(), kMaxHeadSize)).indexOf('\n');
    if (lineFeed < 0) {
        const QByteArrayView data = bytes.sliced(at, dataEnd - at);
        return data.size() < kMaxHeadSize && IsHeadPrefix(data) ? Step::Torn : Step::Broken;
    }
    const std::optional<Head> head = ParseHead(rest.first(lineFeed));
    if (!head)
        return Step::Broken;
    const qint64 payloadStart = at + lineFeed + 1;
    if (head->length > bytes.size() - payloadStart - 1)
        return Step::Torn;  // runs past the end
    entry->tag = head->tag;
    entry->payload = bytes.sliced(payloadStart, head->length);
    entry->end = payloadStart + head->length + 1;
    if (bytes[entry->end - 1] != '\n' || (crc == Crc::Check && EntryCrc(entry->tag, entry->payload) != head->crc))
        return entry->end == bytes.size() || entry->end > dataEnd ? Step::Torn : Step::Broken;
    return Step::Entry;
}

QJsonObject HeaderObject(const JournalHeader& header)
{
    QJsonObject object{
        {QStringLiteral("format"), kFormatVersion},
        {QStringLiteral("kind"), ReceiverKindName(header.kind)},
        {QStringLiteral("pid"), header.pid},
        // With its offset from UTC, so that it means the same moment in any time zone.
        {QStringLiteral("since"), header.since.toOffsetFromUtc(header.since.offsetFromUtc()).toString(Qt::ISODateWithMs)},
    };
    if (header.save) {
        object.insert(QStringLiteral("save"), kFormNames.at(static_cast<int>(header.save->form)));
        object.insert(QStringLiteral("dataFolder"), header.save->dataFolder);
        object.insert(QStringLiteral("workbook"), header.save->workbookPath);
        object.insert(QStringLiteral("end"), kEndNames.at(header.save->endItem == 0 ? 0 : 1));
    }
    return object;
}

std::optional<JournalHeader> ParseHeader(QByteArrayView payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const int kind = kKindNames.indexOf(object.value(QStringLiteral("kind")).toString());
    JournalHeader header;
    header.pid = object.value(QStringLiteral("pid")).toInteger();
    header.since = QDateTime::fromString(object.value(QStringLiteral("since")).toString(), Qt::ISODateWithMs);
    if (object.value(QStringLiteral("format")).toInt() != kFormatVersion || kind < 0 || !header.since.isValid())
        return std::nullopt;
    header.kind = static_cast<ReceiverKind>(kind);
    if (header.kind == ReceiverKind::Receive) {
        const int form = kFormNames.indexOf(object.value(QStringLiteral("save")).toString());
        const int end = kEndNames.indexOf(object.value(QStringLiteral("end")).toString());
        if (form < 0 || end < 0)
            return std::nullopt;
        header.save = ReceiveSaveTarget{static_cast<ReceiveSaveTarget::Form>(form),
                                        object.value(QStringLiteral("dataFolder")).toString(),
                                        object.value(QStringLiteral("workbook")).toString(), end};
    }
    return header;
}

std::optional<JournalSaveMark> ParseSaveMark(QByteArrayView payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    JournalSaveMark mark;
    mark.lines = object.value(QStringLiteral("lines")).toInteger(-1);
    mark.file = object.value(QStringLiteral("file")).toString();
    mark.temporaryPath = object.value(QStringLiteral("temporary")).toString();
    mark.device = object.value(QStringLiteral("device")).toString().toULongLong();
    mark.inode = object.value(QStringLiteral("inode")).toString().toULongLong();
    mark.size = object.value(QStringLiteral("size")).toString().toLongLong();
    if (mark.lines < 0)
        return std::nullopt;
    return mark;
}

}  // namespace

QByteArray EncodeJournalSaveMark(const JournalSaveMark& mark)
{
    // Device and inode as text: JSON numbers are doubles, too short for them.
    const QJsonObject object{
        {QStringLiteral("lines"), mark.lines},
        {QStringLiteral("file"), mark.file},
        {QStringLiteral("temporary"), mark.temporaryPath},
        {QStringLiteral("device"), QString::number(mark.device)},
        {QStringLiteral("inode"), QString::number(mark.inode)},
        {QStringLiteral("size"), QString::number(mark.size)},
    };
    const QByteArray payload = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QByteArray entry;
    AppendEntry(entry, mark.cutRecordsOnly ? kCutRecordsMarkTag : kSaveMarkTag, payload.size(), [&payload](char* at) {
        std::memcpy(at, payload.constData(), static_cast<size_t>(payload.size()));
        return at + payload.size();
    });
    return entry;
}

QString ReceiverKindName(ReceiverKind kind)
{
    return kKindNames.at(static_cast<int>(kind));
}

QByteArray EncodeJournalHeader(const JournalHeader& header)
{
    const QByteArray payload = QJsonDocument(HeaderObject(header)).toJson(QJsonDocument::Compact);
    QByteArray entry;
    AppendEntry(entry, kHeaderTag, payload.size(), [&payload](char* at) {
        std::memcpy(at, payload.constData(), static_cast<size_t>(payload.size()));
        return at + payload.size();
    });
    return entry;
}

void EncodeJournalLines(const FramedBatch& items, QByteArray& out)
{
    if (items.empty())
        return;
    // One search of the whole batch instead of one a record.
    const bool mayHoldLineFeed = items.Bytes().contains('\n');
    AppendEntry(out, kLinesTag, LinesRoom(items), [&items, mayHoldLineFeed](char* at) {
        for (const FramedBatch::View item : items)
            at = WriteLine(at, item, mayHoldLineFeed);
        return at;
    });
}

JournalReading ReadJournal(QByteArrayView bytes)
{
    JournalReading reading;
    const qint64 dataEnd = DataEnd(bytes);
    Entry entry;
    switch (NextEntry(bytes, dataEnd, 0, &entry)) {
    case Step::End:
    case Step::Torn:
        return reading;
    case Step::Broken:
        reading.outcome = JournalReading::Outcome::Damaged;
        reading.damagedAt = 0;
        return reading;
    case Step::Entry:
        break;
    }
    const std::optional<JournalHeader> header =
        entry.tag == kHeaderTag ? ParseHeader(entry.payload) : std::nullopt;
    if (!header) {
        reading.outcome = JournalReading::Outcome::Damaged;
        reading.damagedAt = 0;
        return reading;
    }
    reading.headerRead = true;
    reading.header = *header;
    reading.headerEnd = entry.end;
    qint64 at = entry.end;
    for (;;) {
        Step step = NextEntry(bytes, dataEnd, at, &entry);
        qint64 lines = 0;
        if (step == Step::Entry && (entry.tag == kSaveMarkTag || entry.tag == kCutRecordsMarkTag)) {
            std::optional<JournalSaveMark> mark = ParseSaveMark(entry.payload);
            if (mark && mark->lines <= reading.lineCount) {
                mark->cutRecordsOnly = entry.tag == kCutRecordsMarkTag;
                (mark->cutRecordsOnly ? reading.cutRecordsMark : reading.saveMark) = mark;
                at = entry.end;
                continue;
            }
            step = Step::Broken;
        }
        if (step == Step::Entry &&
            (entry.tag != kLinesTag ||
             !ParseLines(entry.payload, [&lines](JournalLineKind, QByteArrayView) { ++lines; })))
            step = Step::Broken;  // checked, so written as it stands: not by this format's writer
        if (step == Step::Entry) {
            reading.lineCount += lines;
            at = entry.end;
            continue;
        }
        reading.linesEnd = at;
        if (step == Step::End || step == Step::Torn) {
            reading.outcome = JournalReading::Outcome::Whole;
        } else {
            reading.outcome = JournalReading::Outcome::Damaged;
            reading.damagedAt = at;
        }
        return reading;
    }
}

void ForEachJournalLine(QByteArrayView bytes, const JournalReading& reading, const JournalLineVisitor& line)
{
    Entry entry;
    for (qint64 at = reading.headerEnd;
         at < reading.linesEnd && NextEntry(bytes, reading.linesEnd, at, &entry, Crc::Trust) == Step::Entry;
         at = entry.end)
        if (entry.tag == kLinesTag)
            ParseLines(entry.payload, line);
}

FramedItem JournalLineItem(JournalLineKind kind, QByteArrayView bytes)
{
    if (kind == JournalLineKind::Cut)
        return FramedItem::Cut(bytes.toByteArray());
    return FramedItem{kind == JournalLineKind::Separator, bytes.toByteArray()};
}

QByteArray JournalWithoutFirstLines(QByteArrayView bytes, const JournalReading& reading, qint64 count)
{
    FramedBatch kept;
    qint64 index = 0;
    ForEachJournalLine(bytes, reading, [&](JournalLineKind kind, QByteArrayView record) {
        if (index++ >= count)
            kept.Add(JournalLineItem(kind, record));
    });
    QByteArray journal = bytes.first(reading.headerEnd).toByteArray();
    EncodeJournalLines(kept, journal);
    return journal;
}
