#pragma once

#include "Commands.h"

// flash IMAGE --port P [options]: a firmware download as the Firmware page does it.
int RunFlashCommand(const QStringList& args, CommandIo& io);
