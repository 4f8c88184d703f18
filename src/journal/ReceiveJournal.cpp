#include "ReceiveJournal.h"

#include "FileError.h"
#include "HxError.h"
#include "Paths.h"
#include "SystemFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kJournalSuffix = QStringLiteral(".journal");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kRewriteSuffix = QStringLiteral(".new");
const QString kDamagedSuffix = QStringLiteral(".damaged");

// More than any header holds (its paths included).
constexpr qint64 kHeaderReadSize = 64 * 1024;

class QtJournalSyncTimer : public JournalSyncTimer {
public:
    QtJournalSyncTimer()
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            std::function<void()> due = std::move(due_);
            due_ = nullptr;
            if (due)
                due();
        });
    }
    void Arm(std::chrono::milliseconds delay, std::function<void()> due) override
    {
        due_ = std::move(due);
        timer_.start(delay);
    }
    void Disarm() override
    {
        timer_.stop();
        due_ = nullptr;
    }

private:
    QTimer timer_;
    std::function<void()> due_;
};

// A lock that only a live holder keeps. QLockFile's default counts a lock
// older than 30 s as stale, and then only the file system's own lock (flock)
// would keep another receiver off a journal whose receiver runs for hours.
std::unique_ptr<QLockFile> JournalLock(const QString& journalPath)
{
    auto lock = std::make_unique<QLockFile>(journalPath + kLockSuffix);
    lock->setStaleLockTime(0);
    return lock;
}

// Best effort: when it fails, a power cut at this moment can bring back a
// removed journal, whose lines are then recovered once more; nothing is lost.
void TrySyncFolder(const QString& folder)
{
    SyncFolder(folder);
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// Renames a damaged journal out of the way of every scan; the first free
// name of <name>.damaged, <name>.damaged-2, ... Empty when it cannot.
QString KeepDamaged(const QString& path)
{
    const QString target = FirstFreePath(
        [&path](int n) { return path + kDamagedSuffix + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)); }, 100);
    if (target.isEmpty() || !QFile::rename(path, target))
        return QString();
    TrySyncFolder(FolderOf(path));
    return target;
}

QString DamageReason(const JournalReading& reading, const Texts& texts)
{
    return reading.headerRead ? texts.journalBrokenEntry.arg(reading.damagedAt) : texts.journalBadHeader;
}

DamagedJournal ReportDamaged(const QString& path, const QString& reason, const Texts& texts)
{
    const QString keptAs = KeepDamaged(path);
    const QString shownAs = keptAs.isEmpty() ? path : keptAs;
    return DamagedJournal{shownAs, texts.journalDamaged.arg(path, reason, shownAs)};
}

// A lock left without its journal: its receiver ended between the two.
void RemoveLoneLocks(const QDir& folder)
{
    const QStringList locks = folder.entryList({QStringLiteral("*") + kJournalSuffix + kLockSuffix}, QDir::Files);
    for (const QString& lockName : locks) {
        const QString journal = folder.filePath(lockName.chopped(kLockSuffix.size()));
        if (QFileInfo::exists(journal))
            continue;
        // Taken when its holder is gone, and let go (removed) at once.
        JournalLock(journal)->tryLock(0);
    }
}

}  // namespace

std::unique_ptr<JournalSyncTimer> MakeQtJournalSyncTimer()
{
    return std::make_unique<QtJournalSyncTimer>();
}

ReceiveJournal::ReceiveJournal(Setup setup, const Texts& texts) : texts_(texts), setup_(std::move(setup))
{
    if (!setup_.syncTimer)
        setup_.syncTimer = MakeQtJournalSyncTimer();
    if (!setup_.now)
        setup_.now = [] { return QDateTime::currentDateTime(); };
    header_.kind = setup_.kind;
    header_.pid = QCoreApplication::applicationPid();
    header_.since = setup_.now();
    header_.save = setup_.save;
    CreateFile();
}

ReceiveJournal::~ReceiveJournal()
{
    Close();
}

