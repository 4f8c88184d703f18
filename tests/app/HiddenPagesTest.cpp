// The Scanner and Firmware pages, hidden at the start, are built after the
// window is shown or when chosen, and come out as if built with the window.
#include "PageRoles.h"
#include "SettingCommands.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QJsonObject>
#include <QPushButton>
#include <QJsonDocument>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A setting type, the firmware port's line settings and the data port's,
// all other than a first start's.
const QByteArray kStored = R"({"software":{"Tarnwell":{"QV7300":{
    "Firmware":{"Gb":{"SetGB":1},
                "Comport":{"PORT":"ttyUSB0","BAUDRATE":"115200","DATABIT":"7","PARITY":"Odd","STOPBIT":"2"}},
    "Data":{"Comport":{"PORT":"ttyUSB0","BAUDRATE":"38400","DATABIT":"8","PARITY":"Even","STOPBIT":"1"}}}}}})";

using HiddenPages = WindowHarness::HiddenPages;

// What the start gives the hidden pages, as the operator sees it.
struct HiddenPagesState {
    int settingType;
    QImage sheet;
    QString serialPrefix;
    QDate shipDate;
    bool clockTicking;
    QStringList firmwarePorts;
    QStringList firmwareLine;  // port, baud rate, data bits, parity, stop bits

    bool operator==(const HiddenPagesState& o) const
    {
        return settingType == o.settingType && sheet == o.sheet && serialPrefix == o.serialPrefix &&
               shipDate == o.shipDate && clockTicking == o.clockTicking && firmwarePorts == o.firmwarePorts &&
               firmwareLine == o.firmwareLine;
    }
};

void PrintTo(const HiddenPagesState& s, std::ostream* out)
{
    *out << "type " << s.settingType << ", sheet " << (s.sheet.isNull() ? "empty" : "drawn") << ", prefix "
         << s.serialPrefix.toStdString() << ", date " << s.shipDate.toString(Qt::ISODate).toStdString()
         << (s.clockTicking ? ", clock ticking" : ", clock stopped") << ", ports "
         << s.firmwarePorts.join(", ").toStdString() << ", line " << s.firmwareLine.join(" ").toStdString();
}

HiddenPagesState StateOf(WindowHarness& w)
{
    TScannerPage& scanner = w.Scanner();
    TFirmwarePage& firmware = w.Firmware();
    QStringList ports;
    for (int i = 0; i < firmware.cmb_Port1->count(); ++i)
        ports << firmware.cmb_Port1->itemText(i);
    return {scanner.ReadSheetSettings().SettingType,
            SheetPicture(scanner)->Picture(),
            SerialPrefixField(scanner)->text(),
            ShipDatePicker(scanner)->date(),
            ClockTimer(scanner)->isActive(),
            ports,
            {firmware.cmb_Port1->currentText(), firmware.cmb_BaudRate1->currentText(),
             firmware.cmb_DataBit1->currentText(), firmware.cmb_Parity1->currentText(),
             firmware.cmb_StopBit1->currentText()}};
}

bool Built(TfHX7300& window, int index)
{
    QWidget* page = window.PageControl1->widget(index);
    return index == kScannerPage ? qobject_cast<TScannerPage*>(page) != nullptr
                                 : qobject_cast<TFirmwarePage*>(page) != nullptr;
}

// The same window with its pages built at once, shown: what the late pages
// must match.
HiddenPagesState Reference(bool korean)
{
    WindowHarness reference(korean, kStored);
    reference.Window().show();
    return StateOf(reference);
}

class HiddenPagesTest : public ::testing::TestWithParam<bool> {
protected:
    bool Korean() const { return GetParam(); }
};

// Records whether the Scanner page was built when the window was first
// painted.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(TfHX7300& window) : window_(window) { window.installEventFilter(this); }
    std::optional<bool> pageBuiltAtFirstPaint;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !pageBuiltAtFirstPaint)
            pageBuiltAtFirstPaint = Built(window_, kScannerPage);
        return false;
    }

private:
    TfHX7300& window_;
};

TEST_P(HiddenPagesTest, BuiltInTheFirstIdleMomentAfterTheFirstPaintAsIfBuiltWithTheWindow)
{
    WindowHarness late(Korean(), kStored, {}, {}, HiddenPages::Unbuilt);
    TfHX7300& window = late.Window();
    ASSERT_EQ(window.PageControl1->count(), 3);
    EXPECT_FALSE(Built(window, kScannerPage));
    EXPECT_FALSE(Built(window, kFirmwarePage));
    EXPECT_EQ(window.findChild<QTimer*>("Timer1"), nullptr);
    EXPECT_EQ(window.PageControl1->tabText(kScannerPage), late.T().pageScanner);
    EXPECT_EQ(window.PageControl1->tabText(kFirmwarePage), late.T().pageFirmware);

    const FirstPaintWatch watch(window);
    window.show();
    EXPECT_FALSE(Built(window, kScannerPage)) << "not before the show has been handled";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Built(window, kScannerPage); }));
    EXPECT_EQ(watch.pageBuiltAtFirstPaint, false) << "the window painted first";

    EXPECT_TRUE(Built(window, kScannerPage));
    EXPECT_TRUE(Built(window, kFirmwarePage));
    EXPECT_EQ(window.PageControl1->currentIndex(), kDataPage);
    EXPECT_TRUE(late.Receive().isVisible());
    EXPECT_EQ(StateOf(late), Reference(Korean()));
    EXPECT_TRUE(late.dialogs.errors.isEmpty()) << late.dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(late.portListReads, 1);
}

