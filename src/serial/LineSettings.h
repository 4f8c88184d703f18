#pragma once

#include <QSerialPort>
#include <QString>
#include <QStringList>

// The five line-setting texts of a page, exactly as its boxes show them.
struct LineTexts {
    QString portName;
    QString baudRate;
    QString dataBits;
    QString parity;
    QString stopBits;
};

// The texts the line boxes of both pages start with, and the defaults of
// `flash` and `receive`: no port, 9600 baud, 8 data bits, no parity, 1 stop bit.
LineTexts DefaultLineTexts();

// The items of the pages' line boxes, in list order.
struct LineBoxItems {
    QStringList baudRates;
    QStringList dataBits;
    QStringList parities;
    QStringList stopBits;
};
const LineBoxItems& LineBoxItemsOffered();

class OptionReader;

// The line options of `flash` and `receive` (--port, --baud, --data-bits,
// --parity, --stop-bits): when `option` is one of them its value goes into
// `texts` and the answer is true. --port takes a Bluetooth scanner's address
// or its whole list entry. A value is one the boxes offer (parity in any
// letter case, as the boxes read it), else a usage error: the fallbacks that
// stored texts get would open the port at settings nobody asked for. "4" data
// bits, which the box lists but no serial port can be set to, is refused too.
bool TakeLineOption(OptionReader& reader, const QString& option, LineTexts& texts);

// What a closed port is set to before it is opened.
struct PortSettings {
    QString portName;
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    bool operator==(const PortSettings& other) const
    {
        return portName == other.portName && baudRate == other.baudRate && dataBits == other.dataBits &&
               parity == other.parity && stopBits == other.stopBits;
    }
};

// The port name of a port list entry: everything before the blank that
// precedes the first colon ("COM3 : Serial0" gives "COM3"); empty when there is
// no colon or it stands first or second. A Bluetooth scanner's entry gives its
// address ("Scanner (00:11:22:AA:BB:CC)" gives "00:11:22:AA:BB:CC").
QString PortNameFromEntry(const QString& entry);

// Turns the texts into port settings with the fixed fallbacks for texts that
// cannot be understood.
PortSettings ApplyPortSettings(const LineTexts& texts);
