// The Firmware page on its own (and once inside the window, for its close),
// with dialogs answered by the test and a loader behind a pseudo-terminal:
// lrzsz's rx, or a shell script for what rx never does.

#include "ComPort.h"
#include "FirmwarePage.h"
#include "FirmwareTestSupport.h"
#include "PtyPair.h"
#include "PtyPeer.h"
#include "SettingsStore.h"
#include "TestContext.h"
#include "TestPorts.h"
#include "WindowHarness.h"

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

constexpr int kTransferMilliseconds = 30000;

// Runs the event loop until the condition holds; false when it did not in time.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = kTransferMilliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

std::string Log(const TFirmwarePage& page)
{
    return page.Memo1->toPlainText().toStdString();
}

// Chooses the image through the file dialog, offers the loader's port as the
// last entry of the port list, picks it and presses Download.
void PressDownload(TFirmwarePage& page, TestContext& context, const QString& image, const QString& port)
{
    context.dialogs.openAnswers.push_back(image);
    page.BitBtn2->click();
    context.portEntries << port + QStringLiteral(" : pty");
    page.FillPortList();
    page.cmb_Port1->setCurrentIndex(page.cmb_Port1->count() - 1);
    page.BitBtn4->click();
}

class FirmwarePageTest : public testing::Test {
protected:
    // The page of one build on its own, its port list filled as the window's
    // start does.
    void Open(bool korean)
    {
        context_.reset();
        context_ = std::make_unique<PageHarness<TFirmwarePage>>(korean);
        W().FillPortList();
    }

    TFirmwarePage& W() { return context_->page(); }
    FakeDialogs& Dialogs() { return context_->dialogs; }

    void ChooseImage(const QString& path)
    {
        Dialogs().openAnswers.push_back(path);
        W().BitBtn2->click();
    }

    // Download pressed with the peer's port selected, on a fresh page.
    void StartDownload(PtyPeer& peer, const QString& command, const QByteArray& image, bool korean = false,
                       PtyPeer::Line line = PtyPeer::Line::Socket)
    {
        if (!peer.Start(command, line))
            GTEST_SKIP() << "no pseudo-terminal peer: " << peer.Problem().toStdString();
        Open(korean);
        PressDownload(W(), *context_, WriteImage(dir_, image), peer.Port());
        ASSERT_FALSE(W().BitBtn4->isEnabled()) << Dialogs().messages.join('|').toStdString();
    }

    QString StoredFirmwareValue(const char* name)
    {
        SettingsStore store(context_->SettingsPath(), EnglishTexts());
        if (!store.OpenKey(SettingsKeys::kFirmwareComport))
            return QStringLiteral("<no key>");
        return store.ReadString(QString::fromLatin1(name));
    }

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
        W().Memo1->setPlainText(QStringLiteral("an earlier log"));
        W().Label20->setText(QStringLiteral("7"));

        W().BitBtn4->click();

        EXPECT_EQ(Dialogs().messages, QStringList{c.message});
        EXPECT_EQ(StoredFirmwareValue("PORT"), QStringLiteral("ttyUSB0"));
        EXPECT_EQ(StoredFirmwareValue("BAUDRATE"), QStringLiteral("300"));
        EXPECT_EQ(StoredFirmwareValue("STOPBIT"), QStringLiteral("1"));
        EXPECT_EQ(Log(W()), "");
        EXPECT_EQ(W().Label20->text(), QStringLiteral("0"));
        EXPECT_EQ(W().Label19->text(), QStringLiteral("0"));
        EXPECT_TRUE(W().BitBtn4->isEnabled());
    }
}

