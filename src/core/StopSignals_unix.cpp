/*
 * Carries signals into the event loop through a non-blocking pipe: the handler writes a byte, the
 * notifier wakes the loop, and Drain empties the pipe and emits Raised. The pipe and the saved
 * actions are file-wide because a plain handler function receives no object.
 */
#include "StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int wakePipe[2] = {-1, -1};

// The signals that stop a run, with the action each had before.
struct StopSignal {
    int number;
    struct sigaction previous;
    bool installed;
};
StopSignal stopSignals[] = {{SIGINT, {}, false}, {SIGTERM, {}, false}, {SIGHUP, {}, false}};
struct sigaction previousPipe;

void OnStopSignal(int signal)
{
    // The handler may interrupt code that is about to look at errno, so the value is put back
    // afterwards.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    // The pipe must exist before a handler can write to it. When it fails, notifier_ stays null
    // and the signals keep their actions.
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::Drain);
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (StopSignal& stop : stopSignals) {
        ::sigaction(stop.number, nullptr, &stop.previous);
        stop.installed = !(stop.number == SIGHUP && stop.previous.sa_handler == SIG_IGN);
        if (stop.installed)
            ::sigaction(stop.number, &action, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previousPipe);
}

StopSignals::~StopSignals()
{
    if (!notifier_)
        return;
    // Handlers go back before the pipe closes, so a late signal cannot write to a closed or reused
    // descriptor.
    for (StopSignal& stop : stopSignals) {
        if (stop.installed)
            ::sigaction(stop.number, &stop.previous, nullptr);
    }
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    delete notifier_;
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

void StopSignals::Drain()
{
    unsigned char bytes[16];
    // Reading until the pipe is empty folds several waiting signals into one Raised.
    while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
    emit Raised();
}
