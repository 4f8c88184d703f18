#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <functional>

// Waits, at most `milliseconds`, until one of the running `process`'s open
// descriptors leads to `device` (a canonical path); false when the process
// ends first or the time runs out.
bool WaitUntilProcessOpens(QProcess& process, const QString& device, int milliseconds);

// Reads what `process` writes to `channel` onto the end of `collected` until
// `done(collected)` holds; false when the process ends first or `milliseconds`
// pass. The process's read channel is left as it was.
bool ReadUntil(QProcess& process, QProcess::ProcessChannel channel, QByteArray& collected,
               const std::function<bool(const QByteArray&)>& done, int milliseconds);

// ReadUntil until `collected` holds `text`.
inline bool ReadUntilItHolds(QProcess& process, QProcess::ProcessChannel channel, QByteArray& collected,
                             const QByteArray& text, int milliseconds)
{
    return ReadUntil(
        process, channel, collected, [&text](const QByteArray& read) { return read.contains(text); }, milliseconds);
}