TEST_F(FirmwarePageTest, ChoosingAnImageLoadsItAndACancelReadsTheEarlierFileAgain)
{
    Open(false);
    const QString path = WriteImage(dir_, PatternImage(300));
    ChooseImage(path);
    EXPECT_EQ(Dialogs().lastOpenFilter, QStringLiteral("bin (*.bin)"));
    EXPECT_EQ(W().Edit1->text(), path);
    EXPECT_EQ(W().FFirmware, PatternImage(300));
    EXPECT_EQ(W().FBlocksLeft, 300);
    EXPECT_EQ(W().ProgressBar1->maximum(), 300);

    WriteImage(dir_, PatternImage(256).toUpper());
    ChooseImage(QString());
    EXPECT_EQ(Dialogs().lastOpenName, path);
    EXPECT_EQ(W().FFirmware, PatternImage(256).toUpper());

    // A file that cannot be read is reported and the choice before it kept.
    const QString missing = dir_.filePath(QStringLiteral("missing.bin"));
    ChooseImage(missing);
    const QString reason = QStringLiteral("No such file or directory");
    EXPECT_EQ(Dialogs().errors,
              QStringList{QStringLiteral("Cannot read the firmware file \"%1\": %2").arg(missing, reason)});
    EXPECT_EQ(W().Edit1->text(), path);
    EXPECT_EQ(W().FFirmware, PatternImage(256).toUpper());
    ChooseImage(QString());
    EXPECT_EQ(Dialogs().lastOpenName, path);
}

// Port failures made for real, in both builds: the page shows the port-check
// text and under it the reason and what to do, returns to idle and records the
// failed download.
enum class Made { NoPortChosen, MissingPath, HeldBySecondOpen, HangUpMidDownload };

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

void PrintTo(const PortFailureCase& c, std::ostream* os) { *os << c.name; }

class FirmwarePortFailure : public FirmwarePageTest,
                            public testing::WithParamInterface<std::tuple<PortFailureCase, bool>> {};

TEST_P(FirmwarePortFailure, ShowsThePortCheckThenTheReasonAndRecordsTheFailure)
{
    const PortFailureCase& failure = std::get<0>(GetParam());
    const bool korean = std::get<1>(GetParam());
    Open(korean);
    const Texts& t = context_->T();

    QString port;
    QString reason;
    QString log;
    std::optional<PtyPair> pair;
    std::optional<ComPort> otherProgram;
    PtyPeer peer;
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
        otherProgram.emplace(1024, t);
        OpenPortAt(*otherProgram, port);
        reason = t.portInUseBy.arg(port, ThisProgramName());
        break;
    }
    case Made::HangUpMidDownload:
        // The loader asks for block 1, takes it and disappears with its port.
        if (!peer.Start(QStringLiteral("printf '\\025'; head -c 132 >/dev/null")))
            GTEST_SKIP() << "no pseudo-terminal peer: " << peer.Problem().toStdString();
        port = peer.Port();
        reason = t.portHungUp.arg(port);
        log = t.firmwareWaitingForLoader + QLatin1Char('\n') + t.transmitRequest + QLatin1Char('\n');
        break;
    }
    const QString image = WriteImage(dir_, PatternImage(300));
    if (port.isEmpty()) {
        ChooseImage(image);
        W().cmb_Port1->setCurrentIndex(-1);  // no port selected
        W().BitBtn4->click();
    } else {
        PressDownload(W(), *context_, image, port);
    }

    ASSERT_TRUE(WaitUntil([&] { return !Dialogs().messages.isEmpty(); })) << Log(W());
    EXPECT_EQ(Dialogs().messages, QStringList{t.portCheck + QLatin1Char('\n') + reason});
    EXPECT_EQ(Log(W()), (log + t.firmwareFailedAt.arg(0).arg(4).arg(reason)).toStdString());
    EXPECT_EQ(W().Label19->text(), QStringLiteral("4"));
    EXPECT_TRUE(W().BitBtn4->isEnabled());
    EXPECT_FALSE(W().BitBtn6->isEnabled());
    EXPECT_FALSE(W().ComPort1->IsOpen());

    const std::vector<QStringList> rows = HistoryRows(context_->DataFolder());
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 11);
    EXPECT_EQ(rows[0][2], port);
    EXPECT_EQ(rows[0][9], QStringLiteral("failed"));
    EXPECT_EQ(rows[0][10], Dialogs().messages.value(0));
}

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
    PtyPeer peer;
    StartDownload(peer,
                  QStringLiteral("rx -X out.bin; while [ ! -e go ]; do sleep 0.05; done; printf Z; exec sleep 30"),
                  PatternImage(300));
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_EQ(W().Label19->text(), QStringLiteral("4"));

    ASSERT_TRUE(WaitUntil([&] { return W().Label20->text() == QStringLiteral("4"); })) << Log(W());
    EXPECT_EQ(W().FBlocksLeft, -1);
    EXPECT_FALSE(W().BitBtn6->isEnabled());
    EXPECT_EQ(peer.Received(), PatternImage(300) + QByteArray(84, '\0'));
    EXPECT_EQ(W().ProgressBar1->value(), 300);

    QFile(QFileInfo(peer.Port()).dir().filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(WaitUntil([&] { return W().BitBtn6->isEnabled(); })) << Log(W());
    EXPECT_EQ(Log(W()),
              "Waiting for the scanner's loader: turn the scanner on in download mode (Esc stops the download)\n"
              "transmit request\n"
              "1 packet - transmit complete\n"
              "2 packet - transmit complete\n"
              "3 packet - transmit complete\n"
              "4 packet - transmit complete\n"
              "firmware transmit complete");
    EXPECT_FALSE(W().BitBtn4->isEnabled());
    EXPECT_TRUE(Dialogs().messages.isEmpty()) << Dialogs().messages.join('|').toStdString();

    W().BitBtn6->click();
    EXPECT_TRUE(W().BitBtn4->isEnabled());
    EXPECT_FALSE(W().BitBtn6->isEnabled());
    EXPECT_FALSE(W().ComPort1->IsOpen());
}

