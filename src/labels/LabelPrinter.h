#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

// What one serial label carries, and where its content sits.
struct SerialLabel {
    QString text;        // the serial number: prefix and confirmed counter
    QString webAddress;  // the maker's web address (a factory setting)
    qint32 x = 0;        // offsets in label units (1/22.4 inch)
    qint32 y = 0;
};

// Serial-label printing as the window sees it. Only the Korean program has an
// implementation (over Qt Print Support); the English program has none.
class ILabelPrinter {
public:
    virtual ~ILabelPrinter() = default;
    // Printer names in the printing system's order, read on a thread of its
    // own: the printing system's plugin loads with the first reading, which
    // the window would otherwise wait for.
    virtual QFuture<QStringList> ReadPrinterNames() = 0;
    // Prints one serial label on the printer at the given position of the
    // names last read, or on the default printer for -1. Throws HxError.
    virtual void PrintSerialLabel(const SerialLabel& label, int printerIndex) = 0;
};
