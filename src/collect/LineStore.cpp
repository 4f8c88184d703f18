#include "LineStore.h"

#include "RecordFramer.h"

#include <algorithm>

namespace {

// A line feed inside a record (the "ETX" choice keeps them) is shown as a
// sign, so that one record stays one row of the list's uniform height.
constexpr char16_t kShownLineFeed = 0x2424;  // SYMBOL FOR NEWLINE

}  // namespace

LineStore::LineStore(QObject* parent) : QAbstractListModel(parent)
{
    publish_.setSingleShot(true);
    publish_.setInterval(kPublishInterval);
    connect(&publish_, &QTimer::timeout, this, &LineStore::Publish);
}

QByteArrayView LineStore::Bytes(qsizetype row) const
{
    const qsizetype start = StartOf(row);
    return QByteArrayView(bytes_.constData() + start, ends_[static_cast<size_t>(row)] - start);
}

QString LineStore::Text(qsizetype row) const { return DecodeReceived(Bytes(row)); }

QStringList LineStore::Texts() const
{
    QStringList texts;
    texts.reserve(Count());
    for (qsizetype row = 0; row < Count(); ++row)
        texts.append(Text(row));
    return texts;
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

void LineStore::AppendBytes(QByteArrayView bytes)
{
    bytes_.append(bytes.data(), bytes.size());
    ends_.push_back(bytes_.size());
}

void LineStore::AppendItems(const std::vector<FramedItem>& items, QByteArrayView separator)
{
    if (items.empty())
        return;
    qsizetype room = 0;
    for (const FramedItem& item : items)
        room += item.separator ? separator.size() : item.record.size();
    // Doubling as it grows: the array's pages move, its bytes are not copied.
    if (bytes_.capacity() < bytes_.size() + room)
        bytes_.reserve(std::max(2 * bytes_.capacity(), bytes_.size() + room));
    for (const FramedItem& item : items)
        AppendBytes(item.separator ? separator : QByteArrayView(item.record));
    Appended();
}

void LineStore::AppendTexts(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    for (const QString& line : lines)
        AppendBytes(line.toUtf8());
    Appended();
}

void LineStore::Appended()
{
    if (!publish_.isActive())
        publish_.start();
    emit Changed();
}

void LineStore::Publish()
{
    publish_.stop();
    if (shown_ == Count())
        return;
    beginInsertRows({}, shown_, static_cast<int>(Count()) - 1);
    shown_ = static_cast<int>(Count());
    endInsertRows();
}

bool LineStore::RemoveLeading(const QStringList& lines)
{
    if (!StartsWith(lines))
        return false;
    if (lines.isEmpty())
        return true;
    Publish();
    const qsizetype count = lines.size();
    const qsizetype cut = ends_[static_cast<size_t>(count - 1)];
    beginRemoveRows({}, 0, static_cast<int>(count) - 1);
    bytes_.remove(0, cut);
    ends_.erase(ends_.begin(), ends_.begin() + count);
    for (qsizetype& end : ends_)
        end -= cut;
    shown_ -= static_cast<int>(count);
    endRemoveRows();
    emit Changed();
    return true;
}

void LineStore::Clear()
{
    publish_.stop();
    beginResetModel();
    bytes_ = QByteArray();
    ends_ = std::vector<qsizetype>();
    shown_ = 0;
    endResetModel();
    emit Changed();
}

void LineStore::SetText(qsizetype row, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const qsizetype start = StartOf(row);
    const qsizetype grown = bytes.size() - (ends_[static_cast<size_t>(row)] - start);
    bytes_.replace(start, ends_[static_cast<size_t>(row)] - start, bytes);
    for (auto end = ends_.begin() + row; end != ends_.end(); ++end)
        *end += grown;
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
        QString text = Text(index.row());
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
    if (value.toString() != Text(index.row()))
        SetText(index.row(), value.toString());
    return true;
}

Qt::ItemFlags LineStore::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}
