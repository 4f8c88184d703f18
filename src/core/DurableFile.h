#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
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
// SetNewFileMode, else the usual 0666 less the umask. A symbolic link is
// followed: the file it names is replaced and the link stays.
class DurableFile : public QIODevice {
public:
    DurableFile(const QString& path, const QString& failureText, const Texts& texts);
    ~DurableFile() override;  // removes the temporary file unless committed
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Before Begin: the permissions of a file that does not exist yet.
    void SetNewFileMode(unsigned mode) { newFileMode_ = mode; }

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
    QString targetPath_;  // the file replaced (a symbolic link followed)
    QString temporaryPath_;
    QString failureText_;
    const Texts& texts_;
    std::optional<unsigned> newFileMode_;
    int fd_ = -1;
    int writeError_ = 0;  // errno of the first failed write
    bool synced_ = false;
};

// Writes `content` as the whole new file through a DurableFile.
void ReplaceFileDurably(const QString& path, const QByteArray& content, const QString& failureText,
                        const Texts& texts, std::optional<unsigned> newFileMode = std::nullopt);
