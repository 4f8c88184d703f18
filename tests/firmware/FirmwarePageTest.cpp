// The Firmware page on its own, with dialogs answered by the test and a
// loader behind a pseudo-terminal: lrzsz's rx, or a shell script for what rx
// never does.

#include "ComPort.h"
#include "FirmwarePage.h"
#include "FirmwarePageSteps.h"
#include "FirmwareTestSupport.h"
#include "PageRoles.h"
#include "PtyPair.h"
#include "SettingsStore.h"
#include "TestContext.h"
#include "TestPorts.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

// Holds one page with its fake dialogs and settings. W() and Dialogs() dereference context_, which
// is null until Open() has run, so a test calls Open() or StartDownload() first. StartDownload()
// calls Open() itself and thereby replaces the page, so anything prepared on an earlier page is
// gone.
class FirmwarePageTest : public testing::Test {
protected:
    // The page of one build on its own, its port list filled as the window's
    // start does.
    void Open(bool korean)
    {
        // Destroys the old page before the new one is built; the assignment alone would build the
        // new one first and have both alive for a moment.
        context_.reset();
        context_ = std::make_unique<PageHarness<TFirmwarePage>>(korean);
        W().FillPortList();
    }

    TFirmwarePage& W() { return context_->page(); }
    FakeDialogs& Dialogs() { return context_->dialogs; }

    // The answer is queued before the click because the click itself opens the dialog that takes
    // it. An empty path plays the part of a cancelled dialog.
    void ChooseImage(const QString& path)
    {
        Dialogs().openAnswers.push_back(path);
        ChooseImageButton(W())->click();
    }

    // Download pressed with the loader's port selected, on a fresh page.
    void StartDownload(const PtyPair& loader, const QByteArray& image, bool korean = false)
    {
        // Skipping, like a failed ASSERT below, returns only from this helper. Callers therefore
        // test IsSkipped() || HasFatalFailure() and return themselves; without that they would go
        // on with no running download, or with no page at all.
        if (!loader.Ready())
            GTEST_SKIP() << "no pseudo-terminal loader: " << loader.Problem().toStdString();
        Open(korean);
        PressDownload(W(), *context_, WriteImage(dir_, image), loader.ProgramEnd());
        // A disabled Download button is the sign that the transfer has started. If it did not, the
        // messages the page showed tell why.
        ASSERT_FALSE(DownloadButton(W())->isEnabled()) << Dialogs().messages.join('|').toStdString();
    }

    // Reads through a store of its own, so the answer is what the page has written and not what
    // its controls show. A missing key gives "<no key>", which keeps it apart from an empty value.
    QString StoredFirmwareValue(const char* name)
    {
        SettingsStore store(context_->SettingsPath(), EnglishTexts());
        if (!store.OpenKey(SettingsKeys::kFirmwareComport))
            return QStringLiteral("<no key>");
        return store.ReadString(QString::fromLatin1(name));
    }

    // Declared before context_ and so destroyed after it: the files outlast the page that uses
    // them.
    QTemporaryDir dir_;
    std::unique_ptr<PageHarness<TFirmwarePage>> context_;
};

// The line settings are stored before anything is tested, whatever follows.
TEST_F(FirmwarePageTest, DownloadWithoutImageStoresTheLineSettingsAndAsksForOne)
{
    struct {
        bool korean;
        QString message;
    } const cases[] = {{false, QStringLiteral("Pls. choose the firmware")},
                       {true, QString::fromUtf8("다운할 소스를 먼저 선택하세요")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.korean ? "Korean" : "English");
        Open(c.korean);
        W().cmb_Port1->setCurrentIndex(1);
        W().cmb_BaudRate1->setCurrentText(QStringLiteral("300"));
        // Leftovers of an earlier run. Pressing Download has to clear both, even though it is then
        // refused for want of an image.
        DownloadLog(W())->setPlainText(QStringLiteral("an earlier log"));
        PacketsAcked(W())->setText(QStringLiteral("7"));

        DownloadButton(W())->click();

        EXPECT_EQ(Dialogs().messages, QStringList{c.message});
        EXPECT_EQ(StoredFirmwareValue("PORT"), QStringLiteral("ttyUSB0"));
        EXPECT_EQ(StoredFirmwareValue("BAUDRATE"), QStringLiteral("300"));
        // The test never touches the stop bits, so this is the value the fresh page shows, stored
        // along with the changed ones.
        EXPECT_EQ(StoredFirmwareValue("STOPBIT"), QStringLiteral("1"));
        EXPECT_EQ(Log(W()), "");
        EXPECT_EQ(PacketsAcked(W())->text(), QStringLiteral("0"));
        EXPECT_EQ(PacketsTotal(W())->text(), QStringLiteral("0"));
        EXPECT_TRUE(DownloadButton(W())->isEnabled());
    }
}