// A file chosen while a download runs is for the next download: the loader
// still gets the image it started with, and the counters stay those of the
// running transfer.
TEST_F(FirmwarePageTest, AFileChosenDuringADownloadWaitsForTheNextOne)
{
    PtyPeer peer;
    StartDownload(peer, QStringLiteral("while [ ! -e go ]; do sleep 0.05; done; exec rx -X out.bin"),
                  PatternImage(300));
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString other = WriteImage(dir_, QByteArray(1000, 'z'), "other.bin");
    ChooseImage(other);
    EXPECT_EQ(W().Edit1->text(), other);
    EXPECT_EQ(W().FBlocksLeft, 3);
    EXPECT_EQ(W().ProgressBar1->maximum(), 300);

    QFile(QFileInfo(peer.Port()).dir().filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(WaitUntil([&] { return W().Label20->text() == QStringLiteral("4"); })) << Log(W());
    ASSERT_TRUE(peer.WaitForEnd(kTransferMilliseconds));
    EXPECT_EQ(peer.Received(), PatternImage(300) + QByteArray(84, '\0'));
    EXPECT_EQ(W().FFirmware, QByteArray(1000, 'z'));
}

TEST_F(FirmwarePageTest, ADeviceErrorShowsThePortCheckMessageWithTheReason)
{
    PtyPeer peer;
    StartDownload(peer, QStringLiteral("exec sleep 30"), PatternImage(300));
    if (IsSkipped() || HasFatalFailure())
        return;
    emit W().ComPort1->DeviceError(QStringLiteral("the device was removed"));
    ASSERT_TRUE(WaitUntil([&] { return !Dialogs().messages.isEmpty(); }));
    EXPECT_EQ(Dialogs().messages, QStringList{QStringLiteral("Scanner or Comport Check\nthe device was removed")});
    EXPECT_TRUE(W().BitBtn4->isEnabled());
    EXPECT_FALSE(W().BitBtn6->isEnabled());
    EXPECT_FALSE(W().ComPort1->IsOpen());
}

// A loader that restarts right after acknowledging the EOT drops the line,
// and on Linux the hang-up often takes its unread ACK with it: the page
// completes all the same, as after the loader's end signal, and says why.
TEST_F(FirmwarePageTest, ALoaderThatRestartsAfterTheEotCompletesTheDownload)
{
    // 1 and 128: a single block; 30000: 235 blocks.
    for (const int size : {1, 128, 30000}) {
        SCOPED_TRACE(size);
        PtyPeer peer;
        StartDownload(peer, QString::fromLatin1(PtyPeer::kXmodemReceiver), PatternImage(size), false,
                      PtyPeer::Line::Terminal);
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString total = QString::number(FirmwareBlockCount(size) + 1);

        ASSERT_TRUE(WaitUntil([&] { return W().BitBtn6->isEnabled(); })) << Log(W());
        EXPECT_EQ(W().Label20->text(), total);
        EXPECT_EQ(W().Label19->text(), total);
        EXPECT_EQ(W().ProgressBar1->value(), W().ProgressBar1->maximum());
        EXPECT_TRUE(QString::fromStdString(Log(W())).endsWith(
            QStringLiteral("The scanner closed the line after the last block (it restarts with the new firmware)\n"
                           "firmware transmit complete")))
            << Log(W());
        EXPECT_TRUE(Dialogs().messages.isEmpty()) << Dialogs().messages.join('|').toStdString();
        EXPECT_FALSE(W().BitBtn4->isEnabled());
        EXPECT_FALSE(W().ComPort1->IsOpen());
        ASSERT_TRUE(peer.WaitForEnd(kTransferMilliseconds));
        EXPECT_EQ(peer.Received(), PaddedToBlocks(PatternImage(size)));

        const std::vector<QStringList> rows = HistoryRows(context_->DataFolder());
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 11);
        EXPECT_EQ(rows[0][6], total);
        EXPECT_EQ(rows[0][9], QStringLiteral("completed"));

        W().BitBtn6->click();
        EXPECT_TRUE(W().BitBtn4->isEnabled());
        EXPECT_FALSE(W().BitBtn6->isEnabled());
    }
}

