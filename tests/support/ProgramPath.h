#pragma once

#include <QDir>
#include <QString>

// The built program `name` (hx7300setup or hx7300setup_eng); the test
// environment's HX7300_BIN_DIR names the folder the build puts both in.
inline QString ProgramPath(const QString& name)
{
    return QDir(qEnvironmentVariable("HX7300_BIN_DIR")).filePath(name);
}
