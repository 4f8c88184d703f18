// The `flash` command end to end: a real XMODEM receiver (lrzsz's rx) behind a
// pseudo-terminal plays the scanner's loader.

#include "FlashCommand.h"
#include "FirmwareTestSupport.h"
#include "ProgramPath.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <string>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// An upper limit for a receiver or the program to end, not a fixed delay: it is spent in full only
// when something hangs.
constexpr int kReceiverEndMilliseconds = 30000;

// The status starts at -1, which differs from the 0, 1 and 2 the tests expect, so a value that was
// never set cannot pass for a result.
struct FlashRun {
    int status = -1;
    QString err;
    QString out;
};

// Runs the command inside the test process, with both output streams caught in strings. It adds no
// --data-dir, so a test that really downloads should go through Flash() or name a folder itself.
FlashRun RunFlash(const QStringList& args, const Texts& texts = EnglishTexts())
{
    FlashRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    CommandIo io{texts, out, err};
    run.status = RunFlashCommand(args, io);
    out.flush();
    err.flush();
    return run;
}

// The test framework builds a new fixture for each test, so the images and the history of one test
// are not seen by another.
class FlashCommandTest : public testing::Test {
protected:
    // A run that keeps its flash history in the test's folder.
    FlashRun Flash(QStringList args, const Texts& texts = EnglishTexts())
    {
        // The arguments came by value, so the caller's list stays as it was. The option is added
        // last; a test that needs another folder has to call RunFlash directly.
        args << QStringLiteral("--data-dir") << DataFolder();
        return RunFlash(args, texts);
    }
    // Only names the folder; nothing in the fixture creates it.
    QString DataFolder() const { return dir_.filePath(QStringLiteral("data")); }

    // GTEST_SKIP returns from this helper alone, not from the test that called it. The caller must
    // therefore check IsSkipped() and return, or it would go on with a loader that does not exist.
    void RequireReady(const PtyPair& loader)
    {
        if (!loader.Ready())
            GTEST_SKIP() << "no pseudo-terminal loader: " << loader.Problem().toStdString();
    }

    QTemporaryDir dir_;
};

// The image size also names the test, and `line` picks the kind of connection the receiver sits
// behind.
struct WholeDownload {
    int size;
    PtyPair::Line line;
};

// Adds the parameter to the existing fixture by a second base, so the parameterized tests keep
// Flash(), RequireReady() and the temporary folder.
class FlashCommandWholeDownload : public FlashCommandTest, public testing::WithParamInterface<WholeDownload> {};

TEST_P(FlashCommandWholeDownload, ReceiverGetsTheImagePaddedToWholeBlocks)
{
    const QByteArray image = PatternImage(GetParam().size);
    PtyPair peer(PtyPair::kXmodemReceiver, GetParam().line);
    RequireReady(peer);
    if (HasFatalFailure() || IsSkipped())
        return;
    // The command runs to its end before anything is compared; the receiver works in a process of
    // its own meanwhile.
    const FlashRun run = Flash({WriteImage(dir_, image), QStringLiteral("--port"), peer.ProgramEnd()});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The command's return says only that the sender is done. The received image is looked at
    // after the receiver has ended too, so that it is not read half written.
    ASSERT_TRUE(peer.WaitForEnd(kReceiverEndMilliseconds)) << peer.Log().toStdString();
    // XMODEM carries whole blocks of 128 bytes and no file length, so 300 bytes arrive as 384,
    // while 256 arrive unchanged.
    EXPECT_EQ(peer.Received(), PaddedToBlocks(image)) << peer.Log().toStdString();
    // Only the end is compared: the number of packet lines depends on the size, and a line about
    // the hang-up may come before this one.
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("firmware transmit complete\n"))) << run.err.toStdString();
}

// Test names may hold only letters, digits and underscores and must be unique within an
// instantiation, so two entries of one list must not share a size. 300 becomes "Bytes300".
std::string SizeName(const testing::TestParamInfo<WholeDownload>& info)
{
    return "Bytes" + std::to_string(info.param.size);
}

// 300: a padded last block; 256: none; 0: the EOT alone; 33000: past block
// 255, where the block number wraps to 0.
INSTANTIATE_TEST_SUITE_P(OverASocket, FlashCommandWholeDownload,
                         testing::Values(WholeDownload{300, PtyPair::Line::Socket},
                                         WholeDownload{256, PtyPair::Line::Socket},
                                         WholeDownload{0, PtyPair::Line::Socket},
                                         WholeDownload{33000, PtyPair::Line::Socket}),
                         SizeName);

