/*
 * Pins down the exact text of the setting commands. Each table row changes a fresh set of start
 * values, and one parameterised test builds the command from it twice, for the "#" type and for
 * the "^" type. The rows come from two tables, one for the untouched start values and one for
 * values that can be chosen. The remaining tests cover the pieces behind the texts: the prefix,
 * the clock digits and the reading of numbers from list items.
 */
#include "SettingCommands.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A fixed moment, so the expected texts can be written out: its date becomes the start ship date,
// "#M20261215", and the whole of it the clock text, "#T20261215102030".
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 20, 30));

// The name becomes the test's name, so it needs letters and digits only and must be unique within
// its table. change is applied to the start values before the text is built.
struct CommandCase {
    std::string name;
    SettingCommandKind kind;
    std::function<void(SheetSettings&)> change;
    QString expected;  // with the "#" type
};

// GoogleTest uses this to print the parameter; without it a case would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const CommandCase& c) { return os << c.name; }

// Stands in the rows that test the start values. An empty std::function would throw when the test
// calls it.
void NoChange(SheetSettings&) {}

// With prefix and counter both empty, the serial command is still built and is just its letter,
// "#S".
std::vector<CommandCase> DefaultCases()
{
    using K = SettingCommandKind;
    return {
        {"LcdOff", K::LcdOff, NoChange, "#F05"},
        {"Brightness", K::Brightness, NoChange, "#C250"},
        {"PowerOff", K::PowerOff, NoChange, "#P02"},
        {"Language", K::Language, NoChange, "#L1"},
        {"Profile", K::Profile, NoChange, "#B0"},
        {"ScanMode", K::ScanMode, NoChange, "#K1"},
        {"DataSave", K::DataSave, NoChange, "#G0"},
        {"Stx", K::StxFraming, NoChange, "#D0"},
        {"Etx", K::EtxFraming, NoChange, "#E1"},
        {"Pairing", K::Pairing, NoChange, "#A1"},
        {"FactoryDefaults", K::FactoryDefaults, NoChange, "#I1"},
        {"Clock", K::Clock, NoChange, "#T20261215102030"},
        {"SerialEmpty", K::SerialNumber, NoChange, "#S"},
        {"ShipDate", K::ShipDate, NoChange, "#M20261215"},
    };
}

std::vector<CommandCase> ValueCases()
{
    using K = SettingCommandKind;
    std::vector<CommandCase> cases;
    // Seconds in two digits: i = 0 gives 5 and "#F05", i = 11 gives 60 and "#F60".
    const QStringList lcd = {"#F05", "#F10", "#F15", "#F20", "#F25", "#F30",
                             "#F35", "#F40", "#F45", "#F50", "#F55", "#F60"};
    for (int i = 0; i < lcd.size(); ++i)
        cases.push_back({"LcdOff" + std::to_string(5 * (i + 1)), K::LcdOff,
                         [i](SheetSettings& s) { s.LcdOffSeconds = 5 * (i + 1); }, lcd[i]});
    // The command carries the percentage times 2.5 in three digits: 10 % is "025", 30 % is "075"
    // and 100 % is "250".
    const QStringList bright = {"#C025", "#C050", "#C075", "#C100", "#C125",
                                "#C150", "#C175", "#C200", "#C225", "#C250"};
    for (int i = 0; i < bright.size(); ++i)
        cases.push_back({"Bright" + std::to_string(10 * (i + 1)), K::Brightness,
                         [i](SheetSettings& s) { s.BrightnessPercent = 10 * (i + 1); }, bright[i]});
    const QStringList power = {"#P01", "#P02", "#P03", "#P04", "#P05", "#P06", "#P07", "#P08", "#P09", "#P10"};
    // i is captured by value, because the change runs long after the loop has ended.
    for (int i = 0; i < power.size(); ++i)
        cases.push_back({"Power" + std::to_string(i + 1), K::PowerOff,
                         [i](SheetSettings& s) { s.PowerOffMinutes = i + 1; }, power[i]});
    // The serial rows show that prefix and counter are joined as they stand: a fifth digit is not
    // cut off and blanks are not trimmed, so " A " and "1 " give "#S A 1 ".
    cases.insert(cases.end(), {
        {"English", K::Language, [](SheetSettings& s) { s.Language = 0; }, "#L0"},
        {"Hid", K::Profile, [](SheetSettings& s) { s.Profile = 1; }, "#B1"},
        {"AutomaticScan", K::ScanMode, [](SheetSettings& s) { s.ScanMode = 0; }, "#K0"},
        {"Save", K::DataSave, [](SheetSettings& s) { s.DataSave = 1; }, "#G1"},
        {"StxOn", K::StxFraming, [](SheetSettings& s) { s.StxOn = true; }, "#D1"},
        {"EtxOff", K::EtxFraming, [](SheetSettings& s) { s.EtxOn = false; }, "#E0"},
        {"ShipDateNewYear", K::ShipDate, [](SheetSettings& s) { s.ShipDate = QDate(2027, 1, 5); }, "#M20270105"},
        {"SerialFull", K::SerialNumber,
         [](SheetSettings& s) { s.SerialPrefix = "HX26C15"; s.SerialCounter = "0001"; }, "#SHX26C150001"},
        {"SerialCounterOnly", K::SerialNumber, [](SheetSettings& s) { s.SerialCounter = "0042"; }, "#S0042"},
        {"SerialPrefixOnly", K::SerialNumber, [](SheetSettings& s) { s.SerialPrefix = "AB"; }, "#SAB"},
        {"SerialCountedPastFour", K::SerialNumber,
         [](SheetSettings& s) { s.SerialPrefix = "HX26C15"; s.SerialCounter = "10000"; }, "#SHX26C1510000"},
        {"SerialBlanksKept", K::SerialNumber,
         [](SheetSettings& s) { s.SerialPrefix = " A "; s.SerialCounter = "1 "; }, "#S A 1 "},
    });
    return cases;
}

class SettingCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(SettingCommand, BuildsTheTextForBothTypes)
{
    const CommandCase& c = GetParam();
    // Each case starts from fresh values, so a change cannot leak into the next one.
    SheetSettings settings = StartSheetSettings(kNow.date());
    c.change(settings);
    EXPECT_EQ(BuildSettingCommand(c.kind, settings, kNow), c.expected);
    settings.SettingType = 1;
    // The type changes the first character and nothing else: "#F05" becomes "^F05".
    EXPECT_EQ(BuildSettingCommand(c.kind, settings, kNow), QLatin1Char('^') + c.expected.mid(1));
}

auto CaseName = [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; };
INSTANTIATE_TEST_SUITE_P(StartValues, SettingCommand, testing::ValuesIn(DefaultCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(OfferedValues, SettingCommand, testing::ValuesIn(ValueCases()), CaseName);

TEST(SettingPrefix, HashOnlyForTypeZero)
{
    EXPECT_EQ(SettingPrefix(0), "#");
    EXPECT_EQ(SettingPrefix(1), "^");
    EXPECT_EQ(SettingPrefix(-1), "^");  // a setting-type group with no item chosen
    EXPECT_EQ(SettingPrefix(2), "^");
}

TEST(ClockText, TwentyFourHourDigitsAcrossTheNewYear)
{
    // One second more carries through every field, from the seconds up to the year. The later
    // lines check that single digits get a leading zero and that midnight is hour 00.
    const QDateTime lastSecond(QDate(2026, 12, 31), QTime(23, 59, 59));
    EXPECT_EQ(ClockText(lastSecond), "20261231235959");
    EXPECT_EQ(ClockText(lastSecond.addSecs(1)), "20270101000000");
    EXPECT_EQ(ClockText(QDateTime(QDate(2027, 3, 4), QTime(13, 5, 9))), "20270304130509");
    EXPECT_EQ(ClockText(QDateTime(QDate(2027, 3, 4), QTime(0, 0, 1))), "20270304000001");
}

TEST(ListValue, WholeNumbersOrTheFallback)
{
    // Text that is no number gives the fallback: "" gives 100 for the brightness and "abc" gives 5
    // for the LCD time.
    EXPECT_EQ(ListValue("30", kLcdOffFallback), 30);
    EXPECT_EQ(ListValue("100", kBrightnessFallback), 100);
    EXPECT_EQ(ListValue("", kBrightnessFallback), 100);
    EXPECT_EQ(ListValue("abc", kLcdOffFallback), 5);
    EXPECT_EQ(ListValue("2.5", kPowerOffFallback), 2);
}

}  // namespace
