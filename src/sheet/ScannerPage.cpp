/*
 * Builds the page's controls and keeps the sheet picture in step with them. A handler reads the
 * controls into a SheetSettings and passes it to a SheetPainter, which repaints either the whole
 * sheet or one part of it: the serial symbol, the framing symbols or the clock. The painter
 * returns the area of the serial symbol, and sheetSerialArea_ carries it to the next drawing. The
 * two locked check boxes change state through RunFactoryLock, which asks for a password first.
 */
#include "ScannerPage.h"

#include "Designer.h"
#include "FactorySettings.h"
#include "HxError.h"
#include "SerialNumber.h"
#include "SettingCommands.h"
#include "SheetPainter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>

namespace {

const char* const kSheetLabelFontFamily = "맑은 고딕";
constexpr int kSheetLabelFontHeight = 15;
constexpr int kClockIntervalMs = 1000;
constexpr QChar kEnter(13);

QStringList NumberTexts(std::initializer_list<int> numbers)
{
    QStringList texts;
    for (int number : numbers)
        texts << QString::number(number);
    return texts;
}

// Paints onto the sheet picture (a new white bitmap when it is empty) in its
// device pixels, then has the control show the result.
void PaintOnSheet(TImage& image, const std::function<void(SheetPainter&)>& paint)
{
    {
        // Both painters live in this inner block, so that they are destroyed and drawing on the
        // canvas has ended before update() asks for a repaint.
        QPainter painter(&image.Canvas());
        SheetPainter sheet(painter, image.PixelsPerInch(), image.devicePixelRatioF());
        paint(sheet);
    }
    image.update();
}

}  // namespace

TScannerPage::TScannerPage(const WindowContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("TabSheet1"));
    // Compose has to come first, since Wire connects the controls it creates. Wiring afterwards
    // also keeps the start values set in Compose from calling handlers that draw. The sheet itself
    // is not drawn here; that waits for a call of DrawSettingSheet.
    Compose();
    Wire();
    Timer1->start();
}

TScannerPage::~TScannerPage() = default;

