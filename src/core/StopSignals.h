#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP (the terminal or the SSH session closed)
// into a Qt signal on the event loop, so that a stop request ends a command's
// run between two of its events and never in the middle of one, and the run
// still saves what it has. A SIGHUP ignored when the program started (nohup)
// stays ignored. SIGPIPE is ignored meanwhile: a write to a pipe whose reader is
// gone then fails (EPIPE) and the writer decides, instead of the signal
// ending the run. The handlers only write to a pipe; the notifier reads it.
// One instance at a time; the previous handlers come back when it is
// destroyed.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void Raised();

private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
};
