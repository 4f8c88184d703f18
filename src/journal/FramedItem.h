#pragma once

#include <QByteArray>
#include <QtGlobal>

// One result of framing: a finished record, the end of an upload, or the
// bytes of a cut record.
struct FramedItem {
    bool separator = false;  // an EOT arrived
    QByteArray record;       // without its terminator and without CR bytes
    // At an EOT: the bytes of the record it cut short, those held from earlier
    // events and those of its own event that are dropped. More than 0 mostly
    // means that the record end chosen is not the one the scanner sends.
    qsizetype unfinishedBytes = 0;
    // A cut record: bytes that never got their record end (the line was lost
    // in the middle of a record). They are kept, so that nothing received is
    // lost, but apart from the records: never shown, printed or saved as one.
    bool cut = false;
    // At an EOT under the line-feed record end: the bytes it cut short hold a
    // CR, so the scanner ends its records with a bare CR.
    bool unfinishedHasBareCr = false;
    // A cut record that is the first piece of a record that went past the
    // most bytes a record may hold: the operator is told once per such record.
    bool startsOverLong = false;

    static FramedItem Cut(QByteArray bytes)
    {
        FramedItem item;
        item.record = std::move(bytes);
        item.cut = true;
        return item;
    }
    bool IsRecord() const { return !separator && !cut; }

    bool operator==(const FramedItem& other) const
    {
        return separator == other.separator && record == other.record && unfinishedBytes == other.unfinishedBytes &&
               cut == other.cut && unfinishedHasBareCr == other.unfinishedHasBareCr &&
               startsOverLong == other.startsOverLong;
    }
};
