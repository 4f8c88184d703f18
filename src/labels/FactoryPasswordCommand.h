#pragma once

#include "Commands.h"

class QIODevice;

// factory-password DAY: the new password from standard input.
int RunFactoryPasswordCommand(const QStringList& args, CommandIo& io);

// factory-password DAY with the new password read from input; when the input
// is a terminal the operator is prompted (without echo) and asked to repeat it.
int RunFactoryPasswordCommand(const QStringList& args, CommandIo& io, QIODevice& input, bool interactive);

// Sets one day's password in the factory file as a salted hash, keeping every
// other member; creates the file and its folder when missing. The file is
// replaced atomically. Returns the error text, empty when stored.
QString StoreFactoryPassword(const QString& path, int dayOfWeek, const QString& password, const Texts& texts);
