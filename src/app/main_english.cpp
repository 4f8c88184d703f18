/*
 * Starts the program with English texts, without label printing or `label`.
 */
#include "Program.h"

int main(int argc, char** argv)
{
    ProgramProfile profile;
    profile.texts = &EnglishTexts();
    return RunProgram(argc, argv, profile);
}
