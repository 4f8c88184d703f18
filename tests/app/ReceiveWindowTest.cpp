// The English program's window as an operator meets it again after a crash
// (window_driver runs it with a driver inside), and the window closed while
// received lines are only in it.

#include "ComPort.h"
#include "FileSizeLimit.h"
#include "LineList.h"
#include "LineStore.h"
#include "PageRoles.h"
#include "ProcessWatch.h"
#include "PtyPair.h"
#include "Texts.h"
#include "WindowHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The English program's window, killed outright (SIGKILL) after records
// arrived over a pseudo-terminal, shows them again at its next start.
TEST(ReceiveWindow, AWindowKilledAfterRecordsArrivedShowsThemAtTheNextStart)
{
    PtyPair scanner;
    ASSERT_TRUE(scanner.Ready()) << scanner.Problem().toStdString();
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HX7300_EXTRA_PORTS", scanner.ProgramEnd());
    environment.insert("XDG_STATE_HOME", home.filePath("state"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const auto run = [&](QProcess& window, const QString& drive) {
        QProcessEnvironment driven = environment;
        driven.insert("HX7300_DRIVE", drive);
        window.setProcessEnvironment(driven);
        window.setProcessChannelMode(QProcess::SeparateChannels);
        window.start(HX_WINDOW_DRIVER, QStringList());
        return window.waitForStarted(30000);
    };

    QProcess first;
    QByteArray output;
    ASSERT_TRUE(run(first, "listen"));
    ASSERT_TRUE(ReadUntilItHolds(first, QProcess::StandardOutput, output, "open\n", 30000)) << output.toStdString();
    scanner.Send("A\x03" "B\x03\x04");
    ASSERT_TRUE(ReadUntilItHolds(first, QProcess::StandardOutput, output, "lines 3\n", 30000)) << output.toStdString();
    first.kill();
    ASSERT_TRUE(first.waitForFinished(30000));
    ASSERT_EQ(first.exitStatus(), QProcess::CrashExit);

    QProcess second;
    ASSERT_TRUE(run(second, "show"));
    ASSERT_TRUE(second.waitForFinished(60000));
    const QStringList shown = QString::fromUtf8(second.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(shown.size(), 4) << shown.join('|').toStdString();
    const QStringList restored = EnglishTexts().journalRestored.arg("3", "\x01").split('\x01');
    EXPECT_TRUE(shown[0].startsWith("message " + restored[0]) && shown[0].endsWith(restored[1]))
        << shown[0].toStdString();
    EXPECT_EQ(shown.mid(1), (QStringList{"line A", "line B", "line " + EnglishTexts().uploadSeparator}));
}

// Received lines that the journal could not take (a full disk) are only in
// the window: closing it asks first, and No keeps it open with them. With
// room again, the journal takes them and the window closes without a word.
TEST(ReceiveWindow, ClosingWithLinesOnlyInTheWindowAsksFirst)
{
    PtyPair scanner;
    ASSERT_TRUE(scanner.Ready()) << scanner.Problem().toStdString();
    WindowHarness harness(false, {}, {}, {scanner.ProgramEnd() + " : pty"});
    TReceivePage& page = harness.Receive();
    OpenButton(page)->click();
    ASSERT_TRUE(DataPort(page)->IsOpen()) << harness.dialogs.messages.join('|').toStdString();
    const auto received = [&](qsizetype count) {
        return QTest::qWaitFor([&] { return ReceivedList(page)->Store().Count() == count; }, 10000);
    };
    scanner.Send("A\x03");
    ASSERT_TRUE(received(1));
    const QDir journals(harness.JournalFolder());
    const QString journal = journals.filePath(journals.entryList({"window-*.journal"}, QDir::Files).value(0));
    {
        const FileSizeLimit diskFull(rlim_t(QFileInfo(journal).size()));
        scanner.Send("B\x03" "C\x03");
        ASSERT_TRUE(received(3));
        harness.dialogs.okNoAnswers = {false};
        EXPECT_FALSE(harness.Window().close());
        EXPECT_EQ(harness.dialogs.questions, QStringList{harness.T().receiveCloseLosesLines.arg("2")});
        EXPECT_TRUE(DataPort(page)->IsOpen());
    }
    EXPECT_TRUE(harness.Window().close());
    EXPECT_EQ(harness.dialogs.questions.size(), 1);
}

}  // namespace
