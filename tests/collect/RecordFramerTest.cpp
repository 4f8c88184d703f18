/*
 * Checks how serial upload bytes become records and how record bytes become text. In the framing
 * tests, byte events go through FrameReceiveEvent together with a PendingRecord that the caller
 * keeps between events, and the resulting records, separators and cut pieces are compared in order
 * with the leftover pending bytes. CutPendingRecord empties that same state when the line is lost.
 * The decoder tests build a RecordDecoder from a legacy code page and an optional fixed encoding,
 * then compare the text for the list and for the workbook. Most checks are tables of named cases,
 * so a new rule usually means one more row.
 */
#include "RecordDecoder.h"
#include "RecordFramer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

constexpr char kLf = UploadBytes::kLineFeed;
constexpr char kEtx = UploadBytes::kEtx;

// One receive event. The terminator belongs to the event, not to the whole run, so a table row can
// change it while a record is still pending.
struct Event {
    char terminator;
    QByteArray bytes;
};

FramedItem Record(const QByteArray& bytes)
{
    return FramedItem{false, bytes};
}
// An EOT that arrives with no unfinished record. The framing tables also expect it after an
// over-long record, whose last bytes leave as a cut piece and so are not counted as unfinished.
const FramedItem kSeparator{true, {}};
FramedItem SeparatorCuttingShort(qsizetype unfinishedBytes)
{
    return FramedItem{true, {}, unfinishedBytes};
}
// The bytes it cut short hold a CR and no line feed under the "CR" choice.
FramedItem SeparatorCuttingBareCr(qsizetype unfinishedBytes)
{
    FramedItem item{true, {}, unfinishedBytes};
    item.unfinishedHasBareCr = true;
    return item;
}

FramedItem Cut(const QByteArray& bytes)
{
    return FramedItem::Cut(bytes);
}
// The first piece of a record that went past the cap.
FramedItem OverLongStart(const QByteArray& bytes)
{
    FramedItem item = FramedItem::Cut(bytes);
    item.startsOverLong = true;
    return item;
}

// Makes failure messages readable: percent-encoding shows control bytes such as ETX as %03, and a
// record over 40 bytes is given by its size so that cap-sized ones don't flood the output. The
// separator test comes first, then cut, so what remains prints as a plain record.
std::string Show(const std::vector<FramedItem>& items)
{
    std::string text;
    for (const FramedItem& item : items) {
        const std::string bytes = item.record.size() > 40 ? std::to_string(item.record.size()) + " bytes"
                                                          : item.record.toPercentEncoding().toStdString();
        text += item.separator ? "<EOT " + std::to_string(item.unfinishedBytes) +
                                     (item.unfinishedHasBareCr ? " bare CR> " : "> ")
                : item.cut     ? std::string(item.startsOverLong ? "cut first{" : "cut{") + bytes + "} "
                               : "[" + bytes + "] ";
    }
    return text;
}

// Frames the events one after the other, each read in one pass.
std::vector<FramedItem> FrameEvents(const std::vector<Event>& events, PendingRecord& pending)
{
    // One batch collects the items of all the events, so their order across events is compared as
    // well. The pending state is the caller's and carries a split record from one event to the
    // next.
    FramedBatch items;
    for (const Event& event : events) {
        QByteArray waiting = event.bytes;
        const auto read = [&waiting](qint64 maxCount) {
            const QByteArray pass = waiting.left(maxCount);
            // Removes what was really taken, which is less than maxCount when fewer bytes are
            // left, so the next call continues where this one stopped.
            waiting.remove(0, pass.size());
            return pass;
        };
        FrameReceiveEvent(pending, event.terminator, event.bytes.size(), read, items);
    }
    return items.ToItems();
}

struct FramingCase {
    const char* name;
    std::vector<Event> events;
    std::vector<FramedItem> expected;
    QByteArray pendingAfter;
};

void ExpectFramed(const std::vector<FramingCase>& cases)
{
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case keeps one row's leftovers out of the next.
        PendingRecord pending;
        const std::vector<FramedItem> items = FrameEvents(c.events, pending);
        EXPECT_EQ(items, c.expected) << "got " << Show(items);
        EXPECT_EQ(pending.bytes, c.pendingAfter);
    }
}

