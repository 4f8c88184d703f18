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

// args: the arguments after the subcommand's name.
int RunPortsCommand(const QStringList& args, CommandIo& io);            // src/serial
int RunSheetCommand(const QStringList& args, CommandIo& io);            // src/sheet
int RunFlashCommand(const QStringList& args, CommandIo& io);            // src/firmware
int RunReceiveCommand(const QStringList& args, CommandIo& io);          // src/collect
int RunFactoryPasswordCommand(const QStringList& args, CommandIo& io);  // src/labels
int RunLabelCommand(const QStringList& args, CommandIo& io);            // src/labels, Korean program only
