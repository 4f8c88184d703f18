#pragma once

#include <QString>
#include <QStringList>

// Serial-label printing as the window sees it. Only the Korean program has an
// implementation (over Qt Print Support); the English program has none.
class ILabelPrinter {
public:
    virtual ~ILabelPrinter() = default;
    // Printer names in the printing system's order.
    virtual QStringList PrinterNames() const = 0;
    // Prints one serial label on the printer at the given position of
    // PrinterNames(), or on the default printer for -1. x and y are the
    // label offsets in label units. Throws HxError.
    virtual void PrintSerialLabel(const QString& labelText, int printerIndex, qint32 x, qint32 y) = 0;
};
