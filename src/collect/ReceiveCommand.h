#pragma once

#include "Commands.h"
#include "JournalFormat.h"
#include "LineSettings.h"
#include "Texts.h"

#include <QString>
#include <QStringList>

// What `receive` was asked to do.
struct ReceiveOptions {
    // The save's form is what the journal keeps for a later run.
    using Save = ReceiveSaveTarget::Form;

    LineTexts line = DefaultLineTexts();
    int endItem = 1;  // as RadioGroup6: 0 "CR" (line feed), 1 "ETX"
    bool untilEot = false;
    Save save = Save::Text;
    QString workbookPath;
    QString dataFolder;  // empty: the program's data folder
    QString encoding;    // how records are read as text; empty: the stored choice
    bool quiet = false;  // standard error gets errors only
};

// The options after the command's name; throws UsageError, its detail in the
// build's language, when they are not understood.
ReceiveOptions ParseReceiveOptions(const QStringList& args, const Texts& texts);

// receive --port P [options]: receives and saves records as the Data receive page does.
int RunReceiveCommand(const QStringList& args, CommandIo& io);

// Why a run that stops with `pending` bytes of no finished record has not
// saved what came, in the build's language: they hold the other --end's
// record end, or no record came at all. Empty when neither; else the run fails.
QString UnsavedAtStop(const QByteArray& pending, int endItem, bool anyRecord, const Texts& texts);
