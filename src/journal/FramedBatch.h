#pragma once

#include "ByteCopy.h"
#include "FramedItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <cstdint>
#include <initializer_list>
#include <vector>

// The items of one receive event (or any run of items) in one array: the
// bytes of every record back to back, and for each item where its bytes lie.
// A fast upload brings hundreds of records an event; one array for all of
// them spares an allocation, a move and a free for each record, and a batch
// that is cleared keeps its room for the next event.
class FramedBatch {
public:
    // One item as it lies in the batch; valid until the batch changes.
    struct View {
        bool separator = false;
        QByteArrayView record;
        qsizetype unfinishedBytes = 0;
        bool cut = false;
        bool unfinishedHasBareCr = false;
        bool startsOverLong = false;

        bool IsRecord() const { return !separator && !cut; }
        FramedItem ToItem() const;
    };

    class Iterator {
    public:
        Iterator(const FramedBatch* batch, qsizetype index) : batch_(batch), index_(index) {}
        View operator*() const { return (*batch_)[index_]; }
        Iterator& operator++()
        {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        const FramedBatch* batch_;
        qsizetype index_;
    };

    FramedBatch() = default;
    // Lists of items convert, for the few places that make items one by one.
    FramedBatch(const std::vector<FramedItem>& items);
    FramedBatch(std::initializer_list<FramedItem> items);

    // A record of up to three pieces joined (held from earlier events, from
    // earlier passes, and the last), every CR byte removed.
    void AddRecord(QByteArrayView first, QByteArrayView second = {}, QByteArrayView third = {});
    // A record whose bytes hold no CR: most records, which come whole.
    void AddRecordWithoutCr(QByteArrayView bytes)
    {
        const qsizetype offset = used_;
        CopyBytes(Room(bytes.size()), bytes);
        entries_.emplace_back(offset, bytes.size(), 0, 0);
    }
    // A cut record of up to three pieces joined, every CR byte removed.
    void AddCut(bool startsOverLong, QByteArrayView first, QByteArrayView second = {}, QByteArrayView third = {});
    void AddSeparator(qsizetype unfinishedBytes = 0, bool unfinishedHasBareCr = false);
    void Add(const View& item);
    void Add(const FramedItem& item);
    void Append(const FramedBatch& other);
    void RemoveLast();
    void RemoveFirst(qsizetype count);

    qsizetype size() const { return qsizetype(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    View operator[](qsizetype index) const
    {
        const Entry& entry = entries_[size_t(index)];
        View view;
        view.separator = entry.flags & kSeparator;
        view.record = QByteArrayView(bytes_.constData() + entry.offset, entry.size);
        view.unfinishedBytes = entry.unfinishedBytes;
        view.cut = entry.flags & kCut;
        view.unfinishedHasBareCr = entry.flags & kUnfinishedHasBareCr;
        view.startsOverLong = entry.flags & kStartsOverLong;
        return view;
    }
    View back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }
    bool HasSeparator() const;
    // Every record's bytes back to back, cut records included.
    QByteArrayView Bytes() const { return QByteArrayView(bytes_.constData(), used_); }

    // Empties the batch and keeps its room.
    void clear();
    std::vector<FramedItem> ToItems() const;

private:
    enum Flag : std::uint8_t {
        kSeparator = 1,
        kCut = 2,
        kUnfinishedHasBareCr = 4,
        kStartsOverLong = 8,
    };
    struct Entry {
        // Made in place by emplace_back: an entry built aside and copied in
        // cost more than the rest of adding a record.
        Entry(qsizetype offset, qsizetype size, qsizetype unfinishedBytes, std::uint8_t flags)
            : offset(offset), size(size), unfinishedBytes(unfinishedBytes), flags(flags)
        {
        }
        qsizetype offset;
        qsizetype size;
        qsizetype unfinishedBytes;
        std::uint8_t flags;
    };

    void AddBytes(std::uint8_t flags, QByteArrayView first, QByteArrayView second, QByteArrayView third);
    // Room for `count` more bytes at the end of the used ones, which it
    // counts as used. The array grows by doubling and never shrinks.
    char* Room(qsizetype count)
    {
        const qsizetype needed = used_ + count;
        if (needed > bytes_.size())
            Grow(needed);
        char* const at = bytes_.data() + used_;
        used_ = needed;
        return at;
    }
    void Grow(qsizetype needed);

    QByteArray bytes_;  // its first used_ bytes hold the records
    qsizetype used_ = 0;
    std::vector<Entry> entries_;
};
