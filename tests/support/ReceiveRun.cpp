/*
 * Starts the program on a port, then collects its two output streams in separate buffers that only
 * grow. With a pair, the constructor also opens the scanner's end and waits for the program to
 * open its own, so Send() may follow once PortOpen() is true.
 */
#include "ReceiveRun.h"
#include "ProcessWatch.h"
#include "ProgramPath.h"

#include <QFileInfo>

namespace {

constexpr int kRunLimitMs = 20000;

}  // namespace

ReceiveRun::ReceiveRun(const PtyPair& pty, const QStringList& options, const std::function<void(QProcess&)>& prepare,
                       const QString& program)
{
    Start(pty.ProgramEnd(), options, prepare, program);
    scanner_.setFileName(pty.TestEnd());
    scanner_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    portOpen_ = WaitUntilProcessOpens(process_, QFileInfo(pty.ProgramEnd()).canonicalFilePath(), kRunLimitMs);
}

ReceiveRun::ReceiveRun(const QString& port, const QStringList& options, const std::function<void(QProcess&)>& prepare,
                       const QString& program)
{
    Start(port, options, prepare, program);
}

void ReceiveRun::Start(const QString& port, const QStringList& options,
                       const std::function<void(QProcess&)>& prepare, const QString& program)
{
    process_.setProgram(ProgramPath(program));
    process_.setArguments(QStringList{"receive", "--port", port} + options);
    // Set before `prepare` runs, so that `prepare` can replace the folder with a shared one.
    WithStateFolder(state_.path())(process_);
    if (prepare)
        prepare(process_);
    process_.start();
}

std::function<void(QProcess&)> ReceiveRun::WithStateFolder(const QString& folder)
{
    return [folder](QProcess& process) {
        QProcessEnvironment environment = process.processEnvironment();
        // An empty environment means the child inherits ours; inserting one variable into it would
        // drop all the others, PATH included.
        if (environment.isEmpty())
            environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_STATE_HOME"), folder);
        process.setProcessEnvironment(environment);
    };
}

QStringList ReceiveRun::WaitForLines(int lines)
{
    // Counts from the start of the run: after three lines, asking for five waits for two more. On
    // a timeout the lines so far are returned.
    ReadUntil(
        process_, QProcess::StandardOutput, output_, [lines](const QByteArray& read) { return read.count('\n') >= lines; },
        kRunLimitMs);
    return Lines();
}

bool ReceiveRun::WaitForError(const QByteArray& text)
{
    return ReadUntilItHolds(process_, QProcess::StandardError, error_, text, kRunLimitMs);
}

QStringList ReceiveRun::Finish()
{
    process_.waitForFinished(kRunLimitMs);
    output_ += process_.readAllStandardOutput();
    return Lines();
}

QByteArray ReceiveRun::StandardError()
{
    error_ += process_.readAllStandardError();
    return error_;
}

QStringList ReceiveRun::Lines() const
{
    QStringList lines = QString::fromUtf8(output_).split('\n');
    // Drops what follows the last newline: "a\nb\n" gives a and b, while an unfinished "a\nb"
    // gives only a.
    lines.removeLast();
    return lines;
}
