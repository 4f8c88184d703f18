#pragma once

#include <QString>
#include <functional>
#include <limits>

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

// The first of name(1), name(2), ... that no file or folder has, and that
// `taken` (when given) does not claim: a file kept aside never replaces one
// kept before it. Empty when none of the first `attempts` names is free.
QString FirstFreePath(const std::function<QString(int n)>& name, int attempts = std::numeric_limits<int>::max(),
                      const std::function<bool(const QString& path)>& taken = nullptr);
