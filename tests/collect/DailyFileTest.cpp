/*
 * Exercises saving record lines into one file per day under a data folder: which path is chosen,
 * how line ends come out, what a failed save leaves behind, and how two savers share a file.
 * Except for the path test and the line writer test, each test saves into a fresh temporary folder
 * and compares the whole file byte for byte, often with the folder listing too, so that a leftover
 * file fails the test. AppendToDailyFile does the complete job; the two-saver test runs the first
 * save as its separate steps, OldDailyLines and then WriteDailyFile, to stop between them.
 */
#include "DailyFile.h"

#include "ErrorOf.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "OtherUser.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

const Texts& texts = EnglishTexts();
// A fixed day keeps the expected paths literal; its one-digit month shows the padding to 07.
const QDate kDay(2010, 7, 23);

TEST(DailyFile, PathFollowsTheDateAndTheForm)
{
    EXPECT_EQ(DailyFilePath("/data", kDay, DailyFileForm::Comma), "/data/SaveData/2010/07/2010-07-23.csv");
    EXPECT_EQ(DailyFilePath("/data", QDate(2011, 1, 2), DailyFileForm::Text), "/data/SaveData/2011/01/2011-01-02.txt");
    // The separator between fields decides the form, and with it the extension: a comma gives
    // .csv, a tab gives .txt.
    EXPECT_EQ(DailyFileFormFor(QLatin1Char(',')), DailyFileForm::Comma);
    EXPECT_EQ(DailyFileFormFor(QLatin1Char('\t')), DailyFileForm::Text);
}

TEST(DailyFile, AppendsLinesAfterTheOldOnesWithCrLf)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> old;  // nothing: no file yet
        QList<QByteArray> lines;
        // The expected bytes of the case with many encodings need their explicit length of 32,
        // because a NUL byte in the middle would end a plain literal: 5 + 8 + 6 + 7 + 4 + 2 bytes,
        // the last 2 being the CR LF of the empty line.
        QByteArray expected;
    };
    // Old line ends are turned into CR LF on the way. In "A\r\n\nB\r\rC" the ends are CR LF, LF,
    // CR and CR, so the lines are A, empty, B, empty, C, and D follows. With 1024 * 1024 - 1
    // letters, the CR is the last byte of the first block and its LF the first of the second;
    // taken separately, they would add an empty line.
    const Case cases[] = {
        {"first save of the day", std::nullopt, {"A", "B"}, "A\r\nB\r\n"},
        {"old file with CR LF", QByteArray("A\r\n"), {"B"}, "A\r\nB\r\n"},
        {"old file with LF only", QByteArray("A\nB\n"), {"C"}, "A\r\nB\r\nC\r\n"},
        {"old file without an end after its last line", QByteArray("A\r\nB"), {"C"}, "A\r\nB\r\nC\r\n"},
        {"lone CR, empty lines, mixed ends", QByteArray("A\r\n\nB\r\rC"), {"D"}, "A\r\n\r\nB\r\n\r\nC\r\nD\r\n"},
        {"a lone LF before a last CR LF", QByteArray("A\nB\r\n"), {"C"}, "A\r\nB\r\nC\r\n"},
        {"a lone CR before a last CR LF", QByteArray("A\r\r\n"), {"C"}, "A\r\n\r\nC\r\n"},
        {"empty old file", QByteArray(""), {"A"}, "A\r\n"},
        // The old lines are copied a mebibyte at a time.
        {"a CR LF split between two blocks", QByteArray(1024 * 1024 - 1, 'a') + "\r\nB\rC", {"D"},
         QByteArray(1024 * 1024 - 1, 'a') + "\r\nB\r\nC\r\nD\r\n"},
        {"a large file with LF only", QByteArray("x\n").repeated(600000), {"D"},
         QByteArray("x\r\n").repeated(600000) + "D\r\n"},
        {"a large file with CR only", QByteArray("x\r").repeated(600000), {"D"},
         QByteArray("x\r\n").repeated(600000) + "D\r\n"},
        {"old bytes that are not UTF-8 are kept", QByteArray("\xB5\xFF\n\xC7\xD1\xB1\xDB\r"), {"A"},
         "\xB5\xFF\r\n\xC7\xD1\xB1\xDB\r\nA\r\n"},
        {"new lines as their bytes, whatever the encoding, without a mark", std::nullopt,
         {"a,b", "\xEC\x8A\xA4\xEC\xBA\x94", "\xC7\xD1\xB1\xDB", "Gr\xFC\xDF" "e", QByteArray("\0\xFF", 2), ""},
         QByteArray("a,b\r\n\xEC\x8A\xA4\xEC\xBA\x94\r\n\xC7\xD1\xB1\xDB\r\nGr\xFC\xDF" "e\r\n\0\xFF\r\n\r\n", 32)},
        {"a record with a line feed stays one write", std::nullopt, {"A\nB"}, "A\nB\r\n"},
        {"a line longer than a write block", std::nullopt, {"x", QByteArray(70000, 'y'), "z"},
         "x\r\n" + QByteArray(70000, 'y') + "\r\nz\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = DailyFilePath(dir.path(), kDay, DailyFileForm::Text);
        // No old content and empty old content are different starts: the first leaves the file
        // missing, the second creates it with zero bytes.
        if (c.old)
            WriteBytes(path, *c.old);
        int linesDone = 0;
        EXPECT_EQ(AppendToDailyFile(dir.path(), kDay, DailyFileForm::Text, c.lines, texts, [&] { ++linesDone; }), path);
        EXPECT_EQ(ReadBytes(path), c.expected);
        // The callback runs once per record, not per line feed: "A\nB" counts as 1.
        EXPECT_EQ(linesDone, c.lines.size());
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()})
            << "no temporary file may stay behind";
    }
}

