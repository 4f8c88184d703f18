#pragma once

#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPainter;

// The printing system as label printing uses it. The Korean program reaches
// Qt Print Support only through this, in a module of its own that it loads
// when it first needs a printer (PrintingAccess.h): linked into the program,
// the library took some 0.5 ms of every start, the window's too. The module
// is built with the program; kPrintingInterface only keeps a module left from
// another build from being used.
class IPrintingSystem {
public:
    enum class Outcome { Printed, UnknownPrinter, NoPrinter, NoDefaultPrinter, CannotPrint };
    struct Page {
        QString printerName;             // empty: the default printer
        std::optional<QPageSize> paper;  // put into the printer's settings first, portrait
        QString documentName;
    };
    struct Result {
        Outcome outcome = Outcome::Printed;
        QString printerName;  // the printer the page went to, or was meant for
    };

    virtual ~IPrintingSystem() = default;
    // The installed printers, in the printing system's order.
    virtual QStringList PrinterNames() = 0;
    virtual QString DefaultPrinterName() = 0;
    // One page, drawn by paint on the open job. What paint throws ends the job
    // (aborted where the printer can) and goes on to the caller.
    virtual Result PrintPage(const Page& page, const std::function<void(QPainter&)>& paint) = 0;
};

// The module's one entry point: the printing system, or nullptr when the
// caller was built against another interface.
constexpr int kPrintingInterface = 1;
using PrintingSystemEntry = IPrintingSystem* (*)(int interfaceVersion);
inline constexpr const char* kPrintingSystemEntryName = "hx_printing_system";