// A loader that restarts into its new firmware once it has taken the EOT drops
// the line at once, and its ACK of the EOT is then often lost: still a
// success, with the image whole.
INSTANTIATE_TEST_SUITE_P(ALoaderThatRestartsAfterTheEot, FlashCommandWholeDownload,
                         testing::Values(WholeDownload{1, PtyPair::Line::Terminal},
                                         WholeDownload{128, PtyPair::Line::Terminal},
                                         WholeDownload{30000, PtyPair::Line::Terminal}),
                         SizeName);

TEST_F(FlashCommandTest, LogsThePageLinesOnStandardError)
{
    PtyPair peer(PtyPair::kXmodemReceiver);
    RequireReady(peer);
    if (IsSkipped())
        return;
    const FlashRun run = Flash({WriteImage(dir_, PatternImage(300)), QStringLiteral("--port"), peer.ProgramEnd(),
                                QStringLiteral("--baud"), QStringLiteral("115200")},
                               KoreanTexts());
    EXPECT_EQ(run.status, 0);
    // 300 bytes are three blocks; the fourth packet line is the ACK of the EOT. The full text is
    // compared, so an added or repeated log line fails here.
    EXPECT_EQ(run.err.toStdString(),
              "송신 요청\n"
              "1 번 패킷 - 송신 완료\n"
              "2 번 패킷 - 송신 완료\n"
              "3 번 패킷 - 송신 완료\n"
              "4 번 패킷 - 송신 완료\n"
              "펌웨어 전송 완료\n");
    EXPECT_TRUE(run.out.isEmpty());
}

// On a terminal the lines scroll above a bar that ends full.
TEST_F(FlashCommandTest, DrawsAProgressBarOnATerminal)
{
    PtyPair peer(PtyPair::kXmodemReceiver);
    RequireReady(peer);
    if (IsSkipped())
        return;
    // The command writes to the slave end and the test reads at the master what a terminal would
    // have shown.
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    QFile terminal;
    // The file takes over the descriptor, so closing the file also closes the slave end, and the
    // test must not close it again.
    ASSERT_TRUE(terminal.open(slave, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    QString out;
    QTextStream outStream(&out);
    QTextStream errStream(&terminal);
    CommandIo io{EnglishTexts(), outStream, errStream};
    // Nothing reads the master while the command runs, so all its output has to fit into the
    // pseudo-terminal's buffer. A much larger image could fill it and block the command for good.
    EXPECT_EQ(RunFlashCommand({WriteImage(dir_, PatternImage(300)), QStringLiteral("--port"), peer.ProgramEnd(),
                               QStringLiteral("--data-dir"), DataFolder()},
                              io),
              0);
    terminal.close();

    QByteArray shown;
    char buffer[4096];
    // Without this a read could wait for ever once the output is used up. Now the read returns an
    // error instead, which ends the loop.
    fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, int(n));
    close(master);
    // The carriage return and the erase sequence wipe the bar before the log line takes its place;
    // otherwise the rest of the bar would show behind the text.
    EXPECT_TRUE(shown.contains("\r\x1b[K3 packet - transmit complete")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("[##############################] 100%  4/4")) << shown.toStdString();
    // The bar has 30 cells and rounds down: 3 of 4 packets is 22.5 cells, drawn as 22.
    EXPECT_TRUE(shown.contains("[######################--------]  75%  3/4")) << shown.toStdString();
}

TEST_F(FlashCommandTest, FailuresEndWithStatus1AndSayWhy)
{
    const QString image = WriteImage(dir_, PatternImage(300));
    const QString missingImage = dir_.filePath(QStringLiteral("missing.bin"));
    const QString missingPort = dir_.filePath(QStringLiteral("no-such-port"));

    // Both the image and the port are missing, and the message names the image: it is read before
    // the port is opened.
    FlashRun run = Flash({missingImage, QStringLiteral("--port"), missingPort});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("Cannot read the firmware file \"%1\": No such file or directory\n")
                           .arg(missingImage));

    // With a readable image the same missing port is now reached, and it gives two lines: the
    // general one and the one that names the port.
    run = Flash({image, QStringLiteral("--port"), missingPort});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("Scanner or Comport Check\n") + EnglishTexts().portNotFound.arg(missingPort) +
                           QLatin1Char('\n'));

    // A loader that never answers.
    PtyPair silent(QStringLiteral("exec sleep 30"));
    // The pair is first needed here, so the two checks above still run on a machine where no
    // pseudo-terminal can be made.
    RequireReady(silent);
    if (IsSkipped())
        return;
    // The value is joined with "=" here and given as a separate argument in other tests, so both
    // forms stay covered.
    run = Flash({image, QStringLiteral("--port"), silent.ProgramEnd(), QStringLiteral("--timeout=0.3")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("No answer from the scanner for 0.3 seconds\n"));
}

