#include "ImageProbe.h"
#include "PageRoles.h"
#include "ScannerPage.h"
#include "SheetPainter.h"
#include "TestContext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QStringList kDefaults = {"#A1", "#B0", "#C250", "#D0", "#E1", "#F05", "#G0", "#I1", "#K1", "#L1", "#P02"};

QStringList With(QStringList texts, const QStringList& more)
{
    texts << more;
    texts.sort();
    return texts;
}

// The Scanner setting page of one build on its own, shown on the offscreen
// platform and drawn as the window draws it when first shown; the sheet is
// read back from its picture with zbar.
class SheetWindow : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        harness.clock.Set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        page = &harness.page();
        ClockTimer(*page)->stop();  // the test ticks the clock itself
        page->show();
        page->DrawSettingSheet();
    }

    QStringList Sheet() const { return DecodedTexts(SheetPicture(*page)->Picture()); }

    // Serial texts are proposed from the date in the Korean build.
    QString SerialCommand(const QString& counter) const { return "#S" + SerialPrefixField(*page)->text() + counter; }

    PageHarness<TScannerPage> harness{GetParam()};
    FakeClock& clock = harness.clock;
    FakeDialogs& dialogs = harness.dialogs;
    TScannerPage* page = nullptr;
};

TEST_P(SheetWindow, FirstShowDrawsTheStartValuesAndTheTickAddsTheClock)
{
    EXPECT_EQ(Sheet(), kDefaults);
    EXPECT_EQ(SheetPicture(*page)->Picture().size(), QSize(857, 531));
    EXPECT_EQ(page->MmToPixels(15), 57);

    page->Timer1Timer();
    EXPECT_EQ(Sheet(), With(kDefaults, {"#T20261231235959"}));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

// A full redraw drops the clock until the next tick; a change of the setting
// type brings it back at once, with the new prefix like every other symbol.
TEST_P(SheetWindow, ClockVanishesOnAFullRedrawAndReturns)
{
    page->Timer1Timer();
    page->cmb_Bright->setCurrentText("50");
    emit page->cmb_Bright->activated(page->cmb_Bright->currentIndex());
    QStringList expected = kDefaults;
    expected.replace(expected.indexOf("#C250"), "#C125");
    expected.sort();
    EXPECT_EQ(Sheet(), expected);

    clock.Advance(1);
    page->Timer1Timer();
    EXPECT_EQ(Sheet(), With(expected, {"#T20270101000000"}));

    clock.Advance(1);
    page->SettingTypeChanged(1);
    QStringList caret = With(expected, {"#T20270101000001"});
    caret.replaceInStrings(QRegularExpression("^#"), "^");
    caret.sort();
    EXPECT_EQ(Sheet(), caret);
}

// The serial symbol is drawn only while its box is ticked; a shorter serial
// replaces the longer one whole; unticking leaves it until the next full redraw.
TEST_P(SheetWindow, SerialSymbolOnlyWhileItsBoxIsTicked)
{
    SerialCounterField(*page)->setText("0001");
    EXPECT_EQ(Sheet(), kDefaults);

    SerialBox(*page)->setChecked(true);
    SerialCounterField(*page)->setText("0012");
    EXPECT_EQ(Sheet(), With(kDefaults, {SerialCommand("0012")}));
    SerialCounterField(*page)->setText("1");
    EXPECT_EQ(Sheet(), With(kDefaults, {SerialCommand("1")}));

    SerialBox(*page)->setChecked(false);
    SerialCounterField(*page)->setText("2");
    EXPECT_EQ(Sheet(), With(kDefaults, {SerialCommand("1")}));
    page->RadioGroup1Click();
    EXPECT_EQ(Sheet(), kDefaults);
}

TEST_P(SheetWindow, ShipDateSymbolOnlyWhileItsBoxIsTicked)
{
    ShipDateBox(*page)->setChecked(true);
    ShipDatePicker(*page)->setDate(QDate(2027, 1, 5));
    EXPECT_EQ(Sheet(), With(kDefaults, {"#M20270105"}));

    ShipDateBox(*page)->setChecked(false);
    ShipDatePicker(*page)->setDate(QDate(2027, 1, 6));
    EXPECT_EQ(Sheet(), kDefaults);
}

TEST_P(SheetWindow, FreeTextNeedsMoreThanBlanks)
{
    FreeTextField(*page)->setText("   ");
    EXPECT_EQ(Sheet(), kDefaults);
    FreeTextField(*page)->setText("AB ");
    EXPECT_EQ(Sheet(), With(kDefaults, {"AB "}));
    FreeTextField(*page)->clear();
    EXPECT_EQ(Sheet(), kDefaults);
}

TEST_P(SheetWindow, FramingBoxesRedrawTheirSymbolsInPlace)
{
    StxBox(*page)->click();
    EtxBox(*page)->click();
    QStringList expected = kDefaults;
    expected.replace(expected.indexOf("#D0"), "#D1");
    expected.replace(expected.indexOf("#E1"), "#E0");
    expected.sort();
    EXPECT_EQ(Sheet(), expected);
}

INSTANTIATE_TEST_SUITE_P(Builds, SheetWindow, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Korean" : "English");
                         });

}  // namespace
