/*
 * Shows a LineStore's published rows, copies the selected ones and follows new ones. The list
 * makes the store, its model, before the delegate that reads from it. Two model signals work as a
 * pair around an insertion: the first notes whether the view stood at its end, the second scrolls
 * there if it did.
 */
#include "LineList.h"

#include "LineStore.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// All rows take the size of the widest line shown, so that the horizontal
// scroll bar reaches the end of every line.
class WidestLineDelegate : public QStyledItemDelegate {
public:
    WidestLineDelegate(const LineStore& store, QObject* parent) : QStyledItemDelegate(parent), store_(store) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The store knows of lines before it publishes them: with the widest at row 120 and 100
        // rows shown, index(120) would be invalid, so the row asked about gives the size.
        const qsizetype widest = store_.WidestRow();
        if (widest >= 0 && widest < store_.rowCount())
            return QStyledItemDelegate::sizeHint(option, store_.index(static_cast<int>(widest)));
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    const LineStore& store_;
};

}  // namespace

TLineList::TLineList(QWidget* parent) : QListView(parent), store_(new LineStore(this))
{
    setModel(store_);
    setItemDelegate(new WidestLineDelegate(*store_, this));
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
    // Noted before the insertion, because new rows raise the scroll bar's maximum and the view
    // would no longer seem to be at its end.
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
    // The selection model gives rows in the order of its ranges, not of the list.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& row : rows)
        text += store_->Text(row.row()) + QLatin1Char('\n');
    return text;
}

void TLineList::keyPressEvent(QKeyEvent* event)
{
    // The base class would copy just the current row's display text, which may be shortened.
    if (event->matches(QKeySequence::Copy) && state() != QAbstractItemView::EditingState) {
        QApplication::clipboard()->setText(SelectedText());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