void ReceiveJournal::CreateFile()
{
    errno = 0;
    if (!QDir().mkpath(setup_.folder))
        throw HxError(texts_.journalCannotCreate.arg(setup_.folder, FileErrorReason(errno ? errno : EACCES, texts_)));
    const QDir folder(setup_.folder);
    const QString stem = QStringLiteral("%1-%2-%3")
                             .arg(ReceiverKindName(header_.kind), header_.since.toString(QStringLiteral("yyyyMMdd-HHmmss")))
                             .arg(header_.pid);
    // Another name only when a journal of this name is left from a process
    // that had the same id in the same second.
    for (int attempt = 0;; ++attempt) {
        const QString name = attempt == 0 ? stem : QStringLiteral("%1-%2").arg(stem).arg(attempt);
        const QString path = folder.absoluteFilePath(name + kJournalSuffix);
        std::unique_ptr<QLockFile> lock = JournalLock(path);
        errno = 0;
        const bool locked = lock->tryLock(0);
        const int lockErrno = errno;
        if ((!locked && lock->error() == QLockFile::LockFailedError) || (locked && QFileInfo::exists(path))) {
            if (attempt < 100)
                continue;
            throw HxError(texts_.journalCannotCreate.arg(path, FileErrorReason(EEXIST, texts_)));
        }
        if (!locked)
            throw HxError(texts_.journalCannotCreate.arg(path, FileErrorReason(lockErrno ? lockErrno : EACCES, texts_)));
        const bool created = file_.Create(path);
        const bool written = created && file_.Append(EncodeJournalHeader(header_)) && file_.Sync();
        const int error = written ? SyncFolder(setup_.folder) : file_.Error();
        if (error == 0) {
            path_ = path;
            lock_ = std::move(lock);
            return;
        }
        file_.Close();
        // Only a file made here: one of that name that was there already
        // belongs to another receiver, and holds its lines.
        if (created)
            QFile::remove(path);
        throw HxError(texts_.journalCannotCreate.arg(path, FileErrorReason(error, texts_)));
    }
}

bool ReceiveJournal::Append(const FramedBatch& items)
{
    if (items.empty())
        return true;
    if (!lock_)
        return false;
    // Lines whose write failed go first, so that the journal keeps the order.
    const FramedBatch* written = &items;
    if (!backlog_.empty()) {
        backlog_.Append(items);
        written = &backlog_;
    }
    QByteArray bytes;
    if (headerMissing_) {
        header_.since = setup_.now();
        bytes = EncodeJournalHeader(header_);
    }
    EncodeJournalLines(*written, bytes);
    if (!file_.Append(bytes)) {
        if (written == &items)
            backlog_ = items;
        return ReportWriteFailure(FileErrorReason(file_.Error(), texts_));
    }
    headerMissing_ = false;
    lineCount_ += static_cast<qint64>(written->size());
    unsynced_ = true;
    const bool endsUpload = written->HasSeparator();
    backlog_.clear();
    if (endsUpload) {
        Sync();
    } else {
        SyncAheadOfAFastUpload();
        ArmSync(kSyncDelay);
    }
    return true;
}

// Between two timed syncs a fast upload writes megabytes, which the sync at
// its end would then wait for. Started each time another kSyncAhead bytes
// are written, syncs in the background keep the disk writing along with the
// line instead.
void ReceiveJournal::SyncAheadOfAFastUpload()
{
    if (file_.Size() - file_.SizeAtLastSync() < kSyncAhead || file_.BackgroundSyncRunning())
        return;
    FinishBackgroundSync();
    file_.StartBackgroundSync();
}

bool ReceiveJournal::CatchUp()
{
    if (backlog_.empty())
        return true;
    // Append puts them back in memory when the write fails once more.
    const FramedBatch last{backlog_.back().ToItem()};
    backlog_.RemoveLast();
    return Append(last) && Sync();
}

bool ReceiveJournal::Sync()
{
    DisarmSync();
    const bool finished = FinishBackgroundSync();
    if (!unsynced_ || !file_.IsOpen())
        return finished;
    if (!file_.Sync())
        return ReportWriteFailure(FileErrorReason(file_.Error(), texts_));
    unsynced_ = false;
    failing_ = false;  // everything appended since the failure is on the disk
    return true;
}

void ReceiveJournal::ArmSync(std::chrono::milliseconds delay)
{
    if (syncArmed_)
        return;  // later lines do not put off a sync that is due
    syncArmed_ = true;
    setup_.syncTimer->Arm(delay, [this] { OnSyncDue(); });
}

void ReceiveJournal::DisarmSync()
{
    if (syncArmed_)
        setup_.syncTimer->Disarm();
    syncArmed_ = false;
}

void ReceiveJournal::OnSyncDue()
{
    syncArmed_ = false;
    if (file_.BackgroundSyncRunning()) {
        ArmSync(kBusySyncCheck);  // a slow disk: the next sync starts soon after this one ends
        return;
    }
    FinishBackgroundSync();
    if (unsynced_ && file_.StartBackgroundSync())
        ArmSync(kSyncDelay);
}