TEST_F(FirmwarePageTest, ChoosingAnImageLoadsItAndACancelReadsTheEarlierFileAgain)
{
    Open(false);
    const QString path = WriteImage(dir_, PatternImage(300));
    ChooseImage(path);
    EXPECT_EQ(Dialogs().lastOpenFilter, QStringLiteral("bin (*.bin)"));
    EXPECT_EQ(ImageField(W())->text(), path);
    EXPECT_EQ(W().FFirmware, PatternImage(300));
    // With no download running this holds the image's size in bytes. During a download it counts
    // blocks: the same 300 bytes then give 3.
    EXPECT_EQ(W().FBlocksLeft, 300);
    EXPECT_EQ(DownloadProgress(W())->maximum(), 300);

    // The chosen file gets other content of another length, so the page can only show these 256
    // bytes if the cancelled dialog made it read the file again.
    WriteImage(dir_, PatternImage(256).toUpper());
    ChooseImage(QString());
    // The dialog opens on the file chosen before.
    EXPECT_EQ(Dialogs().lastOpenName, path);
    EXPECT_EQ(W().FFirmware, PatternImage(256).toUpper());

    // A file that cannot be read is reported and the choice before it kept.
    const QString missing = dir_.filePath(QStringLiteral("missing.bin"));
    ChooseImage(missing);
    const QString reason = QStringLiteral("No such file or directory");
    EXPECT_EQ(Dialogs().errors,
              QStringList{QStringLiteral("Cannot read the firmware file \"%1\": %2").arg(missing, reason)});
    EXPECT_EQ(ImageField(W())->text(), path);
    EXPECT_EQ(W().FFirmware, PatternImage(256).toUpper());
    // A cancel after the failed choice shows which path the page remembers: the dialog must again
    // start from the good file and not from the missing one.
    ChooseImage(QString());
    EXPECT_EQ(Dialogs().lastOpenName, path);
}

// Port failures made for real, in both builds: the page shows the port-check
// text and under it the reason and what to do, returns to idle and records the
// failed download.
enum class Made { NoPortChosen, MissingPath, HeldBySecondOpen, HangUpMidDownload };

// One way to break the port. The name is used for the test's name and in failure output.
struct PortFailureCase {
    const char* name;
    Made made;
};

const PortFailureCase kPortFailures[] = {
    {"NoPortChosen", Made::NoPortChosen},
    {"MissingPath", Made::MissingPath},
    {"HeldBySecondOpen", Made::HeldBySecondOpen},
    {"HangUpMidDownload", Made::HangUpMidDownload},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PortFailureCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const PortFailureCase& c, std::ostream* os) { *os << c.name; }

// The parameter is a pair: the failure to make, and true for the Korean build.
class FirmwarePortFailure : public FirmwarePageTest,
                            public testing::WithParamInterface<std::tuple<PortFailureCase, bool>> {};

