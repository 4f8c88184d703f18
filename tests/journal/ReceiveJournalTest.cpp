/*
 * Checks the journal that holds a receiver's lines until they are saved. The format tests encode
 * headers and lines, cut or spoil the bytes and look at what the reader still gives. The fixture
 * tests follow journal files in a temporary folder through appends, saves, failed writes and their
 * end, with a clock and a sync timer that the test controls. Other tests leave journals behind, by
 * closing them, killing a receiver process or ending a forked child in the middle of a save, and
 * then scan the folder as the next receiver does.
 */
#include "ReceiveJournal.h"

#include "ErrorOf.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "JournalSampleLines.h"
#include "Paths.h"
#include "ProcessWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Outcome = JournalReading::Outcome;

// The first member is false for a record and true for a separator, as in kSeparator.
FramedItem Record(const QByteArray& bytes)
{
    return FramedItem{false, bytes};
}

const FramedItem kSeparator{true, {}};

// All 256 values in one record, among them LF, NUL and bytes that are not valid UTF-8.
QByteArray EveryByteValue()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// A header with parts that are easily lost on the way: milliseconds, an offset of +09:00, and a
// folder name with Korean letters and an LF. The tests also call it for the expected values, so it
// must give the same header each time.
JournalHeader ReceiveHeader()
{
    JournalHeader header;
    header.kind = ReceiverKind::Receive;
    header.pid = 4242;
    header.since = QDateTime(QDate(2024, 5, 1), QTime(14, 2, 3, 456), Qt::OffsetFromUTC, 9 * 3600);
    header.save = ReceiveSaveTarget{ReceiveSaveTarget::Form::Workbook, QString::fromUtf8("/데이터/a\nb"),
                                    QStringLiteral("/tmp/scans.xlsx"), 0};
    return header;
}

// One call makes one entry with one checksum, which stands for one write of a receiver.
// Encoded({a, b}) is a single entry that is read or left out as a whole; Encoded({a}) +
// Encoded({b}) are two that can be spoilt separately.
QByteArray Encoded(const std::vector<FramedItem>& lines)
{
    QByteArray bytes;
    EncodeJournalLines(lines, bytes);
    return bytes;
}

// The bytes must be those the reading was made from: the lines are taken from them, guided by the
// reading.
std::vector<FramedItem> LinesOf(QByteArrayView bytes, const JournalReading& reading)
{
    std::vector<FramedItem> lines;
    ForEachJournalLine(bytes, reading, [&lines](JournalLineKind kind, QByteArrayView record) {
        lines.push_back(JournalLineItem(kind, record));
    });
    return lines;
}

