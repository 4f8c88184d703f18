/*
 * Runs socat as a child that links a pseudo-terminal named `a` in a temporary folder to either a
 * second one named `b` or a shell script. Both constructors check the tools first and leave the
 * start to StartSocat, which reports success only once socat says the link is up. On failure
 * `problem_` holds the reason and `ready_` stays false.
 */
#include "PtyPair.h"
#include "ProcessWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// socat needs a few milliseconds; a loaded machine running the suite in
// parallel may need far more.
constexpr int kStartLimitMs = 10000;

// With -d -d socat reports this once both ends are open and linked.
const QByteArray kReadyNotice = "starting data transfer loop";

// Names the first tool not found; an empty string means all are there, which is what the
// constructors test for.
QString Missing(const QStringList& tools)
{
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool + QStringLiteral(" is not installed");
    return {};
}

}  // namespace

PtyPair::PtyPair()
{
    problem_ = Missing({QStringLiteral("socat")});
    if (problem_.isEmpty())
        ready_ = StartSocat(QStringLiteral("pty,raw,echo=0,link=%1").arg(TestEnd()));
}

PtyPair::PtyPair(const QString& command, Line line)
{
    problem_ = Missing({QStringLiteral("socat"), QStringLiteral("rx")});
    if (!problem_.isEmpty())
        return;
    // The command goes into a script so that socat's address syntax cannot
    // take it apart; rx refuses an absolute output path, so it runs in the
    // folder.
    QFile script(dir_.filePath(QStringLiteral("peer.sh")));
    if (!script.open(QIODevice::WriteOnly) || script.write(command.toLocal8Bit() + '\n') < 0) {
        problem_ = QStringLiteral("cannot write %1").arg(script.fileName());
        return;
    }
    // Closing flushes the script to disk before the shell started by socat reads it.
    script.close();
    socat_.setWorkingDirectory(dir_.path());
    QString program = QStringLiteral("SYSTEM:sh peer.sh");
    if (line == Line::Terminal)
        program += QStringLiteral(",pty,raw,echo=0");
    ready_ = StartSocat(program);
}

bool PtyPair::StartSocat(const QString& otherEnd)
{
    if (!dir_.isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return false;
    }
    socat_.setProgram(QStringLiteral("socat"));
    socat_.setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                         QStringLiteral("pty,raw,echo=0,link=%1").arg(ProgramEnd()), otherEnd});
    // Notices and the command's error output then arrive on the one channel that ReadUntilItHolds
    // and Log() read.
    socat_.setProcessChannelMode(QProcess::MergedChannels);
    socat_.start();
    if (ReadUntilItHolds(socat_, QProcess::StandardOutput, notices_, kReadyNotice, kStartLimitMs) &&
        QFileInfo::exists(ProgramEnd()))
        return true;
    problem_ = QStringLiteral("socat did not make %1: %2").arg(ProgramEnd(), Log());
    return false;
}

PtyPair::~PtyPair() { Close(); }

void PtyPair::Close()
{
    if (socat_.state() == QProcess::NotRunning)
        return;
    // Asks first and kills only after five seconds, so a stuck socat cannot hold up the destructor
    // for good.
    socat_.terminate();
    if (!socat_.waitForFinished(5000)) {
        socat_.kill();
        socat_.waitForFinished(5000);
    }
}

QString PtyPair::ProgramEnd() const { return dir_.filePath(QStringLiteral("a")); }

QString PtyPair::TestEnd() const { return dir_.filePath(QStringLiteral("b")); }

// Works only for a pair without a command, as nothing else creates TestEnd(). The gtest assertions
// need a void function, so a failure is recorded in the test and not returned.
void PtyPair::Send(const QByteArray& bytes) const
{
    QFile scanner(TestEnd());
    ASSERT_TRUE(scanner.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) << TestEnd().toStdString();
    ASSERT_EQ(scanner.write(bytes), bytes.size());
}

bool PtyPair::WaitForEnd(int milliseconds)
{
    if (socat_.state() == QProcess::NotRunning)
        return true;
    return socat_.waitForFinished(milliseconds);
}

QByteArray PtyPair::Received() const
{
    QFile file(dir_.filePath(QStringLiteral("out.bin")));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Bytes read during the start have already left QProcess, so later output is added to the same
// buffer to keep the log whole.
QString PtyPair::Log()
{
    notices_ += socat_.readAll();
    return QString::fromLocal8Bit(notices_);
}
