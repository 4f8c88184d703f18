/*
 * Records are packed by copying their bytes to the end of one array, with an entry for each item
 * noting offset, size and flags. Entries stay in the order of their bytes, so RemoveLast can
 * simply step back. Adding may move the array, which leaves earlier views dangling.
 */
#include "FramedBatch.h"

#include <algorithm>

namespace {

constexpr char kCr = 0x0D;

}  // namespace

// Copies the bytes, so the item outlives changes to the batch.
FramedItem FramedBatch::View::ToItem() const
{
    FramedItem item;
    item.separator = separator;
    item.record = record.toByteArray();
    item.unfinishedBytes = unfinishedBytes;
    item.cut = cut;
    item.unfinishedHasBareCr = unfinishedHasBareCr;
    item.startsOverLong = startsOverLong;
    return item;
}

FramedBatch::FramedBatch(const std::vector<FramedItem>& items)
{
    for (const FramedItem& item : items)
        Add(item);
}

FramedBatch::FramedBatch(std::initializer_list<FramedItem> items)
{
    for (const FramedItem& item : items)
        Add(item);
}

void FramedBatch::AddRecord(QByteArrayView first, QByteArrayView second, QByteArrayView third)
{
    AddBytes(0, first, second, third);
}

void FramedBatch::AddCut(bool startsOverLong, QByteArrayView first, QByteArrayView second, QByteArrayView third)
{
    AddBytes(kCut | (startsOverLong ? kStartsOverLong : 0), first, second, third);
}

void FramedBatch::AddSeparator(qsizetype unfinishedBytes, bool unfinishedHasBareCr)
{
    entries_.emplace_back(used_, 0, unfinishedBytes,
                          std::uint8_t(kSeparator | (unfinishedHasBareCr ? kUnfinishedHasBareCr : 0)));
}

// A separator's record and cut flags are dropped, as is the bare-CR flag of other items.
void FramedBatch::Add(const View& item)
{
    if (item.separator) {
        AddSeparator(item.unfinishedBytes, item.unfinishedHasBareCr);
        return;
    }
    const qsizetype offset = used_;
    const qsizetype size = item.record.size();
    CopyBytes(Room(size), item.record);  // as it is: an item's record holds no CR
    entries_.emplace_back(offset, size, item.unfinishedBytes,
                          std::uint8_t((item.cut ? kCut : 0) | (item.startsOverLong ? kStartsOverLong : 0)));
}

void FramedBatch::Add(const FramedItem& item)
{
    Add(View{item.separator, item.record, item.unfinishedBytes, item.cut, item.unfinishedHasBareCr,
             item.startsOverLong});
}

void FramedBatch::Append(const FramedBatch& other)
{
    for (const View item : other)
        Add(item);
}

void FramedBatch::RemoveLast()
{
    // Needs a non-empty batch. After records of 5 and 3 bytes used_ is 8, and the last offset
    // takes it back to 5; a separator takes no bytes off.
    used_ = entries_.back().offset;
    entries_.pop_back();
}

void FramedBatch::RemoveFirst(qsizetype count)
{
    // Copied anew so that offsets start at 0; a count of size() or more leaves the batch empty.
    FramedBatch rest;
    for (qsizetype i = count; i < size(); ++i)
        rest.Add((*this)[i]);
    *this = std::move(rest);
}

bool FramedBatch::HasSeparator() const
{
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.flags & kSeparator; });
}

void FramedBatch::clear()
{
    used_ = 0;
    entries_.clear();
}

std::vector<FramedItem> FramedBatch::ToItems() const
{
    std::vector<FramedItem> items;
    items.reserve(entries_.size());
    for (const View item : *this)
        items.push_back(item.ToItem());
    return items;
}

void FramedBatch::AddBytes(std::uint8_t flags, QByteArrayView first, QByteArrayView second, QByteArrayView third)
{
    const qsizetype offset = used_;
    char* const start = Room(first.size() + second.size() + third.size());
    char* end = CopyBytes(CopyBytes(CopyBytes(start, first), second), third);
    // An inline search: a call to memchr costs more than the search in a record of a few bytes.
    if (std::find(start, end, kCr) != end)
        end = std::remove(start, end, kCr);
    // Room() counted the CRs too: from used_ 10, "AB\r" and "C" took it to 14, and the 3 bytes
    // kept bring it back to 13.
    used_ = end - bytes_.constData();
    entries_.emplace_back(offset, used_ - offset, 0, flags);
}

void FramedBatch::Grow(qsizetype needed)
{
    // Here size() is the room, not the bytes used: from 100, a need of 130 gives 200, and one of
    // 500 gives 500.
    bytes_.resize(std::max(needed, 2 * bytes_.size()));
}