// The switch makes the failure and sets what differs between the cases: the port, the reason and
// the log lines that come before the failure. All checks after it are shared, so a new case needs
// only an enumerator, a table row and a branch here.
TEST_P(FirmwarePortFailure, ShowsThePortCheckThenTheReasonAndRecordsTheFailure)
{
    const PortFailureCase& failure = std::get<0>(GetParam());
    const bool korean = std::get<1>(GetParam());
    Open(korean);
    const Texts& t = context_->T();

    // Stays empty when no port is chosen, which selects the manual path below and is also the port
    // expected in the history row.
    QString port;
    QString reason;
    QString log;
    // Declared outside the switch so that the terminals and the second open last until the checks
    // are done. As locals of a case they would be closed at its end, and the port would no longer
    // be in use. Each is created only by the case that needs it.
    std::optional<PtyPair> pair;
    std::optional<ComPort> otherProgram;
    std::optional<PtyPair> loader;
    switch (failure.made) {
    case Made::NoPortChosen:
        reason = t.portNoneChosen;
        break;
    case Made::MissingPath:
        port = dir_.filePath(QStringLiteral("ttyGone"));
        reason = t.portNotFound.arg(port);
        break;
    case Made::HeldBySecondOpen: {
        pair.emplace();
        if (!pair->Ready())
            GTEST_SKIP() << "socat could not make pseudo-terminals";
        port = pair->ProgramEnd();
        // The port is held by this very process through a second ComPort, which is why the
        // expected reason names the test program itself.
        otherProgram.emplace(1024, t);
        OpenPortAt(*otherProgram, port);
        reason = t.portInUseBy.arg(port, ThisProgramName());
        break;
    }
    case Made::HangUpMidDownload:
        // The loader asks for block 1, takes it and disappears with its port.
        loader.emplace(QStringLiteral("printf '\\025'; head -c 132 >/dev/null"));
        if (!loader->Ready())
            GTEST_SKIP() << "no pseudo-terminal loader: " << loader->Problem().toStdString();
        port = loader->ProgramEnd();
        reason = t.portHungUp.arg(port);
        // Only this failure comes after the loader has been heard, so only here do two lines stand
        // before the failure line. In the other cases the port never opens and the log holds the
        // failure alone.
        log = t.firmwareWaitingForLoader + QLatin1Char('\n') + t.transmitRequest + QLatin1Char('\n');
        break;
    }
    const QString image = WriteImage(dir_, PatternImage(300));
    // PressDownload() takes a port to select, so the case without one goes through the steps by
    // hand.
    if (port.isEmpty()) {
        ChooseImage(image);
        W().cmb_Port1->setCurrentIndex(-1);  // no port selected
        DownloadButton(W())->click();
    } else {
        PressDownload(W(), *context_, image, port);
    }

    // The hang-up arrives only after the loader has taken block 1, so the message has to be waited
    // for.
    ASSERT_TRUE(WaitUntil([&] { return !Dialogs().messages.isEmpty(); })) << Log(W());
    EXPECT_EQ(Dialogs().messages, QStringList{t.portCheck + QLatin1Char('\n') + reason});
    // The reason is filled in last: a percent sign with a digit in it would otherwise be taken as
    // a place marker by a later arg().
    EXPECT_EQ(Log(W()), (log + t.firmwareFailedAt.arg(0).arg(4).arg(reason)).toStdString());
    // 300 bytes make 3 blocks, and the closing EOT counts as one more packet: 3 + 1 = 4.
    EXPECT_EQ(PacketsTotal(W())->text(), QStringLiteral("4"));
    EXPECT_TRUE(DownloadButton(W())->isEnabled());
    EXPECT_FALSE(CompleteButton(W())->isEnabled());
    EXPECT_FALSE(FirmwarePort(W())->IsOpen());

    const std::vector<QStringList> rows = HistoryRows(context_->DataFolder());
    // Both sizes are asserted, not just expected, because the lines below index into the row.
    // Column 2 is the port, 9 the result and 10 the message as the operator saw it.
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 11);
    EXPECT_EQ(rows[0][2], port);
    EXPECT_EQ(rows[0][9], QStringLiteral("failed"));
    EXPECT_EQ(rows[0][10], Dialogs().messages.value(0));
}

// Four failures times two languages give eight tests, named like MissingPath_Korean. GoogleTest
// requires these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothBuilds, FirmwarePortFailure,
                         testing::Combine(testing::ValuesIn(kPortFailures), testing::Bool()),
                         [](const testing::TestParamInfo<FirmwarePortFailure::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Korean" : "_English");
                         });