// A window cut down to a small screen shows its client area in a scroll area,
// which covers the window: the rest of its start still follows the first
// paint.
TEST_P(HiddenPagesTest, AScrollingWindowFinishesItsStartToo)
{
    WindowHarness late(Korean(), kStored, {}, {}, HiddenPages::Unbuilt);
    TfHX7300& window = late.Window();
    window.FitInto(QRect(0, 0, 640, 480));
    ASSERT_NE(window.ClientScroll(), nullptr);
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Built(window, kScannerPage) && Built(window, kFirmwarePage); }));
}

// The operator clicks a hidden tab before the idle moment came: the page is
// built, shown and chosen at once; the other one waits for its idle moment.
TEST_P(HiddenPagesTest, ChoosingAHiddenPageBuildsIt)
{
    for (const int index : {int(kScannerPage), int(kFirmwarePage)}) {
        SCOPED_TRACE(index);
        WindowHarness late(Korean(), kStored, {}, {}, HiddenPages::Unbuilt);
        TfHX7300& window = late.Window();
        window.show();
        QTabBar* tabs = window.PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());

        EXPECT_EQ(window.PageControl1->currentIndex(), index);
        EXPECT_TRUE(Built(window, index));
        EXPECT_TRUE(window.PageControl1->widget(index)->isVisible());
        EXPECT_FALSE(Built(window, index == kScannerPage ? kFirmwarePage : kScannerPage));
        EXPECT_EQ(window.PageControl1->tabText(index), index == kScannerPage ? late.T().pageScanner
                                                                               : late.T().pageFirmware);
        QCoreApplication::processEvents();
        EXPECT_EQ(StateOf(late), Reference(Korean()));
        EXPECT_EQ(window.PageControl1->currentIndex(), index);
        EXPECT_TRUE(late.dialogs.errors.isEmpty()) << late.dialogs.errors.join("\n").toStdString();
    }
}

// The guard keeps an open data port on its page, whether or not the page
// chosen was built yet.
TEST_P(HiddenPagesTest, AnOpenDataPortKeepsItsPageWhenAHiddenPageIsChosen)
{
    WindowHarness late(Korean(), {}, {}, {}, HiddenPages::Unbuilt);
    TfHX7300& window = late.Window();
    window.show();
    // The page's own state of an open port: its buttons as the open leaves them.
    OpenButton(late.Receive())->setEnabled(false);
    ASSERT_TRUE(late.Receive().PortOpen());

    QTabBar* tabs = window.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kFirmwarePage).center());

    EXPECT_EQ(window.PageControl1->currentIndex(), kDataPage);
    EXPECT_TRUE(late.Receive().isVisible());
}

// The setting type chosen before the Scanner page exists is the one it draws
// with; a close before the pages exist stores what the window holds and asks
// nothing of pages that never ran.
TEST_P(HiddenPagesTest, ASettingTypeChosenBeforeThePageIsBuiltIsDrawnAndStored)
{
    WindowHarness late(Korean(), {}, {}, {}, HiddenPages::Unbuilt);
    TfHX7300& window = late.Window();
    window.show();
    const QList<QRadioButton*> items = window.rbType->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 2);
    items[1]->click();
    ASSERT_EQ(window.rbType->ItemIndex(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(late.Scanner().ReadSheetSettings().SettingType, 1);

    WindowHarness unbuilt(Korean(), {}, {}, {}, HiddenPages::Unbuilt);
    unbuilt.Window().show();
    unbuilt.Window().rbType->findChildren<QRadioButton*>().at(1)->click();
    EXPECT_TRUE(unbuilt.Window().close());
    EXPECT_FALSE(Built(unbuilt.Window(), kScannerPage));
    QFile file(unbuilt.SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject firmwareKey = QJsonDocument::fromJson(file.readAll())
                                        .object()["software"]
                                        .toObject()["Tarnwell"]
                                        .toObject()["QV7300"]
                                        .toObject()["Firmware"]
                                        .toObject();
    EXPECT_EQ(firmwareKey["Gb"].toObject()["SetGB"].toInt(), 1);
    EXPECT_FALSE(firmwareKey.contains("Comport"));
    EXPECT_TRUE(unbuilt.dialogs.errors.isEmpty()) << unbuilt.dialogs.errors.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Builds, HiddenPagesTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Korean" : "English"; });

}  // namespace
