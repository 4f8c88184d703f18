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
        process.waitForFinished(20);
    }
    return false;
}