// The first list is taken by value, so the caller's own list does not change.
std::vector<FramedItem> Concat(std::vector<FramedItem> a, const std::vector<FramedItem>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(JournalFolder, FollowsTheXdgStateRule)
{
    struct Case {
        const char* xdgStateHome;
        const char* expected;
    };
    // The variable counts if it holds an absolute path. An empty or a relative value falls back to
    // .local/state in the home folder, and a slash at the end is not doubled.
    const Case cases[] = {
        {"/var/state/", "/var/state/Tarnwell/QV7300/journal"},
        {"", "/home/op/.local/state/Tarnwell/QV7300/journal"},
        {"relative/state", "/home/op/.local/state/Tarnwell/QV7300/journal"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseJournalFolder(c.xdgStateHome, "/home/op"), c.expected) << c.xdgStateHome;
}

TEST(JournalFormat, KeepsEveryLineByteForByte)
{
    // Records made to look like the format's own marks, and a cut record beside a whole one with
    // the same text, PART-3: the two must stay different after reading.
    const std::vector<FramedItem> lines = {
        Record(EveryByteValue()), Record(""), kSeparator, Record("line\nfeed"),
        Record("L 3 00000000\n|ab\n"),  // looks like an entry of its own
        Record("#12|"), Record("="),  // look like lines of their own
        Record(QByteArray(100000, '\xFF')),
        FramedItem::Cut("PART-3"), FramedItem::Cut(""), FramedItem::Cut("cut\nwith LF"), Record("PART-3"),
    };
    JournalHeader window;
    // This header has no save target and is in UTC; the other one has a target and an offset, so
    // both shapes go through the same checks.
    window.pid = 1;
    window.since = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    for (const JournalHeader& header : {window, ReceiveHeader()}) {
        const QByteArray bytes = EncodeJournalHeader(header) + Encoded(lines);
        const JournalReading reading = ReadJournal(bytes);
        ASSERT_EQ(reading.outcome, Outcome::Whole);
        EXPECT_EQ(reading.header.kind, header.kind);
        EXPECT_EQ(reading.header.pid, header.pid);
        EXPECT_EQ(reading.header.since, header.since);
        // Two QDateTime values are equal when they are the same moment, so 14:02 at +09:00 equals
        // 05:02 UTC. The offset therefore needs a check of its own.
        EXPECT_EQ(reading.header.since.offsetFromUtc(), header.since.offsetFromUtc());
        EXPECT_EQ(reading.header.save, header.save);
        EXPECT_EQ(reading.lineCount, qint64(lines.size()));
        EXPECT_EQ(LinesOf(bytes, reading), lines);
    }
}

// The bytes on the disk, checksums included (zlib's crc32 of the tag and the
// payload): journals left by one build are recovered by the next.
TEST(JournalFormat, WritesEntriesAsDocumented)
{
    // An entry is a head with the payload's length and checksum, the payload, and an empty line.
    // The payload here is the mark, nine digits and an LF: 1 + 9 + 1 = 11 bytes.
    EXPECT_EQ(Encoded({Record("123456789")}), "L 11 b91fe30b\n|123456789\n\n");
    // A record with an LF inside carries its length, #3|, because its end can not be found by
    // looking for the next LF. The separator takes 2 bytes, this record 7 and the empty one 2,
    // again 11.
    EXPECT_EQ(Encoded({kSeparator, Record("a\nb"), Record("")}), "L 11 57695b8f\n=\n#3|a\nb\n|\n\n");
    // The head's "L 8 " has 4 characters and the checksum 8, so mid(12) starts at the LF behind
    // them. The payload, !4|PART and its LF, is 8 bytes.
    EXPECT_EQ(Encoded({FramedItem::Cut("PART")}).mid(12), "\n!4|PART\n\n");  // after "L 8 <crc>"
    // No lines give no entry at all, not an entry with an empty payload.
    EXPECT_EQ(Encoded({}), "");
}

// A journal that the previous build left behind when `receive` was killed
// (records with an LF, bytes that are not UTF-8, an EOT).
TEST(JournalFormat, ReadsAJournalAnEarlierBuildLeft)
{
    // These bytes come from a file and not from the encoder, so a change made to the writer and
    // the reader alike still fails here.
    const QByteArray bytes = ReadBytes(QStringLiteral(HX_JOURNAL_TEST_DATA "/receive-format2.journal"), {});
    const JournalReading reading = ReadJournal(bytes);
    ASSERT_EQ(reading.outcome, Outcome::Whole);
    EXPECT_EQ(reading.header.kind, ReceiverKind::Receive);
    EXPECT_EQ(reading.header.pid, 10632);
    ASSERT_TRUE(reading.header.save.has_value());
    EXPECT_EQ(reading.header.save->form, ReceiveSaveTarget::Form::Text);
    EXPECT_EQ(reading.header.save->dataFolder, QStringLiteral("/tmp/oldj/data"));
    const std::vector<FramedItem> expected = {Record("ABC-001"), Record("rec with\nLF"), Record("\xFF\xFE" "bytes"),
                                              kSeparator};
    EXPECT_EQ(LinesOf(bytes, reading), expected);
}

// A write cut anywhere is left out whole (none of its lines was shown yet);
// the lines of the writes before it stay.
TEST(JournalFormat, LeavesOutATornLastWrite)
{
    const std::vector<FramedItem> before = {Record("first"), kSeparator};
    const std::vector<FramedItem> last = {Record("x\ny"), Record(""), kSeparator, Record(EveryByteValue())};
    // The head ends where the last write begins, which is where the readable lines must end for
    // each cut below.
    const QByteArray head = EncodeJournalHeader(ReceiveHeader()) + Encoded(before);
    const QByteArray lastWrite = Encoded(last);

    // The cuts run from 0, where nothing of the write is there, to one byte short of the whole.
    // Even the last LF missing makes the write a torn one.
    for (qsizetype cut = 0; cut < lastWrite.size(); ++cut) {
        for (const char* tail : {"cut", "zeros"}) {
            // A power cut can leave the file longer than its data, the rest zeros.
            const QByteArray bytes = head + lastWrite.first(cut) +
                                     (tail[0] == 'z' ? QByteArray(lastWrite.size() - cut, '\0') : QByteArray());
            const JournalReading reading = ReadJournal(bytes);
            SCOPED_TRACE(testing::Message() << tail << " at " << cut);
            ASSERT_EQ(reading.outcome, Outcome::Whole);
            EXPECT_EQ(LinesOf(bytes, reading), before);
            EXPECT_EQ(reading.linesEnd, head.size());
        }
    }
    QByteArray garbledLast = head + lastWrite;
    // The entry ends in the record's last three bytes and two LFs, so size() - 5 is the record's
    // 0xFD. The length is right and the checksum is not; with nothing behind it, such an entry
    // counts as a torn write and not as damage.
    garbledLast[garbledLast.size() - 5] ^= 0x20;
    const JournalReading reading = ReadJournal(garbledLast);
    ASSERT_EQ(reading.outcome, Outcome::Whole);
    EXPECT_EQ(reading.lineCount, qint64(before.size()));
    // The same bytes unspoilt give all the lines, so it is the cut or the changed byte that made
    // the difference above.
    EXPECT_EQ(LinesOf(head + lastWrite, ReadJournal(head + lastWrite)), Concat(before, last));
}

TEST(JournalFormat, TellsAnEmptyJournalFromADamagedOne)
{
    const QByteArray header = EncodeJournalHeader(ReceiveHeader());
    // Three entries, so that the second can be spoilt with a good one still behind it. That is
    // what tells damage from a torn end.
    const QByteArray lines = Encoded({Record("one")}) + Encoded({Record("two")}) + Encoded({Record("three")});
    // Damage is reported at the start of the spoilt entry, not at the wrong byte inside it.
    const qint64 secondWrite = header.size() + Encoded({Record("one")}).size();
    QByteArray flipped = header + lines;
    flipped[secondWrite + Encoded({Record("two")}).indexOf("two") + 1] ^= 0x01;  // the w
    QByteArray newerFormat = header;
    newerFormat.replace("\"format\":2", "\"format\":3");

    struct Case {
        const char* name;
        QByteArray bytes;
        Outcome outcome;
        bool headerRead;
        qint64 damagedAt;
    };
    // The first three hold no entry that was written to its end, so no line is lost and they are
    // empty, even at 4096 bytes. In the damaged ones the position is where reading had to stop:
    // behind the first header and its lines where a second header follows, 0 where no header could
    // be read.
    const Case cases[] = {
        {"no bytes", "", Outcome::Empty, false, -1},
        {"a torn header", header.first(header.size() / 2), Outcome::Empty, false, -1},
        {"zeros only", QByteArray(4096, '\0'), Outcome::Empty, false, -1},
        {"a broken write with writes after it", flipped, Outcome::Damaged, true, secondWrite},
        {"a second header", header + lines + header + lines, Outcome::Damaged, true, header.size() + lines.size()},
        {"lines without a header", lines, Outcome::Damaged, false, 0},
        {"a header of an unknown format", newerFormat + lines, Outcome::Damaged, false, 0},
        {"not a journal", "hello\nworld\n", Outcome::Damaged, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JournalReading reading = ReadJournal(c.bytes);
        EXPECT_EQ(reading.outcome, c.outcome);
        EXPECT_EQ(reading.headerRead, c.headerRead);
        // The -1 of the other cases is a filler that is not compared.
        if (c.outcome == Outcome::Damaged) {
            EXPECT_EQ(reading.damagedAt, c.damagedAt);
        }
    }
}

// Whatever single byte goes wrong, a journal read as whole gives the lines
// as written, or the lines before the spoilt one: never a changed line.
TEST(JournalFormat, NeverReadsAChangedLine)
{
    // All the lines go into one entry under one checksum, and its payload has each form a line can
    // take here: empty, separator, with an LF, and plain.
    const std::vector<FramedItem> lines = {Record(""), kSeparator, Record("ab\ncd"), Record("0"), kSeparator,
                                           Record(EveryByteValue().first(40))};
    const QByteArray journal = EncodeJournalHeader(ReceiveHeader()) + Encoded(lines);
    for (qsizetype at = 0; at < journal.size(); ++at) {
        // XOR with 1 to 255 gives each of the other values a byte can have; 0 is left out because
        // it changes nothing.
        for (int mask = 1; mask < 256; ++mask) {
            QByteArray spoilt = journal;
            spoilt[at] = static_cast<char>(spoilt[at] ^ mask);
            const JournalReading reading = ReadJournal(spoilt);
            // To call the journal empty or damaged is a good answer to a spoilt byte. What is
            // checked is a reading that claims to be whole.
            if (reading.outcome != Outcome::Whole)
                continue;
            SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << mask);
            const std::vector<FramedItem> read = LinesOf(spoilt, reading);
            // Has to stop the test when it fails, because the next line takes a range of that
            // length from the written lines.
            ASSERT_LE(read.size(), lines.size());
            EXPECT_EQ(read, std::vector<FramedItem>(lines.begin(), lines.begin() + std::ptrdiff_t(read.size())));
            // A changed header must not pass as whole either: a wrong save target would send the
            // recovered lines to the wrong place.
            EXPECT_EQ(reading.header.save, ReceiveHeader().save);
        }
    }
}

// The deferred sync, fired by the test.
struct SyncTimerState {
    // Empty while no sync is waiting. Arm sets it together with due; Disarm and Fire clear both.
    std::optional<std::chrono::milliseconds> armed;
    std::function<void()> due;
    // Counts the calls of Arm and is not reset, so a test can see whether a later event armed the
    // timer again.
    int armings = 0;

    // The callback is moved out and the state cleared before it is called, so a callback that arms
    // the timer again does not have its new state wiped. The timer must be armed: calling an empty
    // std::function throws.
    void Fire()
    {
        std::function<void()> fire = std::move(due);
        due = nullptr;
        armed.reset();
        fire();
    }
};

// The journal owns the timer, so the state lives outside it, where the test can look at it and
// fire it. The state has to outlive the journal.
class FakeSyncTimer : public JournalSyncTimer {
public:
    explicit FakeSyncTimer(SyncTimerState& state) : state_(state) {}
    void Arm(std::chrono::milliseconds delay, std::function<void()> due) override
    {
        state_.armed = delay;
        state_.due = std::move(due);
        ++state_.armings;
    }
    void Disarm() override
    {
        state_.armed.reset();
        state_.due = nullptr;
    }

private:
    SyncTimerState& state_;
};

// The journals made by Open refer back to the fixture's clock, timer state and list of failures,
// so none may outlive the test. All journals of one test share a single timer state.
class JournalTest : public testing::Test {
protected:
    std::unique_ptr<ReceiveJournal> Open(ReceiverKind kind = ReceiverKind::Window)
    {
        ReceiveJournal::Setup setup;
        setup.folder = Folder();
        setup.kind = kind;
        // A window's journal is opened without a save target.
        if (kind == ReceiverKind::Receive)
            setup.save = ReceiveHeader().save;
        setup.now = [this] { return now_; };
        setup.syncTimer = std::make_unique<FakeSyncTimer>(timer_);
        setup.failed = [this](const QString& message) { failures_.append(message); };
        return std::make_unique<ReceiveJournal>(std::move(setup), EnglishTexts());
    }
    QString Folder() const { return dir_.filePath("state/journal"); }

    // What a recovery would read from the journal's file now.
    std::vector<FramedItem> OnDisk(const ReceiveJournal& journal, JournalReading* reading = nullptr) const
    {
        const QByteArray bytes = ReadBytes(journal.Path(), {});
        const JournalReading read = ReadJournal(bytes);
        EXPECT_EQ(read.outcome, Outcome::Whole);
        EXPECT_EQ(read.linesEnd, bytes.size()) << "nothing torn in a journal that is written whole";
        if (reading)
            *reading = read;
        return LinesOf(bytes, read);
    }

    QTemporaryDir dir_;
    SyncTimerState timer_;
    // Given in local time, so the stamp in a journal's name is 20240501-090000 in every time zone.
    QDateTime now_ = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
    QStringList failures_;
};

TEST_F(JournalTest, WritesEachEventAtOnceAndSyncsItWithinTheDelay)
{
    std::unique_ptr<ReceiveJournal> journal = Open();
    EXPECT_TRUE(QFileInfo(journal->Path()).fileName().startsWith("window-20240501-090000-"));
    const std::vector<FramedItem> first = {Record("a"), Record("b")};
    ASSERT_TRUE(journal->Append(first));
    EXPECT_EQ(OnDisk(*journal), first);  // before the caller shows them
    EXPECT_EQ(timer_.armed, ReceiveJournal::kSyncDelay);

    // Later events before the sync do not put it off.
    journal->Append({Record("c")});
    // The second event found a sync waiting and left it alone. Arming again would let a steady
    // stream of events put the sync off without end.
    EXPECT_EQ(timer_.armings, 1);
    timer_.Fire();
    journal->Append({Record("d")});
    // Once the sync has fired, the next event has to ask for a new one.
    EXPECT_EQ(timer_.armings, 2);

    // An upload's end is synced in its own event.
    journal->Append({Record("e"), kSeparator});
    // The separator had the lines synced at once, so the sync armed for "d" is no longer waiting.
    EXPECT_FALSE(timer_.armed);
    // The records a to e and the separator, which counts as a line: 5 + 1 = 6.
    EXPECT_EQ(journal->LineCount(), 6);
    EXPECT_EQ(OnDisk(*journal).size(), 6u);
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join('\n').toStdString();
}

TEST_F(JournalTest, FollowsTheListThroughSavesAndClears)
{
    std::unique_ptr<ReceiveJournal> journal = Open(ReceiverKind::Receive);
    const std::vector<FramedItem> saved = {Record("1"), Record(EveryByteValue()), kSeparator};
    const std::vector<FramedItem> meanwhile = {Record("arrived during the save")};
    journal->Append(saved);
    journal->Append(meanwhile);

    // A save removes as many lines from the front as it wrote. The line that arrived in the
    // meantime stands behind them and stays.
    ASSERT_TRUE(journal->RemoveFirst(qint64(saved.size())));
    JournalReading reading;
    EXPECT_EQ(OnDisk(*journal, &reading), meanwhile);
    // The removal puts a new file in the old one's place, so the header's save target and start
    // time have to be carried over.
    EXPECT_EQ(reading.header.save, ReceiveHeader().save);
    EXPECT_EQ(reading.header.since, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    journal->Append({Record("later")});
    // An append after the removal has to reach the new file, behind the line that stayed.
    EXPECT_EQ(OnDisk(*journal), Concat(meanwhile, {Record("later")}));
    EXPECT_EQ(journal->LineCount(), 2);

    // Emptied, it starts afresh: its lines are from the new "since" on.
    now_ = now_.addSecs(3600);
    ASSERT_TRUE(journal->Clear());
    EXPECT_EQ(OnDisk(*journal, &reading), std::vector<FramedItem>{});
    EXPECT_EQ(reading.header.since, now_);
    EXPECT_EQ(reading.header.kind, ReceiverKind::Receive);
    journal->Append({Record("x"), Record("y")});
    ASSERT_TRUE(journal->RemoveFirst(5));  // more than it holds: all of them
    EXPECT_EQ(journal->LineCount(), 0);
    EXPECT_EQ(OnDisk(*journal), std::vector<FramedItem>{});
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join('\n').toStdString();
}

TEST_F(JournalTest, AnUpdateThatFailsKeepsTheLinesAndSaysWhy)
{
    std::unique_ptr<ReceiveJournal> journal = Open();
    const std::vector<FramedItem> lines = {Record("a"), Record("b")};
    journal->Append(lines);
    // A folder of that name makes creating the file fail with EEXIST, 17 on Linux. This works for
    // root too, whom a folder without write permission would not stop.
    QDir().mkpath(journal->Path() + ".new");  // in the way of the new file

    EXPECT_FALSE(journal->RemoveFirst(1));
    // The count must not run ahead of the file: when the removal fails, both still have two lines.
    EXPECT_EQ(journal->LineCount(), 2);
    EXPECT_EQ(OnDisk(*journal), lines);
    ASSERT_EQ(failures_.size(), 1);
    EXPECT_TRUE(failures_[0].startsWith("Can not update the receive journal " + journal->Path() +
                                        ": File exists (system error 17)\n"))
        << failures_[0].toStdString();
}

TEST_F(JournalTest, EndingKeepsItOnlyWhileLinesAreUnsaved)
{
    struct Case {
        const char* name;
        int appended;
        int removed;
        bool discard;
        bool kept;
    };
    // A journal goes once each of its lines is saved, or when its receiver discards it. With 3
    // lines received and 2 removed, one is unsaved and the file stays for the next receiver.
    const Case cases[] = {
        {"never received", 0, 0, false, false},
        {"everything saved", 3, 3, false, false},
        {"a line unsaved", 3, 2, false, true},
        {"a normal end after the save", 3, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ReceiveJournal> journal = Open();
        const QString path = journal->Path();
        for (int i = 0; i < c.appended; ++i)
            journal->Append({Record(QByteArray::number(i))});
        // In the first and the last case this removes 0 lines, the first time from a journal that
        // has none.
        journal->RemoveFirst(c.removed);
        if (c.discard)
            journal->Discard();
        journal.reset();
        EXPECT_EQ(QFileInfo::exists(path), c.kept);
        // The lock goes in each case, also where the journal stays, so the scan below can take it.
        EXPECT_FALSE(QFileInfo::exists(path + ".lock"));
        JournalScan scan = TakeOrphanJournals(Folder(), ReceiverKind::Window, EnglishTexts());
        ASSERT_EQ(scan.orphans.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(scan.orphans[0].Items(), std::vector<FramedItem>{Record("2")});
            // Removed so that the scan of the next round does not find it again.
            scan.orphans[0].Remove(EnglishTexts());
        }
    }
}

TEST_F(JournalTest, AdoptsAnOrphanBeforeRemovingIt)
{
    std::unique_ptr<ReceiveJournal> killed = Open();
    killed->Append({Record("restored"), kSeparator, FramedItem::Cut("cut")});
    const QString orphanPath = killed->Path();
    // Close leaves the file where it is and gives the journal up, so the scan below can take it
    // although the object still exists.
    killed->Close();

    now_ = now_.addDays(1);
    std::unique_ptr<ReceiveJournal> journal = Open();
    // The journal opened just before is in the same folder but in use, so one orphan is found and
    // not two.
    JournalScan scan = TakeOrphanJournals(Folder(), ReceiverKind::Window, EnglishTexts());
    ASSERT_EQ(scan.orphans.size(), 1u);
    ASSERT_TRUE(journal->Adopt(scan.orphans[0]));
    journal->Append({Record("new")});

    JournalReading reading;
    EXPECT_EQ(OnDisk(*journal, &reading),
              (std::vector<FramedItem>{Record("restored"), kSeparator, FramedItem::Cut("cut"), Record("new")}));
    // The orphan's start replaces the later one, because the journal now holds lines from the day
    // before.
    EXPECT_EQ(reading.header.since, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    EXPECT_FALSE(QFileInfo::exists(orphanPath));
    EXPECT_TRUE(TakeOrphanJournals(Folder(), ReceiverKind::Window, EnglishTexts()).orphans.empty());
}

// A file-size limit plays the full disk: the failed write leaves no part of
// itself behind, is reported once, and writing goes on once there is room.
TEST_F(JournalTest, AFailedWriteIsReportedOnceAndLeavesTheJournalWhole)
{
    std::unique_ptr<ReceiveJournal> journal = Open();
    journal->Append({Record("before")});
    const qint64 size = QFileInfo(journal->Path()).size();

    bool firstFailed = false;
    bool secondFailed = false;
    {
        // Ten bytes of room are less than an entry with a record of 100 bytes needs. Whatever part
        // of it reaches the file has to be taken off again, or the next entry would follow a torn
        // one.
        const FileSizeLimit limit(rlim_t(size + 10));
        // The results are kept and checked after the block, since a file size limit holds for
        // every file the process writes.
        firstFailed = !journal->Append({Record(QByteArray(100, 'a'))});
        secondFailed = !journal->Append({Record(QByteArray(100, 'b'))});
    }

    EXPECT_TRUE(firstFailed && secondFailed);
    ASSERT_EQ(failures_.size(), 1);
    EXPECT_TRUE(failures_[0].startsWith("Can not write the receive journal " + journal->Path() +
                                        ": the file would grow past the largest size allowed (a file size limit "
                                        "or the file system's)\n"))
        << failures_[0].toStdString();
    EXPECT_EQ(QFileInfo(journal->Path()).size(), size);
    // The lines that did not fit are kept in memory, and written first once there is room.
    EXPECT_EQ(journal->LineCount(), 1);
    // The two records that failed are counted here and not in LineCount(), which is the number of
    // lines in the file: 1 now, and 1 + 2 + 1 = 4 after the next append.
    EXPECT_EQ(journal->Unjournaled(), 2);
    ASSERT_TRUE(journal->Append({Record("after")}));
    EXPECT_EQ(OnDisk(*journal), (std::vector<FramedItem>{Record("before"), Record(QByteArray(100, 'a')),
                                                         Record(QByteArray(100, 'b')), Record("after")}));
    EXPECT_EQ(journal->LineCount(), 4);
    EXPECT_EQ(journal->Unjournaled(), 0);
}

// Lines kept in memory after a failed write are written by CatchUp once
// there is room, and count among the lines a save removes.
TEST_F(JournalTest, LinesKeptInMemoryAreCaughtUpOrRemovedBySave)
{
    for (const bool saveFirst : {false, true}) {
        SCOPED_TRACE(saveFirst ? "saved before the room came back" : "caught up");
        std::unique_ptr<ReceiveJournal> journal = Open();
        journal->Append({Record("1")});
        {
            // The limit is the journal's present size, so not a single byte can be added.
            const FileSizeLimit limit(rlim_t(QFileInfo(journal->Path()).size()));
            EXPECT_FALSE(journal->Append({Record("2"), Record("3")}));
            // Trying again without room fails as well and must keep the lines in memory for the
            // later try.
            EXPECT_FALSE(journal->CatchUp());
        }
        if (saveFirst) {
            ASSERT_TRUE(journal->RemoveFirst(2));  // "1" on the disk, "2" in memory
            // Two lines were removed out of three, one from the file and one from memory, so "3"
            // is the one still to be written.
            EXPECT_EQ(journal->Unjournaled(), 1);
        }
        EXPECT_TRUE(journal->CatchUp());
        const std::vector<FramedItem> expected =
            saveFirst ? std::vector<FramedItem>{Record("3")}
                      : std::vector<FramedItem>{Record("1"), Record("2"), Record("3")};
        EXPECT_EQ(OnDisk(*journal), expected);
        // The lines are unsaved, so the journal would otherwise stay in the folder when the object
        // goes.
        journal->Discard();
    }
}

TEST_F(JournalTest, AFolderThatCannotBeMadeSaysWhere)
{
    // The journals belong in state/journal, and a plain file named state is in the way.
    WriteBytes(dir_.filePath("state"), "a file where the folder should be");
    const QString error = ErrorOf([&] { Open(); });
    EXPECT_TRUE(error.startsWith("Can not create the receive journal " + Folder() +
                                 ": the folder does not exist; choose another folder\n"))
        << error.toStdString();
}

// Journals of every name this receiver could take, left by earlier processes
// with the same id in the same second: it gives up and leaves them all.
TEST_F(JournalTest, NoFreeNameLeavesEveryJournalThere)
{
    QDir().mkpath(Folder());
    // The name the receiver tries first. Open runs in this process and takes its time from now_,
    // so both parts are known beforehand.
    const QString stem =
        QDir(Folder()).filePath(QStringLiteral("window-20240501-090000-%1").arg(QCoreApplication::applicationPid()));
    // The plain name and then -1 to -100, 101 names in all. The last one tried, ending in
    // -100.journal, is the one the message names.
    QStringList taken{stem + ".journal"};
    for (int n = 1; n <= 100; ++n)
        taken << QStringLiteral("%1-%2.journal").arg(stem).arg(n);
    for (const QString& path : taken)
        WriteBytes(path, "an earlier receiver's lines");

    const QString error = ErrorOf([&] { Open(); });
    EXPECT_TRUE(error.startsWith("Can not create the receive journal " + taken.last() +
                                 ": File exists (system error 17)\n"))
        << error.toStdString();
    for (const QString& path : taken)
        EXPECT_EQ(ReadBytes(path, {}), "an earlier receiver's lines") << path.toStdString();
}

// Journals left in the folder as a kill, a power cut or a fault leaves them.
TEST_F(JournalTest, RecoversOrphansOfItsKindAndKeepsDamagedOnes)
{
    const std::vector<FramedItem> lines = {Record("a"), kSeparator, Record(EveryByteValue())};
    const QByteArray receive = EncodeJournalHeader(ReceiveHeader()) + Encoded(lines);
    JournalHeader windowHeader;
    windowHeader.since = ReceiveHeader().since;
    const QByteArray window = EncodeJournalHeader(windowHeader) + Encoded(lines);
    QByteArray damaged = receive;
    // The payload is 3 bytes for "a", 2 for the separator and 262 for the last record, together
    // 267. The entry thus begins with "L 267 " and index 6 is the first digit of its checksum.
    // With a ! there the head itself can not be read, and the journal counts as damaged although
    // no entry follows.
    damaged[EncodeJournalHeader(ReceiveHeader()).size() + 6] = '!';  // in the first line's entry
    // Without its last two bytes the entry lacks the record's line end and the empty line that
    // closes it.
    const QByteArray torn = Encoded({Record("torn")}).chopped(2);

    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 recoveredLines;  // -1: not taken
        bool keptAsDamaged;
        bool leftAlone;
    };
    // A file with nothing in it is neither an orphan nor damaged; the scan just removes it. A
    // journal of the other kind stays under its own name even when it is damaged, and is not
    // reported.
    const Case cases[] = {
        {"whole", receive, 3, false, false},
        {"a torn last entry", receive + torn, 3, false, false},
        {"damaged", damaged, -1, true, false},
        {"no readable header", Encoded({Record("x")}) + Encoded({Record("y")}), -1, true, false},
        {"nothing written", "", -1, false, false},
        {"the other kind", window, -1, false, true},
        {"the other kind, damaged", window + "garbage\n" + Encoded(lines), -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Folder()).removeRecursively();
        QDir().mkpath(Folder());
        // The name says receive in each case, also for the window's journals, so there it is the
        // header that tells the kind.
        const QString path = QDir(Folder()).filePath("receive-20240501-140203-4242.journal");
        WriteBytes(path, c.bytes);

        JournalScan scan = TakeOrphanJournals(Folder(), ReceiverKind::Receive, EnglishTexts());
        ASSERT_EQ(scan.orphans.size(), c.recoveredLines >= 0 ? 1u : 0u);
        ASSERT_EQ(scan.damaged.size(), c.keptAsDamaged ? 1u : 0u);
        if (c.recoveredLines >= 0) {
            const OrphanJournal& orphan = scan.orphans[0];
            EXPECT_EQ(orphan.Items(), lines);
            EXPECT_EQ(orphan.Header().save, ReceiveHeader().save);
            // 0 for the whole journal, and the size of the torn entry for the one that has it at
            // its end.
            EXPECT_EQ(orphan.IgnoredBytes(), c.bytes.size() - receive.size());
            scan.orphans[0].Remove(EnglishTexts());
        }
        if (c.keptAsDamaged) {
            EXPECT_EQ(scan.damaged[0].keptAs, path + ".damaged");
            EXPECT_EQ(ReadBytes(path + ".damaged", {}), c.bytes);
            EXPECT_TRUE(scan.damaged[0].message.startsWith("The receive journal " + path + " can not be read whole ("))
                << scan.damaged[0].message.toStdString();
            EXPECT_TRUE(scan.damaged[0].message.contains("kept as " + path + ".damaged"));
        }
        EXPECT_EQ(QFileInfo::exists(path), c.leftAlone);
        EXPECT_EQ(QDir(Folder()).entryList({"*.lock"}, QDir::Files), QStringList());
        // The first scan dealt with all there was to report: an orphan is gone, and a journal kept
        // as .damaged is not reported a second time.
        const JournalScan again = TakeOrphanJournals(Folder(), ReceiverKind::Receive, EnglishTexts());
        EXPECT_TRUE(again.orphans.empty() && again.damaged.empty());
    }
}

// A receiver in a process of its own, killed like an operator's or the
// system's kill -9.
class Holder {
public:
    // Waits up to 20 seconds for the first line of output, which the program prints after it has
    // appended all its lines. A test has to check JournalPath() before it relies on the journal.
    Holder(const QString& folder, int seed, int lines, const QString& saveFolder)
    {
        process_.start(HX_JOURNAL_HOLDER, {folder, QString::number(seed), QString::number(lines), saveFolder});
        ReadUntilItHolds(process_, QProcess::StandardOutput, output_, "\n", 20000);
    }
    // Kills a program that is still running, so a test that stops early leaves no process behind.
    ~Holder()
    {
        if (process_.state() != QProcess::NotRunning)
            Kill();
    }
    // The path of its journal, once it holds every line.
    QString JournalPath() const
    {
        // "ready " has six characters and the path follows; trimmed() takes off the line end. The
        // result is empty if the program printed something else.
        return output_.startsWith("ready ") ? QString::fromUtf8(output_.mid(6).trimmed()) : QString();
    }
    // SIGKILL can not be caught, so the program gets no chance to tidy up its journal or lock. The
    // wait also collects the ended process; until then its process id would still be in use.
    void Kill()
    {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(20000);
    }
    // Closing the program's standard input makes its read return 0, whereupon it discards the
    // journal and quits. This is the normal end, in contrast to Kill.
    void End()
    {
        process_.closeWriteChannel();
        process_.waitForFinished(20000);
    }

private:
    QProcess process_;
    QByteArray output_;
};

TEST_F(JournalTest, ALiveReceiversJournalIsNeverTakenAndAKilledOnesIs)
{
    Holder first(Folder(), 1, 500, dir_.filePath("first data"));
    Holder second(Folder(), 2, 300, dir_.filePath("second data"));
    ASSERT_FALSE(first.JournalPath().isEmpty());
    ASSERT_FALSE(second.JournalPath().isEmpty());
    EXPECT_NE(first.JournalPath(), second.JournalPath());

    // Receivers run for hours: an old lock is still a live one.
    for (const QString& journal : {first.JournalPath(), second.JournalPath()}) {
        QFile lock(journal + ".lock");
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600), QFileDevice::FileModificationTime));
    }
    JournalScan scan = TakeOrphanJournals(Folder(), ReceiverKind::Receive, EnglishTexts());
    EXPECT_TRUE(scan.orphans.empty() && scan.damaged.empty());

    first.Kill();
    // A window's scan passes by the killed receiver's journal, as it is of the other kind.
    EXPECT_TRUE(TakeOrphanJournals(Folder(), ReceiverKind::Window, EnglishTexts()).orphans.empty());
    scan = TakeOrphanJournals(Folder(), ReceiverKind::Receive, EnglishTexts());
    ASSERT_EQ(scan.orphans.size(), 1u);
    EXPECT_EQ(scan.orphans[0].Path(), first.JournalPath());
    // The same count and seed give the same lines here as in the other process, so all ten events
    // of 50 lines are compared without passing them across.
    EXPECT_EQ(scan.orphans[0].Items(), SampleJournalLines(500, 1));
    EXPECT_EQ(scan.orphans[0].Header().save->dataFolder, dir_.filePath("first data"));
    EXPECT_EQ(scan.orphans[0].Header().save->form, ReceiveSaveTarget::Form::Comma);

    // Held by the recovery under way, it is no orphan for another receiver.
    EXPECT_TRUE(TakeOrphanJournals(Folder(), ReceiverKind::Receive, EnglishTexts()).orphans.empty());
    scan.orphans[0].Remove(EnglishTexts());
    EXPECT_FALSE(QFileInfo::exists(first.JournalPath()));
    // The scans and the removal next to it did not touch the journal of the receiver still
    // running.
    EXPECT_EQ(ReadJournal(ReadBytes(second.JournalPath(), {})).lineCount, 300);

    second.End();
    EXPECT_FALSE(QFileInfo::exists(second.JournalPath()));
    // Neither a journal nor a lock is left, whether its receiver was killed and recovered or ended
    // normally.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList());
}

}  // namespace

