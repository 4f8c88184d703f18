/*
 * Runs a shell command behind a pseudo-terminal made by socat, so that a sender can open a port
 * and talk to a real program. Start puts the command in a script in a temporary folder and waits
 * until the port's link appears there; what the program receives is read back from the same
 * folder. Stop, also called on destruction, ends the process.
 */
#include "PtyPeer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int kStartMilliseconds = 5000;
constexpr int kPollMilliseconds = 10;

}  // namespace

PtyPeer::PtyPeer()
{
    // Errors then arrive in the same stream as the other output, the one Log reads.
    socat_.setProcessChannelMode(QProcess::MergedChannels);
}

PtyPeer::~PtyPeer()
{
    Stop();
}

QString PtyPeer::Port() const
{
    return dir_.filePath(QStringLiteral("port"));
}

bool PtyPeer::Start(const QString& command, Line line)
{
    for (const char* tool : {"socat", "rx"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            problem_ = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
            return false;
        }
    }
    // The command goes into a script so that socat's address syntax cannot
    // take it apart; rx refuses an absolute output path, so it runs in the
    // folder.
    QFile script(dir_.filePath(QStringLiteral("peer.sh")));
    if (!script.open(QIODevice::WriteOnly) || script.write(command.toLocal8Bit() + '\n') < 0) {
        problem_ = QStringLiteral("cannot write %1").arg(script.fileName());
        return false;
    }
    // Closed before socat starts, so that the buffered text is in the file when sh reads it.
    script.close();
    socat_.setWorkingDirectory(dir_.path());
    QString program = QStringLiteral("SYSTEM:sh peer.sh");
    if (line == Line::Terminal)
        program += QStringLiteral(",pty,raw,echo=0");
    socat_.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=%1").arg(Port()), program});
    // The link appears once socat has made the pseudo-terminal.
    const QDeadlineTimer deadline(kStartMilliseconds);
    while (!QFileInfo::exists(Port())) {
        if (deadline.hasExpired() || socat_.state() == QProcess::NotRunning) {
            problem_ = QStringLiteral("socat did not make %1: %2").arg(Port(), Log());
            return false;
        }
        QThread::msleep(kPollMilliseconds);
    }
    return true;
}

bool PtyPeer::WaitForEnd(int milliseconds)
{
    // waitForFinished returns false for a process that is not running, so one that has already
    // ended is answered here.
    if (socat_.state() == QProcess::NotRunning)
        return true;
    return socat_.waitForFinished(milliseconds);
}

QByteArray PtyPeer::Received() const
{
    QFile file(dir_.filePath(QStringLiteral("out.bin")));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Reading takes the output away: a second call gives what came since the first.
QString PtyPeer::Log()
{
    return QString::fromLocal8Bit(socat_.readAll());
}

void PtyPeer::Stop()
{
    if (socat_.state() == QProcess::NotRunning)
        return;
    socat_.terminate();
    // On Unix terminate sends SIGTERM, which a process may ignore; after two seconds SIGKILL
    // follows.
    if (!socat_.waitForFinished(2000)) {
        socat_.kill();
        socat_.waitForFinished(2000);
    }
}
