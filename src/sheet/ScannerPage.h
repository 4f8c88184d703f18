#pragma once

#include "Controls.h"
#include "SheetControls.h"
#include "WindowContext.h"

#include <QRect>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QTimer;
struct SheetSettings;

// The Scanner setting page: the configuration sheet of barcodes, the setting
// lists and groups that choose what it shows, the serial-number fields behind
// the factory lock, and the clock symbol renewed every second by Timer1.
class TScannerPage : public QWidget {
    Q_OBJECT
public:
    explicit TScannerPage(const WindowContext& context, QWidget* parent = nullptr);
    ~TScannerPage() override;

    // The setting type ("#" 0, "^" 1) is chosen outside the page, in the
    // window's rbType; the page draws with the one it was told last.
    void SetSettingType(int itemIndex);
    // A new setting type chosen by the operator: the whole sheet and the
    // clock symbol are drawn again.
    void SettingTypeChanged(int itemIndex);
    // Start step: today's date as the ship date.
    void ShowToday();

    SheetSettings ReadSheetSettings() const;
    int MmToPixels(double mm) const;
    void DrawSheetBarcode(const QString& text, double topMm, double leftMm);
    void DrawSettingSheet();

    // Handlers.
    void cmb_LcdOffChange();  // LCD off, brightness or power off chosen: sheet redrawn
    void RadioGroup1Click();  // language, profile or scan mode chosen: sheet redrawn
    void RadioGroup4Click();  // data save chosen: sheet redrawn
    void DateTimePicker1Change();  // ship date changed: sheet redrawn
    void Edit4Change();  // free text changed: sheet redrawn
    void Edit2Change();  // serial prefix or counter changed: serial symbol redrawn
    void CheckBox3Click();  // STX or ETX framing ticked: framing symbols redrawn
    void Timer1Timer();  // each second: the clock symbol renewed
    void MakeSerialPrefix();
    bool Edit3KeyPress(QChar key);  // a key in the serial counter; true when handled
    void CheckBox1MouseDown();  // ship-date barcode pressed: the factory lock
    void CheckBox2MouseDown();  // serial barcode pressed: the factory lock

    // Controls.
    TImage* Image1 = nullptr;  // the configuration sheet
    QLabel* Label7 = nullptr;  // LCD off time caption
    QLabel* Label8 = nullptr;  // LCD brightness caption
    QLabel* Label9 = nullptr;  // power off time caption
    QLabel* Label14 = nullptr;  // current time caption
    QLabel* Label15 = nullptr;  // factory default caption
    QLabel* Label16 = nullptr;  // serial number caption
    QLabel* Label22 = nullptr;  // pairing caption
    QLabel* Label23 = nullptr;  // ship date caption
    QLabel* Label18 = nullptr;  // free text length caption
    QComboBox* cmb_LcdOff = nullptr;
    QComboBox* cmb_Bright = nullptr;
    QComboBox* cmb_Power = nullptr;
    TUpperEdit* Edit2 = nullptr;  // serial prefix
    TUpperEdit* Edit3 = nullptr;  // serial counter
    QDateEdit* DateTimePicker1 = nullptr;  // ship date
    TLockedCheckBox* CheckBox1 = nullptr;  // ship-date barcode on the sheet (factory lock)
    TLockedCheckBox* CheckBox2 = nullptr;  // serial barcode on the sheet (factory lock)
    TRadioGroup* RadioGroup1 = nullptr;  // language
    TRadioGroup* RadioGroup2 = nullptr;  // profile
    TRadioGroup* RadioGroup4 = nullptr;  // data save
    QCheckBox* CheckBox3 = nullptr;  // STX framing
    QCheckBox* CheckBox4 = nullptr;  // ETX framing
    QCheckBox* CheckBox5 = nullptr;  // print the serial label (Korean program)
    TRadioGroup* RadioGroup5 = nullptr;  // scan mode
    TUpperEdit* Edit4 = nullptr;  // free text
    QTimer* Timer1 = nullptr;  // ticks the clock symbol

signals:
    // Enter in the counter field with "라벨발행" ticked: the label of the
    // serial number just confirmed is to be printed.
    void SerialLabelRequested(const QString& labelText);

private:
    void Compose();
    void Wire();
    const Texts& T() const { return *context_.texts; }
    void RunFactoryLock();

    WindowContext context_;
    int settingType_ = 0;
    // Device pixels of the serial symbol painted last on the current picture:
    // blanked before the next serial symbol is painted, so that a shorter one
    // leaves no stray bars. Empty when the current picture holds none.
    QRect sheetSerialArea_;
};