TEST(DailyFile, SavesAccumulateAndTheTwoFormsKeepSeparateFiles)
{
    QTemporaryDir dir;
    AppendToDailyFile(dir.path(), kDay, DailyFileForm::Text, {"1", "2"}, texts);
    AppendToDailyFile(dir.path(), kDay, DailyFileForm::Comma, {"x,y"}, texts);
    // Record "1" is saved a second time on purpose: a save appends whatever it is given and does
    // not drop duplicates.
    AppendToDailyFile(dir.path(), kDay, DailyFileForm::Text, {"1", "3"}, texts);
    AppendToDailyFile(dir.path(), kDay.addDays(1), DailyFileForm::Text, {"next"}, texts);

    EXPECT_EQ(ReadBytes(dir.filePath("SaveData/2010/07/2010-07-23.txt")), "1\r\n2\r\n1\r\n3\r\n");
    EXPECT_EQ(ReadBytes(dir.filePath("SaveData/2010/07/2010-07-23.csv")), "x,y\r\n");
    EXPECT_EQ(ReadBytes(dir.filePath("SaveData/2010/07/2010-07-24.txt")), "next\r\n");
}

TEST(DailyFile, CreatesAMissingDataFolder)
{
    QTemporaryDir dir;
    // Three levels are missing here, besides the SaveData/2010/07 below them.
    const QString folder = dir.filePath("not/there/yet");
    AppendToDailyFile(folder, kDay, DailyFileForm::Comma, {"A"}, texts);
    EXPECT_EQ(ReadBytes(folder + "/SaveData/2010/07/2010-07-23.csv"), "A\r\n");
}

