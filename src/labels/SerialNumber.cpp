/*
 * Builds the serial prefix from a date, and formats and advances the counter that follows it.
 */
#include "SerialNumber.h"

namespace {

const QString kModelPrefix = QStringLiteral("HX4K9");
// 55 + 10 = 'A': the years from 2010 on get capital letters.
constexpr int kYearCharBase = 55;
constexpr int kCounterDigits = 4;

}  // namespace

QChar SerialYearChar(int year)
{
    return QChar(kYearCharBase + year % 100);
}

QChar SerialMonthChar(int month)
{
    return month <= 9 ? QChar('0' + month) : QChar('A' + month - 10);
}

QString MakeSerialPrefix(const QDate& date)
{
    return kModelPrefix + SerialYearChar(date.year()) + SerialMonthChar(date.month());
}

QString FormatSerialCounter(qint64 n)
{
    // The magnitude is padded alone so that the sign takes none of the four places.
    const QString digits = QStringLiteral("%1").arg(n < 0 ? -n : n, kCounterDigits, 10, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

SerialCount CountSerialOn(const QString& counterText)
{
    bool ok = false;
    // A number outside the int range fails here too; the 64-bit n keeps n + 1 from overflowing.
    qint64 n = counterText.toInt(&ok);
    if (!ok)
        n = 1;
    return {FormatSerialCounter(n), FormatSerialCounter(n + 1)};
}
