#pragma once

#include <QProcess>
#include <QString>

// Waits, at most `milliseconds`, until one of the running `process`'s open
// descriptors leads to `device` (a canonical path); false when the process
// ends first or the time runs out.
bool WaitUntilProcessOpens(QProcess& process, const QString& device, int milliseconds);