namespace {

// A receiver killed at each step of its save, in a child process: the save's
// lines are then in the file or in the journal for the next receiver, never
// in both, never in neither. A cut record is saved apart, beside the day's
// file and before it: killed at any step of the day's save, the receiver
// has it kept once.
enum class KillAt { BeforeTheNote, AfterTheNote, AfterTheRename };

// In each case a forked child saves while a watch ends it at the chosen step with exit code 9. The
// parent then scans the folder as the next receiver would, and looks in the journal, in the day's
// file and for leftovers in the save folder.
TEST_F(JournalTest, ASaveKilledAtAnyStepIsSavedExactlyOnce)
{
    struct Case {
        const char* name;
        KillAt killAt;
        bool inFile;  // else recovered from the journal
        int newFilesLeft;  // the hidden new file of a save that no note names
        bool withCut;  // a cut record among the lines, saved first
    };
    // With the note in the journal, the scan can settle the save: if the rename did not happen,
    // the new file is removed and the lines are recovered; if it did, the lines are dropped. A
    // child that ends before the note leaves a new file that nothing names, so one stays behind.
    const Case cases[] = {
        {"before the journal notes the save", KillAt::BeforeTheNote, false, 1, false},
        {"after the note, before the rename", KillAt::AfterTheNote, false, 0, false},
        {"after the rename, before the journal drops the lines", KillAt::AfterTheRename, true, 0, false},
        {"a cut record saved, before the note of the day's file", KillAt::BeforeTheNote, false, 1, true},
        {"a cut record saved, after the note, before the day's rename", KillAt::AfterTheNote, false, 0, true},
        {"a cut record saved, after the day's rename", KillAt::AfterTheRename, true, 0, true},
    };
    const std::vector<FramedItem> records = {Record("1"), Record("2"), kSeparator};
    const QByteArray saved = "1\r\n2\r\n--\r\n";
    for (ReceiverKind kind : {ReceiverKind::Window, ReceiverKind::Receive}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kind == ReceiverKind::Window ? " (window)" : " (receive)"));
            QDir(Folder()).removeRecursively();
            const QString saveFolder = dir_.filePath("data");
            QDir(saveFolder).removeRecursively();
            QDir().mkpath(saveFolder);
            const QString day = saveFolder + "/day.txt";
            const QString unfinished = saveFolder + "/day-unfinished.txt";
            std::vector<FramedItem> lines = records;
            // The cut record stands second, between "1" and "2", so taking it out of the journal
            // is not the same as dropping lines from the front.
            if (c.withCut)
                lines.insert(lines.begin() + 1, FramedItem::Cut("3-cu"));
            const pid_t child = ::fork();
            if (child == 0) {
                // _exit skips the destructors, so the journal and its lock are left as a kill
                // would leave them. Replacing a file of another name does not end the child.
                const auto kill = [](const PendingReplace& replace) {
                    if (QFileInfo(replace.path).fileName() == "day.txt")
                        ::_exit(9);
                };
                std::unique_ptr<ReceiveJournal> journal = Open(kind);
                journal->Append(lines);
                if (c.withCut) {
                    // This watch lives until the end of the block, so it covers the save of the
                    // cut record and not that of the day's file.
                    const std::unique_ptr<ReplaceWatch> cuts = journal->WatchCutRecordsSave(journal->LineCount());
                    ReplaceFileDurably(unfinished, "3-cu\r\n", "%1 %2", EnglishTexts());
                }
                ReplaceWatch::Steps killSteps;
                (c.killAt == KillAt::AfterTheRename ? killSteps.renamed : killSteps.beforeRename) = kill;
                // The watch made last is told first.
                std::unique_ptr<ReplaceWatch> first, second;
                // The order in which the two are made decides the step. With the journal's watch
                // first, the killing one is told before it and the child ends without a note. The
                // other way round, the journal has had its turn by the time the child ends.
                if (c.killAt == KillAt::BeforeTheNote) {
                    first = journal->WatchSave(journal->LineCount());
                    second = std::make_unique<ReplaceWatch>(killSteps);
                } else {
                    first = std::make_unique<ReplaceWatch>(killSteps);
                    second = journal->WatchSave(journal->LineCount());
                }
                ReplaceFileDurably(day, saved, "%1 %2", EnglishTexts());
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // Exit code 9 shows that the child ended at the chosen step; 0 would mean that the
            // save ran through without meeting it.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);

            JournalScan scan = TakeOrphanJournals(Folder(), kind, EnglishTexts());
            // An orphan is found even where all its lines are in the day's file: the child ended
            // before it could remove the journal.
            ASSERT_EQ(scan.orphans.size(), 1u);
            EXPECT_EQ(scan.orphans[0].LineCount(), c.inFile ? 0 : qint64(records.size()));
            EXPECT_EQ(scan.orphans[0].Items(), c.inFile ? std::vector<FramedItem>{} : records);
            EXPECT_EQ(ReadBytes(day, {}), c.inFile ? saved : QByteArray());
            QStringList files = c.inFile ? QStringList{"day.txt"} : QStringList{};
            if (c.withCut) {
                EXPECT_EQ(ReadBytes(unfinished, {}), "3-cu\r\n");
                files.prepend("day-unfinished.txt");
            }
            // Without QDir::Hidden the names that begin with a dot are not listed, so a new file
            // left behind does not show here and is counted below.
            EXPECT_EQ(QDir(saveFolder).entryList(QDir::Files, QDir::Name), files);
            // The new file of a noted save that did not get to its rename is removed.
            EXPECT_EQ(QDir(saveFolder).entryList({".day.txt.*"}, QDir::Files | QDir::Hidden).size(), c.newFilesLeft);
        }
    }
}

