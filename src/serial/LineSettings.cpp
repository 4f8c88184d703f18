/*
 * Turns the texts of the line boxes into values QSerialPort accepts, and holds the default texts
 * and the lists the boxes offer. There are two ways in, with different strictness.
 * ApplyPortSettings takes whatever text it is given and replaces what it can't use with a
 * fallback, so it reports no failure. TakeLineOption checks command line values against the
 * offered lists before they reach a LineTexts, which can then go through ApplyPortSettings like
 * the others.
 */
#include "LineSettings.h"

#include "BluetoothPorts.h"
#include "CommandLine.h"

#include <array>
#include <limits>
#include <optional>

namespace {

// The two fallbacks differ: "abc" is no number and gives 9600, while "1200" is a number missing
// from kListedRates and gives 19200.
constexpr qint32 kRateForUnreadableText = 9600;
constexpr qint32 kRateForUnlistedNumber = 19200;

// Keep in step with the baud rates in LineBoxItemsOffered: a rate added only there could be
// chosen, but would open the port at 19200.
constexpr std::array<qint32, 11> kListedRates = {2400,  4800,  9600,   14400,  19200, 38400,
                                                  56000, 57600, 115200, 128000, 256000};

// A whole number in decimal, spaces before it allowed, nothing after it, and
// within 32 bits; anything else does not read as an integer.
std::optional<qint32> ReadInteger(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Empty text, spaces alone or a sign without digits end here.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checked after each digit, so the 64-bit value can't overflow however long the text is.
        // 2147483648 itself may pass, because with a minus sign it is the smallest qint32; without
        // one, the range check below refuses it.
        if (value > qint64(1) << 31)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

qint32 BaudRateFromText(const QString& text)
{
    const std::optional<qint32> rate = ReadInteger(text);
    if (!rate)
        return kRateForUnreadableText;
    for (qint32 listed : kListedRates) {
        if (*rate == listed)
            return listed;
    }
    return kRateForUnlistedNumber;
}

QSerialPort::DataBits DataBitsFromText(const QString& text)
{
    // The box's "4" reads as a number but has no case here, so it gets 8 data bits, as unreadable
    // text does.
    switch (ReadInteger(text).value_or(8)) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    default: return QSerialPort::Data8;
    }
}

// Only the ASCII letters change, so a text such as "ｅｖｅｎ" stays unknown.
QString AsciiUpper(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}

QSerialPort::Parity ParityFromText(const QString& text)
{
    const QString upper = AsciiUpper(text);
    if (upper == QLatin1String("EVEN"))
        return QSerialPort::EvenParity;
    if (upper == QLatin1String("MARK"))
        return QSerialPort::MarkParity;
    if (upper == QLatin1String("ODD"))
        return QSerialPort::OddParity;
    if (upper == QLatin1String("SPACE"))
        return QSerialPort::SpaceParity;
    // "None" has no test of its own; it ends here with every unknown text.
    return QSerialPort::NoParity;
}

QSerialPort::StopBits StopBitsFromText(const QString& text)
{
    // Compared as exact text, unlike the numbers above: " 2" or "2.0" gives one stop bit.
    if (text == QLatin1String("1.5"))
        return QSerialPort::OneAndHalfStop;
    if (text == QLatin1String("2"))
        return QSerialPort::TwoStop;
    return QSerialPort::OneStop;
}

}  // namespace

QString PortNameFromEntry(const QString& entry)
{
    // A Bluetooth scanner's alias may hold colons too; its entry is told by
    // the address in brackets at its end.
    const QString address = BluetoothAddressOf(entry);
    if (!address.isEmpty())
        return address;
    // The entry is "name : device"; the name ends two characters before the
    // colon. A device name may hold colons, a port name never does.
    const int colon = entry.indexOf(QLatin1Char(':'));
    // In "COM3 : Serial0" the colon is at index 5, so left(4) gives "COM3". An entry without a
    // colon has index -1 and is caught here too.
    if (colon < 2)
        return QString();
    return entry.left(colon - 1);
}

PortSettings ApplyPortSettings(const LineTexts& texts)
{
    PortSettings settings;
    // Taken over unchanged: a whole list entry must have gone through PortNameFromEntry first, as
    // ReadLineTexts does.
    settings.portName = texts.portName;
    settings.baudRate = BaudRateFromText(texts.baudRate);
    settings.dataBits = DataBitsFromText(texts.dataBits);
    settings.parity = ParityFromText(texts.parity);
    settings.stopBits = StopBitsFromText(texts.stopBits);
    return settings;
}

LineTexts DefaultLineTexts()
{
    return {QString(), QStringLiteral("9600"), QStringLiteral("8"), QStringLiteral("None"), QStringLiteral("1")};
}

const LineBoxItems& LineBoxItemsOffered()
{
    // Built once and kept until the program ends, so callers may hold the reference, and
    // TakeLineOption may point into it.
    static const LineBoxItems items = {
        {"2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200", "128000", "256000"},
        {"4", "5", "6", "7", "8"},
        {"Even", "Mark", "None", "Odd", "Space"},
        {"1", "1.5", "2"},
    };
    return items;
}

bool TakeLineOption(OptionReader& reader, const QString& option, LineTexts& texts)
{
    const LineBoxItems& items = LineBoxItemsOffered();
    // Drops what stands before "5", leaving "5" to "8". This relies on the list's order and on "5"
    // being in it.
    const QStringList settableDataBits = items.dataBits.mid(items.dataBits.indexOf(QStringLiteral("5")));
    const struct {
        const char* name;
        QString LineTexts::*field;
        const QStringList* offered;  // none: any text
        Qt::CaseSensitivity sensitivity;
    } options[] = {
        {"--port", &LineTexts::portName, nullptr, Qt::CaseSensitive},
        {"--baud", &LineTexts::baudRate, &items.baudRates, Qt::CaseSensitive},
        {"--data-bits", &LineTexts::dataBits, &settableDataBits, Qt::CaseSensitive},
        {"--parity", &LineTexts::parity, &items.parities, Qt::CaseInsensitive},
        {"--stop-bits", &LineTexts::stopBits, &items.stopBits, Qt::CaseSensitive},
    };
    for (const auto& [name, field, offered, sensitivity] : options) {
        if (option == QLatin1String(name)) {
            // The member pointer picks the field of texts to fill, so a new option with a text
            // field needs just a row in the table.
            texts.*field = offered ? reader.OneOf(*offered, sensitivity) : reader.Value();
            // A Bluetooth scanner may be named by its whole list entry.
            if (field == &LineTexts::portName && !BluetoothAddressOf(texts.portName).isEmpty())
                texts.portName = BluetoothAddressOf(texts.portName);
            return true;
        }
    }
    // The reader has not been asked for a value on this path, so the caller can still try the
    // option against other names.
    return false;
}
