/*
 * Holds lines as bytes in large blocks and serves them to views as decoded text. Appends go
 * through AppendBytes and then Appended, which signals the change at once and starts the timer
 * whose Publish tells the views; until then the count of lines runs ahead of the rows shown.
 * Removing or editing lines copies the kept ones into new blocks. The block list, the line ends
 * and the received marks describe the same rows and must change together.
 */
#include "LineStore.h"

#include "RecordFramer.h"

#include <algorithm>
#include <cstring>

namespace {

// A line feed inside a record (the "ETX" choice keeps them) is shown as a
// sign, so that one record stays one row of the list's uniform height.
constexpr char16_t kShownLineFeed = 0x2424;  // SYMBOL FOR NEWLINE

}  // namespace

LineStore::LineStore(QObject* parent)
    : QAbstractListModel(parent), decoder_(*RecordDecoder::Make(LegacyEncoding(false)))
{
    publish_.setSingleShot(true);
    publish_.setInterval(kPublishInterval);
    connect(&publish_, &QTimer::timeout, this, &LineStore::Publish);
}

// Needs an existing row. With blocks starting at rows 0, 100 and 250, row 120 finds the one at 250
// as the first that starts later, and the one before it holds the row. The first block starts at
// row 0, so there is one before.
const LineStore::Block& LineStore::BlockOf(qsizetype row) const
{
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), row,
                                        [](qsizetype r, const Block& block) { return r < block.firstRow; });
    return *(after - 1);
}

// The view points into the block: appending leaves it valid, but Rebuild and Clear free the
// memory. Ends count from the block's start, so lines of 5 and 3 bytes end at 5 and 8, and the
// second starts at 5.
QByteArrayView LineStore::Bytes(qsizetype row) const
{
    const Block& block = BlockOf(row);
    const qsizetype start = row == block.firstRow ? 0 : ends_[static_cast<size_t>(row - 1)];
    return QByteArrayView(block.bytes.get() + start, ends_[static_cast<size_t>(row)] - start);
}

QString LineStore::Text(qsizetype row) const
{
    return Received(row) ? decoder_.Decode(Bytes(row)) : QString::fromUtf8(Bytes(row));
}

// The first bytes read hold more than kShownChars characters whenever the
// line does, all of them whole.
QString LineStore::StartText(qsizetype row) const
{
    const QByteArrayView start = PreviewBytes(Bytes(row), int(kShownChars));
    return Received(row) ? decoder_.Decode(start) : QString::fromUtf8(start);
}

QString LineStore::ShownText(qsizetype row) const
{
    QString text = StartText(row);
    if (text.size() <= kShownChars)
        return text;
    // A cut between the halves of a surrogate pair would leave half a character, so the text then
    // loses one more unit.
    const bool splitsPair = text.at(kShownChars - 1).isHighSurrogate();
    text.truncate(kShownChars - (splitsPair ? 1 : 0));
    return text + QChar(0x2026);  // HORIZONTAL ELLIPSIS
}

bool LineStore::Shortened(qsizetype row) const
{
    // The byte count comes first, so that short lines are answered without decoding.
    return Bytes(row).size() > kShownChars && StartText(row).size() > kShownChars;
}

QStringList LineStore::Texts() const
{
    QStringList texts;
    texts.reserve(Count());
    for (qsizetype row = 0; row < Count(); ++row)
        texts.append(Text(row));
    return texts;
}

QList<ListLine> LineStore::Lines() const
{
    QList<ListLine> lines;
    lines.reserve(Count());
    for (qsizetype row = 0; row < Count(); ++row) {
        ListLine line{Text(row), std::nullopt};
        if (Received(row))
            line.received = Bytes(row).toByteArray();
        lines.append(std::move(line));
    }
    return lines;
}

void LineStore::SetDecoder(const RecordDecoder& decoder)
{
    decoder_ = decoder;
    // The bytes stay as they are; just the rows the views know of are announced, since index()
    // knows no others.
    if (shown_ > 0)
        emit dataChanged(index(0), index(shown_ - 1));
}

bool LineStore::StartsWith(const QStringList& lines) const
{
    if (Count() < lines.size())
        return false;
    for (qsizetype row = 0; row < lines.size(); ++row) {
        if (Text(row) != lines[row])
            return false;
    }
    return true;
}

// A line longer than a block gets a block of its own size.
void LineStore::AppendBytes(QByteArrayView bytes, bool received)
{
    // A line is never split: if 10 bytes are free and 12 come, those 10 stay unused and a new
    // block starts.
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < bytes.size()) {
        Block block;
        block.capacity = std::max(kBlockSize, bytes.size());
        block.bytes.reset(new char[static_cast<size_t>(block.capacity)]);
        // Count() does not include the new line yet, so it is that line's row. Each block thus
        // gets at least one line, which BlockOf relies on.
        block.firstRow = Count();
        blocks_.push_back(std::move(block));
    }
    Block& block = blocks_.back();
    if (!bytes.isEmpty())
        std::memcpy(block.bytes.get() + block.size, bytes.data(), static_cast<size_t>(bytes.size()));
    block.size += bytes.size();
    ends_.push_back(static_cast<quint32>(block.size));
    received_.push_back(received);
    // Of equally long lines the first stays the widest. The size starts at -1, so that even an
    // empty line counts.
    if (bytes.size() > widestSize_) {
        widestSize_ = bytes.size();
        widestRow_ = Count() - 1;
    }
}

