#include "JournalFormat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <array>
#include <cstring>

namespace {

constexpr int kFormatVersion = 1;

constexpr char kHeaderTag = 'H';
constexpr char kRecordTag = 'R';
constexpr char kSeparatorTag = 'E';

// "R 123 0a1b2c3d\n": tag, blank, up to 18 digits (any size a QByteArray
// can hold), blank, 8 hex digits, LF.
constexpr int kMaxLengthDigits = 18;
constexpr int kCrcDigits = 8;
constexpr qsizetype kMaxHeadSize = 1 + 1 + kMaxLengthDigits + 1 + kCrcDigits + 1;

constexpr std::array<quint32, 256> MakeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<quint32, 256> kCrcTable = MakeCrcTable();

// CRC-32 (IEEE 802.3, as zlib's crc32) of the tag and the payload, so that
// neither can change unnoticed (an empty record read as an upload's end).
quint32 EntryCrc(char tag, QByteArrayView payload)
{
    const auto step = [](quint32 crc, char c) { return kCrcTable[(crc ^ static_cast<quint8>(c)) & 0xFF] ^ (crc >> 8); };
    quint32 crc = step(0xFFFFFFFFu, tag);
    for (char c : payload)
        crc = step(crc, c);
    return crc ^ 0xFFFFFFFFu;
}

const QStringList kKindNames = {QStringLiteral("window"), QStringLiteral("receive")};
const QStringList kFormNames = {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("xlsx")};
const QStringList kEndNames = {QStringLiteral("cr"), QStringLiteral("etx")};

// Writes one entry at `out`, which has room for kMaxHeadSize + the payload +
// 1 bytes; returns the end. By hand into a buffer sized once per event: with
// snprintf and an append per piece, encoding an 11-byte record took 106 ns of
// processor time, now 33 ns.
char* WriteEntry(char* out, char tag, QByteArrayView payload)
{
    *out++ = tag;
    *out++ = ' ';
    char digits[kMaxLengthDigits];
    int digitCount = 0;
    for (qint64 length = payload.size(); digitCount == 0 || length > 0; length /= 10)
        digits[digitCount++] = static_cast<char>('0' + length % 10);
    while (digitCount > 0)
        *out++ = digits[--digitCount];
    *out++ = ' ';
    const quint32 crc = EntryCrc(tag, payload);
    for (int shift = 4 * (kCrcDigits - 1); shift >= 0; shift -= 4)
        *out++ = "0123456789abcdef"[(crc >> shift) & 0xF];
    *out++ = '\n';
    if (!payload.isEmpty())
        std::memcpy(out, payload.data(), static_cast<size_t>(payload.size()));
    out += payload.size();
    *out++ = '\n';
    return out;
}

bool IsTag(char c)
{
    return c == kHeaderTag || c == kRecordTag || c == kSeparatorTag;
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
    if (parsed.tag == kSeparatorTag && parsed.length != 0)
        return std::nullopt;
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

// The entry at `at`. Torn: it is cut short by the end of the file or by the
// zeros that end it (`dataEnd`); Broken: it is not whole, with data after it.
Step NextEntry(QByteArrayView bytes, qint64 dataEnd, qint64 at, Entry* entry)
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
    if (bytes[entry->end - 1] != '\n' || EntryCrc(entry->tag, entry->payload) != head->crc)
        return entry->end == bytes.size() || entry->end > dataEnd ? Step::Torn : Step::Broken;
    return Step::Entry;
}

QJsonObject HeaderObject(const JournalHeader& header)
{
    QJsonObject object{
        {QStringLiteral("format"), kFormatVersion},
        {QStringLiteral("kind"), kKindNames.at(static_cast<int>(header.kind))},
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

}  // namespace

QByteArray EncodeJournalHeader(const JournalHeader& header)
{
    const QByteArray payload = QJsonDocument(HeaderObject(header)).toJson(QJsonDocument::Compact);
    QByteArray entry(kMaxHeadSize + payload.size() + 1, Qt::Uninitialized);
    entry.truncate(WriteEntry(entry.data(), kHeaderTag, payload) - entry.constData());
    return entry;
}

void EncodeJournalLines(const std::vector<FramedItem>& items, QByteArray& out)
{
    const qsizetype start = out.size();
    qsizetype room = 0;
    for (const FramedItem& item : items)
        room += kMaxHeadSize + item.record.size() + 1;
    out.resize(start + room);
    char* end = out.data() + start;
    for (const FramedItem& item : items)
        end = WriteEntry(end, item.separator ? kSeparatorTag : kRecordTag, item.record);
    out.truncate(end - out.constData());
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
        const Step step = NextEntry(bytes, dataEnd, at, &entry);
        if (step == Step::Entry && entry.tag != kHeaderTag) {
            ++reading.lineCount;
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
         at < reading.linesEnd && NextEntry(bytes, reading.linesEnd, at, &entry) == Step::Entry; at = entry.end)
        line(entry.tag == kSeparatorTag, entry.payload);
}

qint64 JournalLinesOffset(QByteArrayView bytes, const JournalReading& reading, qint64 count)
{
    Entry entry;
    qint64 at = reading.headerEnd;
    for (qint64 i = 0; i < count && at < reading.linesEnd && NextEntry(bytes, reading.linesEnd, at, &entry) == Step::Entry;
         ++i)
        at = entry.end;
    return at;
}