// rx takes the image; the byte the peer sends after rx has ended is the
// loader's signal that completes the download. The peer sends it only once
// the test has seen the EOT acknowledged, so it cannot share a batch with
// that ACK.
TEST_F(FirmwarePageTest, DownloadRunsUntilTheLoaderSignalsTheEnd)
{
    // The final sleep keeps the terminal open after the Z. Without it the shell's exit would hang
    // up the line, and the download might end for that reason instead of the signal.
    PtyPair peer(QStringLiteral("rx -X out.bin; while [ ! -e go ]; do sleep 0.05; done; printf Z; exec sleep 30"));
    StartDownload(peer, PatternImage(300));
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_EQ(PacketsTotal(W())->text(), QStringLiteral("4"));

    ASSERT_TRUE(WaitUntil([&] { return PacketsAcked(W())->text() == QStringLiteral("4"); })) << Log(W());
    // Three blocks at the start and four acknowledgements, the EOT's included, leave -1.
    EXPECT_EQ(W().FBlocksLeft, -1);
    // The acknowledged EOT alone does not complete the download while the line stays open; the
    // loader's signal is still to come.
    EXPECT_FALSE(CompleteButton(W())->isEnabled());
    // XMODEM sends whole blocks and no length, so the receiver keeps the padding: 3 * 128 = 384
    // bytes, the last 84 of them zero. The progress bar counts image bytes and stops at 300.
    EXPECT_EQ(peer.Received(), PatternImage(300) + QByteArray(84, '\0'));
    EXPECT_EQ(DownloadProgress(W())->value(), 300);

    // Opening for writing creates the empty file the script polls for, in the folder of the
    // pseudo-terminal, and the temporary QFile closes it again at once.
    QFile(QFileInfo(peer.ProgramEnd()).dir().filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(WaitUntil([&] { return CompleteButton(W())->isEnabled(); })) << Log(W());
    EXPECT_EQ(Log(W()),
              "Waiting for the scanner's loader: turn the scanner on in download mode (Esc stops the download)\n"
              "transmit request\n"
              "1 packet - transmit complete\n"
              "2 packet - transmit complete\n"
              "3 packet - transmit complete\n"
              "4 packet - transmit complete\n"
              "firmware transmit complete");
    // A finished download still blocks a new one until Complete has been pressed.
    EXPECT_FALSE(DownloadButton(W())->isEnabled());
    EXPECT_TRUE(Dialogs().messages.isEmpty()) << Dialogs().messages.join('|').toStdString();

    CompleteButton(W())->click();
    EXPECT_TRUE(DownloadButton(W())->isEnabled());
    EXPECT_FALSE(CompleteButton(W())->isEnabled());
    EXPECT_FALSE(FirmwarePort(W())->IsOpen());
}

// A file chosen while a download runs is for the next download: the loader
// still gets the image it started with, and the counters stay those of the
// running transfer.
TEST_F(FirmwarePageTest, AFileChosenDuringADownloadWaitsForTheNextOne)
{
    // The loader stays silent until the file "go" exists, so the second image is sure to be chosen
    // before the first block is asked for.
    PtyPair peer(QStringLiteral("while [ ! -e go ]; do sleep 0.05; done; exec rx -X out.bin"));
    StartDownload(peer, PatternImage(300));
    if (IsSkipped() || HasFatalFailure())
        return;
    // Another name leaves the first file untouched. The size is chosen to show a mix-up: 1000
    // bytes would make 8 blocks and a progress maximum of 1000, not 3 and 300.
    const QString other = WriteImage(dir_, QByteArray(1000, 'z'), "other.bin");
    ChooseImage(other);
    EXPECT_EQ(ImageField(W())->text(), other);
    EXPECT_EQ(W().FBlocksLeft, 3);
    EXPECT_EQ(DownloadProgress(W())->maximum(), 300);

    QFile(QFileInfo(peer.ProgramEnd()).dir().filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(WaitUntil([&] { return PacketsAcked(W())->text() == QStringLiteral("4"); })) << Log(W());
    // rx has to end before its output file is compared, since the last ACK can reach the page
    // before the file is finished.
    ASSERT_TRUE(peer.WaitForEnd(kTransferMilliseconds));
    EXPECT_EQ(peer.Received(), PatternImage(300) + QByteArray(84, '\0'));
    // The page already holds the new image although the loader received the old one: FFirmware
    // belongs to the next download.
    EXPECT_EQ(W().FFirmware, QByteArray(1000, 'z'));
}

TEST_F(FirmwarePageTest, ADeviceErrorShowsThePortCheckMessageWithTheReason)
{
    // This loader only keeps the terminal open, so nothing but the emitted signal can end the
    // download.
    PtyPair peer(QStringLiteral("exec sleep 30"));
    StartDownload(peer, PatternImage(300));
    if (IsSkipped() || HasFatalFailure())
        return;
    // Emitted by hand in place of a real device fault; the text given here must come back as the
    // second line of the message.
    emit FirmwarePort(W())->DeviceError(QStringLiteral("the device was removed"));
    ASSERT_TRUE(WaitUntil([&] { return !Dialogs().messages.isEmpty(); }));
    EXPECT_EQ(Dialogs().messages, QStringList{QStringLiteral("Scanner or Comport Check\nthe device was removed")});
    EXPECT_TRUE(DownloadButton(W())->isEnabled());
    EXPECT_FALSE(CompleteButton(W())->isEnabled());
    EXPECT_FALSE(FirmwarePort(W())->IsOpen());
}

// A loader that restarts right after acknowledging the EOT drops the line,
// and on Linux the hang-up often takes its unread ACK with it: the page
// completes all the same, as after the loader's end signal, and says why.
TEST_F(FirmwarePageTest, ALoaderThatRestartsAfterTheEotCompletesTheDownload)
{
    // 1 and 128: a single block; 30000: 235 blocks.
    for (const int size : {1, 128, 30000}) {
        SCOPED_TRACE(size);
        PtyPair peer(PtyPair::kXmodemReceiver, PtyPair::Line::Terminal);
        StartDownload(peer, PatternImage(size));
        if (IsSkipped() || HasFatalFailure())
            return;
        // The EOT is the extra one: 30000 bytes give 235 + 1 = 236 packets, and 1 or 128 bytes
        // give 2.
        const QString total = QString::number(FirmwareBlockCount(size) + 1);

        ASSERT_TRUE(WaitUntil([&] { return CompleteButton(W())->isEnabled(); })) << Log(W());
        // The EOT counts as acknowledged even if the hang-up swallowed its ACK, so the counter
        // must not stop one short.
        EXPECT_EQ(PacketsAcked(W())->text(), total);
        EXPECT_EQ(PacketsTotal(W())->text(), total);
        EXPECT_EQ(DownloadProgress(W())->value(), DownloadProgress(W())->maximum());
        // Only the end is compared, as the number of lines before it grows with the blocks.
        EXPECT_TRUE(QString::fromStdString(Log(W())).endsWith(
            QStringLiteral("The scanner closed the line after the last block (it restarts with the new firmware)\n"
                           "firmware transmit complete")))
            << Log(W());
        EXPECT_TRUE(Dialogs().messages.isEmpty()) << Dialogs().messages.join('|').toStdString();
        EXPECT_FALSE(DownloadButton(W())->isEnabled());
        // The port is closed before Complete is pressed, because the line is already gone.
        EXPECT_FALSE(FirmwarePort(W())->IsOpen());
        ASSERT_TRUE(peer.WaitForEnd(kTransferMilliseconds));
        EXPECT_EQ(peer.Received(), PaddedToBlocks(PatternImage(size)));

        const std::vector<QStringList> rows = HistoryRows(context_->DataFolder());
        // Each pass opens a new page with its own data folder, so one row is expected every time
        // and not one more per pass.
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 11);
        EXPECT_EQ(rows[0][6], total);
        EXPECT_EQ(rows[0][9], QStringLiteral("completed"));

        CompleteButton(W())->click();
        EXPECT_TRUE(DownloadButton(W())->isEnabled());
        EXPECT_FALSE(CompleteButton(W())->isEnabled());
    }
}

// A loader that asks for XMODEM-CRC is told once, in the build's language,
// and the download starts on its NAK as ever.
TEST_F(FirmwarePageTest, ALoaderAskingForCrcIsToldOnce)
{
    for (const bool korean : {false, true}) {
        SCOPED_TRACE(korean ? "Korean" : "English");
        // Two requests with a pause between them, so that a second one can be seen to add nothing.
        // Then octal 025, the NAK, asks for block 1; head takes the 132 bytes of the packet, and
        // the sleep keeps the line up.
        PtyPair peer(QStringLiteral("printf C; sleep 0.2; printf C; sleep 0.2; printf '\\025'; "
                                    "head -c 132 >/dev/null; exec sleep 30"));
        StartDownload(peer, PatternImage(300), korean);
        if (IsSkipped() || HasFatalFailure())
            return;
        const Texts& t = context_->T();
        ASSERT_TRUE(WaitUntil([&] { return DownloadLog(W())->toPlainText().contains(t.transmitRequest); })) << Log(W());
        // The whole log is compared: a second notice about CRC would show here as an extra line.
        EXPECT_EQ(DownloadLog(W())->toPlainText(), t.firmwareWaitingForLoader + QLatin1Char('\n') +
                                                       t.firmwareLoaderAsksForCrc + QLatin1Char('\n') +
                                                       t.transmitRequest);
        EXPECT_FALSE(DownloadButton(W())->isEnabled());
    }
}

// A loader that never answers (or only asks for the CRC form) ends the
// download after the stored silence, measured on the page's clock: the log
// and the message say why, and the page is idle with its port closed.
TEST_F(FirmwarePageTest, ASilentLoaderEndsTheDownloadAfterTheStoredSilence)
{
    struct Case {
        const char* name;
        bool korean;
        const char* loader;
        QString storedSeconds;  // empty: none stored
        // Seconds until the page gives up: the stored value, or 60 when there is none or it is not
        // a number.
        int silence;
        bool onlyCrc;
    };
    const Case cases[] = {
        {"nothing answers, English", false, "exec sleep 30", {}, 60, false},
        {"nothing answers, Korean", true, "exec sleep 30", {}, 60, false},
        {"only CRC requests, stored 20 s", false, "printf C; exec sleep 30", QStringLiteral("20"), 20, true},
        {"a stored value that is no time is ignored", false, "exec sleep 30", QStringLiteral("soon"), 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair loader(QString::fromLatin1(c.loader));
        StartDownload(loader, PatternImage(300), c.korean);
        if (IsSkipped() || HasFatalFailure())
            return;
        const Texts& t = context_->T();
        // Written and restored while the download is already running, so the new limit has to
        // apply to the current wait as well.
        if (!c.storedSeconds.isEmpty()) {
            SettingsStore store(context_->SettingsPath(), t);
            store.WriteValues(SettingsKeys::kFirmwareComport, {{SettingsValues::kTimeout, c.storedSeconds}});
            W().RestoreSettings(ReadFirmwareSettings(store));
        }
        // Only the first line is compared, because the CRC notice may already stand below it.
        EXPECT_EQ(DownloadLog(W())->toPlainText().split('\n').value(0), t.firmwareWaitingForLoader);
        EXPECT_TRUE(W().SilenceTimer->isActive());
        if (c.onlyCrc) {
            // The request must have reached the page before the clock is moved; otherwise the
            // download would end with the plain silence text.
            ASSERT_TRUE(
                WaitUntil([&] { return DownloadLog(W())->toPlainText().contains(t.firmwareLoaderAsksForCrc); }));
        }

        // The page's clock moves only by Advance(), and the timer's handler is called directly, so
        // no real minute passes. At 19 of 20 seconds, or 59 of 60, the download must still run;
        // the next second ends it, so the limit itself counts as silence.
        context_->clock.Advance(c.silence - 1);
        W().SilenceTimerTimer();
        EXPECT_FALSE(DownloadButton(W())->isEnabled()) << "not yet";
        EXPECT_TRUE(Dialogs().messages.isEmpty());

        context_->clock.Advance(1);
        W().SilenceTimerTimer();
        const QString why = (c.onlyCrc ? t.flashSilenceCrc : t.flashSilence).arg(c.silence);
        // The message adds the advice on a second line; the log line below carries the reason
        // alone.
        EXPECT_EQ(Dialogs().messages, QStringList{why + '\n' + t.firmwareSilenceAdvice});
        EXPECT_TRUE(DownloadLog(W())->toPlainText().endsWith('\n' + t.firmwareFailedAt.arg(0).arg(4).arg(why)))
            << Log(W());
        EXPECT_TRUE(DownloadButton(W())->isEnabled());
        EXPECT_FALSE(CompleteButton(W())->isEnabled());
        EXPECT_FALSE(FirmwarePort(W())->IsOpen());
        // A timer left running would go on checking the silence of a download that has ended.
        EXPECT_FALSE(W().SilenceTimer->isActive());
        const std::vector<QStringList> rows = HistoryRows(context_->DataFolder());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].value(9), QStringLiteral("failed"));
    }
}

