// The Firmware page on its own, with dialogs answered by the test and
// lrzsz's rx behind a pseudo-terminal as the scanner's loader.

#include "ComPort.h"
#include "FirmwarePage.h"
#include "FirmwareTestSupport.h"
#include "PtyPeer.h"
#include "SettingsStore.h"
#include "TestContext.h"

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
#include <functional>
#include <memory>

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

class FirmwarePageTest : public testing::Test {
protected:
    // The page of one build on its own, its port list filled as the window's
    // start does; extraPort, when given, is listed last.
    void Open(bool korean, const QString& extraPort = QString())
    {
        page_.reset();
        context_ = std::make_unique<TestContext>(korean);
        if (!extraPort.isEmpty())
            context_->portEntries << extraPort + QStringLiteral(" : pty");
        page_ = std::make_unique<TFirmwarePage>(context_->Context());
        page_->FillPortList();
    }

    TFirmwarePage& W() { return *page_; }
    FakeDialogs& Dialogs() { return context_->dialogs; }

    QString WriteImage(const QByteArray& image, const char* name = "fw.bin")
    {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(image);
        return path;
    }

    void ChooseImage(const QString& path)
    {
        Dialogs().openAnswers.push_back(path);
        W().BitBtn2->click();
    }

    // Download pressed with the peer's port selected.
    void StartDownload(PtyPeer& peer, const QString& command, const QByteArray& image)
    {
        if (!peer.Start(command))
            GTEST_SKIP() << "no pseudo-terminal peer: " << peer.Problem().toStdString();
        Open(false, peer.Port());
        ChooseImage(WriteImage(image));
        W().cmb_Port1->setCurrentIndex(W().cmb_Port1->count() - 1);
        W().BitBtn4->click();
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
    std::unique_ptr<TestContext> context_;
    std::unique_ptr<TFirmwarePage> page_;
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
    const QString path = WriteImage(PatternImage(300));
    ChooseImage(path);
    EXPECT_EQ(Dialogs().lastOpenFilter, QStringLiteral("bin (*.bin)"));
    EXPECT_EQ(W().Edit1->text(), path);
    EXPECT_EQ(W().FFirmware, PatternImage(300));
    EXPECT_EQ(W().FBlocksLeft, 300);
    EXPECT_EQ(W().ProgressBar1->maximum(), 300);

    WriteImage(PatternImage(256).toUpper());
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

TEST_F(FirmwarePageTest, APortThatCannotBeOpenedLeavesThePageIdle)
{
    Open(false);
    ChooseImage(WriteImage(PatternImage(300)));
    W().cmb_Port1->setCurrentIndex(-1);  // no port selected
    W().BitBtn4->click();
    EXPECT_EQ(Dialogs().messages, QStringList{QStringLiteral("Scanner or Comport Check")});
    EXPECT_EQ(StoredFirmwareValue("PORT"), QString());
    EXPECT_EQ(W().Label19->text(), QStringLiteral("4"));
    EXPECT_TRUE(W().BitBtn4->isEnabled());
    EXPECT_FALSE(W().BitBtn6->isEnabled());
    EXPECT_FALSE(W().ComPort1->IsOpen());
}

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
    const QString other = WriteImage(QByteArray(1000, 'z'), "other.bin");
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

// Left alone, a failed port would keep the page waiting for ever (and the page
// guard would keep the operator on it).
TEST_F(FirmwarePageTest, APortThatFailsDuringTheDownloadReturnsThePageToIdle)
{
    PtyPeer peer;
    // The loader asks for block 1, takes it and disappears with its port.
    StartDownload(peer, QStringLiteral("printf '\\025'; head -c 132 >/dev/null"), PatternImage(300));
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(WaitUntil([&] { return W().BitBtn4->isEnabled(); })) << Log(W());
    ASSERT_EQ(Dialogs().messages.size(), 1);
    EXPECT_TRUE(Dialogs().messages[0].startsWith(QStringLiteral("Scanner or Comport Check: ")))
        << Dialogs().messages[0].toStdString();
    EXPECT_EQ(Log(W()), "transmit request");
    EXPECT_FALSE(W().BitBtn6->isEnabled());
    EXPECT_FALSE(W().ComPort1->IsOpen());
}

TEST_F(FirmwarePageTest, ADeviceErrorShowsThePortCheckMessageWithTheReason)
{
    PtyPeer peer;
    StartDownload(peer, QStringLiteral("exec sleep 30"), PatternImage(300));
    if (IsSkipped() || HasFatalFailure())
        return;
    emit W().ComPort1->DeviceError(QStringLiteral("the device was removed"));
    ASSERT_TRUE(WaitUntil([&] { return !Dialogs().messages.isEmpty(); }));
    EXPECT_EQ(Dialogs().messages, QStringList{QStringLiteral("Scanner or Comport Check: the device was removed")});
    EXPECT_TRUE(W().BitBtn4->isEnabled());
    EXPECT_FALSE(W().BitBtn6->isEnabled());
    EXPECT_FALSE(W().ComPort1->IsOpen());
}

// A loader that restarts right after acknowledging the EOT drops the line:
// the image is whole, so the page completes instead of reporting a failure.
TEST_F(FirmwarePageTest, ALineDroppedAfterTheEotIsAcknowledgedCompletesTheDownload)
{
    PtyPeer peer;
    StartDownload(peer, QStringLiteral("rx -X out.bin"), PatternImage(300));
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(WaitUntil([&] { return W().BitBtn6->isEnabled(); })) << Log(W());
    EXPECT_EQ(W().Label20->text(), QStringLiteral("4"));
    EXPECT_TRUE(QString::fromStdString(Log(W())).endsWith(QStringLiteral("firmware transmit complete")));
    EXPECT_TRUE(Dialogs().messages.isEmpty()) << Dialogs().messages.join('|').toStdString();
    EXPECT_FALSE(W().ComPort1->IsOpen());
}

}  // namespace
