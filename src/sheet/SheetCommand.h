#pragma once

#include "Commands.h"

// sheet OUT.png|OUT.pdf [options]: the configuration sheet as a picture or a PDF.
int RunSheetCommand(const QStringList& args, CommandIo& io);
