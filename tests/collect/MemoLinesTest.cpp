#include "MemoLines.h"

#include <QPlainTextEdit>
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
    EXPECT_TRUE(RemoveLeadingMemoLines(memo, {"late"}));
    EXPECT_EQ(MemoLineCount(memo), 0);
}

}  // namespace
