#pragma once

#include "PtyPair.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// A program's `receive` (the English one unless told), run against one end of
// a socat pair while the test plays the scanner on the other. Its receive
// journal goes to a state folder of its own (XDG_STATE_HOME), never the
// user's. `prepare` may set the process up further before it starts
// (environment, a state folder shared with other runs, limits, where its
// output goes, the user it runs as).
class ReceiveRun {
public:
    ReceiveRun(const PtyPair& pty, const QStringList& options, const std::function<void(QProcess&)>& prepare = {},
               const QString& program = QStringLiteral("hx7300setup_eng"));
    // At a port path with no scanner end, for a port that cannot be opened.
    ReceiveRun(const QString& port, const QStringList& options, const std::function<void(QProcess&)>& prepare = {},
               const QString& program = QStringLiteral("hx7300setup_eng"));

    // Whether the program opened the port in time (one of its descriptors
    // leads to it): a byte sent before that would not reach it.
    bool PortOpen() const { return portOpen_; }
    void Send(const QByteArray& bytes) { scanner_.write(bytes); }
    QProcess& Process() { return process_; }
    // The exit code, or -1 when the program did not end normally.
    int ExitCode() const
    {
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    // Waits until standard output has shown `lines` lines.
    QStringList WaitForLines(int lines);
    // Waits until standard error holds `text`; what it has read stays
    // readable through StandardError().
    bool WaitForError(const QByteArray& text);
    QStringList Finish();
    QByteArray StandardError();
    // What standard output has shown to WaitForLines and Finish.
    const QByteArray& StandardOutput() const { return output_; }

    // A `prepare` that gives the run the state folder `folder`.
    static std::function<void(QProcess&)> WithStateFolder(const QString& folder);

private:
    void Start(const QString& port, const QStringList& options, const std::function<void(QProcess&)>& prepare,
               const QString& program);
    QStringList Lines() const;

    QTemporaryDir state_;
    QProcess process_;
    QFile scanner_;
    QByteArray output_;
    QByteArray error_;
    bool portOpen_ = false;
};