// A loader that asks for the first block and then disappears with its port.
TEST_F(FlashCommandTest, APortThatFailsMidwayEndsTheTransfer)
{
    // Octal 025 is the NAK that asks for block 1. A packet is 3 header bytes, 128 data bytes and 1
    // checksum byte, 132 in all. The script ends after reading it, without an ACK.
    PtyPair vanishing(QStringLiteral("printf '\\025'; head -c 132 >/dev/null"));
    RequireReady(vanishing);
    if (IsSkipped())
        return;
    // The long timeout keeps the two failures apart: the command has to notice the hang-up well
    // before silence could end the transfer.
    const FlashRun run = Flash({WriteImage(dir_, PatternImage(300)), QStringLiteral("--port"), vanishing.ProgramEnd(),
                                QStringLiteral("--timeout"), QStringLiteral("20")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("transmit request\nScanner or Comport Check\n") +
                                   EnglishTexts().portHungUp.arg(vanishing.ProgramEnd())))
        << run.err.toStdString();
}

// A loader that restarts after the EOT (ALoaderThatRestartsAfterTheEot above),
// without luck: it takes the EOT and hangs up unanswered.
// A hang-up before the last block is acknowledged stays a failure (above).
TEST_F(FlashCommandTest, AHangUpOnceTheEotIsWrittenIsTold)
{
    // NAK, one packet of 132 bytes, ACK (octal 006), then the single byte of the EOT. The image
    // must stay within 128 bytes, or the second read would take the start of block 2 instead of
    // the EOT.
    PtyPair peer(QStringLiteral("printf '\\025'; head -c 132 >/dev/null; printf '\\006'; head -c 1 >/dev/null"));
    RequireReady(peer);
    if (IsSkipped())
        return;
    const FlashRun run = Flash({WriteImage(dir_, PatternImage(100)), QStringLiteral("--port"), peer.ProgramEnd()});
    EXPECT_EQ(run.status, 0);
    // There is no line for packet 2: the EOT's ACK never came, and the line about the closed
    // connection stands in its place.
    EXPECT_EQ(run.err.toStdString(),
              "transmit request\n"
              "1 packet - transmit complete\n"
              "The scanner closed the line after the last block (it restarts with the new firmware)\n"
              "firmware transmit complete\n");
}

