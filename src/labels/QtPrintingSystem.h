#pragma once

#include "PrintingSystem.h"

class QPrinter;

// The printing system over Qt Print Support and CUPS.
class QtPrintingSystem : public IPrintingSystem {
public:
    QStringList PrinterNames() override;
    QString DefaultPrinterName() override;
    Result PrintPage(const Page& page, const std::function<void(QPainter&)>& paint) override;
};

// One page on a printer set up by the caller (a file printer in the tests).
IPrintingSystem::Result PrintPageOn(QPrinter& printer, const IPrintingSystem::Page& page,
                                    const std::function<void(QPainter&)>& paint);
