#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A pair of connected pseudo-terminals made by socat: one end for the program
// under test, the other for the test. Ready() is false when socat is missing
// or did not create both links in time.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    bool Ready() const { return ready_; }
    QString ProgramEnd() const;  // a path such as /tmp/xyz/a
    QString TestEnd() const;     // the other end
    // Ends socat: both ends vanish, as when a cable is pulled or a device is
    // unplugged. The destructor does it too.
    void Close();

private:
    QTemporaryDir dir_;
    QProcess socat_;
    bool ready_ = false;
};
