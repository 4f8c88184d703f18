/*
 * Checks how text becomes port settings: a port name is cut out of a list entry, and the texts for
 * the line settings are turned into values, without opening a port. Unusable text is not an error;
 * each line setting has a fallback instead. The Texts helper supplies valid values for the fields
 * a test does not vary, so each table tries one field at a time.
 */
#include "LineSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(PortNameFromEntry, CutsTheNameBeforeTheBlankAndColon)
{
    struct Case {
        const char* entry;
        const char* portName;
    };
    // The name ends one character before the first colon: in "COM3 : Serial0" the colon is at
    // index 5, so four characters stay. A colon at index 0 or 1 leaves nothing, as does an entry
    // without one.
    const Case cases[] = {
        {"COM3 : Serial0", "COM3"},
        {"COM10 : BthModem1", "COM10"},
        {"ttyUSB0 : FT232R USB UART", "ttyUSB0"},
        {"/tmp/pty/a : /tmp/pty/a", "/tmp/pty/a"},
        {"rfcomm0 : Device 00:11:22", "rfcomm0"},  // only the first colon counts
        {"", ""},
        {"no colon at all", ""},
        {": x", ""},   // colon first
        {"A: x", ""},  // colon second
        {"AB: x", "A"},  // the character before the colon goes, blank or not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(PortNameFromEntry(QString::fromUtf8(c.entry)), QString::fromUtf8(c.portName));
    }
}

// The port name is fixed, with blanks around it and in small letters, so that trimming or
// capitalising would show.
LineTexts Texts(const char* baudRate, const char* dataBits = "8", const char* parity = "None",
                const char* stopBits = "1")
{
    return {QStringLiteral(" com1 "), QString::fromUtf8(baudRate), QString::fromUtf8(dataBits),
            QString::fromUtf8(parity), QString::fromUtf8(stopBits)};
}

TEST(ApplyPortSettings, BaudRateFallsBackTo9600ForNoNumberAnd19200ForAnUnlistedOne)
{
    struct Case {
        const char* text;
        qint32 rate;
    };
    // Leading blanks and a plus sign are accepted, trailing characters are not. The two fallbacks
    // differ by whether the text is a number at all: 2147483647 still fits 32 bits and is merely
    // unlisted, giving 19200, while 99999999999 does not fit and counts as no number, giving 9600.
    const Case cases[] = {
        {"115200", 115200}, {"2400", 2400},      {"14400", 14400},   {"256000", 256000}, {"  56000", 56000},
        {"+4800", 4800},    {"300", 19200},      {"0", 19200},       {"-9600", 19200},   {"2147483647", 19200},
        {"abc", 9600},      {"", 9600},          {"14400 ", 9600},   {"4800.0", 9600},   {"99999999999", 9600},
        {"+", 9600},        {"0x2580", 9600},    {"１２００", 9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ApplyPortSettings(Texts(c.text)).baudRate, c.rate);
    }
}

TEST(ApplyPortSettings, DataBitsFallBackTo8)
{
    struct Case {
        const char* text;
        QSerialPort::DataBits bits;
    };
    // Blanks are treated as for the baud rate: " 7" is read as 7, but "7 " is no number. Here
    // unreadable and unlisted values share one fallback.
    const Case cases[] = {
        {"5", QSerialPort::Data5}, {"6", QSerialPort::Data6}, {" 7", QSerialPort::Data7},
        {"8", QSerialPort::Data8}, {"4", QSerialPort::Data8}, {"9", QSerialPort::Data8},
        {"7 ", QSerialPort::Data8}, {"x", QSerialPort::Data8}, {"", QSerialPort::Data8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ApplyPortSettings(Texts("9600", c.text)).dataBits, c.bits);
    }
}

TEST(ApplyPortSettings, ParityComparesAsciiCapitalsAndFallsBackToNone)
{
    struct Case {
        const char* text;
        QSerialPort::Parity parity;
    };
    // Nothing is trimmed, so " Odd" does not match, and full-width letters are not folded to ASCII
    // ones.
    const Case cases[] = {
        {"even", QSerialPort::EvenParity},   {"Even", QSerialPort::EvenParity}, {"EVEN", QSerialPort::EvenParity},
        {"mark", QSerialPort::MarkParity},   {"Odd", QSerialPort::OddParity},   {"sPaCe", QSerialPort::SpaceParity},
        {"None", QSerialPort::NoParity},     {"N", QSerialPort::NoParity},      {" Odd", QSerialPort::NoParity},
        {"ＯＤＤ", QSerialPort::NoParity}, {"", QSerialPort::NoParity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ApplyPortSettings(Texts("9600", "8", c.text)).parity, c.parity);
    }
}

TEST(ApplyPortSettings, StopBitsCompareExactlyAndFallBackToOne)
{
    struct Case {
        const char* text;
        QSerialPort::StopBits stopBits;
    };
    // The choice is compared as text, not as a number, so "2.0" and " 2" mean one stop bit, not
    // two.
    const Case cases[] = {
        {"1", QSerialPort::OneStop}, {"1.5", QSerialPort::OneAndHalfStop}, {"2", QSerialPort::TwoStop},
        {"2.0", QSerialPort::OneStop}, {" 2", QSerialPort::OneStop}, {"1,5", QSerialPort::OneStop},
        {"", QSerialPort::OneStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ApplyPortSettings(Texts("9600", "8", "None", c.text)).stopBits, c.stopBits);
    }
}

TEST(ApplyPortSettings, KeepsThePortNameAsItIs)
{
    EXPECT_EQ(ApplyPortSettings(Texts("9600")).portName, QStringLiteral(" com1 "));
}

}  // namespace
