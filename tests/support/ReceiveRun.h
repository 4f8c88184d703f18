#pragma once

#include "PtyPair.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// The English program's `receive`, run against one end of a socat pair while
// the test plays the scanner on the other. Its receive journal goes to a
// state folder of its own (XDG_STATE_HOME), never the user's. `prepare` may
// set the process up further before it starts (environment, a state folder
// shared with other runs, limits, where its output goes).
class ReceiveRun {
public:
    ReceiveRun(const PtyPair& pty, const QStringList& options, const std::function<void(QProcess&)>& prepare = {});

    bool PortOpen() const { return portOpen_; }
    void Send(const QByteArray& bytes) { scanner_.write(bytes); }
    QProcess& Process() { return process_; }

    // Waits until standard output has shown `lines` lines.
    QStringList WaitForLines(int lines);
    // Waits until standard error holds `text`; what it has read stays
    // readable through StandardError().
    bool WaitForError(const QByteArray& text);
    QStringList Finish();
    QByteArray StandardError();

    // A `prepare` that gives the run the state folder `folder`.
    static std::function<void(QProcess&)> WithStateFolder(const QString& folder);

private:
    QStringList Lines() const;

    QTemporaryDir state_;
    QProcess process_;
    QFile scanner_;
    QByteArray output_;
    QByteArray error_;
    bool portOpen_ = false;
};
