// The Firmware page inside the window, against lrzsz's rx and scripted
// loaders: the window's close ends a download that is under way.

#include "ComPort.h"
#include "FirmwarePageSteps.h"
#include "FirmwareTestSupport.h"
#include "PageRoles.h"
#include "PtyPair.h"
#include "WindowHarness.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Every download leaves one row, however it ends: here through the window's
// page, the last one ended by closing the window while the loader is silent.
TEST(FirmwareWindow, EveryDownloadLeavesItsRowInTheHistory)
{
    struct Download {
        const char* name;
        QString loader;
        int imageSize;
        int seconds;     // what the clock moves on during the download
        bool closeWindow;
        QStringList countersResultMessage;  // packets, resends, seconds, result, message
    };
    // The counters follow from the blocks: 300 bytes need three blocks of 128, and the end mark
    // makes 4 packets. The scripted loader reads the single block of a 100-byte image three times,
    // 132 bytes each with header and checksum. Its row has 2 packets, block and end mark, and 2
    // resends, because the first request is no resend.
    const Download downloads[] = {
        {"completed", PtyPair::kXmodemReceiver, 300, 5, false,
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
    // One window serves all the downloads, so each later one starts on a page that has already
    // ended one, and the rows gather in one history.
    WindowHarness harness(false);
    TFirmwarePage& page = harness.Firmware();
    QDateTime started(QDate(2026, 12, 15), QTime(9, 0, 0));
    std::vector<QStringList> expected;
    std::vector<QDateTime> startTimes;
    for (const Download& d : downloads) {
        SCOPED_TRACE(d.name);
        PtyPair loader(d.loader);
        if (!loader.Ready())
            GTEST_SKIP() << "no pseudo-terminal loader: " << loader.Problem().toStdString();
        const QByteArray image = PatternImage(d.imageSize);
        const QString imagePath = WriteImage(images, image, QStringLiteral("%1.bin").arg(d.imageSize));
        // A fatal failure in a helper only leaves the helper, so the test has to stop here itself.
        if (HasFatalFailure())
            return;

        // The starts are 9:10, 9:20 and 9:30; the longest download takes 61 seconds, so the clock
        // never goes back.
        started = started.addSecs(600);
        harness.clock.Set(started);
        PressDownload(page, harness, imagePath, loader.ProgramEnd());
        ASSERT_FALSE(DownloadButton(page)->isEnabled()) << harness.dialogs.messages.join('|').toStdString();
        // The clock is moved by hand, so the duration in the row is exact, such as 5.000, however
        // long the loader really takes.
        harness.clock.Advance(d.seconds);
        if (d.closeWindow) {
            // The loader is still silent here, so only the close can end the download; the page
            // must then be idle again with its port closed.
            ASSERT_TRUE(harness.Window().close());
            EXPECT_TRUE(DownloadButton(page)->isEnabled());
            EXPECT_FALSE(FirmwarePort(page)->IsOpen());
        } else {
            ASSERT_TRUE(WaitUntil([&] { return CompleteButton(page)->isEnabled(); })) << Log(page);
            CompleteButton(page)->click();
        }
        startTimes.push_back(started);
        expected.push_back(QStringList{QCoreApplication::applicationName(), loader.ProgramEnd(), imagePath,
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
        // Taking the start time off leaves ten fields for the next comparison: five built in the
        // loop above and five from the table.
        EXPECT_EQ(QDateTime::fromString(fields.takeFirst(), Qt::ISODate), startTimes[i]);
        EXPECT_EQ(fields, expected[i]);
    }
}

}  // namespace
