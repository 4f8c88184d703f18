#pragma once

#include "Texts.h"

#include <QStringList>
#include <QTextStream>

// The subcommands of the programs. Each runs without a window, prints in the
// build's language and returns the exit status: 0 done, 1 failed, 2 wrong usage.
struct CommandIo {
    const Texts& texts;
    QTextStream& out;  // standard output
    QTextStream& err;  // standard error
};

enum ExitStatus { kExitDone = 0, kExitFailed = 1, kExitUsage = 2 };