// A loader that keeps asking for XMODEM-CRC is told once, and its letters do
// not count as answers.
TEST_F(FlashCommandTest, ALoaderThatOnlyAsksForCrcIsNamedWhenTheTimeRunsOut)
{
    // A letter arrives about every 0.2 seconds, far more often than the timeout of 2 seconds. If a
    // 'C' counted as an answer, the wait would start anew each time and the command would not end.
    PtyPair peer(QStringLiteral("while :; do printf C; sleep 0.2; done"));
    RequireReady(peer);
    if (IsSkipped())
        return;
    const FlashRun run = Flash({WriteImage(dir_, PatternImage(300)), QStringLiteral("--port"), peer.ProgramEnd(),
                                QStringLiteral("--timeout"), QStringLiteral("2")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.toStdString(),
              "The scanner's loader asks for XMODEM-CRC ('C'); this program sends checksum blocks and waits for the "
              "loader's NAK\n"
              "The scanner's loader asked only for XMODEM-CRC ('C') and sent no NAK for 2 seconds: this program "
              "sends checksum blocks only. Set the loader to the checksum form and start again\n");
}

// The name also goes into the image's file name, so it must be unique among the cases and usable
// in a path. For a failed run the last string is both the row's message and the whole error
// output.
struct HistoryCase {
    const char* name;
    QString loader;
    int imageSize;
    QStringList options;
    bool stopByCtrlC;
    int status;
    QStringList countersResultMessage;  // packets, resends, result, message
};

TEST_F(FlashCommandTest, EveryDownloadLeavesItsRowInTheHistory)
{
    // In the second case the first NAK starts the download and the next two are resends, hence 2.
    // Its 100 bytes are one block, and the EOT's ACK makes the packet count 2.
    const HistoryCase cases[] = {
        {"completed", PtyPair::kXmodemReceiver, 300, {}, false, 0,
         {"4", "0", "completed", ""}},
        {"completed with resends: block 1 asked for three times", 
         QStringLiteral("printf '\\025'; head -c 132 >/dev/null; printf '\\025'; head -c 132 >/dev/null; "
                        "printf '\\025'; head -c 132 >/dev/null; printf '\\006'; head -c 1 >/dev/null; "
                        "printf '\\006'; exec sleep 30"),
         100, {}, false, 0, {"2", "2", "completed", ""}},
        {"a loader that never answers", QStringLiteral("exec sleep 30"), 300, {QStringLiteral("--timeout=0.3")},
         false, 1, {"0", "0", "failed", "No answer from the scanner for 0.3 seconds"}},
        {"stopped with Ctrl+C", QStringLiteral("exec sleep 30"), 300, {}, true, 1,
         {"0", "0", "stopped",
          "Download stopped before the end: the scanner's firmware is incomplete, start the download again"}},
    };
    // The time in a row may carry no fraction of a second: a start at 12:00:05.7 written as
    // 12:00:05 would seem to lie before the test began. The second taken off allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QStringList expectedRows;
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair peer(c.loader);
        RequireReady(peer);
        if (HasFatalFailure() || IsSkipped())
            return;
        const QByteArray image = PatternImage(c.imageSize);
        const QString imagePath = WriteImage(dir_, image, c.name);
        // The timer fires only once the command runs its event loop, so the signal arrives during
        // the download. The command must be catching SIGINT by then, since by default it would end
        // the whole test program.
        if (c.stopByCtrlC)
            QTimer::singleShot(200, [] { std::raise(SIGINT); });
        const FlashRun run = Flash(QStringList{imagePath, QStringLiteral("--port"), peer.ProgramEnd()} + c.options);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        if (c.status != 0) {
            EXPECT_EQ(run.err, c.countersResultMessage.last() + QLatin1Char('\n'));
        }
        // Leaves out the start time and one number, which cannot be known beforehand; they are
        // checked separately below. The hash is that of the image as given, before padding.
        expectedRows << (QStringList{QCoreApplication::applicationName(), peer.ProgramEnd(), imagePath,
                                     QString::number(c.imageSize),
                                     Sha256(image)} +
                         c.countersResultMessage)
                            .join(QLatin1Char('|'));
    }

    const std::vector<QStringList> rows = HistoryRows(DataFolder());
    // The loop below pairs rows and cases by index, so a wrong count has to stop the test here.
    ASSERT_EQ(qsizetype(rows.size()), expectedRows.size())
        << ReadBytes(QDir(DataFolder()).filePath(QStringLiteral("flash-history.csv"))).toStdString();
    for (int i = 0; i < expectedRows.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A copy, because the fields that vary are taken out of it before the rest is compared.
        QStringList fields = rows[size_t(i)];
        const std::string line = fields.join(QLatin1Char(',')).toStdString();
        ASSERT_EQ(fields.size(), 11) << line;
        const QDateTime started = QDateTime::fromString(fields.takeFirst(), Qt::ISODate);
        EXPECT_TRUE(started >= before && started <= QDateTime::currentDateTime()) << line;
        bool isNumber = false;
        // With the start time gone, index 7 lies between the resends and the result. Taking it out
        // leaves 9 of the 11 fields, the same 9 as in the expected row. A text that is no number
        // also converts to 0.0, so isNumber is needed to tell the two apart.
        EXPECT_GE(fields.takeAt(7).toDouble(&isNumber), 0.0);
        EXPECT_TRUE(isNumber);
        EXPECT_EQ(fields.join(QLatin1Char('|')), expectedRows[i]);
    }
}

