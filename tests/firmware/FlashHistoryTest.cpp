/*
 * Checks the flash history, a CSV file that gains one row for each firmware download. The first
 * tests look at the text of a row and at how it is filled from a start time, a port, an image and
 * a transfer's counters. The fixture tests append rows to a file in a temporary folder and compare
 * it byte for byte. Failures come from a file size limit, from planted files, and from the
 * replaced fsync and close, armed through two global flags; the file must then read as it did
 * before the append. The last test forks several processes that append to one new file.
 */
#include "ErrorOf.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "FirmwareTestSupport.h"
#include "FirmwareTransfer.h"
#include "FlashHistory.h"
#include "OtherUser.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <atomic>
#include <cerrno>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// A disk (or a network file system) that reports only at fsync or at close
// that the data did not make it. Defined here, these two take the place of
// the C library's in this test program; armed, the next call fails once with
// EIO, otherwise each does what the system call does.
std::atomic<bool> gFailNextFsync{false};
std::atomic<bool> gFailNextClose{false};

extern "C" int fsync(int fd)
{
    // The exchange clears the flag in the same step that reads it, so one arming gives one failure
    // and the calls after it work again.
    if (gFailNextFsync.exchange(false)) {
        errno = EIO;
        return -1;
    }
    // This has to be the raw system call: calling fsync here would call this function again.
    return int(syscall(SYS_fsync, fd));
}

extern "C" int close(int fd)
{
    // The descriptor is closed first and the failure reported afterwards. Returning early would
    // leave it open, while on Linux a close that reports EIO has released it.
    const int result = int(syscall(SYS_close, fd));
    if (gFailNextClose.exchange(false)) {
        errno = EIO;
        return -1;
    }
    return result;
}

namespace {

// Spelled out here rather than taken from FlashHistoryHeader(), so a change of the program's
// columns or their order fails the tests.
const QByteArray kHeader = "started,program,port,image,bytes,sha256,packets,resends,seconds,result,message\r\n";

// The clock reads 07:08:09 whatever the offset, which is given in seconds east of UTC: At(9 *
// 3600) is written as 2024-05-06T07:08:09+09:00.
QDateTime At(int offsetSeconds)
{
    return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), QTimeZone(offsetSeconds));
}

// The image is the three bytes "abc", so a formatted row shows 3 and kAbcHash. The start takes the
// program from the application name; it is overwritten here so that the expected rows do not
// depend on what the test program is called.
FlashHistoryRow Row(const QString& message = QString(), FlashResult result = FlashResult::Failed)
{
    FlashHistoryRow row =
        StartFlashHistoryRow(At(9 * 3600), QStringLiteral("ttyUSB0"), QStringLiteral("/fw/a.bin"), QByteArray("abc"));
    row.program = QStringLiteral("hx7300setup");
    row.result = result;
    row.message = message;
    return row;
}

