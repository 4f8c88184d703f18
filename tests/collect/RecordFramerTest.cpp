#include "RecordFramer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

constexpr char kLf = UploadBytes::kLineFeed;
constexpr char kEtx = UploadBytes::kEtx;

struct Event {
    char terminator;
    QByteArray bytes;
};

FramedItem Record(const QByteArray& bytes)
{
    return FramedItem{false, bytes};
}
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

std::string Show(const std::vector<FramedItem>& items)
{
    std::string text;
    for (const FramedItem& item : items)
        text += item.separator ? "<EOT " + std::to_string(item.unfinishedBytes) +
                                     (item.unfinishedHasBareCr ? " bare CR> " : "> ")
                               : "[" + item.record.toPercentEncoding().toStdString() + "] ";
    return text;
}

// Frames the events one after the other, each read in one pass.
std::vector<FramedItem> FrameEvents(const std::vector<Event>& events, QByteArray& pending)
{
    std::vector<FramedItem> items;
    for (const Event& event : events) {
        QByteArray waiting = event.bytes;
        const auto read = [&waiting](qint64 maxCount) {
            const QByteArray pass = waiting.left(maxCount);
            waiting.remove(0, pass.size());
            return pass;
        };
        FrameReceiveEvent(pending, event.terminator, event.bytes.size(), read, items);
    }
    return items;
}

TEST(RecordFramer, FramesUploadsAsTheDataReceivePageDoes)
{
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<FramedItem> expected;
        QByteArray pendingAfter;
    };
    const Case cases[] = {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray pending;
        const std::vector<FramedItem> items = FrameEvents(c.events, pending);
        EXPECT_EQ(items, c.expected) << "got " << Show(items);
        EXPECT_EQ(pending, c.pendingAfter);
    }
}

TEST(RecordFramer, ReadsALargeEventInPassesOfAtMostTheBufferSize)
{
    const QByteArray record("12345678901\x03", 12);
    const int records = 20000;  // 240,000 bytes: three passes
    QByteArray waiting = record.repeated(records) + "tail";
    const qint64 count = waiting.size();
    std::vector<qint64> passSizes;
    const auto read = [&](qint64 maxCount) {
        passSizes.push_back(maxCount);
        const QByteArray pass = waiting.left(maxCount);
        waiting.remove(0, pass.size());
        return pass;
    };
    QByteArray pending;
    std::vector<FramedItem> items;
    EXPECT_FALSE(FrameReceiveEvent(pending, kEtx, count, read, items));

    ASSERT_EQ(items.size(), size_t(records));
    for (const FramedItem& item : items)
        ASSERT_EQ(item.record, "12345678901");
    EXPECT_EQ(pending, "tail");
    EXPECT_EQ(passSizes.size(), 3u);
    for (qint64 size : passSizes)
        EXPECT_LE(size, kReceivePassSize);
}

TEST(RecordFramer, EotInAnEarlyPassDropsTheRestOfTheEvent)
{
    QByteArray waiting = QByteArray("A\x03" "B\x04" "C") + QByteArray(200000, 'x') + "\x03";
    const qint64 count = waiting.size();
    const auto read = [&](qint64 maxCount) {
        const QByteArray pass = waiting.left(maxCount);
        waiting.remove(0, pass.size());
        return pass;
    };
    QByteArray pending("P");
    std::vector<FramedItem> items;
    EXPECT_TRUE(FrameReceiveEvent(pending, kEtx, count, read, items));
    EXPECT_EQ(items, (std::vector<FramedItem>{Record("PA"), SeparatorCuttingShort(1)}));
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(waiting.isEmpty()) << "the dropped bytes must be taken off the port";
}

TEST(RecordFramer, AFailedReadKeepsTheRecordsBeforeIt)
{
    int passes = 0;
    const auto read = [&](qint64) -> QByteArray {
        if (passes++ == 0)
            return QByteArray("A\x03" "B\x03" "CD");
        throw std::runtime_error("device gone");
    };
    QByteArray pending;
    std::vector<FramedItem> items;
    EXPECT_THROW(FrameReceiveEvent(pending, kEtx, 300000, read, items), std::runtime_error);
    EXPECT_EQ(items, (std::vector<FramedItem>{Record("A"), Record("B")}));
    EXPECT_EQ(pending, "CD");
}

TEST(RecordFramer, TerminatorFollowsTheRadioGroupItem)
{
    EXPECT_EQ(RecordTerminator(0), kLf);
    EXPECT_EQ(RecordTerminator(1), kEtx);
}

// A lost line takes the pending bytes out as a cut record; the message shows
// at most 40 characters of it.
TEST(RecordFramer, ALostLineCutsThePendingRecord)
{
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
        {"UTF-8 counts characters, not bytes", QByteArray("\xEC\x8A\xA4").repeated(41),
         QByteArray("\xEC\x8A\xA4").repeated(41), QString::fromUtf8("스").repeated(40) + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray pending = c.pending;
        const std::optional<FramedItem> item = CutPendingRecord(pending);
        EXPECT_TRUE(pending.isEmpty());
        ASSERT_EQ(item.has_value(), c.cut.has_value());
        if (!item)
            continue;
        EXPECT_EQ(*item, FramedItem::Cut(*c.cut));
        EXPECT_FALSE(item->IsRecord());
        EXPECT_EQ(CutRecordPreview(item->record), c.preview);
    }
}

TEST(DecodeReceived, KeepsEveryByteAsACharacter)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"ASCII", "A1-b", QStringLiteral("A1-b")},
        {"valid UTF-8", "\xEC\x8A\xA4\xEC\xBA\x94 \xE2\x82\xAC", QString::fromUtf8("스캔 €")},
        {"a lone high byte", "A\xB5" "B", QStringLiteral("A\u00B5B")},
        {"a sequence cut short", "A\xC3", QStringLiteral("A\u00C3")},
        {"an overlong form", "\xC0\xAF", QStringLiteral("\u00C0\u00AF")},
        {"an encoded surrogate", "\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u0080")},
        {"valid and invalid mixed", "\xE2\x82\xAC\xFF", QStringLiteral("\u20AC\u00FF")},
        {"past U+10FFFF", "\xF4\x90\x80\x80", QStringLiteral("\u00F4\u0090\u0080\u0080")},
        {"a four-byte character", "\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"a byte-order mark is kept", "\xEF\xBB\xBF" "A", QStringLiteral("\uFEFFA")},
        {"NUL and control bytes", QByteArray("\x00\x01\x1F", 3), QString(QChar(0)) + QChar(1) + QChar(0x1F)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeReceived(c.bytes), c.expected);
        EXPECT_EQ(ReceivedAsUtf8(c.bytes), c.expected.toUtf8());
    }
}

}  // namespace