TEST(DailyFile, FailuresNameTheFileAndChangeNothing)
{
    struct Case {
        const char* name;
        const char* blocker;   // a path made into a file (or folder) that stands in the way
        bool blockerIsFolder;
        const char* expectedStart;
    };
    // The first blocker keeps the folders from being made, the second keeps the finished file from
    // taking its name; both must end in the same kind of message.
    const Case cases[] = {
        {"a file where the SaveData folder belongs", "SaveData", false, "Can not write the day's file "},
        {"a folder where the day's file belongs", "SaveData/2010/07/2010-07-23.txt", true,
         "Can not write the day's file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (c.blockerIsFolder)
            QDir().mkpath(dir.filePath(c.blocker));
        else
            WriteBytes(dir.filePath(c.blocker), "keep");
        const QString error = ErrorOf([&] { AppendToDailyFile(dir.path(), kDay, DailyFileForm::Text, {"A"}, texts); });
        EXPECT_TRUE(error.startsWith(c.expectedStart)) << error.toStdString();
        // The message names the day's file even when the obstacle is SaveData, several levels
        // above it.
        EXPECT_TRUE(error.contains("2010-07-23.txt")) << error.toStdString();
        if (!c.blockerIsFolder) {
            EXPECT_EQ(ReadBytes(dir.filePath(c.blocker)), "keep");
        }
    }
}

// In a data folder shared by several users, another one may put a link, a
// FIFO or a file of their own where the day's file or its lock will be: the
// save refuses it, names it and writes nothing anywhere.
TEST(DailyFile, RefusesWhatAnotherUserCouldHavePlanted)
{
    const QString day = QStringLiteral("SaveData/2010/07/2010-07-23.txt");
    struct Case {
        const char* name;
        QString planted;
        Planted what;
        bool asOtherUser;
        QString reason;
    };
    // A link is refused as a link whoever made it. The last case is an ordinary file, so its owner
    // alone is the reason for the refusal.
    const Case cases[] = {
        {"a link as the day's file", day, Planted::LinkToVictim, false, texts.fileReasonIsLink},
        {"a link as its lock file", day + ".lock", Planted::LinkToVictim, false, texts.fileReasonIsLink},
        {"a FIFO as the day's file", day, Planted::Fifo, false, texts.fileReasonNotRegular},
        {"a FIFO as its lock file", day + ".lock", Planted::Fifo, false, texts.fileReasonNotRegular},
        {"another user's link as the day's file", day, Planted::LinkToVictim, true, texts.fileReasonIsLink},
        {"another user's day's file", day, Planted::File, true, texts.fileReasonOtherOwner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only this case is passed over when it can't run; the loop goes on with the others.
        if (SkippedWithoutOtherUser(c.name, c.asOtherUser))
            continue;
        const PlantingGround ground("authorized_keys", "key\n");
        const QString data = ground.FilePath("data");
        // The folders must exist before the save, since the planted entry has to stand in the
        // deepest one.
        MakeDailyFolders(data, kDay);
        // The empty string stands for the data folder itself. Each level is opened, because
        // another user needs access to all of them to reach the last.
        for (const char* level : {"", "/SaveData", "/SaveData/2010", "/SaveData/2010/07"})
            PlantingGround::OpenToEveryone(data + level);
        const QString planted = data + "/" + c.planted;
        ASSERT_TRUE(ground.Plant(c.what, planted, c.asOtherUser));
        const QString error = ErrorOf([&] {
            AppendToDailyFile(data, kDay, DailyFileForm::Text, {"scanned"}, texts);
        });
        // The path in the message is the planted one, so in the lock cases it ends in .lock and
        // doesn't name the day's file.
        EXPECT_EQ(error, texts.collectDailyFileUnwritable.arg(planted, c.reason));
        EXPECT_EQ(ReadBytes(ground.Victim()), "key\n");
        // QDir::System is needed for a FIFO to be listed at all. The planted entry must be the
        // only one: no day's file, lock or temporary file was added next to it.
        EXPECT_EQ(QDir(data + "/SaveData/2010/07").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(planted).fileName()});
    }
}

TEST(DailyFile, AWriteThatFailsHalfWayLeavesTheOldFileIntact)
{
    QTemporaryDir dir;
    const QString path = DailyFilePath(dir.path(), kDay, DailyFileForm::Text);
    // The sizes make the failure fall among the new lines. The old part takes 1000 * 14 = 14,000
    // bytes with CR LF, well below the limit of 102,400, while the new lines need 20,000 * 18 =
    // 360,000.
    const QByteArray old = QByteArray("older record\n").repeated(1000);
    WriteBytes(path, old);
    const QList<QByteArray> lines(20000, "0123456789ABCDEF");  // about 360 KB
    const QString error = ErrorOf([&] {
        // The limit lives inside the lambda, so it covers the save and not the checks after it.
        const FileSizeLimit limit(100 * 1024);
        AppendToDailyFile(dir.path(), kDay, DailyFileForm::Text, lines, texts);
    });
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains(texts.fileReasonTooLarge)) << error.toStdString();
    // The old file ends its lines with a bare LF, so equality also shows that the conversion to CR
    // LF never touched it.
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"2010-07-23.txt"});
}

// Two savers into one day's file at the same moment: the second waits for
// the first (told once) and appends after it; no line of either is lost.
TEST(DailyFile, ASecondSaverWaitsAndAppendsAfterTheFirst)
{
    QTemporaryDir dir;
    const QString path = DailyFilePath(dir.path(), kDay, DailyFileForm::Text);
    WriteBytes(path, "old\r\n");

    std::promise<void> waiting;
    // A plain int is enough: the second thread alone writes it, and it is read only after join.
    int told = 0;
    std::thread second;
    {
        // The first saver has to exist before the thread starts, or the second could get to the
        // file before it. The block ends before join, so the second is not held up by an object
        // that lives on while the test waits for the thread.
        OldDailyLines first(path, texts);
        second = std::thread([&] {
            LockWait wait;
            wait.started = [&] {
                // A promise can be set only once and throws on a second try; the counter guards
                // against that and lets the test check that the wait was told a single time.
                if (told++ == 0)
                    waiting.set_value();
            };
            AppendToDailyFile(dir.path(), kDay, DailyFileForm::Text, {"second 1", "second 2"}, texts, {}, wait);
        });
        // Writing starts only when the second saver has reported its wait, so the two really
        // overlap on each run.
        waiting.get_future().wait();
        WriteDailyFile(path, first, {"first 1", "first 2"}, texts, {});
    }
    second.join();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(ReadBytes(path), "old\r\nfirst 1\r\nfirst 2\r\nsecond 1\r\nsecond 2\r\n");
    // Hidden files are included, and the lock file must be gone as well once both savers are done.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"2010-07-23.txt"});
}

TEST(DailyFile, LineWriterStopsAtTheFirstFailedWrite)
{
    QBuffer closed;  // not open: every write fails
    int linesDone = 0;
    EXPECT_FALSE(WriteDailyLines(closed, QList<QByteArray>(100000, "A"), [&] { ++linesDone; }));
    // The check is "fewer than all", not zero, because lines may be gathered into a block and
    // counted before the first write fails.
    EXPECT_LT(linesDone, 100000);
}

}  // namespace
