// The `flash` command end to end: a real XMODEM receiver (lrzsz's rx) behind a
// pseudo-terminal plays the scanner's loader.

#include "Commands.h"
#include "FirmwareTestSupport.h"
#include "PtyPeer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

constexpr int kReceiverEndMilliseconds = 30000;

struct FlashRun {
    int status = -1;
    QString err;
    QString out;
};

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

QByteArray PaddedToBlocks(const QByteArray& image)
{
    return image + QByteArray((128 - image.size() % 128) % 128, '\0');
}

class FlashCommandTest : public testing::Test {
protected:
    QString WriteImage(const QByteArray& image)
    {
        const QString path = dir_.filePath(QStringLiteral("fw.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(image);
        return path;
    }

    void StartPeer(PtyPeer& peer, const QString& command = QString::fromLatin1(PtyPeer::kXmodemReceiver))
    {
        if (!peer.Start(command))
            GTEST_SKIP() << "no pseudo-terminal peer: " << peer.Problem().toStdString();
    }

    QTemporaryDir dir_;
};

TEST_F(FlashCommandTest, ReceiverGetsTheImagePaddedToWholeBlocks)
{
    // 300: a padded last block; 256: none; 0: the EOT alone; 33000: past
    // block 255, where the block number wraps to 0.
    for (const int size : {300, 256, 0, 33000}) {
        SCOPED_TRACE(size);
        const QByteArray image = PatternImage(size);
        PtyPeer peer;
        StartPeer(peer);
        if (HasFatalFailure() || IsSkipped())
            return;
        const FlashRun run = RunFlash({WriteImage(image), QStringLiteral("--port"), peer.Port()});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        ASSERT_TRUE(peer.WaitForEnd(kReceiverEndMilliseconds)) << peer.Log().toStdString();
        EXPECT_EQ(peer.Received(), PaddedToBlocks(image)) << peer.Log().toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("firmware transmit complete\n"))) << run.err.toStdString();
    }
}

TEST_F(FlashCommandTest, LogsThePageLinesOnStandardError)
{
    PtyPeer peer;
    StartPeer(peer);
    if (IsSkipped())
        return;
    const FlashRun run = RunFlash({WriteImage(PatternImage(300)), QStringLiteral("--port"), peer.Port(),
                                   QStringLiteral("--baud"), QStringLiteral("115200")},
                                  KoreanTexts());
    EXPECT_EQ(run.status, 0);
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
    PtyPeer peer;
    StartPeer(peer);
    if (IsSkipped())
        return;
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    QFile terminal;
    ASSERT_TRUE(terminal.open(slave, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    QString out;
    QTextStream outStream(&out);
    QTextStream errStream(&terminal);
    CommandIo io{EnglishTexts(), outStream, errStream};
    EXPECT_EQ(RunFlashCommand({WriteImage(PatternImage(300)), QStringLiteral("--port"), peer.Port()}, io), 0);
    terminal.close();

    QByteArray shown;
    char buffer[4096];
    fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, int(n));
    close(master);
    EXPECT_TRUE(shown.contains("\r\x1b[K3 packet - transmit complete")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("[##############################] 100%  4/4")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("[######################--------]  75%  3/4")) << shown.toStdString();
}

TEST_F(FlashCommandTest, FailuresEndWithStatus1AndSayWhy)
{
    const QString image = WriteImage(PatternImage(300));
    const QString missingImage = dir_.filePath(QStringLiteral("missing.bin"));
    const QString missingPort = dir_.filePath(QStringLiteral("no-such-port"));

    FlashRun run = RunFlash({missingImage, QStringLiteral("--port"), missingPort});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("Cannot read the firmware file \"%1\": No such file or directory\n")
                           .arg(missingImage));

    run = RunFlash({image, QStringLiteral("--port"), missingPort});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("Scanner or Comport Check\n") + EnglishTexts().portNotFound.arg(missingPort) +
                           QLatin1Char('\n'));

    // A loader that never answers.
    PtyPeer silent;
    StartPeer(silent, QStringLiteral("exec sleep 30"));
    if (IsSkipped())
        return;
    run = RunFlash({image, QStringLiteral("--port"), silent.Port(), QStringLiteral("--timeout=0.3")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("No answer from the scanner for 0.3 seconds\n"));
}

// A loader that asks for the first block and then disappears with its port.
TEST_F(FlashCommandTest, APortThatFailsMidwayEndsTheTransfer)
{
    PtyPeer vanishing;
    StartPeer(vanishing, QStringLiteral("printf '\\025'; head -c 132 >/dev/null"));
    if (IsSkipped())
        return;
    const FlashRun run = RunFlash({WriteImage(PatternImage(300)), QStringLiteral("--port"), vanishing.Port(),
                                   QStringLiteral("--timeout"), QStringLiteral("20")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("transmit request\nScanner or Comport Check\n") +
                                   EnglishTexts().portHungUp.arg(vanishing.Port())))
        << run.err.toStdString();
}

TEST_F(FlashCommandTest, WrongUsageEndsWithStatus2)
{
    const QString image = WriteImage(PatternImage(1));
    struct {
        const char* name;
        QStringList args;
        QString message;
    } const cases[] = {
        {"nothing", {}, QStringLiteral("flash needs the firmware image file")},
        {"no port", {image}, QStringLiteral("flash needs --port")},
        {"two images", {image, image, QStringLiteral("--port"), QStringLiteral("p")},
         QStringLiteral("unknown argument: ") + image},
        {"unknown option", {image, QStringLiteral("--speed"), QStringLiteral("9600")},
         QStringLiteral("unknown argument: --speed")},
        {"option without value", {image, QStringLiteral("--port")}, QStringLiteral("--port needs a value")},
        {"zero seconds", {image, QStringLiteral("--port"), QStringLiteral("p"), QStringLiteral("--timeout"),
                          QStringLiteral("0")},
         QStringLiteral("--timeout needs a number of seconds above 0, not \"0\"")},
        {"seconds not a number", {image, QStringLiteral("--port=p"), QStringLiteral("--timeout=soon")},
         QStringLiteral("--timeout needs a number of seconds above 0, not \"soon\"")},
        {"seconds left empty", {image, QStringLiteral("--port=p"), QStringLiteral("--timeout=")},
         QStringLiteral("--timeout needs a number of seconds above 0, not \"\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FlashRun run = RunFlash(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.toStdString(), ("usage error: " + c.message + QStringLiteral("\n") +
                                          EnglishTexts().flashUsage + QStringLiteral("\n"))
                                             .toStdString());
    }
}

// The program itself, as an operator runs it.
TEST_F(FlashCommandTest, EnglishProgramFlashesOverAPseudoTerminal)
{
    const QString program = qEnvironmentVariable("HX7300_BIN_DIR") + QStringLiteral("/hx7300setup_eng");
    if (!QFile::exists(program))
        GTEST_SKIP() << program.toStdString() << " is not built";
    PtyPeer peer;
    StartPeer(peer);
    if (IsSkipped())
        return;
    const QByteArray image = PatternImage(1000);
    QProcess flash;
    flash.start(program, {QStringLiteral("flash"), WriteImage(image), QStringLiteral("--port"), peer.Port()});
    ASSERT_TRUE(flash.waitForFinished(kReceiverEndMilliseconds));
    EXPECT_EQ(flash.exitCode(), 0) << flash.readAllStandardError().toStdString();
    ASSERT_TRUE(peer.WaitForEnd(kReceiverEndMilliseconds));
    EXPECT_EQ(peer.Received(), PaddedToBlocks(image));
}

}  // namespace