// Esc asks first; OK ends the download as stopped by the operator, in the
// log and in the history. Closing the window asks the same way.
TEST_F(FirmwarePageTest, EscStopsARunningDownloadOnceConfirmed)
{
    for (const bool korean : {false, true}) {
        SCOPED_TRACE(korean ? "Korean" : "English");
        // Takes block 1 and never acknowledges it.
        PtyPair loader(QStringLiteral("printf '\\025'; head -c 132 >/dev/null; exec sleep 30"));
        StartDownload(loader, PatternImage(300), korean);
        if (IsSkipped() || HasFatalFailure())
            return;
        const Texts& t = context_->T();
        ASSERT_TRUE(WaitUntil([&] { return DownloadLog(W())->toPlainText().contains(t.transmitRequest); }))
            << Log(W());

        // One No for Esc and one for closing the window, used in that order.
        Dialogs().okNoAnswers = {false, false};
        W().StopKeyPress();
        EXPECT_FALSE(W().MayClose());
        EXPECT_EQ(Dialogs().questions, (QStringList{t.firmwareStopQuestion, t.firmwareCloseQuestion}));
        // Both refusals must leave the transfer as it was, with the port open.
        EXPECT_FALSE(DownloadButton(W())->isEnabled()) << "No keeps the download going";
        EXPECT_TRUE(FirmwarePort(W())->IsOpen());

        Dialogs().okNoAnswers = {true};
        W().StopKeyPress();
        EXPECT_TRUE(DownloadLog(W())->toPlainText().endsWith('\n' + t.firmwareStoppedAt.arg(0).arg(4))) << Log(W());
        EXPECT_TRUE(DownloadButton(W())->isEnabled());
        EXPECT_FALSE(FirmwarePort(W())->IsOpen());
        EXPECT_TRUE(W().MayClose()) << "nothing to ask once idle";
        // Two refused questions and one accepted: the MayClose() above, on an idle page, added
        // none.
        EXPECT_EQ(Dialogs().questions.size(), 3);
        const std::vector<QStringList> rows = HistoryRows(context_->DataFolder());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].value(9), QStringLiteral("stopped"));
        EXPECT_EQ(rows[0].value(10), t.firmwareStoppedByOperator);
    }
}

