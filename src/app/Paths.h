#pragma once

#include <QString>

// The folder below which SaveData/YYYY/MM/... lies: the program's own folder
// when it is writable, otherwise $XDG_DATA_HOME/Tarnwell/QV7300.
QString DefaultDataFolder();

// The rule behind DefaultDataFolder, apart from the file system and the
// environment. xdgDataHome counts only as an absolute path; otherwise the
// XDG default below homeFolder applies.
QString ChooseDataFolder(const QString& programFolder, bool programFolderWritable, const QString& xdgDataHome,
                         const QString& homeFolder);

// The folder of the receive journals: $XDG_STATE_HOME/Tarnwell/QV7300/journal.
QString DefaultJournalFolder();

// The rule behind DefaultJournalFolder: xdgStateHome counts only as an
// absolute path; otherwise the XDG default ~/.local/state applies.
QString ChooseJournalFolder(const QString& xdgStateHome, const QString& homeFolder);