// A loader that asks for XMODEM-CRC is told once, in the build's language,
// and the download starts on its NAK as ever.
TEST_F(FirmwarePageTest, ALoaderAskingForCrcIsToldOnce)
{
    for (const bool korean : {false, true}) {
        SCOPED_TRACE(korean ? "Korean" : "English");
        PtyPeer peer;
        StartDownload(peer,
                      QStringLiteral("printf C; sleep 0.2; printf C; sleep 0.2; printf '\\025'; "
                                     "head -c 132 >/dev/null; exec sleep 30"),
                      PatternImage(300), korean);
        if (IsSkipped() || HasFatalFailure())
            return;
        const Texts& t = context_->T();
        ASSERT_TRUE(WaitUntil([&] { return W().Memo1->toPlainText().contains(t.transmitRequest); })) << Log(W());
        EXPECT_EQ(W().Memo1->toPlainText(), t.firmwareWaitingForLoader + QLatin1Char('\n') +
                                                t.firmwareLoaderAsksForCrc + QLatin1Char('\n') + t.transmitRequest);
        EXPECT_FALSE(W().BitBtn4->isEnabled());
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
        PtyPeer peer;
        StartDownload(peer, QString::fromLatin1(c.loader), PatternImage(300), c.korean);
        if (IsSkipped() || HasFatalFailure())
            return;
        const Texts& t = context_->T();
        if (!c.storedSeconds.isEmpty()) {
            SettingsStore store(context_->SettingsPath(), t);
            store.WriteValues(SettingsKeys::kFirmwareComport, {{SettingsValues::kTimeout, c.storedSeconds}});
            W().RestoreSettings(store);
        }
        EXPECT_EQ(W().Memo1->toPlainText().split('\n').value(0), t.firmwareWaitingForLoader);
        EXPECT_TRUE(W().SilenceTimer->isActive());
        if (c.onlyCrc) {
            ASSERT_TRUE(WaitUntil([&] { return W().Memo1->toPlainText().contains(t.firmwareLoaderAsksForCrc); }));
        }

        context_->clock.Advance(c.silence - 1);
        W().SilenceTimerTimer();
        EXPECT_FALSE(W().BitBtn4->isEnabled()) << "not yet";
        EXPECT_TRUE(Dialogs().messages.isEmpty());

        context_->clock.Advance(1);
        W().SilenceTimerTimer();
        const QString why = (c.onlyCrc ? t.flashSilenceCrc : t.flashSilence).arg(c.silence);
        EXPECT_EQ(Dialogs().messages, QStringList{why + '\n' + t.firmwareSilenceAdvice});
        EXPECT_TRUE(W().Memo1->toPlainText().endsWith('\n' + t.firmwareFailedAt.arg(0).arg(4).arg(why))) << Log(W());
        EXPECT_TRUE(W().BitBtn4->isEnabled());
        EXPECT_FALSE(W().BitBtn6->isEnabled());
        EXPECT_FALSE(W().ComPort1->IsOpen());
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
        PtyPeer peer;
        // Takes block 1 and never acknowledges it.
        StartDownload(peer, QStringLiteral("printf '\\025'; head -c 132 >/dev/null; exec sleep 30"),
                      PatternImage(300), korean);
        if (IsSkipped() || HasFatalFailure())
            return;
        const Texts& t = context_->T();
        ASSERT_TRUE(WaitUntil([&] { return W().Memo1->toPlainText().contains(t.transmitRequest); })) << Log(W());

        Dialogs().okNoAnswers = {false, false};
        W().StopKeyPress();
        EXPECT_FALSE(W().MayClose());
        EXPECT_EQ(Dialogs().questions, (QStringList{t.firmwareStopQuestion, t.firmwareCloseQuestion}));
        EXPECT_FALSE(W().BitBtn4->isEnabled()) << "No keeps the download going";
        EXPECT_TRUE(W().ComPort1->IsOpen());

        Dialogs().okNoAnswers = {true};
        W().StopKeyPress();
        EXPECT_TRUE(W().Memo1->toPlainText().endsWith('\n' + t.firmwareStoppedAt.arg(0).arg(4))) << Log(W());
        EXPECT_TRUE(W().BitBtn4->isEnabled());
        EXPECT_FALSE(W().ComPort1->IsOpen());
        EXPECT_TRUE(W().MayClose()) << "nothing to ask once idle";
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
        PressDownload(W(), *context_, image, dir_.filePath(QStringLiteral("no-port")));
        EXPECT_EQ(Dialogs().messages, QStringList{context_->T().firmwareEmpty.arg(image)});
        EXPECT_TRUE(W().BitBtn4->isEnabled());
        EXPECT_FALSE(W().ComPort1->IsOpen());
        EXPECT_TRUE(HistoryRows(context_->DataFolder()).empty());
    }
}

