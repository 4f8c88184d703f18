#pragma once

#include <QString>
#include <functional>

struct Texts;

// How a lock holder's caller learns that it has to wait for another program.
struct LockWait {
    std::function<void()> started;      // once, when the lock is found held by another
    std::function<bool()> keepWaiting;  // about every 50 ms while it waits; false gives up
};

// An exclusive lock on one file for the length of a read-copy-rename, held by
// a lock file beside it ("<file>.lock"), so that two programs (or two savers
// in one program) saving into the file at once take turns and neither loses
// the other's lines. The lock is the system's lock on the open lock file
// (flock), which the system drops when its holder ends for any reason: a
// killed program never blocks a later save, and a lock file it leaves behind
// is simply taken over. Waiting has no time limit unless keepWaiting says so.
class FileLock {
public:
    // Throws HxError (`failureText`: %1 the file, %2 the reason) when the lock
    // file cannot be made, or the wait is given up.
    FileLock(const QString& path, const QString& failureText, const Texts& texts, const LockWait& wait = {});
    ~FileLock();  // removes the lock file and releases the lock
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    static QString LockPathFor(const QString& path);

private:
    QString lockPath_;
    int fd_ = -1;
};