void TScannerPage::Compose()
{
    const Designer d(this);
    setFont(d.WindowFont());
    // Controls for the Korean program are created in either language and merely hidden in the
    // other, because ReadSheetSettings reads the ship date and its check box without asking for
    // the language.
    const bool korean = T().korean;

    // Back to front: the sheet picture, then the labels standing on it.
    Image1 = d.Place(new TImage(this), "Image1", 0, 0, 857, 531);

    const QFont labelFont = d.Font(kSheetLabelFontFamily, kSheetLabelFontHeight);
    auto sheetLabel = [&](const char* name, const QString& text, int x, int y) {
        return d.Label(new TSheetLabel(this), name, text, x, y, &labelFont);
    };
    Label7 = sheetLabel("Label7", T().lcdOffTimeCaption, 32, 17);
    Label8 = sheetLabel("Label8", T().lcdBrightCaption, 32, 117);
    Label9 = sheetLabel("Label9", T().powerOffTimeCaption, 32, 213);
    Label14 = sheetLabel("Label14", T().currentTimeCaption, 290, 303);
    Label15 = sheetLabel("Label15", T().factoryDefaultCaption, 40, 431);
    Label16 = sheetLabel("Label16", T().serialCaption, 40, 303);
    Label22 = sheetLabel("Label22", T().pairingCaption, 290, 117);
    Label23 = sheetLabel("Label23", T().shipDateCaption, 654, 328);
    Label18 = sheetLabel("Label18", T().freeTextCharsCaption, 664, 213);
    Label23->setVisible(korean);

    // The rest in tab order.
    cmb_LcdOff = d.List(this, "cmb_LcdOff", NumberTexts({5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}),
                        QStringLiteral("5"), 140, 17, 65, 23);
    // Keep the percents even when changing this list. BrightnessLevel computes percent x 5 / 2 in
    // whole numbers, so 25 would be cut from 62.5 to 62.
    cmb_Bright = d.List(this, "cmb_Bright", NumberTexts({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}),
                        QStringLiteral("100"), 140, 117, 65, 23);
    cmb_Power = d.List(this, "cmb_Power", NumberTexts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), QStringLiteral("2"), 140,
                       212, 65, 23);

    Edit2 = d.Place(new TUpperEdit(this), "Edit2", 40, 331, 97, 23);
    Edit2->SetTypingLimit(7);
    Edit2->setFocusPolicy(Qt::ClickFocus);  // Tab passes it by
    Edit3 = d.Place(new TUpperEdit(this), "Edit3", 144, 331, 73, 23);
    Edit3->SetTypingLimit(4);

    DateTimePicker1 = d.Place(new QDateEdit(this), "DateTimePicker1", 704, 328, 113, 23);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setVisible(korean);

    CheckBox1 = d.Place(new TLockedCheckBox(T().shipDateBarcodeCaption, this), "CheckBox1", 703, 304, 113, 17);
    NarrowGap(CheckBox1);
    PaintWhite(CheckBox1);
    CheckBox1->setVisible(korean);
    CheckBox2 = d.Place(new TLockedCheckBox(T().serialBarcodeCaption, this), "CheckBox2", 90, 306, 63, 17);
    NarrowGap(CheckBox2);
    PaintWhite(CheckBox2);

    RadioGroup1 = d.RadioGroup(this, "RadioGroup1", T().languageCaption, T().languageItems, 2, 1, 514, 440, 172, 65);
    PaintWhite(RadioGroup1);
    RadioGroup2 = d.RadioGroup(this, "RadioGroup2", T().profileCaption, T().profileItems, 2, 0, 282, 16, 172, 65);
    PaintWhite(RadioGroup2);
    RadioGroup4 = d.RadioGroup(this, "RadioGroup4", T().dataSaveCaption, T().dataSaveItems, 2, 0, 282, 212, 172, 65);
    PaintWhite(RadioGroup4);

    CheckBox3 = d.Place(new QCheckBox(T().stxFramingCaption, this), "CheckBox3", 624, 118, 123, 17);
    NarrowGap(CheckBox3);
    CheckBox3->setAutoFillBackground(true);
    CheckBox4 = d.Place(new QCheckBox(T().etxFramingCaption, this), "CheckBox4", 753, 118, 56, 17);
    NarrowGap(CheckBox4);
    CheckBox4->setAutoFillBackground(true);
    // ETX framing starts ticked and STX framing unticked. The box is not connected yet, so this
    // draws nothing.
    CheckBox4->setChecked(true);
    CheckBox5 = d.Place(new QCheckBox(T().printLabelCaption, this), "CheckBox5", 170, 306, 87, 17);
    NarrowGap(CheckBox5);
    PaintWhite(CheckBox5);
    CheckBox5->setVisible(korean);

    RadioGroup5 = d.RadioGroup(this, "RadioGroup5", T().scanModeCaption, T().scanModeItems, 2, 1, 572, 16, 172, 65);
    PaintWhite(RadioGroup5);

    Edit4 = d.Place(new TUpperEdit(this), "Edit4", 672, 187, 153, 23);
    Edit4->setFocusPolicy(Qt::ClickFocus);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kClockIntervalMs);
}

