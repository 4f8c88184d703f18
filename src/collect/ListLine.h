#pragma once

#include "RecordDecoder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One line of the list of received records, apart from the widget that shows
// it: the text shown and, for a line that came from the scanner, the bytes
// that came. Saves take the bytes (the day's files write them unchanged, the
// workbook reads them again), so that what is saved is what was received,
// not what the screen could show of it. A line the operator typed or changed
// has no received bytes; its text is what is saved, as UTF-8 in the day's
// files.
struct ListLine {
    QString text;
    std::optional<QByteArray> received;

    bool operator==(const ListLine& other) const { return text == other.text && received == other.received; }
};

QByteArray DailyFileBytes(const ListLine& line);
QList<QByteArray> DailyFileBytes(const QList<ListLine>& lines);
// The cell's text: received bytes read again, with a byte the encoding
// cannot map shown by its value.
QString WorkbookText(const ListLine& line, const RecordDecoder& decoder);
QStringList TextsOf(const QList<ListLine>& lines);
