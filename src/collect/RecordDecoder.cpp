#include "RecordDecoder.h"

#include "SettingsStore.h"
#include "Texts.h"

#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>

// Opened at the first record that needs it: opening loads the code page's
// conversion module (some 0.07 ms), which the window's start would otherwise
// wait for with each of its decoders, while most stations send UTF-8 or ASCII.
struct RecordDecoder::Converter {
    explicit Converter(QByteArray from) : from(std::move(from)) {}
    ~Converter()
    {
        if (handle != kNotOpen)
            iconv_close(handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // kNotOpen when the system cannot convert from this encoding.
    iconv_t Handle()
    {
        std::call_once(opening, [this] { handle = iconv_open("UTF-8", from.constData()); });
        return handle;
    }

    static inline const iconv_t kNotOpen = iconv_t(-1);
    const QByteArray from;
    std::once_flag opening;
    iconv_t handle = kNotOpen;
};

QByteArray LegacyEncoding(bool koreanBuild)
{
    return koreanBuild ? QByteArrayLiteral("CP949") : QByteArrayLiteral("WINDOWS-1252");
}

std::optional<RecordDecoder> RecordDecoder::Make(const QByteArray& legacyEncoding, const QString& fixed)
{
    const bool chooseEach = fixed.isEmpty() || fixed.compare(QLatin1String(kAuto), Qt::CaseInsensitive) == 0;
    const QByteArray from = chooseEach ? legacyEncoding : fixed.toLatin1();
    if (!chooseEach && (from.isEmpty() || fixed != QString::fromLatin1(from)))
        return std::nullopt;  // not a name iconv could know
    auto converter = std::make_shared<Converter>(from);
    // A fixed encoding is the operator's choice: one the system does not know
    // is told at once. The build's own code page is known.
    if (!chooseEach && converter->Handle() == Converter::kNotOpen)
        return std::nullopt;
    return RecordDecoder(std::move(converter), chooseEach ? QByteArray() : from);
}

RecordDecoder::RecordDecoder(std::shared_ptr<Converter> converter, QByteArray fixed)
    : converter_(std::move(converter)), fixed_(std::move(fixed))
{
}

namespace {

bool IsUtf8Name(const QByteArray& name)
{
    return name.compare("UTF-8", Qt::CaseInsensitive) == 0 || name.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// Eight bytes at a time: a receive event holds a few hundred kilobytes at most.
bool IsAscii(QByteArrayView bytes)
{
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    quint64 seen = 0;
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        // Gathers the bits of all words, so one test at the end finds a high bit set in any byte.
        seen |= word;
    }
    for (; at != end; ++at)
        seen |= quint64(static_cast<unsigned char>(*at));
    return (seen & kHighBits) == 0;
}

void AppendUnmappable(QByteArray& utf8, uchar byte, RecordDecoder::Unmappable unmappable)
{
    if (unmappable == RecordDecoder::Unmappable::Replacement) {
        utf8.append("\xEF\xBF\xBD");
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The high four bits come first: 0x8F gives \x8F.
    const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    utf8.append(escaped, sizeof escaped);
}

// Where the code page cannot be read at all: ASCII as it is, any other byte
// stays visible as unmappable.
QString WithoutConverter(QByteArrayView record, RecordDecoder::Unmappable unmappable)
{
    QByteArray text;
    text.reserve(record.size() * 4);
    for (const char byte : record) {
        if (uchar(byte) < 0x80)
            text.append(byte);
        else
            AppendUnmappable(text, uchar(byte), unmappable);
    }
    return QString::fromUtf8(text);
}

}  // namespace

bool RecordDecoder::ReadsUtf8AsItIs() const
{
    return fixed_.isEmpty() || IsUtf8Name(fixed_);
}

bool RecordDecoder::ReadsAsItIs(QByteArrayView record) const
{
    return ReadsUtf8AsItIs() && record.isValidUtf8();
}

bool RecordDecoder::ReadAllAsTheyAre(QByteArrayView records) const
{
    return ReadsUtf8AsItIs() && IsAscii(records);
}

// A leading byte-order mark is part of the record: it stays a character.
QString RecordDecoder::Decode(QByteArrayView record, Unmappable unmappable) const
{
    if (ReadsAsItIs(record)) {
        if (!record.startsWith("\xEF\xBB\xBF"))
            return QString::fromUtf8(record);
        QStringDecoder keepingMark(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return keepingMark(record);
    }
    const iconv_t handle = converter_->Handle();
    if (handle == Converter::kNotOpen)
        return WithoutConverter(record, unmappable);
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    // A byte of any of these encodings becomes at most 4 bytes of UTF-8, and
    // an unmappable byte at most 4 characters.
    QByteArray utf8(record.size() * 4 + 4, Qt::Uninitialized);
    char* in = const_cast<char*>(record.data());
    size_t inLeft = size_t(record.size());
    char* out = utf8.data();
    size_t outLeft = size_t(utf8.size());
    QByteArray text;
    text.reserve(utf8.size());
    while (inLeft > 0) {
        const size_t converted = iconv(handle, &in, &inLeft, &out, &outLeft);
        text.append(utf8.constData(), out - utf8.constData());
        out = utf8.data();
        outLeft = size_t(utf8.size());
        if (converted != size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ (no such character) or EINVAL (a sequence cut off at the
        // end): the byte stays visible, and reading goes on after it.
        AppendUnmappable(text, uchar(*in), unmappable);
        ++in;
        --inLeft;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    return QString::fromUtf8(text);
}

QString StoredRecordEncoding(SettingsStore& store)
{
    // Without the key the result is empty, which Make takes as the choice per record.
    if (!store.OpenKey(SettingsKeys::kDataRecords))
        return {};
    const QString encoding = store.ReadString(SettingsValues::kEncoding);
    store.CloseKey();
    return encoding;
}

RecordDecoder BuildRecordDecoder(const Texts& texts, const QString& encoding,
                                 const std::function<void(const QString& message)>& tell)
{
    const QByteArray legacy = LegacyEncoding(texts.korean);
    if (std::optional<RecordDecoder> decoder = RecordDecoder::Make(legacy, encoding))
        return std::move(*decoder);
    if (tell)
        tell(texts.storedEncodingUnknown.arg(encoding, QString::fromLatin1(legacy)));
    return std::move(*RecordDecoder::Make(legacy));
}
