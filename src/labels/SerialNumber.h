#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// The serial number of a scanner: a seven-character prefix of model, year and
// month, followed by a counter that Enter moves on.

// "HX4K9", the year character, the month character: HX4K9PC for December 2025.
QString MakeSerialPrefix(const QDate& date);
// The character whose code is 55 plus the last two digits of the year (2010 -> 'A').
QChar SerialYearChar(int year);
// '1' to '9' for January to September, then 'A', 'B', 'C'.
QChar SerialMonthChar(int month);

// What Enter in the counter field makes of its text.
struct SerialCount {
    QString confirmed;  // the counter the scanner was given (goes on the label)
    QString next;       // the counter for the next scanner (goes into the field)
};

// A text that does not read as a whole number, the empty one included, counts as 1.
SerialCount CountSerialOn(const QString& counterText);
// At least four digits, zero-filled, a minus sign ahead of them: -4 -> "-0004".
QString FormatSerialCounter(qint64 n);