// Takes the outcome of the background sync, waiting for it when it still
// runs. True when there was none, or it went well.
bool ReceiveJournal::FinishBackgroundSync()
{
    qint64 covered = 0;
    const std::optional<bool> synced = file_.FinishBackgroundSync(&covered);
    if (!synced)
        return true;
    if (!*synced)
        return ReportWriteFailure(FileErrorReason(file_.Error(), texts_));
    if (covered == file_.Size()) {
        unsynced_ = false;
        failing_ = false;  // everything appended since the failure is on the disk
    }
    return true;
}

bool ReceiveJournal::RemoveFirst(qint64 count)
{
    if (!lock_)
        return false;
    count = std::clamp<qint64>(count, 0, lineCount_ + Unjournaled());
    if (count > lineCount_) {
        backlog_.RemoveFirst(count - lineCount_);
        count = lineCount_;
    }
    if (count == 0)
        return true;
    DisarmSync();
    FinishBackgroundSync();
    if (count == lineCount_)
        return ResetToHeader(setup_.now());

    // The lines that stay go to a new file, which then takes the journal's
    // place in one step: a kill or power cut in between leaves either the old
    // journal or the new one, whole.
    QFile current(path_);
    if (!current.open(QIODevice::ReadOnly))
        return ReportUpdateFailure(current.errorString());
    const QByteArray bytes = current.readAll();
    if (current.error() != QFileDevice::NoError)
        return ReportUpdateFailure(current.errorString());
    const JournalReading reading = ReadJournal(bytes);
    if (reading.outcome != JournalReading::Outcome::Whole || reading.lineCount != lineCount_ ||
        reading.linesEnd != bytes.size())
        return ReportUpdateFailure(texts_.journalNotAsWritten);

    const QString newPath = path_ + kRewriteSuffix;
    QFile::remove(newPath);
    AppendFile fresh;
    int error = 0;
    if (!fresh.Create(newPath) || !fresh.Append(JournalWithoutFirstLines(bytes, reading, count)) ||
        !fresh.Sync()) {
        error = fresh.Error();
    } else if ((error = ReplaceFile(newPath, path_)) == 0) {
        TrySyncFolder(setup_.folder);
        DisarmSync();
        file_ = std::move(fresh);
        lineCount_ -= count;
        unsynced_ = false;
        return true;
    }
    fresh.Close();
    QFile::remove(newPath);
    return ReportUpdateFailure(FileErrorReason(error, texts_));
}

namespace {

JournalSaveMark MarkOf(qint64 lines, bool cutRecordsOnly, const PendingReplace& replace)
{
    return JournalSaveMark{lines,         cutRecordsOnly, replace.path, replace.temporaryPath,
                           replace.device, replace.inode,  replace.size};
}

JournalSaveMark Unmark(bool cutRecordsOnly)
{
    JournalSaveMark mark;
    mark.cutRecordsOnly = cutRecordsOnly;
    return mark;
}

}  // namespace

bool ReceiveJournal::AppendMark(const JournalSaveMark& mark)
{
    if (!lock_)
        return false;
    DisarmSync();
    FinishBackgroundSync();
    if (!file_.Append(EncodeJournalSaveMark(mark)) || !file_.Sync())
        return ReportUpdateFailure(FileErrorReason(file_.Error(), texts_));
    unsynced_ = false;
    return true;
}

std::unique_ptr<ReplaceWatch> ReceiveJournal::WatchSave(qint64 lines)
{
    return Watch(lines, false);
}

std::unique_ptr<ReplaceWatch> ReceiveJournal::WatchCutRecordsSave(qint64 lines)
{
    return Watch(lines, true);
}

std::unique_ptr<ReplaceWatch> ReceiveJournal::Watch(qint64 lines, bool cutRecordsOnly)
{
    ReplaceWatch::Steps steps;
    // Lines of a journal emptied since are not the ones the save read.
    steps.beforeRename = [this, lines, cutRecordsOnly, resets = resets_](const PendingReplace& replace) {
        if (resets == resets_)
            AppendMark(MarkOf(std::clamp<qint64>(lines, 0, lineCount_), cutRecordsOnly, replace));
    };
    steps.renameFailed = [this, cutRecordsOnly](const PendingReplace&) { AppendMark(Unmark(cutRecordsOnly)); };
    return std::make_unique<ReplaceWatch>(std::move(steps));
}

bool ReceiveJournal::Clear()
{
    if (!lock_)
        return false;
    backlog_.clear();
    return lineCount_ == 0 || ResetToHeader(setup_.now());
}