void TScannerPage::Wire()
{
    connect(Timer1, &QTimer::timeout, this, GuardedSlot(context_, this, &TScannerPage::Timer1Timer));
    // The lists and groups report the operator's choices only; the text
    // fields report every change, also the program's.
    for (QComboBox* list : {cmb_LcdOff, cmb_Bright, cmb_Power})
        connect(list, &QComboBox::activated, this, GuardedSlot(context_, this, &TScannerPage::cmb_LcdOffChange));
    for (TRadioGroup* group : {RadioGroup1, RadioGroup2, RadioGroup5})
        connect(group, &TRadioGroup::Click, this, GuardedSlot(context_, this, &TScannerPage::RadioGroup1Click));
    connect(RadioGroup4, &TRadioGroup::Click, this, GuardedSlot(context_, this, &TScannerPage::RadioGroup4Click));
    // dateChanged also fires when the program sets the date, which is why ShowToday blocks the
    // picker's signals.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this,
            GuardedSlot(context_, this, &TScannerPage::DateTimePicker1Change));
    connect(Edit4, &QLineEdit::textChanged, this, GuardedSlot(context_, this, &TScannerPage::Edit4Change));
    // Prefix and counter share one handler, as the serial symbol holds both texts joined. A
    // setText from MakeSerialPrefix or Edit3KeyPress arrives here too, so those methods do not
    // redraw the symbol themselves.
    connect(Edit2, &QLineEdit::textChanged, this, GuardedSlot(context_, this, &TScannerPage::Edit2Change));
    connect(Edit3, &QLineEdit::textChanged, this, GuardedSlot(context_, this, &TScannerPage::Edit2Change));
    // The answer goes back through the handled pointer, so the signal has to be delivered
    // directly, while the sender still waits. If Edit3KeyPress throws, the assignment is skipped
    // and the sender's own value stays.
    connect(Edit3, &TUpperEdit::KeyPress, this, [this](QChar key, bool* handled) {
        Guarded(context_, [this, key, handled] { *handled = Edit3KeyPress(key); });
    });
    connect(CheckBox1, &TLockedCheckBox::MouseDown, this,
            GuardedSlot(context_, this, &TScannerPage::CheckBox1MouseDown));
    connect(CheckBox2, &TLockedCheckBox::MouseDown, this,
            GuardedSlot(context_, this, &TScannerPage::CheckBox2MouseDown));
    // clicked reports the operator's clicks and not setChecked. CheckBox5 has no slot at all: its
    // tick is read when Enter is pressed in Edit3.
    connect(CheckBox3, &QCheckBox::clicked, this, GuardedSlot(context_, this, &TScannerPage::CheckBox3Click));
    connect(CheckBox4, &QCheckBox::clicked, this, GuardedSlot(context_, this, &TScannerPage::CheckBox3Click));
}

// Stores the index without drawing, so a caller can set the type before the first sheet is drawn.
void TScannerPage::SetSettingType(int itemIndex) { settingType_ = itemIndex; }

void TScannerPage::SettingTypeChanged(int itemIndex)
{
    SetSettingType(itemIndex);
    // The full redraw starts from a cleared picture and is given no time to show. The clock is
    // therefore painted right after it, where the other full redraws leave it to the next tick, up
    // to a second later.
    DrawSettingSheet();
    Timer1Timer();
}

void TScannerPage::ShowToday()
{
    // Setting the start date is not a change by the operator.
    const QSignalBlocker quiet(DateTimePicker1);
    // With the signals blocked the sheet is not redrawn, so the new date shows from the next full
    // drawing on.
    DateTimePicker1->setDate(context_.clock->Now().date());
}

