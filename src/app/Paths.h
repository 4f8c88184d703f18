#pragma once

#include <QString>

// The folder below which SaveData/YYYY/MM/... lies: the program's own folder
// when it is writable, otherwise $XDG_DATA_HOME/Tarnwell/QV7300.
QString DefaultDataFolder();
