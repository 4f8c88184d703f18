#pragma once

#include <QString>

class IPrintingSystem;

// The printing system, or nullptr with the reason in *failure (the module's
// file and the loader's words). The program loads it from its module at the
// first call (PrintingLoader.cpp); the tests link it (PrintingLinked.cpp).
// The first call belongs on the application's thread: the module is found
// from the application object.
IPrintingSystem* PrintingSystem(QString* failure);
// The module's file, for messages.
QString PrintingModuleFile();
