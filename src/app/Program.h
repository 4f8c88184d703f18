#pragma once

#include "Commands.h"
#include "Texts.h"

#include <functional>
#include <memory>

class ILabelPrinter;

// What makes one of the two programs: its texts and, for the Korean one,
// label printing.
struct ProgramProfile {
    const Texts* texts = nullptr;
    std::function<std::unique_ptr<ILabelPrinter>()> makeLabelPrinter;  // empty: no printing
    int (*labelCommand)(const QStringList&, CommandIo&) = nullptr;       // null: no `label`
};

// With no arguments opens the window; otherwise runs a subcommand.
int RunProgram(int argc, char** argv, const ProgramProfile& profile);
