/*
 * Both waits pair a deadline with the process's state, so a child that dies early ends them before
 * the time is up. One polls the child's descriptor links under /proc, the other gathers output
 * into the caller's buffer.
 */
#include "ProcessWatch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

bool WaitUntilProcessOpens(QProcess& process, const QString& device, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == device)
                return true;
        }
        // Serves as the pause between polls and lets QProcess notice an exit, which the loop
        // condition then sees.
        process.waitForFinished(20);
    }
    return false;
}

bool ReadUntil(QProcess& process, QProcess::ProcessChannel channel, QByteArray& collected,
               const std::function<bool(const QByteArray&)>& done, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    const QProcess::ProcessChannel before = process.readChannel();
    process.setReadChannel(channel);
    // Output already buffered must be tested first, since waitForReadyRead waits for new data.
    collected += process.readAll();
    while (!done(collected) && process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process.waitForReadyRead(int(deadline.remainingTime()));
        collected += process.readAll();
    }
    process.setReadChannel(before);
    return done(collected);
}