// Two rows need a closer look. With AB pending, an event of CD, EOT, EF, ETX reports 4 unfinished
// bytes (AB and CD), yet AB alone stays pending, so GH and ETX then complete ABGH. When the choice
// changes from LF to ETX with AB, 0x03, CD pending, the next E and ETX end the record at the older
// 0x03: AB comes out, and C, D and E appear in no item.
TEST(RecordFramer, FramesUploadsAsTheDataReceivePageDoes)
{
    // Literals are split after an escape such as \x03 when a hex digit follows, because C++ would
    // read "\x03B" as one longer escape. Keep the split when editing rows.
    ExpectFramed({
        {"ETX: STX and letters make one record", {{kEtx, "\x02" "ABC\x03"}}, {Record("\x02" "ABC")}, ""},
        {"CR choice: CR LF gives clean lines", {{kLf, "ABC\r\nDEF\r\n"}}, {Record("ABC"), Record("DEF")}, ""},
        {"CR without LF waits, across events", {{kLf, "ABC\r"}, {kLf, "DE"}}, {}, "ABC\rDE"},
        {"pending CR bytes end in the record without CR", {{kLf, "ABC\r"}, {kLf, "DE"}, {kLf, "F\n"}},
         {Record("ABCDEF")}, ""},
        {"record split over three events", {{kEtx, "AB"}, {kEtx, "CD"}, {kEtx, "E\x03" "F"}}, {Record("ABCDE")}, "F"},
        {"two terminators in a row give an empty record", {{kEtx, "A\x03\x03" "B\x03"}},
         {Record("A"), Record(""), Record("B")}, ""},
        {"EOT after the last terminator drops the rest of the read", {{kEtx, "A\x03\x04" "B\x03" "C"}},
         {Record("A"), kSeparator}, ""},
        {"EOT before any record", {{kEtx, "\x04" "A\x03"}}, {kSeparator}, ""},
        {"EOT inside a record: this read's part is lost, earlier parts stay pending",
         {{kEtx, "AB"}, {kEtx, "CD\x04" "EF\x03"}, {kEtx, "GH\x03"}}, {SeparatorCuttingShort(4), Record("ABGH")}, ""},
        {"records ended by a bare CR under the CR choice are cut short by the EOT",
         {{kLf, "A1\r"}, {kLf, "B2\r\x04"}}, {SeparatorCuttingBareCr(6)}, "A1\r"},
        {"a CR cut short under the ETX choice is no bare-CR record end", {{kEtx, "A1\r\x04"}},
         {SeparatorCuttingShort(3)}, ""},
        {"EOT alone in an event keeps the state going", {{kEtx, "A\x03"}, {kEtx, "\x04"}, {kEtx, "B\x03"}},
         {Record("A"), kSeparator, Record("B")}, ""},
        {"terminator changed while a record is pending: cut at its first occurrence",
         {{kLf, "AB\x03" "CD"}, {kEtx, "E\x03" "F\x03"}}, {Record("AB"), Record("F")}, ""},
        {"ETX choice keeps line feeds and control bytes, drops CR", {{kEtx, "\x02" "A\nB\rC\x01\x03"}},
         {Record("\x02" "A\nBC\x01")}, ""},
        {"CR choice keeps ETX bytes", {{kLf, "A\x03" "B\n"}}, {Record("A\x03" "B")}, ""},
        {"a lone CR record is empty", {{kLf, "\r\n"}}, {Record("")}, ""},
        {"bytes past the last terminator stay pending", {{kEtx, "A\x03" "BC"}}, {Record("A")}, "BC"},
    });
}

// A record never holds more than kRecordCap bytes: past it, each full cap of
// bytes and then the rest up to the record's end leave as cut records, and
// framing goes on with the next record.
TEST(RecordFramer, CutsARecordThatGoesPastTheCap)
{
    // The cap counts held bytes before CR is removed, and the terminator is not counted. Under the
    // CR choice, cap - 1 letters and a CR fill it, so the first piece comes out with cap - 1
    // letters. Half a cap followed by a full one gives one full piece and leaves half a cap, to
    // which the later zz is added.
    const qsizetype cap = kRecordCap;
    const QByteArray full(cap, 'x');
    const QByteArray half(cap / 2, 'x');
    ExpectFramed({
        {"one byte under the cap: a record", {{kEtx, full.left(cap - 1) + "\x03"}}, {Record(full.left(cap - 1))}, ""},
        {"exactly the cap: a record", {{kEtx, full + "\x03"}}, {Record(full)}, ""},
        {"one byte over: the cap's bytes and the rest are cut, the next record is framed",
         {{kEtx, full + "y\x03" "N\x03"}}, {OverLongStart(full), Cut("y"), Record("N")}, ""},
        {"under the CR choice too, CR removed from the pieces", {{kLf, full.left(cap - 1) + "\ry\r\nN\r\n"}},
         {OverLongStart(full.left(cap - 1)), Cut("y"), Record("N")}, ""},
        {"over the cap across events: the rest of the record stays a cut",
         {{kEtx, half}, {kEtx, full}, {kEtx, "zz\x03" "N\x03"}},
         {OverLongStart(full), Cut(half + "zz"), Record("N")}, ""},
        {"no end at all: a piece for each full cap, never more held than the cap",
         {{kEtx, full.repeated(3)}, {kEtx, full + "y"}}, {OverLongStart(full), Cut(full), Cut(full), Cut(full)}, "y"},
        {"EOT inside an over-long record: its last bytes are cut too, the rest of the read dropped",
         {{kEtx, full + "yy\x04" "after\x03"}, {kEtx, "N\x03"}},
         {OverLongStart(full), Cut("yy"), kSeparator, Record("N")}, ""},
        {"EOT inside a record of the cap's size: cut short as any record", {{kEtx, full + "\x04"}},
         {SeparatorCuttingShort(cap)}, ""},
    });
}

