// The programs' commands with a Bluetooth scanner, against a BlueZ stand-in
// on a private bus: the scanner listed, an upload received and saved, a
// firmware download to a real XMODEM receiver, and failures in both builds.

#include "BluetoothTestSupport.h"
#include "PortError.h"
#include "ProgramPath.h"
#include "Texts.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The limit of each wait for a program, far above the 10 s a connect may take.
constexpr int kRunMs = 60000;

// status is -1 for a crashed or killed program, which no normal exit code equals.
struct ProgramRun {
    int status = -1;
    QByteArray out;
    QString err;
};

ProgramRun RunProgram(const FakeBluez& bluez, const QStringList& args, const QString& program = "hx7300setup_eng")
{
    QProcess process;
    process.setProcessEnvironment(bluez.Environment());
    process.start(ProgramPath(program), args);
    ProgramRun run;
    // A program that hangs is killed, and the second wait lets QProcess take in its end, so that
    // it counts as a crash and its output so far can still be read for the failure message.
    if (!process.waitForFinished(kRunMs)) {
        process.kill();
        process.waitForFinished();
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file looks the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The file whose path a receive run told last, on standard error.
QByteArray SavedFile(const ProgramRun& run)
{
    // The last line of standard error has to be the path alone. Splitting gives at least one entry
    // even for empty output, so last() has something to return.
    const QStringList lines = run.err.trimmed().split('\n');
    return FileBytes(lines.last());
}

TEST(BluetoothPrograms, PortsListsThePairedScannerAfterTheSerialPorts)
{
    FakeBluez bluez(BluezWith({Scanner()}));
    HX_REQUIRE_STAND_IN(bluez);
    const ProgramRun run = RunProgram(bluez, {"ports"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The machine's own serial ports may come first, so just the end is compared.
    EXPECT_TRUE(run.out.endsWith(kScannerEntry.toUtf8() + '\n')) << run.out.toStdString();
}

TEST(BluetoothPrograms, ReceiveSavesTheUploadSentOverTheConnection)
{
    // ETX (3) ends a record and EOT (4) ends the upload, which with --until-eot also ends the run.
    // The same records go to standard output with LF and to the file with CR LF.
    FakeBluez bluez(BluezWith({Scanner(kScannerAddress, "HX7300 Scanner", {{"send", "ABC123\u0003XYZ\u0003\u0004"}})}));
    HX_REQUIRE_STAND_IN(bluez);
    QTemporaryDir data;
    const ProgramRun run = RunProgram(bluez, {"receive", "--port", kScannerAddress, "--until-eot", "--data-dir", data.path()});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("ABC123\nXYZ\n=================\n")) << run.out.toStdString();
    EXPECT_EQ(SavedFile(run), "ABC123\r\nXYZ\r\n=================\r\n");
}

// As a hang-up of a serial line: the records before it are saved, and the
// run says what happened.
TEST(BluetoothPrograms, ReceiveKeepsTheUploadWhenTheConnectionDrops)
{
    FakeBluez bluez(BluezWith(
        {Scanner(kScannerAddress, "HX7300 Scanner", {{"send", "A1\u0003B2\u0003C"}, {"close", true}})}));
    HX_REQUIRE_STAND_IN(bluez);
    QTemporaryDir data;
    const ProgramRun run = RunProgram(bluez, {"receive", "--port", kScannerEntry, "--until-eot", "--data-dir", data.path()});
    // A dropped connection is a failure although the finished records are kept. The checks below
    // leave open what becomes of the unfinished C.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(PortFailedMessage(EnglishTexts(), EnglishTexts().portHungUp.arg(kScannerEntry))))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("A1\nB2\n")) << run.out.toStdString();
    EXPECT_TRUE(SavedFile(run).startsWith("A1\r\nB2\r\n")) << run.out.toStdString();
}

TEST(BluetoothPrograms, FlashSendsTheImageToTheLoaderByteExact)
{
    if (QStandardPaths::findExecutable("rx").isEmpty())
        GTEST_SKIP() << "NO XMODEM RECEIVER: lrzsz is not installed";
    QTemporaryDir folder;
    FakeBluez bluez(BluezWith(
        {Scanner(kScannerAddress, "HX7300 Scanner", {{"run", "exec rx -X out.bin"}, {"dir", folder.path()}})}));
    HX_REQUIRE_STAND_IN(bluez);
    QByteArray image(3000, '\0');
    // i * 37 alone repeats every 256 bytes, so every second block of 128 would be the same; adding
    // i / 128 makes swapped or repeated blocks show.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 37 + i / 128) & 0xFF);
    const QString imagePath = folder.filePath("fw.bin");
    ASSERT_TRUE(WriteFile(imagePath, image));

    const ProgramRun run = RunProgram(bluez, {"flash", imagePath, "--port", kScannerEntry, "--baud", "2400",
                                       "--data-dir", folder.filePath("data")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith("firmware transmit complete\n")) << run.err.toStdString();
    // The last block is filled with zeros: 3000 % 128 = 56, so 72 bytes are added and 24 blocks
    // arrive. The outer % 128 keeps a whole number of blocks from gaining another.
    const QByteArray padded = image + QByteArray((128 - image.size() % 128) % 128, '\0');
    // rx has written its file by the time it acknowledged the EOT.
    EXPECT_EQ(FileBytes(folder.filePath("out.bin")), padded);
    EXPECT_TRUE(FileBytes(folder.filePath("data/flash-history.csv")).contains("," + kScannerAddress.toUtf8() + ","));
}

// The port-check text first, the reason under it, in the build's language.
// A scanner that never answers the connect: Ctrl+C ends the run at once,
// not when the 10 s connect time is out.
TEST(BluetoothPrograms, AStopEndsAConnectUnderWay)
{
    FakeBluez bluez(BluezWith({Scanner(kScannerAddress, "HX7300 Scanner", {{"connect", "silent"}})}));
    HX_REQUIRE_STAND_IN(bluez);
    QTemporaryDir folder;
    const QString imagePath = folder.filePath("image.bin");
    ASSERT_TRUE(WriteFile(imagePath, QByteArray(256, 'F')));
    struct Case {
        const char* program;
        const Texts* texts;
        QStringList args;
    };
    const Case cases[] = {
        {"hx7300setup_eng", &EnglishTexts(), {"receive", "--port", kScannerAddress, "--data-dir", folder.path()}},
        {"hx7300setup", &KoreanTexts(), {"flash", imagePath, "--port", kScannerAddress}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.first().toStdString());
        // Both cases share one log, so a new connect is told by a higher count.
        const qsizetype connectsBefore = bluez.Log().count("connect " + kScannerAddress);
        QProcess process;
        QProcessEnvironment environment = bluez.Environment();
        // The flash case names no data directory, so the XDG folders are set to lead its files to
        // the temporary folder instead of the user's home.
        environment.insert("XDG_DATA_HOME", folder.filePath("data"));
        environment.insert("XDG_STATE_HOME", folder.filePath("state"));
        process.setProcessEnvironment(environment);
        process.start(ProgramPath(c.program), c.args);
        const auto connecting = [&] { return bluez.Log().count("connect " + kScannerAddress) > connectsBefore; };
        // The wait ends early if the program quits, and the state check that follows then tells
        // this from a connect. The signal has to arrive while the connect is pending.
        ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning || connecting(); }, kRunMs))
            << bluez.Log().toStdString() << process.readAllStandardError().toStdString();
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
        ::kill(pid_t(process.processId()), SIGINT);
        ASSERT_TRUE(process.waitForFinished(kRunMs));
        EXPECT_EQ(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(c.texts->connectStopped)) << err.toStdString();
        // The wait above is longer than the connect's own 10 s, so the missing time-out text, not
        // the time taken, shows that the signal ended it.
        EXPECT_FALSE(err.contains(c.texts->btConnectTimedOut.arg(kScannerEntry, "10"))) << err.toStdString();
    }
}

TEST(BluetoothPrograms, AFailedConnectIsToldInTheBuildsLanguage)
{
    FakeBluez bluez(BluezWith({Scanner()}, {{"powered", false}}));
    HX_REQUIRE_STAND_IN(bluez);
    for (const auto& [program, texts] : {std::pair{"hx7300setup", &KoreanTexts()},
                                         std::pair{"hx7300setup_eng", &EnglishTexts()}}) {
        SCOPED_TRACE(program);
        const ProgramRun run = RunProgram(bluez, {"receive", "--port", kScannerAddress}, program);
        EXPECT_EQ(run.status, 1);
        // The whole of standard error is compared, so the message must stand alone and in the
        // language of the program started.
        EXPECT_EQ(run.err, PortFailedMessage(*texts, texts->btAdapterOff.arg(kScannerEntry)) + '\n');
    }
}

}  // namespace
