#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A program behind a fresh pseudo-terminal, standing in for the scanner's
// loader: by default lrzsz's rx, a real XMODEM receiver in checksum mode that
// writes what it receives to out.bin. By default the program talks to socat
// through a socket rather than a terminal, because on a terminal rx's last ACK
// is often lost to its own flush on exit. One peer takes one transfer.
class PtyPeer {
public:
    static constexpr const char* kXmodemReceiver = "exec rx -X out.bin";

    // Terminal: the program gets a pseudo-terminal of its own, and its end
    // hangs up the sender's line at once, as a loader that restarts after
    // acknowledging the EOT does (the ACK is then often lost).
    enum class Line { Socket, Terminal };

    PtyPeer();
    ~PtyPeer();

    // Runs the shell command in the peer's folder. False (with the reason in
    // Problem()) when socat or rx is missing or the pseudo-terminal did not
    // appear.
    bool Start(const QString& command = QString::fromLatin1(kXmodemReceiver), Line line = Line::Socket);
    QString Problem() const { return problem_; }
    QString Port() const;  // the pseudo-terminal the sender opens

    // Waits until the program has ended; true when it ended in time.
    bool WaitForEnd(int milliseconds);
    QByteArray Received() const;  // out.bin
    QString Log();                // what the program and socat printed
    void Stop();                  // ends socat, and the program with it

private:
    QTemporaryDir dir_;
    QProcess socat_;
    QString problem_;
};
