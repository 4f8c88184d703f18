#pragma once

#include <QByteArray>
#include <QtGlobal>

// One result of framing: a finished record, or the end of an upload.
struct FramedItem {
    bool separator = false;  // an EOT arrived
    QByteArray record;       // without its terminator and without CR bytes
    // At an EOT: the bytes of the record it cut short, those held from earlier
    // events and those of its own event that are dropped. More than 0 mostly
    // means that the record end chosen is not the one the scanner sends.
    qsizetype unfinishedBytes = 0;

    bool operator==(const FramedItem& other) const
    {
        return separator == other.separator && record == other.record && unfinishedBytes == other.unfinishedBytes;
    }
};
