#pragma once

#include "JournalFile.h"
#include "JournalFormat.h"
#include "FramedItem.h"
#include "Texts.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OrphanJournal;
class QLockFile;

// The receive journal: every received line that is not saved yet, kept on
// disk by the receiver that holds it (the Data receive page of a window, or
// a `receive` run), so that a receiver that is killed, crashes or loses power
// loses none of them. One file per receiver in the journal folder, named
// <kind>-<yyyyMMdd-HHmmss>-<pid>.journal, with a QLockFile beside it
// (<name>.lock) for as long as its receiver runs: a journal whose lock is
// free is an orphan, recovered by the next receiver of the same kind.
// The format is described in JournalFormat.h.

// Arms the deferred sync of a journal: a QTimer in the programs, fired by
// hand in tests.
class JournalSyncTimer {
public:
    virtual ~JournalSyncTimer() = default;
    // Calls `due` once, `delay` from now, unless Disarm() comes first.
    virtual void Arm(std::chrono::milliseconds delay, std::function<void()> due) = 0;
    virtual void Disarm() = 0;
};

// A precise single-shot QTimer on the calling thread's event loop.
std::unique_ptr<JournalSyncTimer> MakeQtJournalSyncTimer();

class ReceiveJournal {
public:
    // A power cut loses at most the lines of the last 200 ms (and what the
    // disk takes to sync them); an EOT is on the disk before its receive
    // event ends. The deferred sync runs on a thread of its own, so that a
    // receiver never waits for the disk in the middle of an upload: the
    // timer comes back kSyncDelay later to learn how it went and to sync what
    // came meanwhile, or every kBusySyncCheck while a slow disk still syncs.
    static constexpr std::chrono::milliseconds kSyncDelay{200};
    static constexpr std::chrono::milliseconds kBusySyncCheck{20};

    struct Setup {
        QString folder;
        ReceiverKind kind = ReceiverKind::Window;
        std::optional<ReceiveSaveTarget> save;  // `receive` only
        std::function<QDateTime()> now;         // the journal's "since"
        std::unique_ptr<JournalSyncTimer> syncTimer;  // none: MakeQtJournalSyncTimer()
        // Told, in the build's language, when the journal cannot be written
        // (once each time it starts failing, not for every line) or updated.
        // Called from within the journal's calls (Close() and the destructor
        // included) and from its deferred sync on the event loop.
        std::function<void(const QString& message)> failed;
    };

    // Creates the folder when missing and a new locked journal in it. Throws
    // HxError (what and why, in the build's language) when it cannot.
    ReceiveJournal(Setup setup, const Texts& texts);
    ~ReceiveJournal();  // Close()
    ReceiveJournal(const ReceiveJournal&) = delete;
    ReceiveJournal& operator=(const ReceiveJournal&) = delete;

    // The lines of one receive event, in one write, before they are shown or
    // printed. Synced at once when they hold an upload's end, otherwise at
    // most kSyncDelay later. False when they could not be written (reported
    // through Setup::failed); the lines are then not journaled.
    bool Append(const std::vector<FramedItem>& items);
    // Puts everything appended on the disk now. False when it cannot (reported).
    bool Sync();

    // The lines it holds: every line appended and not removed since.
    qint64 LineCount() const { return lineCount_; }

    // A save of the first `count` lines succeeded: removes them; lines
    // appended since stay. False when the journal could not be updated
    // (reported); it then keeps them.
    bool RemoveFirst(qint64 count);
    // The list was emptied.
    bool Clear();
    // Takes over an orphan's lines (a window restoring them into its list):
    // they are on the disk in this journal before the orphan is removed.
    // False when they could not be written here; the orphan then stays.
    bool Adopt(OrphanJournal& orphan);

    // The receiver ends: removes the journal when it holds no line, otherwise
    // keeps it (synced, lock released) for the next receiver to recover.
    void Close();
    // The receiver ends with every line saved: removes the journal.
    void Discard();

    const QString& Path() const { return path_; }

private:
    void CreateFile();
    bool ResetToHeader(const QDateTime& since);
    void ArmSync(std::chrono::milliseconds delay);
    void DisarmSync();
    void OnSyncDue();
    bool FinishBackgroundSync();
    bool ReportWriteFailure(const QString& reason);
    bool ReportUpdateFailure(const QString& reason);

    const Texts& texts_;
    Setup setup_;
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    AppendFile file_;
    JournalHeader header_;
    bool headerMissing_ = false;  // a reset cut the file but could not write the header
    qint64 lineCount_ = 0;
    bool unsynced_ = false;
    bool syncArmed_ = false;
    bool failing_ = false;
};

// A journal whose receiver is gone, read whole and locked by the receiver
// recovering it until it is removed or dropped (then it stays for later).
class OrphanJournal {
public:
    OrphanJournal(QString path, std::unique_ptr<QLockFile> lock, QByteArray bytes, JournalReading reading);
    OrphanJournal(OrphanJournal&&) noexcept;
    OrphanJournal& operator=(OrphanJournal&&) noexcept;
    ~OrphanJournal();

    const QString& Path() const { return path_; }
    const JournalHeader& Header() const { return reading_.header; }
    qint64 LineCount() const { return reading_.lineCount; }
    // The bytes of a torn last write, left out.
    qint64 IgnoredBytes() const { return bytes_.size() - reading_.linesEnd; }

    void ForEachLine(const JournalLineVisitor& line) const;
    // Decoded on the first call only: a window shows them and adopts them.
    const std::vector<FramedItem>& Items() const;

    // Its lines are safe elsewhere: removes the journal. Throws HxError (in
    // the build's language) when it cannot; the journal then stays.
    void Remove(const Texts& texts);

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    QByteArray bytes_;
    JournalReading reading_;
    mutable std::optional<std::vector<FramedItem>> items_;
};

// A journal that could not be read whole: kept under another name and never
// deleted, so that its records can still be taken out by hand.
struct DamagedJournal {
    QString keptAs;
    QString message;  // what happened and where the file is, in the build's language
};

struct JournalScan {
    std::vector<OrphanJournal> orphans;  // oldest "since" first
    std::vector<DamagedJournal> damaged;
};

// Takes the orphans of one kind from the folder: journals whose lock is free
// (their receiver is gone), not those of a running receiver. An orphan that
// holds nothing, not even a whole header, is removed. A journal that cannot
// be read whole is renamed <name>.damaged and reported; one that belongs to
// the other kind is left alone, unless its header cannot be read.
JournalScan TakeOrphanJournals(const QString& folder, ReceiverKind kind, const Texts& texts);
