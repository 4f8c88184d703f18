#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Opening files so that another user of the machine cannot turn a write of
// ours into a write of their choosing (a symbolic link planted where our file
// will be, a FIFO that blocks us, a device) and so that reading an input ends.
// Failures are error numbers for FileErrorReason: the system's, or the ones
// below for what the system does not refuse by itself.

// The name is taken by something that is not a regular file (a FIFO, a
// device, a socket).
constexpr int kErrorNotRegularFile = -1001;
// The file belongs to another user.
constexpr int kErrorOwnedByOther = -1002;
// An input larger than its reader accepts.
constexpr int kErrorTooLargeToRead = -1003;
// The name is a symbolic link (ELOOP, as O_NOFOLLOW reports it).

// Where a file will be replaced or made: its folder, opened once so that
// every later step (the temporary file, the rename, the sync) happens in that
// very folder, and its last name in it.
class WriteTarget {
public:
    WriteTarget() = default;
    ~WriteTarget();
    WriteTarget(const WriteTarget&) = delete;
    WriteTarget& operator=(const WriteTarget&) = delete;

    // Opens the folder of `path` and checks its last name: it may not exist
    // yet, or be a regular file of this user. A symbolic link is refused,
    // unless `allowOwnLink` (a path the operator named on purpose) and the link
    // is the operator's own in a folder no other user can write: then the
    // file it names is the target, under the same rules. Returns 0 or why not.
    int Open(const QString& path, bool allowOwnLink);
    void Close();

    int FolderFd() const { return folderFd_; }
    const QByteArray& Name() const { return name_; }
    QString FolderPath() const { return folderPath_; }
    bool Exists() const { return exists_; }
    const struct stat& Status() const { return status_; }

private:
    int OpenFolderOf(const QString& path);

    int folderFd_ = -1;
    QString folderPath_;
    QByteArray name_;
    bool exists_ = false;
    struct stat status_ = {};
};

// 0 when `status` is a regular file this user owns, else why it may not be written.
int CheckOwnRegularFile(const struct stat& status);

// Opens an existing input for reading when it is a regular file (a FIFO
// would block the open, a device never ends): returns the descriptor, or
// -1 with *error set. `noFollow` refuses a symbolic link as the last name.
int OpenRegularFileForReading(const QString& path, bool noFollow, int* error, struct stat* status = nullptr);

// Reads a whole regular file of at most `maxSize` bytes into *content.
// Returns 0 or why not (kErrorTooLargeToRead for a larger one).
int ReadRegularFile(const QString& path, qint64 maxSize, QByteArray* content);
