#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The values of the Scanner setting page that the setting commands are made
// of, read afresh from the page for every drawing. The initialisers are the
// page's values at start, except the ship date, which starts as today.
struct SheetSettings {
    int SettingType = 0;          // 0: the "#" type, anything else: the "^" type
    int LcdOffSeconds = 5;        // 5, 10, ... 60
    int BrightnessPercent = 100;  // 10, 20, ... 100
    int PowerOffMinutes = 2;      // 1 ... 10
    int Language = 1;             // 0 English, 1 Korean
    int Profile = 0;              // 0 SPP, 1 HID
    int ScanMode = 1;             // 0 automatic, 1 manual
    int DataSave = 0;             // 0 PASS, 1 SAVE
    bool StxOn = false;
    bool EtxOn = true;
    QDate ShipDate;
    bool ShipDateOn = false;
    QString SerialPrefix;
    QString SerialCounter;
    bool SerialOn = false;
    QString FreeText;
};

// The page's values at start, with the ship date of the given day.
SheetSettings StartSheetSettings(const QDate& today);

// Fallbacks of the three lists for an item text that is not a whole number.
constexpr int kLcdOffFallback = 5;
constexpr int kBrightnessFallback = 100;
constexpr int kPowerOffFallback = 2;

// A list item's text read as a decimal whole number, or the fallback.
int ListValue(const QString& itemText, int fallback);

enum class SettingCommandKind {
    LcdOff,
    Brightness,
    PowerOff,
    Language,
    Profile,
    ScanMode,
    DataSave,
    StxFraming,
    EtxFraming,
    Pairing,
    FactoryDefaults,
    Clock,
    SerialNumber,
    ShipDate,
};

// "#" for setting type 0, "^" for any other.
QString SettingPrefix(int settingType);

// Prefix, command letter and value text; now is used by Clock only.
QString BuildSettingCommand(SettingCommandKind kind, const SheetSettings& settings, const QDateTime& now);

// The local date and time as 14 digits, YYYYMMDDHHNNSS, on the 24-hour clock.
QString ClockText(const QDateTime& now);