// Cuts the journal back to a new header. A kill between the cut and the
// header leaves an empty file, which holds nothing to lose and is removed by
// the next scan.
bool ReceiveJournal::ResetToHeader(const QDateTime& since)
{
    DisarmSync();
    FinishBackgroundSync();
    ++resets_;
    if (!file_.TruncateTo(0))
        return ReportUpdateFailure(FileErrorReason(file_.Error(), texts_));
    lineCount_ = 0;
    header_.since = since;
    if (!file_.Append(EncodeJournalHeader(header_))) {
        headerMissing_ = true;  // written before the next lines
        return ReportUpdateFailure(FileErrorReason(file_.Error(), texts_));
    }
    headerMissing_ = false;
    if (!file_.Sync())
        return ReportUpdateFailure(FileErrorReason(file_.Error(), texts_));
    unsynced_ = false;
    return true;
}

bool ReceiveJournal::Adopt(OrphanJournal& orphan)
{
    if (!lock_)
        return false;
    // A fresh journal takes the orphan's "since", so that its lines are
    // still said to be from when they came.
    if (lineCount_ == 0 && orphan.Header().since.isValid() && orphan.Header().since < header_.since &&
        !ResetToHeader(orphan.Header().since))
        return false;
    if (!Append(orphan.Items()) || !Sync())
        return false;
    try {
        orphan.Remove(texts_);
    } catch (const HxError& error) {
        // Its lines are safe here; they would only be restored once more.
        if (setup_.failed)
            setup_.failed(error.text());
    }
    return true;
}

void ReceiveJournal::Close()
{
    if (!lock_)
        return;
    CatchUp();
    if (lineCount_ == 0 && backlog_.empty()) {
        Discard();
        return;
    }
    Sync();
    DisarmSync();
    file_.Close();
    lock_.reset();
}

void ReceiveJournal::Discard()
{
    if (!lock_)
        return;
    DisarmSync();
    file_.Close();  // after the background sync, whose outcome no longer matters
    QFile journal(path_);
    if (journal.remove())
        TrySyncFolder(setup_.folder);
    else if (QFileInfo::exists(path_))
        ReportUpdateFailure(journal.errorString());
    // Unlocked only now: until the file is gone, no other receiver may take it.
    lock_.reset();
}

bool ReceiveJournal::ReportWriteFailure(const QString& reason)
{
    if (!failing_ && setup_.failed)
        setup_.failed(texts_.journalCannotWrite.arg(path_, reason));
    failing_ = true;
    return false;
}

bool ReceiveJournal::ReportUpdateFailure(const QString& reason)
{
    if (setup_.failed)
        setup_.failed(texts_.journalCannotUpdate.arg(path_, reason));
    return false;
}

bool SaveTookPlace(const JournalSaveMark& mark)
{
    struct stat status = {};
    return mark.lines > 0 && ::stat(QFile::encodeName(mark.file).constData(), &status) == 0 &&
           quint64(status.st_dev) == mark.device && quint64(status.st_ino) == mark.inode &&
           qint64(status.st_size) == mark.size;
}

OrphanJournal::OrphanJournal(QString path, std::unique_ptr<QLockFile> lock, QByteArray bytes,
                             JournalReading reading)
    : path_(std::move(path)), lock_(std::move(lock)), bytes_(std::move(bytes)), reading_(reading)
{
    const auto savedBy = [](const std::optional<JournalSaveMark>& mark) -> qint64 {
        if (mark && SaveTookPlace(*mark))
            return mark->lines;
        // A save that did not get to its rename leaves its new file behind.
        if (mark && !mark->temporaryPath.isEmpty())
            QFile::remove(mark->temporaryPath);
        return 0;
    };
    savedLines_ = savedBy(reading_.saveMark);
    savedCutRecords_ = savedBy(reading_.cutRecordsMark);
    unsavedLines_ = reading_.lineCount - savedLines_;
    if (savedCutRecords_ > savedLines_) {
        unsavedLines_ = 0;
        ForEachLine([this](JournalLineKind, QByteArrayView) { ++unsavedLines_; });
    }
}

// Whether the line at `index` (of all the journal's lines) is still to be saved.
bool OrphanJournal::Unsaved(qint64 index, JournalLineKind kind) const
{
    return index >= savedLines_ && (kind != JournalLineKind::Cut || index >= savedCutRecords_);
}