SheetSettings TScannerPage::ReadSheetSettings() const
{
    // The controls are read anew at each call, hidden ones included, so that no kept copy can fall
    // behind them. The fallbacks step in when a list's text is not a number, for instance when it
    // is empty.
    SheetSettings s;
    s.SettingType = settingType_;
    s.LcdOffSeconds = ListValue(cmb_LcdOff->currentText(), kLcdOffFallback);
    s.BrightnessPercent = ListValue(cmb_Bright->currentText(), kBrightnessFallback);
    s.PowerOffMinutes = ListValue(cmb_Power->currentText(), kPowerOffFallback);
    s.Language = RadioGroup1->ItemIndex();
    s.Profile = RadioGroup2->ItemIndex();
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
int TScannerPage::MmToPixels(double mm) const { return ::MmToPixels(mm, Image1->PixelsPerInch()); }

void TScannerPage::DrawSheetBarcode(const QString& text, double topMm, double leftMm)
{
    // Paints over what the picture holds and leaves sheetSerialArea_ alone. The barcode lasts
    // until the next DrawSettingSheet clears the picture.
    PaintOnSheet(*Image1, [&](SheetPainter& sheet) { sheet.DrawSheetBarcode(text, SheetPlace{topMm, leftMm}); });
}

void TScannerPage::DrawSettingSheet()
{
    // Clearing makes the painter start on a new white bitmap, so nothing of the old sheet shows
    // through. The old serial area goes with it: the assignment below replaces it with the one on
    // the new picture.
    Image1->Clear();
    const SheetSettings settings = ReadSheetSettings();
    PaintOnSheet(*Image1, [&](SheetPainter& sheet) { sheetSerialArea_ = sheet.DrawSettingSheet(settings); });
}

void TScannerPage::cmb_LcdOffChange() { DrawSettingSheet(); }
void TScannerPage::RadioGroup1Click() { DrawSettingSheet(); }
void TScannerPage::RadioGroup4Click() { DrawSettingSheet(); }
void TScannerPage::DateTimePicker1Change() { DrawSettingSheet(); }
void TScannerPage::Edit4Change() { DrawSettingSheet(); }

void TScannerPage::Edit2Change()
{
    // With the serial barcode off there is no symbol to renew. The typed text is not lost, as the
    // next drawing reads the fields again.
    if (!CheckBox2->isChecked())
        return;
    const SheetSettings settings = ReadSheetSettings();
    // The stored area goes in as the part to blank and comes back as the part just painted.
    // Dropping the assignment would make the next call blank the wrong place.
    PaintOnSheet(*Image1,
                 [&](SheetPainter& sheet) { sheetSerialArea_ = sheet.DrawSerial(settings, sheetSerialArea_); });
}

void TScannerPage::CheckBox3Click()
{
    const SheetSettings settings = ReadSheetSettings();
    PaintOnSheet(*Image1, [&](SheetPainter& sheet) { sheet.DrawFraming(settings); });
}

void TScannerPage::Timer1Timer()
{
    // Time, settings and colour are fetched before the painter opens. Only the clock symbol is
    // repainted, which spares a full sheet every second.
    const QDateTime now = context_.clock->Now();
    const SheetSettings settings = ReadSheetSettings();
    const QColor textColor = palette().color(QPalette::WindowText);
    PaintOnSheet(*Image1, [&](SheetPainter& sheet) { sheet.DrawClock(settings, now, textColor); });
}

void TScannerPage::MakeSerialPrefix()
{
    // The English program leaves the prefix to the operator.
    if (!T().korean)
        return;
    // A changed text fires textChanged, and Edit2Change then repaints the serial symbol if
    // CheckBox2 is ticked. The leading :: picks the free function, as the plain name would find
    // this method.
    Edit2->setText(::MakeSerialPrefix(context_.clock->Now().date()));
}

bool TScannerPage::Edit3KeyPress(QChar key)
{
    // False leaves any other key to the field itself.
    if (key != kEnter)
        return false;
    // Both numbers are worked out before the field changes. After setText the field and the
    // sheet's serial symbol already hold the next number, so the label has to be built from
    // count.confirmed and not from Edit3.
    const SerialCount count = CountSerialOn(Edit3->text());
    Edit3->setText(count.next);
    if (T().korean && CheckBox5->isChecked())
        emit SerialLabelRequested(Edit2->text() + count.confirmed);
    // Enter counts as handled even when no label is asked for; the counter has moved on either
    // way.
    return true;
}

void TScannerPage::CheckBox1MouseDown() { RunFactoryLock(); }

void TScannerPage::CheckBox2MouseDown() { RunFactoryLock(); }

// The factory lock behind both check boxes: the password of the day, chosen
// at the press, ticks both boxes; anything else unticks both.
void TScannerPage::RunFactoryLock()
{
    const FactorySettings* factory = context_.factory;
    try {
        // Runs before the dialog, so a problem with the factory settings is reported without
        // asking for a password. Both boxes are unticked before the exception travels on to the
        // caller.
        ThrowIfFactoryProblem(factory, T());
    } catch (const HxError&) {
        CheckBox2->setChecked(false);
        CheckBox1->setChecked(false);
        throw;
    }
    // The weekday is taken before the dialog opens. A dialog opened on Monday at 23:59 and
    // answered after midnight is still checked against Monday's password.
    const int day = WeekdayNumber(context_.clock->Now().date());
    const std::optional<QString> typed = context_.dialogs->AskPassword();
    // The tests run from left to right, so CheckPassword is reached only with factory settings
    // present and an answer given. A dialog that returns no value leaves the page locked.
    const bool unlocked = factory && typed && factory->CheckPassword(day, *typed);
    CheckBox2->setChecked(unlocked);
    CheckBox1->setChecked(unlocked);
    // These boxes are connected for the mouse press only, not for a change of tick, so the redraw
    // that brings in the barcodes is called here.
    if (unlocked)
        DrawSettingSheet();
}
