#include "ReceiveRun.h"
#include "ProcessWatch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

ReceiveRun::ReceiveRun(const PtyPair& pty, const QStringList& options, const std::function<void(QProcess&)>& prepare)
{
    process_.setProgram(QDir(qEnvironmentVariable("HX7300_BIN_DIR")).filePath("hx7300setup_eng"));
    process_.setArguments(QStringList{"receive", "--port", pty.ProgramEnd()} + options);
    WithStateFolder(state_.path())(process_);
    if (prepare)
        prepare(process_);
    process_.start();
    scanner_.setFileName(pty.TestEnd());
    scanner_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    portOpen_ = WaitUntilProcessOpens(process_, QFileInfo(pty.ProgramEnd()).canonicalFilePath(), 20000);
}

std::function<void(QProcess&)> ReceiveRun::WithStateFolder(const QString& folder)
{
    return [folder](QProcess& process) {
        QProcessEnvironment environment = process.processEnvironment();
        if (environment.isEmpty())
            environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_STATE_HOME"), folder);
        process.setProcessEnvironment(environment);
    };
}

QStringList ReceiveRun::WaitForLines(int lines)
{
    const QDeadlineTimer deadline(20000);
    while (output_.count('\n') < lines && !deadline.hasExpired() && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(100);
        output_ += process_.readAllStandardOutput();
    }
    return Lines();
}

bool ReceiveRun::WaitForError(const QByteArray& text)
{
    const QDeadlineTimer deadline(20000);
    process_.setReadChannel(QProcess::StandardError);
    while (!error_.contains(text) && !deadline.hasExpired() && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(100);
        error_ += process_.readAllStandardError();
    }
    process_.setReadChannel(QProcess::StandardOutput);
    return error_.contains(text);
}

QStringList ReceiveRun::Finish()
{
    process_.waitForFinished(20000);
    output_ += process_.readAllStandardOutput();
    return Lines();
}

QByteArray ReceiveRun::StandardError()
{
    error_ += process_.readAllStandardError();
    return error_;
}

// The program has opened the port once one of its descriptors leads to it:
// a byte sent before that would not reach it.
QStringList ReceiveRun::Lines() const
{
    QStringList lines = QString::fromUtf8(output_).split('\n');
    lines.removeLast();
    return lines;
}
