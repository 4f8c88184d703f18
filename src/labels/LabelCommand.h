#pragma once

#include "Commands.h"

// label TEXT [options]: one serial label on a printer or in a PDF; Korean program only.
int RunLabelCommand(const QStringList& args, CommandIo& io);
