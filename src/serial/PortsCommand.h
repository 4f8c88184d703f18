#pragma once

#include "Commands.h"

// ports: the port list entries, one a line. args: after the command's name.
int RunPortsCommand(const QStringList& args, CommandIo& io);
