#include "QtPrintingSystem.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

using Outcome = IPrintingSystem::Outcome;

// The origin sits at the top-left of the printable area, as on the label
// printers' own drivers: the margins are the printer's least ones.
void UsePrintableArea(QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

void SetPaper(QPrinter& printer, const QPageSize& paper)
{
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(paper);
}

// The named printer, or the default one for an empty name.
Outcome ChoosePrinter(const QString& printerName, QPrinterInfo& chosen)
{
    if (!printerName.isEmpty()) {
        chosen = QPrinterInfo::printerInfo(printerName);
        return chosen.isNull() ? Outcome::UnknownPrinter : Outcome::Printed;
    }
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return Outcome::NoPrinter;
    chosen = QPrinterInfo::defaultPrinter();
    return chosen.isNull() ? Outcome::NoDefaultPrinter : Outcome::Printed;
}

}  // namespace

QStringList QtPrintingSystem::PrinterNames() { return QPrinterInfo::availablePrinterNames(); }

QString QtPrintingSystem::DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

IPrintingSystem::Result QtPrintingSystem::PrintPage(const Page& page, const std::function<void(QPainter&)>& paint)
{
    QPrinterInfo chosen;
    const Outcome outcome = ChoosePrinter(page.printerName, chosen);
    if (outcome != Outcome::Printed)
        return {outcome, page.printerName};
    QPrinter printer(chosen, QPrinter::HighResolution);
    return PrintPageOn(printer, page, paint);
}

// A job that has begun is always closed, so that it cannot hold up the next
// one. On a failure it is aborted first; Qt's CUPS and PDF engines cannot
// abort (abort() returns false) and send what was drawn, which is why the
// callers settle everything that can fail before the job begins.
IPrintingSystem::Result PrintPageOn(QPrinter& printer, const IPrintingSystem::Page& page,
                                    const std::function<void(QPainter&)>& paint)
{
    if (page.paper)
        SetPaper(printer, *page.paper);
    UsePrintableArea(printer);
    printer.setDocName(page.documentName);
    const IPrintingSystem::Result cannotPrint{Outcome::CannotPrint, printer.printerName()};
    QPainter painter;
    if (!painter.begin(&printer))
        return cannotPrint;
    try {
        paint(painter);
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end())
        return cannotPrint;
    return {Outcome::Printed, printer.printerName()};
}