// An empty image would be sent as the EOT alone and reported complete.
TEST_F(FirmwarePageTest, AnEmptyImageIsRefusedAndNothingIsSent)
{
    for (const bool korean : {false, true}) {
        SCOPED_TRACE(korean ? "Korean" : "English");
        Open(korean);
        const QString image = WriteImage(dir_, QByteArray(), "empty.bin");
        // This port does not exist. Since the message speaks only of the empty image, the image
        // must be checked before the port is opened.
        PressDownload(W(), *context_, image, dir_.filePath(QStringLiteral("no-port")));
        EXPECT_EQ(Dialogs().messages, QStringList{context_->T().firmwareEmpty.arg(image)});
        EXPECT_TRUE(DownloadButton(W())->isEnabled());
        EXPECT_FALSE(FirmwarePort(W())->IsOpen());
        // Nothing was started, so nothing is recorded, unlike a download that fails on its port.
        EXPECT_TRUE(HistoryRows(context_->DataFolder()).empty());
    }
}

// The download's own result stands; the operator is told about the history
// in the log.
TEST_F(FirmwarePageTest, AHistoryThatCannotBeWrittenIsToldAndLeavesTheDownloadComplete)
{
    PtyPair peer(PtyPair::kXmodemReceiver);
    if (!peer.Ready())
        GTEST_SKIP() << "no pseudo-terminal loader: " << peer.Problem().toStdString();
    // StartDownload() cannot be used here: it opens a fresh page and presses Download in one go,
    // and the blocker has to be put in place between the two.
    Open(false);
    // A file where the data folder belongs.
    QFile blocker(context_->DataFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PressDownload(W(), *context_, WriteImage(dir_, PatternImage(300)), peer.ProgramEnd());

    ASSERT_TRUE(WaitUntil([&] { return CompleteButton(W())->isEnabled(); })) << Log(W());
    const QStringList log = DownloadLog(W())->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("firmware transmit complete"))) << Log(W());
    // The notice comes after the line that reports success, so the history is written once the
    // download has completed.
    EXPECT_EQ(log.last(), QStringLiteral("Cannot add the download to the flash history \"%1/flash-history.csv\": "
                                         "the folder does not exist; choose another folder. The download itself is "
                                         "not affected; check that the "
                                         "folder is writable and has free space")
                              .arg(context_->DataFolder()));
    EXPECT_EQ(PacketsAcked(W())->text(), QStringLiteral("4"));
    // The failed history is told in the log alone; no dialog interrupts the operator.
    EXPECT_TRUE(Dialogs().messages.isEmpty()) << Dialogs().messages.join('|').toStdString();
}

}  // namespace
