// The module that holds Qt Print Support for the Korean program.
#include "QtPrintingSystem.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT IPrintingSystem* hx_printing_system(int interfaceVersion)
{
    static QtPrintingSystem system;
    return interfaceVersion == kPrintingInterface ? &system : nullptr;
}
