#include "PageRoles.h"
#include "WindowHarness.h"

#include "ComPort.h"
#include "PtyPair.h"
#include "TestPorts.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

constexpr int kScanner = kScannerPage;
constexpr int kFirmware = kFirmwarePage;
constexpr int kData = kDataPage;

struct GuardCase {
    const char* name;
    // The buttons' states when the operator switches pages.
    bool downloadEnabled;
    bool completeEnabled;
    bool openEnabled;
    int from;
    int to;
    // What the guard leaves.
    int page;
    bool countersReset;
    bool firmwarePortOpen;
    bool dataPortOpen;
    bool downloadEnabledAfter;
};

const GuardCase kCases[] = {
    {"idle", true, false, true, kScanner, kFirmware, kFirmware, true, false, false, true},
    {"idle_from_data_page", true, false, true, kData, kScanner, kScanner, true, false, false, true},
    {"download_under_way", false, false, true, kFirmware, kScanner, kFirmware, false, true, true, false},
    {"download_finished", false, true, true, kFirmware, kData, kData, true, false, false, true},
    {"download_finished_data_port_open", false, true, false, kFirmware, kScanner, kData, false, false, true, true},
    {"data_port_open", true, false, false, kData, kFirmware, kData, false, true, true, true},
    {"both_busy_firmware_wins", false, false, false, kData, kScanner, kFirmware, false, true, true, false},
};

class PageGuard : public ::testing::TestWithParam<GuardCase> {
protected:
    // Both ports open on pseudo-terminals, so that a close by the guard shows.
    void SetUp() override
    {
        if (!firmwarePty_.Ready() || !dataPty_.Ready())
            GTEST_SKIP() << "socat could not make pseudo-terminals";
        OpenPortAt(*FirmwarePort(harness_.Firmware()), firmwarePty_.ProgramEnd());
        OpenPortAt(*DataPort(harness_.Receive()), dataPty_.ProgramEnd());
        PacketsAcked(harness_.Firmware())->setText("12");
        PacketsTotal(harness_.Firmware())->setText("40");
    }

    TfHX7300& window() { return harness_.Window(); }

    void SetButtons(const GuardCase& c)
    {
        DownloadButton(harness_.Firmware())->setEnabled(c.downloadEnabled);
        CompleteButton(harness_.Firmware())->setEnabled(c.completeEnabled);
        OpenButton(harness_.Receive())->setEnabled(c.openEnabled);
    }

    WindowHarness harness_{true};
    PtyPair firmwarePty_;
    PtyPair dataPty_;
};

TEST_P(PageGuard, OperatorSwitchesPages)
{
    const GuardCase& c = GetParam();
    window().SetActivePage(c.from);
    SetButtons(c);

    // What a click on the page's tab does.
    window().PageControl1->setCurrentIndex(c.to);

    EXPECT_EQ(window().PageControl1->currentIndex(), c.page);
    EXPECT_EQ(PacketsAcked(harness_.Firmware())->text(), c.countersReset ? "0" : "12");
    EXPECT_EQ(PacketsTotal(harness_.Firmware())->text(), c.countersReset ? "0" : "40");
    EXPECT_EQ(FirmwarePort(harness_.Firmware())->IsOpen(), c.firmwarePortOpen);
    EXPECT_EQ(DataPort(harness_.Receive())->IsOpen(), c.dataPortOpen);
    EXPECT_EQ(DownloadButton(harness_.Firmware())->isEnabled(), c.downloadEnabledAfter);
    // A finished download is always closed by the first page change.
    EXPECT_FALSE(CompleteButton(harness_.Firmware())->isEnabled());
    EXPECT_TRUE(harness_.dialogs.errors.isEmpty()) << harness_.dialogs.errors.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Situations, PageGuard, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's own page changes, including the guard's snapping back, do not
// run the guard: an idle switch made by the program leaves counters and ports.
TEST(PageGuardProgrammatic, SetActivePageDoesNotRunTheGuard)
{
    WindowHarness harness(true);
    TfHX7300& window = harness.Window();
    PtyPair pty;
    if (!pty.Ready())
        GTEST_SKIP() << "socat could not make pseudo-terminals";
    TFirmwarePage& firmware = harness.Firmware();
    OpenPortAt(*FirmwarePort(firmware), pty.ProgramEnd());
    PacketsAcked(firmware)->setText("7");

    for (int page : {kScanner, kFirmware, kData}) {
        window.SetActivePage(page);
        EXPECT_EQ(window.PageControl1->currentIndex(), page);
    }
    EXPECT_EQ(PacketsAcked(firmware)->text(), "7");
    EXPECT_TRUE(FirmwarePort(firmware)->IsOpen());

    // The flag that tells the program's changes apart is cleared again: the
    // operator's next change is guarded.
    window.PageControl1->setCurrentIndex(kScanner);
    EXPECT_EQ(PacketsAcked(firmware)->text(), "0");
    EXPECT_FALSE(FirmwarePort(firmware)->IsOpen());
}

}  // namespace
