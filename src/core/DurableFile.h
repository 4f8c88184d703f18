#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "SafeOpen.h"
#include <functional>
#include <optional>

struct Texts;

// Replaces one file so that it holds either its old content or the whole new
// one, also after a full disk, a killed program or a power cut: the content
// goes to a temporary file in the same folder (a hidden name beside the file),
// every write is checked, the data is synced to the disk, and only then is the
// temporary file renamed over the old one and the folder synced. On any
// failure the temporary file is removed, the old file stays byte for byte as
// it was, and an HxError is thrown whose text is the writer's own message
// (`failureText`: %1 the file, %2 the reason) with the reason in the build's
// language.
//
// Writers write through this device (QImage::save, QPdfWriter, plain
// writes); a library that opens the file by name writes to TemporaryPath().
// A file that exists keeps its permissions; a new one gets the mode given to
// SetNewFileMode, else the usual 0666 less the umask. Only a regular file of
// this user is replaced: a symbolic link, a FIFO, a device, a folder or
// another user's file under the name is refused (another user may have put
// it there), except a link of the operator's own in a folder no other user
// can write, for a path the operator named (AllowOwnLink): the file it names
// is then replaced and the link stays.
class DurableFile : public QIODevice {
public:
    DurableFile(const QString& path, const QString& failureText, const Texts& texts);
    ~DurableFile() override;  // removes the temporary file unless committed
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Before Begin: the permissions of a file that does not exist yet.
    void SetNewFileMode(unsigned mode) { newFileMode_ = mode; }
    // Before Begin: the path is one the operator named on purpose.
    void AllowOwnLink() { allowOwnLink_ = true; }

    // Creates the temporary file and opens this device for writing. The
    // folder must exist. Throws HxError.
    void Begin();
    QString TemporaryPath() const { return temporaryPath_; }
    // Checks that every write succeeded and syncs the content to the disk.
    // Throws HxError (and removes the temporary file) when not. Commit does
    // it too; a writer calls it first when it has more to do before the
    // rename that must not happen for content that is not whole.
    void Sync();
    // Syncs, closes and renames the temporary file over the file, then syncs
    // the folder. Throws HxError (and removes the temporary file) when a
    // write has failed or any of these steps fails.
    void Commit();
    // Removes the temporary file; the old file stays as it is.
    void Discard();
    // Discards and throws this file's error: with the reason of a failed
    // write when there was one (it is the real cause), otherwise `reason`.
    [[noreturn]] void Fail(const QString& reason);

    QString Path() const { return path_; }
    bool WriteFailed() const { return writeError_ != 0; }

    bool isSequential() const override { return false; }
    bool seek(qint64 position) override;
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    [[noreturn]] void FailWithSystemError(int systemError);
    void CloseDescriptor();

    QString path_;        // as given: the messages name it
    WriteTarget target_;
    QByteArray temporaryName_;  // in the target's folder
    QString temporaryPath_;
    QString failureText_;
    const Texts& texts_;
    std::optional<unsigned> newFileMode_;
    int fd_ = -1;
    int writeError_ = 0;  // errno of the first failed write
    bool synced_ = false;
    bool allowOwnLink_ = false;
};

// What a commit is about to put in place: the complete, synced new file
// under its temporary name.
struct PendingReplace {
    QString path;
    QString temporaryPath;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
};

// While one lives, every DurableFile this thread commits tells it about the
// rename that puts the new file in place: just before it (when the receive
// journal writes down which of its lines the save holds, so that a kill right
// after the rename does not have them saved again), after a rename that failed
// (the note is taken back), and after it took place. Watches nest; each is
// told, the innermost first.
class ReplaceWatch {
public:
    struct Steps {
        std::function<void(const PendingReplace&)> beforeRename;
        std::function<void(const PendingReplace&)> renameFailed;
        std::function<void(const PendingReplace&)> renamed;
    };
    explicit ReplaceWatch(Steps steps);
    ~ReplaceWatch();
    ReplaceWatch(const ReplaceWatch&) = delete;
    ReplaceWatch& operator=(const ReplaceWatch&) = delete;

    // Tells the watches of this thread.
    static void Tell(std::function<void(const PendingReplace&)> Steps::*step, const PendingReplace& replace);

private:
    Steps steps_;
    ReplaceWatch* outer_;
};

// Writes `content` as the whole new file through a DurableFile.
void ReplaceFileDurably(const QString& path, const QByteArray& content, const QString& failureText,
                        const Texts& texts, std::optional<unsigned> newFileMode = std::nullopt);
