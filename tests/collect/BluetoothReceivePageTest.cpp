// The Data receive page with a Bluetooth scanner on a BlueZ stand-in: the
// entry is listed, chosen, opened, and records arrive as over a serial port.

#include "BluetoothPorts.h"
#include "BluetoothTestSupport.h"
#include "LineList.h"
#include "LineStore.h"
#include "PortMap.h"
#include "ReceivePage.h"
#include "SettingsStore.h"
#include "TestContext.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(BluetoothReceivePage, ListsOpensAndReceivesFromAPairedScanner)
{
    FakeBluez bluez(BluezWith({Scanner(kScannerAddress, "HX7300 Scanner", {{"send", "ABC\u0003DEF\u0003\u0004"}})}));
    HX_REQUIRE_STAND_IN(bluez);
    bluez.Use();
    TestContext context(false);
    context.portEntries = SystemPortEntries();
    ASSERT_TRUE(context.portEntries.contains(kScannerEntry)) << context.portEntries.join('|').toStdString();
    TReceivePage page(context.Context());
    page.FillPortList();
    page.cmb_Port2->setCurrentIndex(page.cmb_Port2->findText(kScannerEntry));
    EXPECT_FALSE(page.cmb_BaudRate2->isEnabled()) << "line settings do not apply to a Bluetooth scanner";
    EXPECT_EQ(page.cmb_BaudRate2->toolTip(), context.T().btLineSettingsUnused);

    Guarded(context.Context(), [&] { page.BitBtn3Click(); });
    ASSERT_TRUE(context.dialogs.messages.isEmpty()) << context.dialogs.messages.join('|').toStdString();
    EXPECT_FALSE(page.BitBtn3->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Memo2->Store().Count() == 3; }, 10000));
    EXPECT_EQ(page.Memo2->Store().Texts(), (QStringList{"ABC", "DEF", "================="}));
    Guarded(context.Context(), [&] { page.BitBtn7Click(); });

    // The choice is stored by address and chosen again at the next start.
    TReceivePage next(context.Context());
    next.FillPortList();
    next.cmb_Port2->setCurrentIndex(-1);
    SettingsStore store(context.SettingsPath(), context.T());
    next.RestoreSettings(store);
    EXPECT_EQ(next.cmb_Port2->currentText(), kScannerEntry);
    EXPECT_FALSE(next.cmb_BaudRate2->isEnabled());
    next.cmb_Port2->setCurrentIndex(0);
    EXPECT_TRUE(next.cmb_BaudRate2->isEnabled()) << "a serial port's line settings apply again";
}

}  // namespace