// Every download leaves one row, however it ends: here through the window's
// page, the last one ended by closing the window while the loader is silent.
TEST(FirmwarePageHistory, EveryDownloadLeavesItsRowInTheHistory)
{
    struct Download {
        const char* name;
        QString loader;
        int imageSize;
        int seconds;     // what the clock moves on during the download
        bool closeWindow;
        QStringList countersResultMessage;  // packets, resends, seconds, result, message
    };
    const Download downloads[] = {
        {"completed", QString::fromLatin1(PtyPeer::kXmodemReceiver), 300, 5, false,
         {"4", "0", "5.000", "completed", ""}},
        {"completed with resends: block 1 asked for three times",
         QStringLiteral("printf '\\025'; head -c 132 >/dev/null; printf '\\025'; head -c 132 >/dev/null; "
                        "printf '\\025'; head -c 132 >/dev/null; printf '\\006'; head -c 1 >/dev/null; "
                        "printf '\\006'"),
         100, 2, false, {"2", "2", "2.000", "completed", ""}},
        {"a loader that never answers, until the window closes", QStringLiteral("exec sleep 30"), 300, 61, true,
         {"0", "0", "61.000", "stopped",
          "The window was closed before the download ended: the scanner's firmware is incomplete, start the "
          "download again"}},
    };
    QTemporaryDir images;
    WindowHarness harness(false);
    TFirmwarePage& page = harness.Firmware();
    QDateTime started(QDate(2026, 12, 15), QTime(9, 0, 0));
    std::vector<QStringList> expected;
    std::vector<QDateTime> startTimes;
    for (const Download& d : downloads) {
        SCOPED_TRACE(d.name);
        PtyPeer peer;
        if (!peer.Start(d.loader))
            GTEST_SKIP() << "no pseudo-terminal peer: " << peer.Problem().toStdString();
        const QByteArray image = PatternImage(d.imageSize);
        const QString imagePath = WriteImage(images, image, QStringLiteral("%1.bin").arg(d.imageSize));
        if (HasFatalFailure())
            return;

        started = started.addSecs(600);
        harness.clock.Set(started);
        PressDownload(page, harness, imagePath, peer.Port());
        ASSERT_FALSE(page.BitBtn4->isEnabled()) << harness.dialogs.messages.join('|').toStdString();
        harness.clock.Advance(d.seconds);
        if (d.closeWindow) {
            harness.dialogs.okNoAnswers = {true};
            ASSERT_TRUE(harness.Window().close());
            EXPECT_EQ(harness.dialogs.questions, QStringList{harness.T().firmwareCloseQuestion});
            EXPECT_TRUE(page.BitBtn4->isEnabled());
            EXPECT_FALSE(page.ComPort1->IsOpen());
        } else {
            ASSERT_TRUE(WaitUntil([&] { return page.BitBtn6->isEnabled(); })) << Log(page);
            page.BitBtn6->click();
        }
        startTimes.push_back(started);
        expected.push_back(QStringList{QCoreApplication::applicationName(), peer.Port(), imagePath,
                                       QString::number(d.imageSize), Sha256(image)} +
                           d.countersResultMessage);
    }
    EXPECT_TRUE(harness.dialogs.messages.isEmpty()) << harness.dialogs.messages.join('|').toStdString();

    const std::vector<QStringList> rows = HistoryRows(harness.DataFolder());
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(downloads[i].name);
        QStringList fields = rows[i];
        ASSERT_EQ(fields.size(), 11) << fields.join('|').toStdString();
        EXPECT_EQ(QDateTime::fromString(fields.takeFirst(), Qt::ISODate), startTimes[i]);
        EXPECT_EQ(fields, expected[i]);
    }
}

// The download's own result stands; the operator is told about the history
// in the log.
TEST_F(FirmwarePageTest, AHistoryThatCannotBeWrittenIsToldAndLeavesTheDownloadComplete)
{
    PtyPeer peer;
    if (!peer.Start())
        GTEST_SKIP() << "no pseudo-terminal peer: " << peer.Problem().toStdString();
    Open(false);
    // A file where the data folder belongs.
    QFile blocker(context_->DataFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PressDownload(W(), *context_, WriteImage(dir_, PatternImage(300)), peer.Port());

    ASSERT_TRUE(WaitUntil([&] { return W().BitBtn6->isEnabled(); })) << Log(W());
    const QStringList log = W().Memo1->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("firmware transmit complete"))) << Log(W());
    EXPECT_EQ(log.last(), QStringLiteral("Cannot add the download to the flash history \"%1/flash-history.csv\": "
                                         "the folder does not exist; choose another folder. The download itself is "
                                         "not affected; check that the "
                                         "folder is writable and has free space")
                              .arg(context_->DataFolder()));
    EXPECT_EQ(W().Label20->text(), QStringLiteral("4"));
    EXPECT_TRUE(Dialogs().messages.isEmpty()) << Dialogs().messages.join('|').toStdString();
}

}  // namespace
