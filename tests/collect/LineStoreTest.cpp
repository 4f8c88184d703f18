/*
 * Exercises the list model behind the received lines, which keeps for each line a text and, for a
 * received one, its original bytes. Lines enter as framed records, as typed texts or as ready
 * ListLine values, and are counted and read back at once, while views see them as rows only after
 * Publish. The tests compare both sides: the store's own accessors, which give whole lines, and
 * the model roles, which may shorten them. A change of decoder alters the texts but never the
 * bytes.
 */
#include "LineStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

FramedItem Record(const QByteArray& bytes) { return FramedItem{false, bytes}; }
// The end of an upload carries no bytes; the text shown for it is the separator handed to
// AppendItems.
FramedItem UploadEnd() { return FramedItem{true, {}}; }

TEST(LineStore, KeepsOneLinePerRecordAndTheBytesAsReceived)
{
    struct Case {
        const char* name;
        QStringList typedBefore;
        // Each inner vector is handed over in one AppendItems call.
        std::vector<std::vector<FramedItem>> events;
        QStringList lines;
        std::vector<QByteArray> bytes;
    };
    // In the last case, "caf\xE9" is not valid UTF-8 and falls back to é for its last byte, while
    // the three bytes after it are valid and read as one character. The decision is made for each
    // record, and neither record's bytes change.
    const Case cases[] = {
        {"an empty list has no lines", {}, {}, {}, {}},
        {"an empty record is a line", {}, {{Record("")}}, {""}, {""}},
        {"events keep their order, the upload's end is the separator",
         {},
         {{Record("A"), Record("B")}, {Record("C"), UploadEnd()}},
         {"A", "B", "C", "==="},
         {"A", "B", "C", "==="}},
        {"typed lines come before the records", {"typed"}, {{Record("R")}}, {"typed", "R"}, {"typed", "R"}},
        {"a line feed inside a record keeps it one line", {}, {{Record("A\nB"), Record("C")}}, {"A\nB", "C"},
         {"A\nB", "C"}},
        {"bytes that are not UTF-8 are kept, their text decoded", {}, {{Record("caf\xE9"), Record("\xED\x95\x9C")}},
         {QString::fromLatin1("caf\xE9"), QString::fromUtf8("\xED\x95\x9C")}, {"caf\xE9", "\xED\x95\x9C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineStore store;
        store.AppendTexts(c.typedBefore);
        for (const std::vector<FramedItem>& event : c.events)
            store.AppendItems(event, "===");
        EXPECT_EQ(store.Texts(), c.lines);
        // This has to stop the test on a mismatch, because the loop below uses the row as an index
        // into the expected bytes.
        ASSERT_EQ(store.Count(), c.lines.size());
        for (qsizetype row = 0; row < store.Count(); ++row)
            EXPECT_EQ(store.Bytes(row).toByteArray(), c.bytes[size_t(row)]) << row;
        // A list starts with itself: the comparison allows a prefix as long as the whole list.
        EXPECT_TRUE(store.StartsWith(c.lines));
        EXPECT_FALSE(store.StartsWith(c.lines + QStringList{""}));  // one line more than it holds
    }
}

// Lines behind a removed or edited one must keep their own bytes.
TEST(LineStore, RemovesAndEditsWithoutDisturbingTheOtherLines)
{
    LineStore store;
    store.AppendItems({Record("A"), Record("BB"), Record("late")}, "=");
    // The first line matches and the second doesn't, so nothing is removed: it is all of the given
    // lines or none.
    EXPECT_FALSE(store.RemoveLeading({"A", "X"}));
    EXPECT_EQ(store.Count(), 3);
    // The new text is longer than the two bytes it replaces, so "late" would be damaged if it were
    // written over them in place.
    store.SetText(1, "edited");
    EXPECT_EQ(store.Texts(), (QStringList{"A", "edited", "late"}));
    // A line emptied by an edit is still a line, and has to be matched as "" when it is removed.
    store.SetText(0, "");
    EXPECT_TRUE(store.RemoveLeading({"", "edited"}));
    EXPECT_EQ(store.Texts(), QStringList{"late"});
    store.AppendTexts({"next"});
    EXPECT_EQ(store.Texts(), (QStringList{"late", "next"}));
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.Texts().isEmpty());
}

// Each received line keeps its bytes whatever its text reads as: after the
// lines before it were typed, saved and removed, or a paragraph separator or
// a line feed came in a record; a line the operator changed, and the upload
// separator, keep none and are saved as their text.
TEST(LineStore, ReceivedLinesKeepTheirBytesUntilChanged)
{
    LineStore store;
    store.AppendTexts({"typed"});
    // Row 0 is the typed line, so received[i] becomes row i + 1.
    QList<ListLine> received(6);
    received[0].text = "A";
    received[0].received = "A";
    // The text is how these four bytes read in Windows-1252; encoding it as UTF-8 would give
    // different bytes, which is why the received ones are kept beside it.
    received[1].text = QString::fromUtf8("ÇÑ±Û");
    received[1].received = "\xC7\xD1\xB1\xDB";
    received[2].text = QStringLiteral("P\u2029Q");
    received[2].received = "P\xE2\x80\xA9Q";
    received[3].text = "=================";  // made here: no bytes
    received[4].text = "L\nF";
    received[4].received = "L\nF";
    received[5].text = "changed";
    received[5].received = "\xFF";
    store.AppendLines(received);
    store.Publish();
    // Row 6 is received[5]. Its text really changes, so its stored bytes no longer describe it and
    // are dropped.
    EXPECT_TRUE(store.setData(store.index(6), "rechanged", Qt::EditRole));
    EXPECT_TRUE(store.setData(store.index(1), "A", Qt::EditRole)) << "committed unchanged: still received";
    const QList<ListLine> lines = store.Lines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], (ListLine{"typed", std::nullopt}));
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(lines[i], received[i - 1]) << i;
    EXPECT_EQ(lines[6], (ListLine{"rechanged", std::nullopt}));
    // A line with bytes contributes exactly those; the typed line, the separator and the edited
    // line contribute their text.
    EXPECT_EQ(DailyFileBytes(lines),
              (QList<QByteArray>{"typed", "A", "\xC7\xD1\xB1\xDB", "P\xE2\x80\xA9Q", "=================", "L\nF",
                                 "rechanged"}));

    ASSERT_TRUE(store.RemoveLeading({"typed", "A"}));
    const QList<ListLine> left = store.Lines();
    ASSERT_EQ(left.size(), 5);
    // What was row 2 is now row 0, and its bytes moved along with its text.
    EXPECT_EQ(left[0], received[1]);
    store.AppendItems({Record("\xFF"), UploadEnd()}, "=");
    // Five lines were left, so the new record is row 5 and the separator row 6.
    EXPECT_TRUE(store.Received(5));
    EXPECT_FALSE(store.Received(6)) << "the separator is saved as its text";
}

