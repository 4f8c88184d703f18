#include "PrintingAccess.h"
#include "QtPrintingSystem.h"

// The printing system linked in, for the tests, which run without the module.
IPrintingSystem* PrintingSystem(QString*)
{
    static QtPrintingSystem system;
    return &system;
}

QString PrintingModuleFile() { return QStringLiteral("(linked)"); }
