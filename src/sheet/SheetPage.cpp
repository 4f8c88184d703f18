/*
 * Connects the setting page's controls to the sheet picture. A handler reads the controls into a
 * fresh SheetSettings and paints from it through PaintOnSheet. DrawSettingSheet empties the
 * picture first, while the serial, framing and clock handlers paint over what is there.
 * sheetSerialArea_ carries the serial symbol's area from one drawing to the next.
 */
#include "SettingCommands.h"
#include "SheetPainter.h"
#include "uHX7300.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPainter>
#include <functional>

namespace {

// Paints onto the sheet picture (a new white bitmap when it is empty) in its
// device pixels, then has the control show the result.
void PaintOnSheet(TImage& image, const std::function<void(SheetPainter&)>& paint)
{
    {
        // The inner scope ends the painter before the control is asked to show the bitmap.
        QPainter painter(&image.Canvas());
        // Without a separate ratio the module follows the resolution: 144 pixels per inch is 1.5
        // times 96 and gives 1 pixel, 192 gives 2.
        SheetPainter sheet(painter, image.PixelsPerInch());
        paint(sheet);
    }
    image.update();
}

}  // namespace

SheetSettings TfHX7300::ReadSheetSettings() const
{
    SheetSettings s;
    s.SettingType = rbType->ItemIndex();
    s.LcdOffSeconds = ListValue(cmb_LcdOff->currentText(), kLcdOffFallback);
    s.BrightnessPercent = ListValue(cmb_Bright->currentText(), kBrightnessFallback);
    s.PowerOffMinutes = ListValue(cmb_Power->currentText(), kPowerOffFallback);
    s.Language = RadioGroup1->ItemIndex();
    s.Profile = RadioGroup2->ItemIndex();
    // The group numbers do not follow the field order: group 5 holds the scan mode, group 4 the
    // data save.
    s.ScanMode = RadioGroup5->ItemIndex();
    s.DataSave = RadioGroup4->ItemIndex();
    s.StxOn = CheckBox3->isChecked();
    s.EtxOn = CheckBox4->isChecked();
    s.ShipDate = DateTimePicker1->date();
    s.ShipDateOn = CheckBox1->isChecked();
    s.SerialPrefix = Edit2->text();
    s.SerialCounter = Edit3->text();
    s.SerialOn = CheckBox2->isChecked();
    s.FreeText = Edit4->text();
    return s;
}

// The picture is painted in device pixels, so millimetres are converted with
// the device's resolution: the window's logical pixels per inch times its
// device pixel ratio.
int TfHX7300::MmToPixels(double mm) const { return ::MmToPixels(mm, Image1->PixelsPerInch()); }

void TfHX7300::DrawSheetBarcode(const QString& text, double topMm, double leftMm)
{
    PaintOnSheet(*Image1, [&](SheetPainter& sheet) { sheet.DrawSheetBarcode(text, SheetPlace{topMm, leftMm}); });
}

void TfHX7300::DrawSettingSheet()
{
    // Symbols that are now switched off or narrower would otherwise leave their old bars. This
    // also removes the clock, which stays away until Timer1Timer runs.
    Image1->Clear();
    const SheetSettings settings = ReadSheetSettings();
    PaintOnSheet(*Image1, [&](SheetPainter& sheet) { sheetSerialArea_ = sheet.DrawSettingSheet(settings); });
}

void TfHX7300::FormShow() { DrawSettingSheet(); }
void TfHX7300::cmb_LcdOffChange() { DrawSettingSheet(); }
void TfHX7300::RadioGroup1Click() { DrawSettingSheet(); }
void TfHX7300::RadioGroup4Click() { DrawSettingSheet(); }
void TfHX7300::DateTimePicker1Change() { DrawSettingSheet(); }
// A free text cut down to blanks has no symbol at all, so only a full redraw takes the old one
// away.
void TfHX7300::Edit4Change() { DrawSettingSheet(); }

void TfHX7300::Edit2Change()
{
    // With the box unticked the sheet holds no serial symbol, so typing changes nothing on it.
    if (!CheckBox2->isChecked())
        return;
    const SheetSettings settings = ReadSheetSettings();
    // The old area is passed in to be blanked before the assignment replaces it with the new one.
    PaintOnSheet(*Image1,
                 [&](SheetPainter& sheet) { sheetSerialArea_ = sheet.DrawSerial(settings, sheetSerialArea_); });
}

void TfHX7300::CheckBox3Click()
{
    const SheetSettings settings = ReadSheetSettings();
    PaintOnSheet(*Image1, [&](SheetPainter& sheet) { sheet.DrawFraming(settings); });
}

void TfHX7300::rbTypeClick()
{
    DrawSettingSheet();
    // The full redraw has just wiped the clock, so it is painted again at once, with the new
    // type's prefix.
    Timer1Timer();
}

void TfHX7300::Timer1Timer()
{
    const QDateTime now = context_.clock->Now();
    const SheetSettings settings = ReadSheetSettings();
    const QColor textColor = palette().color(QPalette::WindowText);
    PaintOnSheet(*Image1, [&](SheetPainter& sheet) { sheet.DrawClock(settings, now, textColor); });
}