// A lost line in an over-long record cuts what is held of it; the record
// after the reconnect is a record again.
TEST(RecordFramer, ALostLineEndsAnOverLongRecord)
{
    // The over-long condition lives in this state next to the bytes. CutPendingRecord has to end
    // it too, or N would come out as one more piece of the lost record.
    PendingRecord pending;
    const QByteArray full(kRecordCap, 'x');
    EXPECT_EQ(FrameEvents({{kEtx, full + "y"}}, pending), std::vector<FramedItem>{OverLongStart(full)});
    // The function returns an optional, and an empty one never equals a value, so this also checks
    // that something was cut.
    EXPECT_EQ(CutPendingRecord(pending), Cut("y"));
    EXPECT_EQ(FrameEvents({{kEtx, "N\x03"}}, pending), std::vector<FramedItem>{Record("N")});
}

TEST(RecordFramer, ReadsALargeEventInPassesOfAtMostTheBufferSize)
{
    const QByteArray record("12345678901\x03", 12);
    // 20,000 records of 12 bytes and the 4 bytes of "tail" make 240,004 bytes. A record split by a
    // pass boundary must still come out whole.
    const int records = 20000;  // 240,000 bytes: three passes
    QByteArray waiting = record.repeated(records) + "tail";
    const qint64 count = waiting.size();
    std::vector<qint64> passSizes;
    const auto read = [&](qint64 maxCount) {
        // Notes the size asked for, not the size delivered, since the limit under test is on the
        // request.
        passSizes.push_back(maxCount);
        const QByteArray pass = waiting.left(maxCount);
        waiting.remove(0, pass.size());
        return pass;
    };
    PendingRecord pending;
    FramedBatch items;
    // False here, where the event holds no EOT; the next test expects true for an event that has
    // one.
    EXPECT_FALSE(FrameReceiveEvent(pending, kEtx, count, read, items));

    // ASSERT stops at the first mismatch; EXPECT in the loop could print 20,000 failures.
    ASSERT_EQ(items.size(), records);
    for (const FramedBatch::View item : items)
        ASSERT_EQ(item.record, "12345678901");
    EXPECT_EQ(pending.bytes, "tail");
    EXPECT_EQ(passSizes.size(), 3u);
    for (qint64 size : passSizes)
        EXPECT_LE(size, kReceivePassSize);
}

TEST(RecordFramer, EotInAnEarlyPassDropsTheRestOfTheEvent)
{
    // 200,006 bytes, with the EOT as the fourth, so the event goes on for more passes after the
    // separator is found. The closing ETX would produce a huge record if the dropped bytes were
    // framed.
    QByteArray waiting = QByteArray("A\x03" "B\x04" "C") + QByteArray(200000, 'x') + "\x03";
    const qint64 count = waiting.size();
    const auto read = [&](qint64 maxCount) {
        const QByteArray pass = waiting.left(maxCount);
        waiting.remove(0, pass.size());
        return pass;
    };
    // The P from before joins A into PA. That record is complete before the EOT, so B alone counts
    // as unfinished and nothing stays pending.
    PendingRecord pending{"P"};
    FramedBatch items;
    EXPECT_TRUE(FrameReceiveEvent(pending, kEtx, count, read, items));
    EXPECT_EQ(items.ToItems(), (std::vector<FramedItem>{Record("PA"), SeparatorCuttingShort(1)}));
    EXPECT_TRUE(pending.bytes.isEmpty());
    EXPECT_TRUE(waiting.isEmpty()) << "the dropped bytes must be taken off the port";
}

