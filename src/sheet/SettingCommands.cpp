/*
 * Turns the sheet's settings into the command text of a setting symbol. BuildSettingCommand joins
 * three parts: the prefix of the setting type, the letter of the command and its value, so type 0
 * with an LCD-off time of 5 gives "#F05". The functions keep no state, and the caller passes in
 * the time, so equal arguments give equal texts.
 */
#include "SettingCommands.h"

namespace {

// Number formats "00" and "000": at least that many digits, zero-filled on
// the left, the sign in front of the zeros.
QString ZeroFilled(int value, int digits)
{
    // Widening to qint64 lets even the lowest int lose its sign without overflow. With two digits,
    // -5 gives "-05", and 123 stays "123" since nothing is cut.
    const QString magnitude = QString::number(qAbs(qint64(value))).rightJustified(digits, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QChar CommandLetter(SettingCommandKind kind)
{
    // There is no default case, so compilers that check enum switches can point out a kind added
    // without a letter. A value outside the enum ends at '?'.
    switch (kind) {
    case SettingCommandKind::LcdOff: return QLatin1Char('F');
    case SettingCommandKind::Brightness: return QLatin1Char('C');
    case SettingCommandKind::PowerOff: return QLatin1Char('P');
    case SettingCommandKind::Language: return QLatin1Char('L');
    case SettingCommandKind::Profile: return QLatin1Char('B');
    case SettingCommandKind::ScanMode: return QLatin1Char('K');
    case SettingCommandKind::DataSave: return QLatin1Char('G');
    case SettingCommandKind::StxFraming: return QLatin1Char('D');
    case SettingCommandKind::EtxFraming: return QLatin1Char('E');
    case SettingCommandKind::Pairing: return QLatin1Char('A');
    case SettingCommandKind::FactoryDefaults: return QLatin1Char('I');
    case SettingCommandKind::Clock: return QLatin1Char('T');
    case SettingCommandKind::SerialNumber: return QLatin1Char('S');
    case SettingCommandKind::ShipDate: return QLatin1Char('M');
    }
    return QLatin1Char('?');
}

// The scanner takes the brightness in steps of 0 to 250; the page offers
// percents in tens, so percent x 2.5 is always whole.
int BrightnessLevel(int percent) { return percent * 5 / 2; }

QString ValueText(SettingCommandKind kind, const SheetSettings& s, const QDateTime& now)
{
    switch (kind) {
    case SettingCommandKind::LcdOff: return ZeroFilled(s.LcdOffSeconds, 2);
    // 100 percent gives "250" and 10 percent "025", so the value keeps three digits.
    case SettingCommandKind::Brightness: return ZeroFilled(BrightnessLevel(s.BrightnessPercent), 3);
    case SettingCommandKind::PowerOff: return ZeroFilled(s.PowerOffMinutes, 2);
    case SettingCommandKind::Language: return QString::number(s.Language);
    case SettingCommandKind::Profile: return QString::number(s.Profile);
    case SettingCommandKind::ScanMode: return QString::number(s.ScanMode);
    case SettingCommandKind::DataSave: return QString::number(s.DataSave);
    case SettingCommandKind::StxFraming: return Flag(s.StxOn);
    case SettingCommandKind::EtxFraming: return Flag(s.EtxOn);
    case SettingCommandKind::Pairing: return QStringLiteral("1");
    case SettingCommandKind::FactoryDefaults: return QStringLiteral("1");
    case SettingCommandKind::Clock: return ClockText(now);
    case SettingCommandKind::SerialNumber: return s.SerialPrefix + s.SerialCounter;
    case SettingCommandKind::ShipDate:
        // 7 March 2024 gives "20240307". An invalid QDate reports 0 for each part and gives
        // "00000000".
        return ZeroFilled(s.ShipDate.year(), 4) + ZeroFilled(s.ShipDate.month(), 2) + ZeroFilled(s.ShipDate.day(), 2);
    }
    return {};
}

}  // namespace

SheetSettings StartSheetSettings(const QDate& today)
{
    SheetSettings settings;
    settings.ShipDate = today;
    return settings;
}

int ListValue(const QString& itemText, int fallback)
{
    bool ok = false;
    const int value = itemText.toInt(&ok, 10);
    // The flag tells a real 0 from a failure: "0" returns 0, while an empty text or "5 s" returns
    // the fallback.
    return ok ? value : fallback;
}

// Any index but 0 gives "^", also -1.
QString SettingPrefix(int settingType) { return settingType == 0 ? QStringLiteral("#") : QStringLiteral("^"); }

QString BuildSettingCommand(SettingCommandKind kind, const SheetSettings& settings, const QDateTime& now)
{
    return SettingPrefix(settings.SettingType) + CommandLetter(kind) + ValueText(kind, settings, now);
}

QString ClockText(const QDateTime& now)
{
    // Date and time come from the same now, so the parts cannot straddle midnight. 7 March 2024,
    // 09:05:02 gives "20240307090502", fourteen digits.
    const QDate date = now.date();
    const QTime time = now.time();
    return ZeroFilled(date.year(), 4) + ZeroFilled(date.month(), 2) + ZeroFilled(date.day(), 2) +
           ZeroFilled(time.hour(), 2) + ZeroFilled(time.minute(), 2) + ZeroFilled(time.second(), 2);
}
