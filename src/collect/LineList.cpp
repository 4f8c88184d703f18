#include "LineList.h"

#include "LineStore.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

TLineList::TLineList(QWidget* parent) : QListView(parent), store_(new LineStore(this))
{
    setModel(store_);
    // Every row is one line of text: the view sizes one and lays the others
    // out by arithmetic, however many there are.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    connect(store_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar& bar = *verticalScrollBar();
        followNewest_ = bar.value() == bar.maximum();
    });
    connect(store_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (followNewest_)
            scrollToBottom();
    });
}

QString TLineList::SelectedText() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& row : rows)
        text += store_->Text(row.row()) + QLatin1Char('\n');
    return text;
}

void TLineList::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) && state() != QAbstractItemView::EditingState) {
        QApplication::clipboard()->setText(SelectedText());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