// Items are written into the caller's batch instead of being returned, which lets the records
// framed before the exception survive it. The pending bytes must be up to date at that moment too.
TEST(RecordFramer, AFailedReadKeepsTheRecordsBeforeIt)
{
    int passes = 0;
    const auto read = [&](qint64) -> QByteArray {
        if (passes++ == 0)
            return QByteArray("A\x03" "B\x03" "CD");
        throw std::runtime_error("device gone");
    };
    PendingRecord pending;
    FramedBatch items;
    // The count of 300,000 is far above the 6 bytes of the first pass, so a second read is needed,
    // and that one throws.
    EXPECT_THROW(FrameReceiveEvent(pending, kEtx, 300000, read, items), std::runtime_error);
    EXPECT_EQ(items.ToItems(), (std::vector<FramedItem>{Record("A"), Record("B")}));
    EXPECT_EQ(pending.bytes, "CD");
}

TEST(RecordFramer, TerminatorFollowsTheRadioGroupItem)
{
    EXPECT_EQ(RecordTerminator(0), kLf);
    EXPECT_EQ(RecordTerminator(1), kEtx);
}

// A lost line takes the pending bytes out as a cut record; the message shows
// at most 40 characters of its text.
TEST(RecordFramer, ALostLineCutsThePendingRecord)
{
    // An absent cut means that no item is expected at all, which differs from a cut record with
    // empty text.
    struct Case {
        const char* name;
        QByteArray pending;
        std::optional<QByteArray> cut;
        QString preview;
    };
    const QByteArray fifty(50, 'x');
    const Case cases[] = {
        {"nothing pending: no cut record", "", std::nullopt, ""},
        {"CR removed as from a record", "PART-3-\rincompl", QByteArray("PART-3-incompl"), "PART-3-incompl"},
        {"long: the first 40 characters", fifty, fifty, QString(40, 'x') + "..."},
        {"exactly 40 characters: no mark", QByteArray(40, 'y'), QByteArray(40, 'y'), QString(40, 'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRecord pending{c.pending};
        const std::optional<FramedItem> item = CutPendingRecord(pending);
        // Holds for the empty case as well: after the call nothing is left that could run into the
        // first record of a new connection.
        EXPECT_TRUE(pending.bytes.isEmpty());
        ASSERT_EQ(item.has_value(), c.cut.has_value());
        if (!item)
            continue;
        // The item keeps all the bytes and the preview alone is shortened: 50 letters stay 50 in
        // the record but show as 40 followed by three dots.
        EXPECT_EQ(*item, FramedItem::Cut(*c.cut));
        EXPECT_FALSE(item->IsRecord());
        EXPECT_EQ(CutRecordPreview(QString::fromLatin1(item->record)), c.preview);
    }
}

// Records are read as UTF-8 when they are valid UTF-8, otherwise in the
// build's older code page; a fixed encoding reads every record. No byte
// disappears: one the encoding cannot map shows as U+FFFD in the list and by
// its value in the workbook.
TEST(RecordDecoder, ReadsEachRecordInTheRightCodePage)
{
    // An empty fixed name leaves the choice to each record's bytes, as "AUTO" does. The korean
    // flag picks the legacy code page for bytes that are not valid UTF-8.
    struct Case {
        const char* name;
        bool korean;
        QString fixed;
        QByteArray bytes;
        QString shown;     // Unmappable::Replacement
        QString workbook;  // Unmappable::ByteValue; null: as shown
    };
    const QString replacement(QChar(0xFFFD));
    // A failed character must not swallow its neighbour: 0xC7 before an ASCII A gives one mark and
    // then the A. In the workbook form, the byte 0x81 between A and B becomes the four characters
    // \x81, so the text reads A\x81B.
    const Case cases[] = {
        {"ASCII", false, {}, "A1-b", "A1-b", {}},
        {"UTF-8 in either build", true, {}, "\xEC\x8A\xA4\xEC\xBA\x94 \xE2\x82\xAC", QString::fromUtf8("스캔 €"), {}},
        {"CP949 in the Korean build", true, {}, "\xC7\xD1\xB1\xDB", QString::fromUtf8("한글"), {}},
        {"CP949 read as Windows-1252 in the English build", false, {}, "\xC7\xD1\xB1\xDB",
         QString::fromUtf8("ÇÑ±Û"), {}},
        {"Latin-1 in the English build", false, {}, "Gr\xFC\xDF" "e", QString::fromUtf8("Grüße"), {}},
        {"Windows-1252's own characters", false, {}, "\x80\x93", QString::fromUtf8("€“"), {}},
        {"a byte Windows-1252 has no character for", false, {}, "A\x81" "B", "A" + replacement + "B", "A\\x81B"},
        {"a CP949 character cut off at the end", true, {}, "A\xC7", "A" + replacement, "A\\xC7"},
        {"a CP949 lead byte before ASCII", true, {}, "\xC7" "A", replacement + "A", "\\xC7A"},
        {"a byte-order mark is kept", false, {}, "\xEF\xBB\xBF" "A", QStringLiteral("\uFEFFA"), {}},
        {"NUL and control bytes", false, {}, QByteArray("\x00\x01\x1F", 3), QString(QChar(0)) + QChar(1) + QChar(0x1F),
         {}},
        {"a fixed Latin-1 reads valid UTF-8 too", true, "ISO-8859-1", "\xC3\xBF", QString::fromUtf8("Ã¿"), {}},
        {"a fixed UTF-8 replaces what is not", true, "UTF-8", "A\xFF", "A" + replacement, "A\\xFF"},
        {"auto is the default", true, "AUTO", "\xC7\xD1", QString::fromUtf8("한"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RecordDecoder> decoder = RecordDecoder::Make(LegacyEncoding(c.korean), c.fixed);
        ASSERT_TRUE(decoder);
        EXPECT_EQ(decoder->Decode(c.bytes), c.shown);
        // Tests for null, not empty, so a row could still expect an empty workbook text different
        // from the shown one.
        EXPECT_EQ(decoder->Decode(c.bytes, RecordDecoder::Unmappable::ByteValue),
                  c.workbook.isNull() ? c.shown : c.workbook);
    }
    // An unknown fixed encoding yields no decoder, even when the name itself is not ASCII. An
    // unknown legacy code page, below, still yields one.
    for (const QString& unknown : {QStringLiteral("no-such-encoding"), QString::fromUtf8("한글")})
        EXPECT_FALSE(RecordDecoder::Make(LegacyEncoding(true), unknown)) << unknown.toStdString();
    // A system without the build's code page still reads UTF-8, and keeps any
    // other byte visible.
    const std::optional<RecordDecoder> bare = RecordDecoder::Make("NO-SUCH-CODE-PAGE");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->Decode("\xEC\x8A\xA4"), QString::fromUtf8("스"));
    // With a Korean code page, C7 D1 would be a single character. Without one, each byte gets its
    // own mark, so the number of lost bytes stays visible.
    EXPECT_EQ(bare->Decode("A\xC7\xD1"), "A" + replacement + replacement);
    EXPECT_EQ(bare->Decode("A\xC7", RecordDecoder::Unmappable::ByteValue), "A\\xC7");
}

// The look at a whole batch agrees with the check of each record wherever it
// says yes; records joined into valid UTF-8 are not taken for it.
TEST(RecordDecoder, ReadsABatchAsItIsOnlyWhenItIsAscii)
{
    struct Case {
        const char* name;
        QString fixed;
        QByteArray records;  // back to back
        bool asTheyAre;
    };
    // C3 ends one record and A9 starts the next. Joined they form valid UTF-8 for one character,
    // though neither record is valid alone, so a plain validity check over the batch would be
    // wrong. ASCII bytes cannot combine like this, which makes record boundaries irrelevant for
    // them. A fixed CP949 gets a no even for plain AB.
    const Case cases[] = {
        {"ASCII", {}, "R0000000001R0000000002", true},
        {"no records", {}, {}, true},
        {"a UTF-8 record", {}, "A\xEC\x8A\xA4", false},
        {"two records that join into a character", {}, "A\xC3" "\xA9" "B", false},
        {"a fixed UTF-8", "UTF-8", "AB", true},
        {"a fixed other encoding", "CP949", "AB", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RecordDecoder> decoder = RecordDecoder::Make(LegacyEncoding(true), c.fixed);
        ASSERT_TRUE(decoder);
        EXPECT_EQ(decoder->ReadAllAsTheyAre(c.records), c.asTheyAre);
        // Checked in one direction: a no for the batch says nothing about a single record, which
        // may still be valid UTF-8 by itself.
        if (c.asTheyAre) {
            EXPECT_TRUE(decoder->ReadsAsItIs(c.records));
        }
    }
}

}  // namespace