// The next receiver recovers a killed one's lines through the same watched
// save: killed once more right after that rename, the lines are not saved a
// third time.
TEST_F(JournalTest, ARecoveryKilledAfterItsRenameIsNotSavedAgain)
{
    // Three receivers follow one another on this journal: the first leaves it behind, the forked
    // child saves its lines and ends, and the parent scans as the third.
    const QString day = dir_.filePath("day.txt");
    {
        std::unique_ptr<ReceiveJournal> journal = Open(ReceiverKind::Receive);
        journal->Append({Record("1"), Record("2")});
        journal->Close();  // kept, as a killed receiver leaves it
    }
    const pid_t child = ::fork();
    if (child == 0) {
        JournalScan scan = TakeOrphanJournals(Folder(), ReceiverKind::Receive, EnglishTexts());
        ReplaceWatch::Steps killSteps;
        killSteps.renamed = [](const PendingReplace&) { ::_exit(9); };
        // The watch made last is told first, so the orphan's watch, made after this one, has its
        // turn at each step before the child ends.
        const ReplaceWatch kill(killSteps);
        const std::unique_ptr<ReplaceWatch> watch = scan.orphans.at(0).WatchSave();
        ReplaceFileDurably(day, "1\r\n2\r\n", "%1 %2", EnglishTexts());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    JournalScan scan = TakeOrphanJournals(Folder(), ReceiverKind::Receive, EnglishTexts());
    ASSERT_EQ(scan.orphans.size(), 1u);
    // The journal is still there, but its two lines are known to be in the day's file, so there is
    // nothing left to save.
    EXPECT_EQ(scan.orphans[0].LineCount(), 0);
    EXPECT_TRUE(scan.orphans[0].Items().empty());
}

}  // namespace
