/*
 * Paints sheets into blank pictures and checks them by exact pixels, by module widths and by what
 * zbar reads. The first tests pin the arithmetic from millimetres and resolution to pixels and
 * modules, on which the places in the later ones rest. Those then paint whole sheets, and after
 * that single parts over an existing sheet, where nothing of the old symbol may remain. Dates and
 * times are fixed, so no result depends on the day of the run. A painter has to be ended before
 * its picture is examined, which is why most drawing sits in a block of its own.
 */
#include "SheetSymbols.h"
#include "SheetPainter.h"

#include <QPainter>
#include <optional>
#include <utility>
#include <gtest/gtest.h>

namespace {

// One second later is still the same day, so the clock text changes only in its last digit, from
// 58 to 59.
const QDateTime kNow(QDate(2026, 12, 31), QTime(23, 59, 58));

struct MmCase {
    double mm;
    double ppi;
    int pixels;
};

TEST(MmToPixels, NearestWholePixelHalvesToEven)
{
    // The pixel count is mm * ppi / 25.4: 15 mm at 96 ppi are 56.69, so 57, and 7 mm are 26.46, so
    // 26. At 25.4 ppi a millimetre is one pixel, and there 2.5 goes down to 2 while 3.5 goes up to
    // 4; rounding halves up would turn the 2 into a 3.
    const MmCase cases[] = {
        {15, 96, 57},  {41, 96, 155},  {66, 96, 249},  {7, 96, 26},   {90, 96, 340},  {203, 96, 767},
        {15, 120, 71}, {7, 120, 33},   {125, 120, 591},
        // Exact halves in floating point: 127 ppi make a millimetre 5 pixels.
        {0.5, 25.4, 0}, {2.5, 25.4, 2}, {3.5, 25.4, 4},
        {0.5, 127, 2},  {1.5, 127, 8},  {2.5, 127, 12}, {3.5, 127, 18},
    };
    for (const MmCase& c : cases)
        EXPECT_EQ(MmToPixels(c.mm, c.ppi), c.pixels) << c.mm << " mm at " << c.ppi << " ppi";
}

TEST(SheetPixelSize, DesignedSizeScalesWithTheResolution)
{
    EXPECT_EQ(SheetPixelSize(96), QSize(857, 531));
    // The factor from 96 ppi is 1.25: 857 becomes 1071.25 and 531 becomes 663.75, and each side
    // goes to its nearest whole pixel.
    EXPECT_EQ(SheetPixelSize(120), QSize(1071, 664));
}

// Settings that put all 14 symbols of a full redraw on the sheet. STX and ETX are set opposite to
// their start values, so a painter that ignored them would show 0 and 1 instead of 1 and 0. Fields
// not assigned here keep their start values.
SheetSettings EverythingOn(int settingType)
{
    SheetSettings s = StartSheetSettings(QDate(2027, 1, 5));
    s.SettingType = settingType;
    s.LcdOffSeconds = 30;
    s.BrightnessPercent = 10;
    s.PowerOffMinutes = 10;
    s.Language = 0;
    s.Profile = 1;
    s.ScanMode = 0;
    s.DataSave = 1;
    s.StxOn = true;
    s.EtxOn = false;
    s.ShipDateOn = true;
    s.SerialOn = true;
    s.SerialPrefix = QStringLiteral("HX27A05");
    s.SerialCounter = QStringLiteral("0001");
    // The trailing blank is deliberate: it has to survive encoding and decoding, and it counts
    // towards the symbol's width.
    s.FreeText = QStringLiteral("FREE-1 ");
    return s;
}

struct ModuleCase {
    double ppi;
    double ratio;
    int module;
};

// Whole device pixels, never a fraction; never wider than the designed symbol
// scaled to the picture.
TEST(SheetModulePixels, WholePixelsUpToTheSheetsScale)
{
    // Apart from the last case, the expected module is the whole part of ppi / 96, but at least 1:
    // 182.4 / 96 = 1.9 gives 1, 216 / 96 = 2.25 gives 2 in spite of ratio 3, and 48 / 96 = 0.5 is
    // raised to 1. The last case lies just under 2 and must still count as 2, so plain truncation
    // would fail it.
    const ModuleCase cases[] = {
        {96, 1, 1},   {120, 1.25, 1}, {144, 1.5, 1}, {182.4, 1.9, 1}, {192, 2, 2},
        {240, 2.5, 2}, {288, 3, 3},   {384, 4, 4},
        {120, 1, 1},  // a screen of 120 logical pixels per inch at ratio 1
        {48, 0.5, 1},
        // Fewer logical pixels per inch than 96: the ratio alone would let the
        // symbols outgrow the layout.
        {144, 2, 1}, {216, 3, 2},
        // A ratio that arrives a hair below a whole number.
        {192 * (1 - 1e-12), 2 * (1 - 1e-12), 2},
    };
    for (const ModuleCase& c : cases)
        EXPECT_EQ(SheetModulePixels(c.ppi, c.ratio), c.module) << c.ppi << " ppi, ratio " << c.ratio;
}

struct SheetCase {
    double ppi;
    double ratio;
    int settingType;
    int module;
};

// Serves only the TEST_P below. The plain TESTs that also carry the name WholeSheet do not use
// this fixture; googletest keeps them apart because parameterised suites get the instantiation's
// name as a prefix.
class WholeSheet : public testing::TestWithParam<SheetCase> {};

// Every command kind, the free text and the clock, each at its place with
// modules of whole device pixels, read back by zbar, each clear of the others
// with its quiet zones; the clock's readable line under its bars.
TEST_P(WholeSheet, EverySymbolDecodesAtItsPlace)
{
    // The names bind by position, so they must follow the field order of SheetCase; swapping ppi
    // and ratio in the struct would compile and silently swap them here.
    const auto [ppi, ratio, type, module] = GetParam();
    const SheetSettings settings = EverythingOn(type);
    QImage image = BlankSheet(ppi);
    QRect serialArea;
    QRect clockPainted;
    {
        QPainter painter(&image);
        SheetPainter sheet(painter, ppi, ratio);
        EXPECT_EQ(sheet.ModulePixels(), module);
        // The full sheet comes first, as the clock is not part of it. The returned rectangle
        // covers the serial symbol, and the one from DrawClock covers the bars together with the
        // readable line below them.
        serialArea = sheet.DrawSettingSheet(settings);
        clockPainted = sheet.DrawClock(settings, kNow);
    }
    std::vector<ExpectedSymbol> expected = FullRedrawSymbols(settings);
    expected.push_back({BuildSettingCommand(SettingCommandKind::Clock, settings, kNow), PlaceOf(SettingCommandKind::Clock)});
    // 14 symbols from the full redraw plus the clock. The fixed number catches a symbol that drops
    // out of the expected list, which the checks below would not miss. The clock has to stay last,
    // because back() is used for it further down.
    ASSERT_EQ(expected.size(), 15u);
    ExpectLaidOut(image, expected, ppi, module);
    // The text has 13 characters, so the area is 13 * 11 + 35 = 178 modules wide, 356 pixels at
    // module 2.
    EXPECT_EQ(serialArea, SymbolArea(QStringLiteral("%1SHX27A050001").arg(SettingPrefix(type)),
                                     PlaceOf(SettingCommandKind::SerialNumber), ppi, module));

    const QRect clock = SymbolArea(expected.back().text, expected.back().place, ppi, module);
    EXPECT_EQ(clockPainted.topLeft(), clock.topLeft());
    // The part of the painted rectangle below the bars. QRect's right() and bottom() are the last
    // pixels inside, so the width needs + 1; the height does not, because the line starts one row
    // under the clock's last bar row.
    const QRect line(clock.left(), clock.bottom() + 1, clockPainted.right() - clock.left() + 1,
                     clockPainted.bottom() - clock.bottom());
    EXPECT_TRUE(image.rect().contains(line));
    for (const ExpectedSymbol& symbol : expected)
        EXPECT_FALSE(line.intersects(SymbolArea(symbol.text, symbol.place, ppi, module)))
            << "the clock line runs into " << symbol.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ResolutionsAndTypes, WholeSheet,
                         testing::Values(SheetCase{96, 1, 0, 1}, SheetCase{96, 1, 1, 1}, SheetCase{120, 1.25, 0, 1},
                                         SheetCase{120, 1.25, 1, 1}, SheetCase{144, 1.5, 0, 1},
                                         SheetCase{192, 2, 1, 2}, SheetCase{288, 3, 0, 3}),
                         [](const testing::TestParamInfo<SheetCase>& info) {
                             // Test names must be unique within the instantiation. The resolution
                             // alone would give two cases named 96ppi, so the setting type is
                             // added, as in 96ppi_type1.
                             return std::to_string(int(info.param.ppi)) + "ppi_type" +
                                    std::to_string(info.param.settingType);
                         });

struct LayoutRow {
    const char* name;
    std::optional<SettingCommandKind> kind;  // none: the free text
    QPoint at96, at120;                      // left, top in pixels
};

// The designed places, in pixels at 96 and at 120 ppi: each symbol's first bar
// stands exactly there, and the symbol read there is the right one.
TEST(WholeSheet, SymbolsStandAtTheDesignedPixels)
{
    using K = SettingCommandKind;
    // Written out as pixels on purpose: the areas in the test above come from PlaceOf and would
    // move along with a changed place, while these numbers stay. Each resolution is rounded from
    // millimetres on its own: 125 mm are 472.4 pixels at 96 ppi and 590.6 at 120, so 472 and 591,
    // whereas scaling 472 by 1.25 would give 590.
    const LayoutRow rows[] = {
        {"LcdOff", K::LcdOff, {57, 57}, {71, 71}},          {"Brightness", K::Brightness, {57, 155}, {71, 194}},
        {"PowerOff", K::PowerOff, {57, 249}, {71, 312}},    {"Profile", K::Profile, {472, 38}, {591, 47}},
        {"ScanMode", K::ScanMode, {767, 38}, {959, 47}},    {"Pairing", K::Pairing, {295, 155}, {369, 194}},
        {"Stx", K::StxFraming, {605, 155}, {756, 194}},      {"Etx", K::EtxFraming, {767, 155}, {959, 194}},
        {"DataSave", K::DataSave, {472, 249}, {591, 312}},  {"FreeText", std::nullopt, {605, 249}, {756, 312}},
        {"Clock", K::Clock, {295, 340}, {369, 425}},        {"Serial", K::SerialNumber, {57, 378}, {71, 472}},
        {"ShipDate", K::ShipDate, {665, 378}, {831, 472}},  {"Defaults", K::FactoryDefaults, {57, 472}, {71, 591}},
        {"Language", K::Language, {729, 472}, {912, 591}},
    };
    const SheetSettings settings = EverythingOn(0);
    for (const auto& [ppi, barHeight] : {std::pair{96.0, 26}, std::pair{120.0, 33}}) {
        QImage image = BlankSheet(ppi);
        {
            QPainter painter(&image);
            SheetPainter sheet(painter, ppi);
            sheet.DrawSettingSheet(settings);
            sheet.DrawClock(settings, kNow);
        }
        for (const LayoutRow& row : rows) {
            const QString text = row.kind ? BuildSettingCommand(*row.kind, settings, kNow) : settings.FreeText;
            // The default module of 1 is right for both resolutions, since 120 ppi is only 1.25
            // times the designed scale. The places and bar heights grow, the bar widths do not.
            const QRect area = SymbolArea(text, ppi == 96 ? row.at96 : row.at120, barHeight);
            EXPECT_TRUE(StandsAt(image, text, area)) << row.name << " at " << ppi << " ppi";
            EXPECT_EQ(DecodeAt(image, area), QStringList{text}) << row.name << " at " << ppi << " ppi";
        }
    }
}

TEST(WholeSheet, StartValuesGiveTheDefaultSymbolsOnly)
{
    QImage image = BlankSheet(96);
    {
        QPainter painter(&image);
        // The serial box is off in the start values, so no serial symbol is drawn and the returned
        // area is empty.
        EXPECT_TRUE(SheetPainter(painter, 96).DrawSettingSheet(StartSheetSettings(QDate(2026, 12, 15))).isEmpty());
    }
    EXPECT_EQ(DecodedTexts(image), QStringList({"#A1", "#B0", "#C250", "#D0", "#E1", "#F05", "#G0", "#I1", "#K1",
                                             "#L1", "#P02"}));
}

// For a text that is not drawn, decoded is not looked at; the test then compares the picture with
// a blank one.
struct FreeTextCase {
    const char* name;
    QString text;
    bool drawn;
    QString decoded;  // what a scanner reads
};

class FreeText : public testing::TestWithParam<FreeTextCase> {};

// Blanks and control characters alone draw nothing; otherwise the text is
// encoded exactly as typed, blanks included.
TEST_P(FreeText, DrawnOnlyWithMoreThanBlanks)
{
    const FreeTextCase& c = GetParam();
    EXPECT_EQ(FreeTextIsDrawn(c.text), c.drawn);
    SheetSettings settings = StartSheetSettings(QDate(2026, 12, 15));
    settings.FreeText = c.text;
    QImage image = BlankSheet(96);
    {
        QPainter painter(&image);
        SheetPainter(painter, 96).DrawSettingSheet(settings);
    }
    if (c.drawn) {
        EXPECT_EQ(DecodeAt(image, c.text, kFreeTextPlace, 96), QStringList{c.decoded});
    } else {
        const QRect area = SymbolArea(c.text, kFreeTextPlace, 96);
        // Comparing pixels is stricter than decoding nothing, since stray ink that zbar cannot
        // read fails too. The area is never empty: even an empty text gives the 35 modules of
        // start, check and stop.
        EXPECT_EQ(image.copy(area), BlankSheet(96).copy(area));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FreeText,
    testing::Values(FreeTextCase{"Empty", QString(), false, QString()},
                    FreeTextCase{"Blanks", QStringLiteral("   "), false, QString()},
                    FreeTextCase{"TabsAndControls", QStringLiteral("\t\x01 \x1f"), false, QString()},
                    FreeTextCase{"TrailingBlank", QStringLiteral("AB "), true, QStringLiteral("AB ")},
                    FreeTextCase{"LeadingBlank", QStringLiteral(" 7"), true, QStringLiteral(" 7")},
                    // The tilde is not in code set A and becomes a blank.
                    FreeTextCase{"Punctuation", QStringLiteral("~!@#$%^&*()"), true, QStringLiteral(" !@#$%^&*()")},
                    FreeTextCase{"MorePunctuation", QStringLiteral("<>:;-_+=.'\"?"), true,
                                 QStringLiteral("<>:;-_+=.'\"?")}),
    [](const testing::TestParamInfo<FreeTextCase>& info) { return std::string(info.param.name); });

TEST(FreeText, TooLongIsCutAtThePicturesEdge)
{
    SheetSettings settings = StartSheetSettings(QDate(2026, 12, 15));
    settings.FreeText = QString(40, QLatin1Char('W'));
    QImage image = BlankSheet(96);
    {
        QPainter painter(&image);
        SheetPainter(painter, 96).DrawSettingSheet(settings);
    }
    EXPECT_EQ(image.size(), QSize(857, 531));
    // The whole symbol would be 40 * 11 + 35 = 475 pixels wide from column 605, far past the last
    // column, 856. That column is offset 251 = 22 * 11 + 9, the tenth module of a W, which belongs
    // to that letter's last bar. Another letter could have a space there and fail the check
    // although it is cut correctly.
    EXPECT_EQ(image.pixel(856, MmToPixels(66, 96)), qRgb(0, 0, 0)) << "the symbol runs to the right edge";
}

class SerialRedraw : public testing::TestWithParam<ModuleCase> {};

// A shorter serial replaces a longer one completely: the blanked area grows
// with the module, no bars of the old one remain to its right, and zbar reads
// the new text.
TEST_P(SerialRedraw, ShorterSerialLeavesNoStrayBars)
{
    const auto [ppi, ratio, module] = GetParam();
    SheetSettings settings = StartSheetSettings(QDate(2026, 12, 15));
    settings.SerialOn = true;
    settings.SerialPrefix = QStringLiteral("HX26C15");
    settings.SerialCounter = QStringLiteral("0001");
    const SheetPlace place = PlaceOf(SettingCommandKind::SerialNumber);
    QImage image = BlankSheet(ppi);
    QPainter painter(&image);
    SheetPainter sheet(painter, ppi, ratio);
    const QRect longArea = sheet.DrawSettingSheet(settings);

    settings.SerialCounter = QStringLiteral("0");
    // The area of the previous serial is handed in so that it can be blanked before the shorter
    // symbol is drawn; the area returned is that of the new one.
    const QRect shortArea = sheet.DrawSerial(settings, longArea);
    painter.end();

    EXPECT_EQ(longArea, SymbolArea(QStringLiteral("#SHX26C150001"), place, ppi, module));
    EXPECT_EQ(shortArea, SymbolArea(QStringLiteral("#SHX26C150"), place, ppi, module));
    EXPECT_TRUE(HasModules(image, QStringLiteral("#SHX26C150"), shortArea, module));
    EXPECT_EQ(DecodeAt(image, shortArea, module), QStringList{"#SHX26C150"});
    // The strip that only the longer serial covered. 13 characters take 178 modules and 10 take
    // 145, so it is 33 modules wide: 33 pixels at module 1 and 99 at module 3.
    const QRect leftOver(shortArea.right() + 1, longArea.top(), longArea.right() - shortArea.right(),
                         longArea.height());
    EXPECT_EQ(image.copy(leftOver), BlankSheet(ppi).copy(leftOver));
}

INSTANTIATE_TEST_SUITE_P(Modules, SerialRedraw,
                         testing::Values(ModuleCase{96, 1, 1}, ModuleCase{192, 2, 2}, ModuleCase{288, 3, 3}));

TEST(FramingRedraw, NewTicksPaintOverTheOldSymbols)
{
    SheetSettings settings = StartSheetSettings(QDate(2026, 12, 15));
    QImage image = BlankSheet(120);
    QPainter painter(&image);
    SheetPainter sheet(painter, 120);
    sheet.DrawSettingSheet(settings);
    settings.StxOn = true;
    settings.EtxOn = false;
    // No old area is passed here. "#D0" and "#D1" have the same length, so the new symbol takes
    // exactly the rectangle of the old one.
    sheet.DrawFraming(settings);
    painter.end();
    EXPECT_EQ(DecodeAt(image, "#D1", PlaceOf(SettingCommandKind::StxFraming), 120), QStringList{"#D1"});
    EXPECT_EQ(DecodeAt(image, "#E0", PlaceOf(SettingCommandKind::EtxFraming), 120), QStringList{"#E0"});
}

struct ClockCase {
    double ppi;  // a picture of ratio ppi / 96
    int module;
};

class ClockTick : public testing::TestWithParam<ClockCase> {};

// Each tick covers the previous clock completely: a sheet that saw two ticks
// looks exactly like one that saw only the second.
TEST_P(ClockTick, CoversThePreviousClockCompletely)
{
    const auto [ppi, module] = GetParam();
    const SheetSettings settings = StartSheetSettings(QDate(2026, 12, 15));
    QImage twoTicks = BlankSheet(ppi);
    QImage oneTick = BlankSheet(ppi);
    {
        QPainter painter(&twoTicks);
        SheetPainter sheet(painter, ppi);
        sheet.DrawSettingSheet(settings);
        sheet.DrawClock(settings, kNow);
        sheet.DrawClock(settings, kNow.addSecs(1));
    }
    {
        QPainter painter(&oneTick);
        SheetPainter sheet(painter, ppi);
        sheet.DrawSettingSheet(settings);
        sheet.DrawClock(settings, kNow.addSecs(1));
    }
    // Compares whole pictures, so a remnant of the first tick shows up in the readable line as
    // well as in the bars.
    EXPECT_EQ(twoTicks, oneTick);
    const QRect clock = SymbolArea("#T20261231235959", PlaceOf(SettingCommandKind::Clock), ppi, module);
    EXPECT_TRUE(HasModules(oneTick, "#T20261231235959", clock, module));
    EXPECT_EQ(DecodeAt(oneTick, clock, module), QStringList{"#T20261231235959"});
}

// The readable line starts right under the bars at the symbol's left edge.
TEST_P(ClockTick, ReadableLineStandsUnderTheSymbol)
{
    const auto [ppi, module] = GetParam();
    const SheetSettings settings = StartSheetSettings(QDate(2026, 12, 15));
    QImage image = BlankSheet(ppi);
    QRect painted;
    {
        QPainter painter(&image);
        // Drawn straight onto a blank sheet, so the ink counted below can only come from the
        // clock. Black is passed explicitly to keep the count independent of the default text
        // colour.
        painted = SheetPainter(painter, ppi).DrawClock(settings, kNow, Qt::black);
    }
    const QRect symbol = SymbolArea("#T20261231235958", PlaceOf(SettingCommandKind::Clock), ppi, module);
    const QRect line(symbol.left(), symbol.bottom() + 1, painted.right() - symbol.left() + 1,
                     painted.bottom() - symbol.bottom());
    EXPECT_EQ(painted.top(), symbol.top());
    // A point is 1/72 inch, so 12 points are 16 pixels at 96 ppi, 20 at 120 and 48 at 288.
    EXPECT_GE(line.height(), qRound(12 * ppi / 72)) << "12 points high";
    int inked = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            inked += Dark(image, x, y);
    // A low bar that stays the same at every resolution: more than 140 dark pixels, or about ten
    // for each digit of the date and time. It shows that text was drawn, not which text.
    EXPECT_GT(inked, 14 * 10) << "fourteen bold digits";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ClockTick,
                         testing::Values(ClockCase{96, 1}, ClockCase{120, 1}, ClockCase{192, 2}, ClockCase{288, 3}),
                         [](const testing::TestParamInfo<ClockCase>& info) {
                             return std::to_string(int(info.param.ppi)) + "ppi";
                         });

// A dark desktop theme's white window text would vanish on the white sheet.
TEST(ClockLine, LightWindowTextIsDrawnBlack)
{
    const SheetSettings settings = StartSheetSettings(QDate(2026, 12, 15));
    QImage themed = BlankSheet(96);
    QImage plain = BlankSheet(96);
    {
        QPainter painter(&themed);
        SheetPainter(painter, 96).DrawClock(settings, kNow, QColor(Qt::white));
    }
    {
        QPainter painter(&plain);
        SheetPainter(painter, 96).DrawClock(settings, kNow, QColor(Qt::black));
    }
    // Equality with the black drawing proves more than visible ink would: a light colour merely
    // darkened to grey would fail.
    EXPECT_EQ(themed, plain);
}

}  // namespace
