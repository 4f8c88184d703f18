#include "LineStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

FramedItem Record(const QByteArray& bytes) { return FramedItem{false, bytes}; }
FramedItem UploadEnd() { return FramedItem{true, {}}; }

TEST(LineStore, KeepsOneLinePerRecordAndTheBytesAsReceived)
{
    struct Case {
        const char* name;
        QStringList typedBefore;
        std::vector<std::vector<FramedItem>> events;
        QStringList lines;
        std::vector<QByteArray> bytes;
    };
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
        ASSERT_EQ(store.Count(), c.lines.size());
        for (qsizetype row = 0; row < store.Count(); ++row)
            EXPECT_EQ(store.Bytes(row).toByteArray(), c.bytes[size_t(row)]) << row;
        EXPECT_TRUE(store.StartsWith(c.lines));
        EXPECT_FALSE(store.StartsWith(c.lines + QStringList{""}));  // one line more than it holds
    }
}

// Lines behind a removed or edited one must keep their own bytes.
TEST(LineStore, RemovesAndEditsWithoutDisturbingTheOtherLines)
{
    LineStore store;
    store.AppendItems({Record("A"), Record("BB"), Record("late")}, "=");
    EXPECT_FALSE(store.RemoveLeading({"A", "X"}));
    EXPECT_EQ(store.Count(), 3);
    store.SetText(1, "edited");
    EXPECT_EQ(store.Texts(), (QStringList{"A", "edited", "late"}));
    store.SetText(0, "");
    EXPECT_TRUE(store.RemoveLeading({"", "edited"}));
    EXPECT_EQ(store.Texts(), QStringList{"late"});
    store.AppendTexts({"next"});
    EXPECT_EQ(store.Texts(), (QStringList{"late", "next"}));
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.Texts().isEmpty());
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
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(store.rowCount(), 0);
    store.Publish();
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    EXPECT_EQ(store.rowCount(), 3);
    EXPECT_EQ(store.index(1).data(Qt::EditRole).toString(), "B\nC");
    EXPECT_FALSE(store.index(1).data(Qt::DisplayRole).toString().contains('\n')) << "one row, one line high";
    EXPECT_TRUE(store.setData(store.index(0), "typed", Qt::EditRole));
    EXPECT_EQ(store.Text(0), "typed");
}

}  // namespace
