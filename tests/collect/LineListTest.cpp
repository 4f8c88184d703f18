#include "LineList.h"
#include "LineStore.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList Numbered(int count, int from = 0)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines.append(QString("line %1").arg(i));
    return lines;
}

TEST(LineList, CopiesTheSelectedLinesInListOrder)
{
    TLineList list;
    list.Store().AppendItems({FramedItem{false, "A"}, FramedItem{false, "B\nC"}, FramedItem{true, {}}}, "===");
    list.Store().Publish();
    const QItemSelectionModel::SelectionFlags add = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    list.selectionModel()->select(list.model()->index(2, 0), add);  // selected last, shown last
    list.selectionModel()->select(list.model()->index(0, 0), add);
    QTest::keySequence(&list, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "A\n===\n");

    list.selectAll();
    QTest::keySequence(&list, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "A\nB\nC\n===\n");
}

// New lines scroll the list while it shows the newest one, and leave it
// where the operator scrolled it otherwise.
TEST(LineList, FollowsTheNewestLineOnlyFromTheEnd)
{
    TLineList list;
    list.resize(300, 200);
    list.show();
    list.Store().AppendTexts(Numbered(100));
    list.Store().Publish();
    QScrollBar& bar = *list.verticalScrollBar();
    QTest::qWait(0);  // the view lays its rows out from the event loop
    EXPECT_EQ(bar.value(), bar.maximum());
    EXPECT_GT(bar.maximum(), 0);

    list.Store().AppendTexts(Numbered(100, 100));
    list.Store().Publish();
    QTest::qWait(0);
    EXPECT_EQ(bar.value(), bar.maximum()) << "followed";

    bar.setValue(10);
    list.Store().AppendTexts(Numbered(100, 200));
    list.Store().Publish();
    QTest::qWait(0);
    EXPECT_EQ(bar.value(), 10) << "stayed";

    // A long line that comes late still gets the horizontal scroll bar.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    list.Store().AppendTexts({QString(200, 'W')});
    list.Store().Publish();
    QTest::qWait(0);
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
}

}  // namespace