// Received lines are read with the page's decoder, and read again when it
// changes; typed lines are their UTF-8 whatever it is.
TEST(LineStore, ReadsReceivedLinesWithTheChosenDecoder)
{
    struct Case {
        const char* name;
        QByteArray legacy;
        QString fixed;
        QStringList texts;
    };
    // The first record is not valid UTF-8, so the fallback decides: four characters in
    // Windows-1252, two in CP949. The second is valid UTF-8 and reads the same under both, until a
    // fixed encoding turns its three bytes into three characters. The third line is typed and
    // stays as it is in each case.
    const Case cases[] = {
        {"UTF-8 where valid, else Windows-1252", LegacyEncoding(false), {},
         {QString::fromUtf8("ÇÑ±Û"), QString::fromUtf8("한"), QString::fromUtf8("한")}},
        {"UTF-8 where valid, else CP949", LegacyEncoding(true), {},
         {QString::fromUtf8("한글"), QString::fromUtf8("한"), QString::fromUtf8("한")}},
        {"one encoding fixed for every record", LegacyEncoding(true), "WINDOWS-1252",
         {QString::fromUtf8("ÇÑ±Û"), QString::fromUtf8("í•œ"), QString::fromUtf8("한")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineStore store;
        store.AppendItems({Record("\xC7\xD1\xB1\xDB"), Record("\xED\x95\x9C")}, "=");
        store.AppendTexts({QString::fromUtf8("한")});
        store.Publish();
        // The spy is attached after Publish, so it counts only what the change of decoder causes.
        QSignalSpy changed(&store, &QAbstractItemModel::dataChanged);
        const std::optional<RecordDecoder> decoder = RecordDecoder::Make(c.legacy, c.fixed);
        ASSERT_TRUE(decoder);
        store.SetDecoder(*decoder);
        EXPECT_EQ(store.Texts(), c.texts);
        EXPECT_EQ(changed.size(), 1) << "the views show every line again";
        EXPECT_EQ(store.Bytes(0).toByteArray(), "\xC7\xD1\xB1\xDB");
    }
}

// Counting and saving see every line at once; views get the rows in one
// insertion when they are published.
TEST(LineStore, ViewsLearnOfAppendedLinesWhenTheyArePublished)
{
    LineStore store;
    QSignalSpy inserted(&store, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&store, &LineStore::Changed);
    store.AppendItems({Record("A")}, "=");
    store.AppendItems({Record("B\nC"), UploadEnd()}, "=");
    // Changed is sent for each append, before anything is published, so a counter can follow it
    // without waiting for the views.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(store.rowCount(), 0);
    store.Publish();
    ASSERT_EQ(inserted.size(), 1);
    // The signal's arguments are parent, first row and last row. Two appends with three lines in
    // total arrive as the single range 0 to 2.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    EXPECT_EQ(store.rowCount(), 3);
    // Editing gets the real line feed; only the displayed text replaces it.
    EXPECT_EQ(store.index(1).data(Qt::EditRole).toString(), "B\nC");
    EXPECT_FALSE(store.index(1).data(Qt::DisplayRole).toString().contains('\n')) << "one row, one line high";
    EXPECT_TRUE(store.setData(store.index(0), "typed", Qt::EditRole));
    EXPECT_EQ(store.Text(0), "typed");
}

// A view is shown at most kShownChars characters of a line, read from its
// first bytes, with "…" for more; such a line is not edited in place. The
// line itself, which copies and saves take, stays whole.
TEST(LineStore, ShowsLongLinesShortened)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString shown;
    };
    const qsizetype most = LineStore::kShownChars;
    const QString ellipsis(QChar(0x2026));
    const QByteArray hangul("\xED\x95\x9C");  // one character, three bytes
    const QByteArray emoji("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    // The limit counts UTF-16 units. If it were 10, "x" would use 1 and (10 - 2) / 2 = 4 emoji
    // would use 8; a fifth would need units 10 and 11, so the cut falls after 9 rather than
    // through the pair.
    const Case cases[] = {
        {"a scan record", "A1-b", "A1-b"},
        {"exactly the most characters", QByteArray(most, 'x'), QString(most, 'x')},
        {"one character more", QByteArray(most + 1, 'x'), QString(most, 'x') + ellipsis},
        {"a 1 MiB record", QByteArray(1 << 20, 'x'), QString(most, 'x') + ellipsis},
        {"multi-byte characters counted as characters", hangul.repeated(most),
         QString::fromUtf8(hangul.repeated(most))},
        {"multi-byte characters past the most", hangul.repeated(most * 3),
         QString::fromUtf8(hangul.repeated(most)) + ellipsis},
        {"a character of two units is never split", "x" + emoji.repeated(most),
         "x" + QString::fromUtf8(emoji.repeated((most - 2) / 2)) + ellipsis},
        {"line feeds shown as a sign", QByteArray("A\nB"), QString("A") + QChar(0x2424) + "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineStore store;
        store.AppendItems({Record(c.bytes)}, "===");
        // Without this, the model has no row 0 to ask about.
        store.Publish();
        const QModelIndex row = store.index(0);
        EXPECT_EQ(store.data(row, Qt::DisplayRole).toString(), c.shown);
        EXPECT_EQ(store.Bytes(0), c.bytes) << "kept whole";
        EXPECT_EQ(store.Text(0).size(), QString::fromUtf8(c.bytes).size());
        // Editable goes with being shown whole. "A\nB" remains editable, since showing a sign for
        // the line feed shortens nothing.
        EXPECT_EQ(store.flags(row).testFlag(Qt::ItemIsEditable), !c.shown.endsWith(ellipsis));
    }
}

}  // namespace