const QByteArray kAbcHash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(FlashHistory, RowsAreRfc4180WithTheTimeOffsetAndTheImageHash)
{
    // A message with quotes, commas or line ends is put in quotes and each quote inside it is
    // doubled, so "ttyUSB0" becomes ""ttyUSB0"". An empty message leaves an empty last field: the
    // row ends in a comma and CRLF.
    struct {
        const char* name;
        FlashHistoryRow row;
        QByteArray expected;
    } const cases[] = {
        {"completed, east of UTC", Row(QString(), FlashResult::Completed),
         "2024-05-06T07:08:09+09:00,hx7300setup,ttyUSB0,/fw/a.bin,3," + kAbcHash + ",0,0,0.000,completed,\r\n"},
        {"quotes, commas and line ends are quoted; Korean stays UTF-8",
         Row(QString::fromUtf8("포트 \"ttyUSB0\": 끊김,\r\n다시"), FlashResult::Failed),
         "2024-05-06T07:08:09+09:00,hx7300setup,ttyUSB0,/fw/a.bin,3," + kAbcHash + ",0,0,0.000,failed,\"" +
             QString::fromUtf8("포트 \"\"ttyUSB0\"\": 끊김,\r\n다시").toUtf8() + "\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatFlashHistoryRow(c.row), c.expected);
    }

    // West of UTC with a half hour: -(3 * 3600 + 30 * 60) is -12600 seconds and must be written as
    // -03:30. The image path has a comma and is quoted for it; its backslash stays single.
    FlashHistoryRow west = Row(QStringLiteral("x"), FlashResult::Stopped);
    west.started = At(-(3 * 3600 + 30 * 60));
    west.image = QStringLiteral("C:\\fw,1.bin");
    EXPECT_EQ(FormatFlashHistoryRow(west), "2024-05-06T07:08:09-03:30,hx7300setup,ttyUSB0,\"C:\\fw,1.bin\",3," +
                                               kAbcHash + ",0,0,0.000,stopped,x\r\n");
    EXPECT_EQ(FlashHistoryHeader(), kHeader);
}

TEST(FlashHistory, StartNamesTheProgramAndTheImageByItsAbsolutePath)
{
    // The application name belongs to the whole process, so it is put back right after the call
    // for the tests that follow.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("hx7300setup_eng"));
    const FlashHistoryRow row =
        StartFlashHistoryRow(At(0), QStringLiteral("port"), QStringLiteral("fw/a.bin"), QByteArray("abc"));
    QCoreApplication::setApplicationName(name);
    EXPECT_EQ(row.program, QStringLiteral("hx7300setup_eng"));
    // The relative path is resolved against the current folder, so the row still names the file
    // when it is read from elsewhere.
    EXPECT_EQ(row.image, QDir::current().absoluteFilePath(QStringLiteral("fw/a.bin")));
    EXPECT_EQ(row.port, QStringLiteral("port"));
    EXPECT_EQ(row.bytes, 3);
    EXPECT_EQ(row.sha256, kAbcHash);
}

TEST(FlashHistory, EndTakesTheTransferCounters)
{
    const QByteArray image = PatternImage(300);
    FirmwareTransfer transfer(image, FirmwareBlockCount(image.size()), EnglishTexts());
    // In XMODEM 0x15 is NAK and 0x06 is ACK. The first NAK asks the sender to begin and is no
    // resend; the second one and the one after the ACK are. That makes 1 packet and 2 resends, the
    // "1,2" expected below.
    for (const char* batch : {"\x15", "\x15", "\x06", "\x15"})
        transfer.HandleBatch(QByteArray(batch));
    FlashHistoryRow row = StartFlashHistoryRow(At(0), QStringLiteral("port"), QStringLiteral("fw.bin"), image);
    EndFlashHistoryRow(row, transfer, FlashResult::Stopped, QStringLiteral("stopped"), 12.3456);
    // mid(4) drops the time, the program, the port and the image path, which depends on the
    // current folder. The 12.3456 seconds are rounded to three decimals, 12.346.
    EXPECT_EQ(FormatFlashHistoryRow(row).split(',').mid(4).join(','),
              "300," + QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex() +
                  ",1,2,12.346,stopped,stopped\r\n");
}

// Each test has a temporary folder of its own. Folder() lies two levels below it and does not
// exist at first, so a first append has to make both levels.
class FlashHistoryFile : public testing::Test {
protected:
    QString Folder() const { return dir_.filePath(QStringLiteral("data/new")); }
    QString Path() const { return FlashHistoryPath(Folder()); }

    QTemporaryDir dir_;
};

TEST_F(FlashHistoryFile, TheFirstRowBringsTheFolderAndTheHeader)
{
    AppendFlashHistoryRow(Folder(), Row(QStringLiteral("one")), EnglishTexts());
    AppendFlashHistoryRow(Folder(), Row(QStringLiteral("two")), EnglishTexts());
    EXPECT_TRUE(Path().endsWith(QStringLiteral("/data/new/flash-history.csv")));
    // The second append finds a file with content and adds its row without another header.
    EXPECT_EQ(ReadBytes(Path(), {}), kHeader + FormatFlashHistoryRow(Row(QStringLiteral("one"))) +
                                    FormatFlashHistoryRow(Row(QStringLiteral("two"))));
}

// A row cut short when the system went down must not swallow the next one.
TEST_F(FlashHistoryFile, ARowCutShortIsClosedBeforeTheNext)
{
    QDir().mkpath(Folder());
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file ends inside the program field, without a line end. The append closes that row with
    // CRLF and leaves it there as a short row of its own.
    file.write(kHeader + "2024-05-06T07:08:09+09:00,hx73");
    file.close();
    AppendFlashHistoryRow(Folder(), Row(), EnglishTexts());
    EXPECT_EQ(ReadBytes(Path(), {}), kHeader + "2024-05-06T07:08:09+09:00,hx73\r\n" + FormatFlashHistoryRow(Row()));
}

TEST_F(FlashHistoryFile, AFailedAppendNamesTheFileAndLeavesNoPartOfTheRow)
{
    AppendFlashHistoryRow(Folder(), Row(), EnglishTexts());
    const QByteArray before = ReadBytes(Path(), {});

    // A file-size limit just past what is there: the long row does not fit.
    QString error;
    {
        // Ten more bytes fit, but the row's message alone has 200 characters, so the row can not
        // be written whole. The limit is lifted at the end of this block, before the checks and
        // the next file.
        const FileSizeLimit limit(rlim_t(before.size() + 10));
        error = ErrorOf([&] { AppendFlashHistoryRow(Folder(), Row(QString(200, QLatin1Char('x'))), EnglishTexts()); });
    }
    EXPECT_EQ(error,
              QStringLiteral("Cannot add the download to the flash history \"%1\": the file would grow past the "
                             "largest size allowed (a file size limit or the file system's). The download itself "
                             "is not affected; check that the folder is writable and has free space")
                  .arg(Path()));
    EXPECT_EQ(ReadBytes(Path(), {}), before);

    // A data folder that is a file.
    const QString file = dir_.filePath(QStringLiteral("plain"));
    // Opening creates the file empty, and the temporary QFile closes it at the end of the
    // statement.
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(ErrorOf([&] { AppendFlashHistoryRow(file, Row(), EnglishTexts()); }),
              QStringLiteral("Cannot add the download to the flash history \"%1/flash-history.csv\": "
                             "the folder does not exist; choose another folder. The download itself "
                             "is not affected; check that the folder is writable and has free space")
                  .arg(file));
}

// In a data folder other users can write, the history's name may hold what
// one of them left: the row goes nowhere else, and the message names it.
TEST_F(FlashHistoryFile, RefusesALinkAFifoOrAnotherUsersFile)
{
    const Texts& texts = EnglishTexts();
    const struct {
        const char* name;
        Planted what;
        bool asOtherUser;
        QString reason;
    } cases[] = {
        {"a link to another file", Planted::LinkToVictim, false, texts.fileReasonIsLink},
        {"a FIFO", Planted::Fifo, false, texts.fileReasonNotRegular},
        {"another user's file", Planted::File, true, texts.fileReasonOtherOwner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case that needs a second user is skipped where there is none to act as; the other
        // cases still run.
        if (SkippedWithoutOtherUser(c.name, c.asOtherUser))
            continue;
        const PlantingGround ground("bashrc", "alias ls=ls\n");
        const QString shared = ground.Folder("shared");
        const QString path = FlashHistoryPath(shared);
        ASSERT_TRUE(ground.Plant(c.what, path, c.asOtherUser));
        const QString error = ErrorOf([&] { AppendFlashHistoryRow(shared, Row(), texts); });
        EXPECT_EQ(error, texts.flashHistoryCannotWrite.arg(path, c.reason));
        // A row written through the link would have ended up in this file.
        EXPECT_EQ(ReadBytes(ground.Victim()), "alias ls=ls\n");
    }
}

// The row is written whole, and only then does the disk say it failed: the
// file is cut back all the same.
TEST_F(FlashHistoryFile, AFailureAfterTheWriteTakesTheRowBack)
{
    struct {
        const char* name;
        // A reference, because an atomic can not be copied and the flag armed here must be the one
        // the replaced function reads.
        std::atomic<bool>& fault;
    } const cases[] = {{"fsync", gFailNextFsync}, {"close", gFailNextClose}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Appended before the fault is armed, so that in both rounds there is content which the
        // failed append has to leave alone.
        AppendFlashHistoryRow(Folder(), Row(), EnglishTexts());
        const QByteArray before = ReadBytes(Path(), {});
        // The failure goes to the next such call of the whole process, whichever file it is for,
        // so no other file work may come between this line and the append.
        c.fault = true;
        EXPECT_EQ(ErrorOf([&] { AppendFlashHistoryRow(Folder(), Row(QStringLiteral("lost")), EnglishTexts()); }),
                  QStringLiteral("Cannot add the download to the flash history \"%1\": the disk reported an "
                                 "input/output error; check the disk and its cable. The download itself is not "
                                 "affected; check that the folder is writable and has free space")
                      .arg(Path()));
        // Disarms a fault that the append did not use up; it would otherwise hit a later call.
        c.fault = false;
        EXPECT_EQ(ReadBytes(Path(), {}), before);
    }
}

// Programs that append at the same moment, each finding the file new at
// first: one header, and every row of 64 KiB whole and in one piece.
TEST_F(FlashHistoryFile, ProgramsAppendingAtOnceNeverMixTheirRows)
{
    constexpr int kPrograms = 4;
    constexpr int kRows = 25;
    ASSERT_TRUE(QDir().mkpath(Folder()));
    std::vector<pid_t> children;
    for (int program = 0; program < kPrograms; ++program) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each program repeats a letter of its own, so a piece of another program's row inside
            // this one would show.
            const FlashHistoryRow row = Row(QString(65536, QLatin1Char('a' + program)));
            for (int i = 0; i < kRows; ++i) {
                if (AppendRowDurably(Path(), kHeader, FormatFlashHistoryRow(row)) != 0)
                    _exit(1);
            }
            // _exit ends the child without running destructors, so the folder the parent still
            // needs is not removed, and the child does not go on with the test.
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const QByteArray content = ReadBytes(Path(), {});
    ASSERT_TRUE(content.startsWith(kHeader));
    QList<QByteArray> rows = content.mid(kHeader.size()).split('\n');
    // The content ends in LF, so the split leaves an empty last piece. Anything else there would
    // be a row without its end.
    ASSERT_EQ(rows.takeLast(), QByteArray());
    ASSERT_EQ(rows.size(), kPrograms * kRows);
    int perProgram[kPrograms] = {};
    for (const QByteArray& row : rows) {
        // The split took the LF but left the CR, so the last letter of the message is the second
        // byte from the end.
        const char letter = row.at(row.size() - 2);
        ASSERT_TRUE(letter >= 'a' && letter < 'a' + kPrograms);
        // The row is built again from that one letter and compared in full, so a single foreign
        // byte fails the test.
        ASSERT_EQ(row + '\n', FormatFlashHistoryRow(Row(QString(65536, QLatin1Char(letter)))));
        ++perProgram[letter - 'a'];
    }
    for (const int count : perProgram)
        EXPECT_EQ(count, kRows);
}

}  // namespace