// The download's own result stands; the operator is told about the history.
TEST_F(FlashCommandTest, AHistoryThatCannotBeWrittenLeavesTheResultAlone)
{
    PtyPair peer(PtyPair::kXmodemReceiver);
    RequireReady(peer);
    if (IsSkipped())
        return;
    // A plain file stands where the folder should be, so the history cannot be created below it,
    // whatever rights the user has.
    const QString notAFolder = WriteImage(dir_, QByteArray("x"), "not-a-folder");
    // Calls RunFlash because Flash() would add a second --data-dir.
    const FlashRun run = RunFlash({WriteImage(dir_, PatternImage(300)), QStringLiteral("--port"), peer.ProgramEnd(),
                                   QStringLiteral("--data-dir"), notAFolder});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.endsWith(
        QStringLiteral("firmware transmit complete\nCannot add the download to the flash history "
                       "\"%1/flash-history.csv\": the folder does not exist; choose another folder. The download itself is not affected; check that "
                       "the folder is writable and has free space\n")
            .arg(notAFolder)))
        << run.err.toStdString();
}

// Status 2 keeps a wrong command line apart from a download that failed, which gives 1. The port
// "p" is only a placeholder: these runs end at their arguments.
TEST_F(FlashCommandTest, WrongUsageEndsWithStatus2)
{
    // The image really exists, so a case cannot end with a message about an unreadable file
    // instead.
    const QString image = WriteImage(dir_, PatternImage(1));
    struct {
        const char* name;
        QStringList args;
        QString message;
    } const cases[] = {
        {"nothing", {}, QStringLiteral("flash needs the firmware image file")},
        {"no port", {image}, QStringLiteral("flash needs --port")},
        {"two images", {image, image, QStringLiteral("--port"), QStringLiteral("p")},
         QStringLiteral("unexpected argument: ") + image},
        {"unknown option", {image, QStringLiteral("--speed"), QStringLiteral("9600")},
         QStringLiteral("unknown option: --speed")},
        {"option without value", {image, QStringLiteral("--port")}, QStringLiteral("--port needs a value")},
        {"zero seconds", {image, QStringLiteral("--port"), QStringLiteral("p"), QStringLiteral("--timeout"),
                          QStringLiteral("0")},
         QStringLiteral("--timeout 0: give a number of seconds above 0 and at most 2147483")},
        {"seconds not a number", {image, QStringLiteral("--port=p"), QStringLiteral("--timeout=soon")},
         QStringLiteral("--timeout soon: give a number of seconds above 0 and at most 2147483")},
        {"seconds left empty", {image, QStringLiteral("--port=p"), QStringLiteral("--timeout=")},
         QStringLiteral("--timeout : give a number of seconds above 0 and at most 2147483")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FlashRun run = RunFlash(c.args);
        EXPECT_EQ(run.status, 2);
        // The whole output is compared: the message comes first and the usage text follows it. An
        // empty value stays visible as a gap, as in "--timeout : give a number".
        EXPECT_EQ(run.err.toStdString(), ("usage error: " + c.message + QStringLiteral("\n") +
                                          EnglishTexts().flashUsage + QStringLiteral("\n"))
                                             .toStdString());
    }
}

// The program itself, as an operator runs it.
TEST_F(FlashCommandTest, EnglishProgramFlashesOverAPseudoTerminal)
{
    // The program is a separate build product, so its absence skips the test instead of failing
    // it.
    const QString program = ProgramPath(QStringLiteral("hx7300setup_eng"));
    if (!QFile::exists(program))
        GTEST_SKIP() << program.toStdString() << " is not built";
    PtyPair peer(PtyPair::kXmodemReceiver);
    RequireReady(peer);
    if (IsSkipped())
        return;
    // 1000 bytes fill seven blocks and part of an eighth, so the receiver should end up with 1024.
    const QByteArray image = PatternImage(1000);
    QProcess flash;
    flash.start(program, {QStringLiteral("flash"), WriteImage(dir_, image), QStringLiteral("--port"), peer.ProgramEnd(),
                          QStringLiteral("--data-dir"), DataFolder()});
    // The wait has a limit and must succeed before the exit code means anything.
    ASSERT_TRUE(flash.waitForFinished(kReceiverEndMilliseconds));
    EXPECT_EQ(flash.exitCode(), 0) << flash.readAllStandardError().toStdString();
    ASSERT_TRUE(peer.WaitForEnd(kReceiverEndMilliseconds));
    EXPECT_EQ(peer.Received(), PaddedToBlocks(image));
}

}  // namespace
