#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A pseudo-terminal made by socat for the code under test to open as its
// serial port (ProgramEnd()). At the other end stands either a second
// pseudo-terminal that the test reads and writes itself (TestEnd(), Send()),
// or a shell command run in a fresh folder, standing in for the scanner's
// loader (by default lrzsz's rx, a real XMODEM receiver in checksum mode that
// writes what it receives to out.bin). Ready() is false, with the reason in
// Problem(), when socat (or rx) is missing or the pair did not come up in time.
class PtyPair {
public:
    static constexpr const char* kXmodemReceiver = "exec rx -X out.bin";

    // How the command is attached. Socket: through a socket rather than a
    // terminal, because on a terminal rx's last ACK is often lost to its own
    // flush on exit. Terminal: the command gets a pseudo-terminal of its own,
    // whose end hangs up the sender's line at once, as a loader that restarts
    // after acknowledging the EOT does (the ACK is then often lost).
    enum class Line { Socket, Terminal };

    // Two linked pseudo-terminals, the test's end being TestEnd().
    PtyPair();
    // The command at the other end; one command takes one transfer.
    explicit PtyPair(const QString& command, Line line = Line::Socket);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ready() const { return ready_; }
    QString Problem() const { return problem_; }
    QString ProgramEnd() const;  // a path such as /tmp/xyz/a
    QString TestEnd() const;     // the other end, with no command only

    // Writes the bytes into the test's end, as the scanner sends them.
    void Send(const QByteArray& bytes) const;

    // Waits until the command has ended; true when it ended in time.
    bool WaitForEnd(int milliseconds);
    QByteArray Received() const;  // the command's out.bin
    QString Log();                // what the command and socat printed

    // Ends socat: both ends vanish, as when a cable is pulled or a device is
    // unplugged (and a command ends with it). The destructor does it too.
    void Close();

private:
    bool StartSocat(const QString& otherEnd);

    QTemporaryDir dir_;
    QProcess socat_;
    QByteArray notices_;
    QString problem_;
    bool ready_ = false;
};
