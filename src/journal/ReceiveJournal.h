#pragma once

#include "DurableFile.h"
#include "JournalFile.h"
#include "JournalFormat.h"
#include "FramedBatch.h"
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
    // A fast upload also starts one each time another kSyncAhead bytes are
    // written, so that little is left for the sync that its end waits for.
    static constexpr std::chrono::milliseconds kSyncDelay{200};
    static constexpr std::chrono::milliseconds kBusySyncCheck{20};
    static constexpr qint64 kSyncAhead = 1024 * 1024;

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
    // through Setup::failed): the lines are then kept in memory, in order,
    // and written before the lines of the next Append or by CatchUp.
    bool Append(const FramedBatch& items);
    // Puts everything appended on the disk now. False when it cannot (reported).
    bool Sync();

    // The lines it holds on the disk: every line appended and not removed since.
    qint64 LineCount() const { return lineCount_; }
    // The lines after those, kept in memory only: a write of them failed.
    qint64 Unjournaled() const { return qint64(backlog_.size()); }
    // Writes the lines kept in memory now (space may have been freed). True
    // when none is left there.
    bool CatchUp();

    // A save of the first `count` lines succeeded (those on the disk first,
    // then those kept in memory): removes them; lines appended since stay. False when the journal could not be updated
    // (reported); it then keeps them.
    bool RemoveFirst(qint64 count);
    // While it lives, the saves this thread puts in place are marked as
    // holding the first `lines` lines. The mark is written and synced just
    // before the new file is renamed over the old, so that a receiver killed
    // after the rename does not have them saved again; a mark that cannot be
    // written is reported and the save goes on regardless. A rename that
    // fails takes the mark back: the lines are not saved after all.
    std::unique_ptr<ReplaceWatch> WatchSave(qint64 lines);
    // The same for the save of the cut records alone, which comes before the
    // save of the lines: marked as holding the cut records among the first
    // `lines` lines, so that a receiver killed between the two saves has
    // its cut records kept once and its other lines saved once.
    std::unique_ptr<ReplaceWatch> WatchCutRecordsSave(qint64 lines);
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
    void SyncAheadOfAFastUpload();
    bool FinishBackgroundSync();
    bool AppendMark(const JournalSaveMark& mark);
    std::unique_ptr<ReplaceWatch> Watch(qint64 lines, bool cutRecordsOnly);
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
    FramedBatch backlog_;  // lines whose write failed, not on the disk
    qint64 resets_ = 0;  // cuts back to the header, each making the old line numbers void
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
    // The lines not saved yet: those of a save that its receiver put in
    // place but did not get to remove from the journal are left out (the
    // cut records alone, when it was their save).
    qint64 LineCount() const { return unsavedLines_; }
    // The bytes of a torn last write, left out.
    qint64 IgnoredBytes() const { return bytes_.size() - reading_.linesEnd; }

    void ForEachLine(const JournalLineVisitor& line) const;
    // Decoded on the first call only: a window shows them and adopts them.
    const std::vector<FramedItem>& Items() const;

    // Its lines are safe elsewhere: removes the journal. Throws HxError (in
    // the build's language) when it cannot; the journal then stays.
    void Remove(const Texts& texts);

    // While it lives, the saves this thread puts in place are marked in the
    // orphan as holding all its lines: a receiver killed after recovering
    // them does not have them saved once more.
    std::unique_ptr<ReplaceWatch> WatchSave();
    // The same for the save of its cut records alone, before its lines.
    std::unique_ptr<ReplaceWatch> WatchCutRecordsSave();

private:
    bool AppendEntry(const QByteArray& entry);
    bool Unsaved(qint64 index, JournalLineKind kind) const;
    std::unique_ptr<ReplaceWatch> Watch(bool cutRecordsOnly);

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    QByteArray bytes_;
    JournalReading reading_;
    mutable std::optional<std::vector<FramedItem>> items_;
    qint64 savedLines_ = 0;      // the first lines, saved by a save that took place
    qint64 savedCutRecords_ = 0;  // the cut records among the first lines, the same
    qint64 unsavedLines_ = 0;
};

// Whether the save a mark describes was put in place: the file under its
// name is the new file the mark names.
bool SaveTookPlace(const JournalSaveMark& mark);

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
