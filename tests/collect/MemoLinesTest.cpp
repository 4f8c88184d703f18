/*
 * Exercises the functions that use a QPlainTextEdit as a list of records, one text block for each
 * record even when it contains a line feed. Lines are appended as plain texts or together with
 * their received bytes, then counted, compared, read back or removed from the front. The widget's
 * document is the only state, so typing, editing and undo act on the same lines the functions
 * read.
 */
#include "MemoLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(MemoLines, KeepsOneRecordPerLine)
{
    struct Case {
        const char* name;
        QString typedBefore;  // what the operator typed into the list first
        std::vector<QStringList> appends;
        QStringList lines;
    };
    // A QTextDocument has one block even when empty, so the block count alone can't tell no lines
    // from one empty record; the first two cases keep them apart. "typed" and "typed\n" must both
    // give two lines after the append, with no empty line between.
    const Case cases[] = {
        {"an empty list has no lines", "", {}, {}},
        {"an empty record on an empty list is a line", "", {{""}}, {""}},
        {"appends keep their order", "", {{"A", "B"}, {"C"}}, {"A", "B", "C"}},
        {"a typed line without a break stays a line of its own", "typed", {{"R"}}, {"typed", "R"}},
        {"a typed line with a break", "typed\n", {{"R"}}, {"typed", "R"}},
        {"a line feed inside a record keeps it one line", "", {{"A\nB", "C"}}, {"A\nB", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit memo;
        memo.setPlainText(c.typedBefore);
        for (const QStringList& lines : c.appends)
            AppendMemoLines(memo, lines);
        EXPECT_EQ(MemoLines(memo), c.lines);
        EXPECT_EQ(MemoLineCount(memo), c.lines.size());
        EXPECT_TRUE(MemoStartsWith(memo, c.lines));
        EXPECT_FALSE(MemoStartsWith(memo, c.lines + QStringList{""}));  // one line more than it holds
    }
}

TEST(MemoLines, UndoNeverTakesRecordsAway)
{
    QPlainTextEdit memo;
    AppendMemoLines(memo, {"A", "B"});
    // Undo right after an append must find nothing to take back.
    memo.undo();
    EXPECT_EQ(MemoLines(memo), (QStringList{"A", "B"}));
}

TEST(MemoLines, RemovesTheSavedLinesOnlyWhileTheListStartsWithThem)
{
    QPlainTextEdit memo;
    AppendMemoLines(memo, {"A", "B", "late"});
    EXPECT_FALSE(RemoveLeadingMemoLines(memo, {"A", "X"}));
    EXPECT_EQ(MemoLineCount(memo), 3);
    EXPECT_TRUE(RemoveLeadingMemoLines(memo, {"A", "B"}));
    EXPECT_EQ(MemoLines(memo), QStringList{"late"});
    // Removing the last line leaves a count of 0, not one empty line.
    EXPECT_TRUE(RemoveLeadingMemoLines(memo, {"late"}));
    EXPECT_EQ(MemoLineCount(memo), 0);
}

// Each received line keeps its bytes beside its text while the text stays as
// shown: after the lines before it were typed, saved and removed, or a
// paragraph separator came in a record; a line the operator changed keeps
// none, and is saved as its text.
TEST(MemoLines, ReceivedLinesKeepTheirBytesUntilChanged)
{
    QPlainTextEdit memo;
    memo.setPlainText("typed");
    QList<ListLine> received(6);
    received[0].text = "A";
    received[0].received = "A";
    received[1].text = QString::fromUtf8("ÇÑ±Û");
    received[1].received = "\xC7\xD1\xB1\xDB";
    received[2].text = QStringLiteral("P\u2029Q");
    received[2].received = "P\xE2\x80\xA9Q";
    received[3].text = "=================";  // made here: no bytes
    received[4].text = "L\nF";
    received[4].received = "L\nF";
    received[5].text = "changed";
    received[5].received = "\xFF";
    AppendReceivedLines(memo, received);
    // Block 6 is received[5] only because each record, line feed or not, fills a single block. The
    // cursor starts at the front of the block, so "changed" becomes "rechanged".
    QTextCursor cursor(memo.document()->findBlockByNumber(6));
    cursor.insertText("re");
    const QList<ListLine> lines = MemoListLines(memo);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0].text, "typed");
    EXPECT_FALSE(lines[0].received);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(lines[i].received, received[i - 1].received) << i;
    EXPECT_EQ(lines[3].text, QStringLiteral("P\nQ")) << "one line, the separator shown as a break within it";
    EXPECT_EQ(lines[5], received[4]);
    EXPECT_EQ(lines[6].text, "rechanged");
    EXPECT_FALSE(lines[6].received);
    EXPECT_EQ(DailyFileBytes(lines),
              (QList<QByteArray>{"typed", "A", "\xC7\xD1\xB1\xDB", "P\xE2\x80\xA9Q", "=================", "L\nF",
                                 "rechanged"}));

    ASSERT_TRUE(RemoveLeadingMemoLines(memo, {"typed", "A"}));
    const QList<ListLine> left = MemoListLines(memo);
    ASSERT_EQ(left.size(), 5);
    // The bytes stay with their line although its block number went from 2 to 0.
    EXPECT_EQ(left[0], received[1]);
}

}  // namespace
