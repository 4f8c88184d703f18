/*
 * Starts the program with Korean texts and label printing, both in the window and as `label`.
 */
#include "LabelCommand.h"
#include "LabelPrinting.h"
#include "Program.h"

int main(int argc, char** argv)
{
    ProgramProfile profile;
    profile.texts = &KoreanTexts();
    profile.makeLabelPrinter = [] { return MakeQtLabelPrinter(); };
    profile.labelCommand = &RunLabelCommand;
    return RunProgram(argc, argv, profile);
}
