#include "PageRoles.h"
#include "ScannerPage.h"
#include "SheetSymbols.h"
#include "TestContext.h"

#include <QDateEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The screen's scale factor, set for the run through QT_SCALE_FACTOR (the
// program is registered once per factor).
const double kScale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();

struct ScaleRow {
    double factor;
    int module;  // device pixels
};

// Whole device pixels per module: 1 up to 199 %, then the factor's whole part.
constexpr ScaleRow kScales[] = {{1, 1}, {1.25, 1}, {1.5, 1}, {2, 2}, {3, 3}};

int ExpectedModule()
{
    for (const ScaleRow& row : kScales)
        if (qFuzzyCompare(row.factor, kScale))
            return row.module;
    ADD_FAILURE() << "no module width is given for the scale factor " << kScale;
    return 0;
}

// The Korean page with every symbol on its sheet, drawn on the scaled screen.
class ScaledSheetPage : public testing::Test {
protected:
    void SetUp() override
    {
        harness.clock.Set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        page = &harness.page();
        ClockTimer(*page)->stop();  // the test ticks the clock itself
        page->show();
        ShipDateBox(*page)->setChecked(true);
        SerialBox(*page)->setChecked(true);
        SerialCounterField(*page)->setText(QStringLiteral("0012"));
        FreeTextField(*page)->setText(QStringLiteral("FREE-1"));
        page->DrawSettingSheet();
        page->Timer1Timer();
        ASSERT_NEAR(SheetPicture(*page)->devicePixelRatioF(), kScale, 1e-3);
    }

    double Ppi() const { return SheetPicture(*page)->PixelsPerInch(); }
    const QImage& Picture() const { return SheetPicture(*page)->Picture(); }
    QString SerialText() const
    {
        return BuildSettingCommand(SettingCommandKind::SerialNumber, page->ReadSheetSettings(), {});
    }

    PageHarness<TScannerPage> harness{true};
    TScannerPage* page = nullptr;
};

TEST_F(ScaledSheetPage, EverySymbolHasModulesOfWholeDevicePixels)
{
    const int module = ExpectedModule();
    EXPECT_NEAR(Ppi(), 96 * kScale, 0.01);
    EXPECT_EQ(Picture().size(), SheetPixelSize(Ppi()));

    const SheetSettings settings = page->ReadSheetSettings();
    std::vector<ExpectedSymbol> symbols = FullRedrawSymbols(settings);
    symbols.push_back({BuildSettingCommand(SettingCommandKind::Clock, settings, harness.clock.Now()),
                       PlaceOf(SettingCommandKind::Clock)});
    ASSERT_EQ(symbols.size(), 15u);
    ExpectLaidOut(Picture(), symbols, Ppi(), module);
}

// The blanked area of the previous serial symbol is as wide as that symbol was
// drawn, so a shorter serial leaves no bars of the longer one.
TEST_F(ScaledSheetPage, ShorterSerialLeavesNoStrayBars)
{
    const int module = ExpectedModule();
    const SheetPlace place = PlaceOf(SettingCommandKind::SerialNumber);
    const QRect longArea = SymbolArea(SerialText(), place, Ppi(), module);
    SerialCounterField(*page)->setText(QStringLiteral("1"));
    const QString shortText = SerialText();
    const QRect shortArea = SymbolArea(shortText, place, Ppi(), module);
    ASSERT_LT(shortArea.right(), longArea.right());

    EXPECT_TRUE(HasModules(Picture(), shortText, shortArea, module));
    EXPECT_EQ(DecodeAt(Picture(), shortArea, module), QStringList{shortText});
    const QRect leftOver(shortArea.right() + 1, longArea.top(), longArea.right() - shortArea.right(),
                         longArea.height());
    QImage white(leftOver.size(), Picture().format());
    white.fill(Qt::white);
    EXPECT_EQ(Picture().copy(leftOver), white);
}

}  // namespace