bool OrphanJournal::AppendEntry(const QByteArray& entry)
{
    // Past the lines read: a torn last write is cut off first, or the entry
    // would follow it and the journal read as damaged.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::ftruncate(fd, reading_.linesEnd) == 0 && ::lseek(fd, 0, SEEK_END) >= 0 &&
                         WriteAll(fd, entry) == 0 && ::fdatasync(fd) == 0;
    ::close(fd);
    if (written) {
        bytes_.truncate(reading_.linesEnd);
        bytes_ += entry;
        reading_.linesEnd = bytes_.size();
    }
    return written;
}

std::unique_ptr<ReplaceWatch> OrphanJournal::WatchSave()
{
    return Watch(false);
}

std::unique_ptr<ReplaceWatch> OrphanJournal::WatchCutRecordsSave()
{
    return Watch(true);
}

std::unique_ptr<ReplaceWatch> OrphanJournal::Watch(bool cutRecordsOnly)
{
    ReplaceWatch::Steps steps;
    steps.beforeRename = [this, cutRecordsOnly](const PendingReplace& replace) {
        AppendEntry(EncodeJournalSaveMark(MarkOf(reading_.lineCount, cutRecordsOnly, replace)));
    };
    steps.renameFailed = [this, cutRecordsOnly](const PendingReplace&) {
        AppendEntry(EncodeJournalSaveMark(Unmark(cutRecordsOnly)));
    };
    return std::make_unique<ReplaceWatch>(std::move(steps));
}

OrphanJournal::OrphanJournal(OrphanJournal&&) noexcept = default;
OrphanJournal& OrphanJournal::operator=(OrphanJournal&&) noexcept = default;
OrphanJournal::~OrphanJournal() = default;

void OrphanJournal::ForEachLine(const JournalLineVisitor& line) const
{
    qint64 index = 0;
    ForEachJournalLine(bytes_, reading_, [&](JournalLineKind kind, QByteArrayView bytes) {
        if (Unsaved(index++, kind))
            line(kind, bytes);
    });
}

const std::vector<FramedItem>& OrphanJournal::Items() const
{
    if (!items_) {
        std::vector<FramedItem>& items = items_.emplace();
        items.reserve(static_cast<size_t>(LineCount()));
        ForEachLine([&items](JournalLineKind kind, QByteArrayView bytes) {
            items.push_back(JournalLineItem(kind, bytes));
        });
    }
    return *items_;
}

void OrphanJournal::Remove(const Texts& texts)
{
    if (!lock_)
        return;
    QFile journal(path_);
    if (!journal.remove() && QFileInfo::exists(path_))
        throw HxError(texts.journalCannotUpdate.arg(path_, journal.errorString()));
    TrySyncFolder(FolderOf(path_));
    lock_.reset();
}

JournalScan TakeOrphanJournals(const QString& folderPath, ReceiverKind kind, const Texts& texts)
{
    JournalScan scan;
    const QDir folder(folderPath);
    if (!folder.exists())
        return scan;
    RemoveLoneLocks(folder);
    const QStringList names = folder.entryList({QStringLiteral("*") + kJournalSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder.absoluteFilePath(name);
        std::unique_ptr<QLockFile> lock = JournalLock(path);
        if (!lock->tryLock(0))
            continue;  // its receiver runs, or another receiver is recovering it
        // A rewrite that did not get to replace the journal; the journal is whole without it.
        QFile::remove(path + kRewriteSuffix);

        QFile file(path);
        QByteArray bytes;
        bool otherKind = false;
        if (file.open(QIODevice::ReadOnly)) {
            // The header first: a large journal of the other kind is not read.
            bytes = file.read(kHeaderReadSize);
            const JournalReading start = ReadJournal(bytes);
            otherKind = start.headerRead && start.header.kind != kind;
            if (!otherKind && file.error() == QFileDevice::NoError)
                bytes += file.readAll();
        }
        if (otherKind)
            continue;
        if (!file.isOpen() || file.error() != QFileDevice::NoError) {
            scan.damaged.push_back(ReportDamaged(path, file.errorString(), texts));
            continue;
        }
        const JournalReading reading = ReadJournal(bytes);
        switch (reading.outcome) {
        case JournalReading::Outcome::Empty:
            if (file.remove())
                TrySyncFolder(folderPath);
            break;
        case JournalReading::Outcome::Damaged:
            scan.damaged.push_back(ReportDamaged(path, DamageReason(reading, texts), texts));
            break;
        case JournalReading::Outcome::Whole:
            scan.orphans.emplace_back(path, std::move(lock), std::move(bytes), reading);
            break;
        }
    }
    std::stable_sort(scan.orphans.begin(), scan.orphans.end(), [](const OrphanJournal& a, const OrphanJournal& b) {
        return a.Header().since < b.Header().since;
    });
    return scan;
}
