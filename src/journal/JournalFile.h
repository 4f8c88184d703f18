#pragma once

#include <QByteArrayView>
#include <QString>
#include <future>
#include <optional>

// A file that grows by whole appends, each handed to the kernel at once (no
// buffer of ours), so that what was appended survives the process being
// killed; Sync() makes it survive a power cut too.
class AppendFile {
public:
    AppendFile() = default;
    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // Makes a new file (never an existing one), readable by its owner only.
    bool Create(const QString& path);
    // All or nothing: after a failed append the file is cut back to its size
    // before it (or, if even that fails, before the next append), so that no
    // half-written append sits between two whole ones.
    bool Append(QByteArrayView bytes);
    bool Sync();  // the data on the disk (fdatasync)
    // Starts Sync() on a thread of its own and returns at once, so that the
    // appending thread never waits for the disk; appends go on meanwhile.
    // One at a time: false, and nothing started, while one runs.
    bool StartBackgroundSync();
    bool BackgroundSyncRunning() const;
    // Waits for the background sync started last, unless it was finished
    // already: its outcome (false: Error() says why), with *covered the
    // size that it put on the disk. Nothing when none is left to finish.
    std::optional<bool> FinishBackgroundSync(qint64* covered);
    // Each of these first waits for a background sync (its outcome is then
    // dropped).
    bool TruncateTo(qint64 size);
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    qint64 Size() const { return size_; }
    // The size when the last sync, in the background or not, started.
    qint64 SizeAtLastSync() const { return sizeAtLastSync_; }
    // The errno of the last call that failed.
    int Error() const { return error_; }

private:
    bool Fail(int error);

    int fd_ = -1;
    qint64 size_ = 0;
    bool trimNeeded_ = false;
    int error_ = 0;
    std::future<int> backgroundSync_;  // its errno, 0 when done well
    qint64 backgroundSize_ = 0;        // the size when it started
    qint64 sizeAtLastSync_ = 0;
};

// Puts `from` in the place of `to` in one step (rename(2)), replacing it.
// 0, or the errno of the failure.
int ReplaceFile(const QString& from, const QString& to);
