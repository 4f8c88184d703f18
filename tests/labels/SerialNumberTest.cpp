/*
 * Checks the two functions behind the serial number, the prefix made from a date and the counter
 * step, against fixed tables.
 */
#include "SerialNumber.h"

#include <gtest/gtest.h>

namespace {

struct PrefixCase {
    QDate date;
    const char* prefix;
};

TEST(SerialPrefix, YearAndMonthCharacters)
{
    // The year character is 'A' plus the years since 2010, so 2025 gives 'P' and 2003, seven below
    // 'A', gives ':'. Months 10 to 12 are A to C.
    const PrefixCase cases[] = {
        {QDate(2025, 10, 3), "HX4K9PA"},   {QDate(2026, 1, 1), "HX4K9Q1"},  {QDate(2025, 12, 31), "HX4K9PC"},
        {QDate(2025, 11, 30), "HX4K9PB"},  {QDate(2010, 9, 15), "HX4K9A9"}, {QDate(2035, 6, 1), "HX4K9Z6"},
        // 2000 to 2009: the digits 7 to 9, then punctuation.
        {QDate(2000, 1, 1), "HX4K971"},    {QDate(2002, 2, 2), "HX4K992"},  {QDate(2003, 3, 3), "HX4K9:3"},
        {QDate(2009, 12, 24), "HX4K9@C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeSerialPrefix(c.date), QLatin1String(c.prefix)) << c.date.toString(Qt::ISODate).toStdString();
}

struct CounterCase {
    const char* typed;
    const char* confirmed;  // on the label
    const char* next;       // in the field afterwards
};

TEST(SerialCounter, EnterCountsOn)
{
    // Numbers are padded to four digits after the sign. Empty or unreadable text counts as 1, but
    // a typed 0 stays 0.
    const CounterCase cases[] = {
        {"", "0001", "0002"},     {"0041", "0041", "0042"},   {"41", "0041", "0042"},
        {"9999", "9999", "10000"}, {"10000", "10000", "10001"}, {"AB", "0001", "0002"},
        {"-5", "-0005", "-0004"},  {"-1", "-0001", "0000"},     {"0", "0000", "0001"},
    };
    for (const auto& c : cases) {
        const SerialCount count = CountSerialOn(QString::fromLatin1(c.typed));
        EXPECT_EQ(count.confirmed, QLatin1String(c.confirmed)) << "typed " << c.typed;
        EXPECT_EQ(count.next, QLatin1String(c.next)) << "typed " << c.typed;
    }
}

}  // namespace