void LineStore::AppendItems(const FramedBatch& items, QByteArrayView separator)
{
    if (items.empty())
        return;
    for (const FramedBatch::View item : items) {
        if (!item.cut)  // bytes set aside: kept apart, never a line of the list
            AppendBytes(item.separator ? separator : item.record, !item.separator);
    }
    Appended();
}

void LineStore::AppendTexts(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    for (const QString& line : lines)
        AppendBytes(line.toUtf8(), false);
    Appended();
}

void LineStore::AppendLines(const QList<ListLine>& lines)
{
    if (lines.isEmpty())
        return;
    for (const ListLine& line : lines) {
        if (line.received)
            AppendBytes(*line.received, true);
        else
            AppendBytes(line.text.toUtf8(), false);
    }
    Appended();
}

void LineStore::Appended()
{
    // A running timer is not restarted, or a steady stream of lines would put off showing them
    // again and again.
    if (!publish_.isActive())
        publish_.start();
    emit Changed();
}

void LineStore::Publish()
{
    publish_.stop();
    // Nothing new may have come, and an insertion whose last row lies before its first is not
    // valid.
    if (shown_ == Count())
        return;
    beginInsertRows({}, shown_, static_cast<int>(Count()) - 1);
    shown_ = static_cast<int>(Count());
    endInsertRows();
}

// Keeps the rows from firstKept on, with editedRow (-1 for none) replaced by typed text. It sends
// no signals; callers announce the change. The old blocks live until the end, as the copies are
// read from them, so both stores take memory for a while.
void LineStore::Rebuild(qsizetype firstKept, qsizetype editedRow, const QByteArray& edited)
{
    std::vector<Block> blocks = std::move(blocks_);
    std::deque<quint32> ends = std::move(ends_);
    std::vector<bool> received = std::move(received_);
    // A moved-from container may hold anything, and AppendBytes must start from an empty store.
    blocks_.clear();
    ends_.clear();
    received_.clear();
    widestRow_ = widestSize_ = -1;
    auto block = blocks.begin();
    for (qsizetype row = 0; row < static_cast<qsizetype>(ends.size()); ++row) {
        // Rows are passed in order, so the block moves forward with them, also over rows that are
        // dropped.
        while (block + 1 != blocks.end() && (block + 1)->firstRow <= row)
            ++block;
        if (row < firstKept)
            continue;
        const qsizetype start = row == block->firstRow ? 0 : ends[static_cast<size_t>(row - 1)];
        if (row == editedRow)
            AppendBytes(edited, false);
        else
            AppendBytes(QByteArrayView(block->bytes.get() + start, ends[static_cast<size_t>(row)] - start),
                        received[static_cast<size_t>(row)]);
    }
}

bool LineStore::RemoveLeading(const QStringList& lines)
{
    if (!StartsWith(lines))
        return false;
    if (lines.isEmpty())
        return true;
    // The views must know of the rows before they are told of their removal, and shown_ must not
    // fall below zero.
    Publish();
    const qsizetype count = lines.size();
    beginRemoveRows({}, 0, static_cast<int>(count) - 1);
    Rebuild(count, -1, {});
    shown_ -= static_cast<int>(count);
    endRemoveRows();
    emit Changed();
    return true;
}

void LineStore::Clear()
{
    publish_.stop();
    beginResetModel();
    // New containers are assigned because clear() would keep the vectors' capacity.
    blocks_ = std::vector<Block>();
    ends_ = std::deque<quint32>();
    received_ = std::vector<bool>();
    widestRow_ = widestSize_ = -1;
    shown_ = 0;
    endResetModel();
    emit Changed();
}

// The line counts as typed from now on: its received bytes are gone and saves write the new text.
void LineStore::SetText(qsizetype row, const QString& text)
{
    Rebuild(0, row, text.toUtf8());
    if (row < shown_)
        emit dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
    emit Changed();
}

int LineStore::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant LineStore::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown_)
        return {};
    if (role == Qt::DisplayRole) {
        // A view gets the shortened line with its line feeds replaced, while the edit role below
        // gives the whole text unchanged.
        QString text = ShownText(index.row());
        text.replace(QLatin1Char('\n'), QChar(kShownLineFeed));
        return text;
    }
    if (role == Qt::EditRole)
        return Text(index.row());
    return {};
}

bool LineStore::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= shown_ || role != Qt::EditRole)
        return false;
    // Closing the editor without a change must not reach SetText, which would replace the received
    // bytes by their decoded text.
    if (value.toString() != Text(index.row()))
        SetText(index.row(), value.toString());
    return true;
}

// A shortened line is not edited: the editor would hold all of it, and
// takes at most 32767 characters.
Qt::ItemFlags LineStore::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid() && index.row() < shown_ && Shortened(index.row()))
        return flags;
    return flags | Qt::ItemIsEditable;
}
