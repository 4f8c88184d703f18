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
    void cmb_LcdOffChange();
    void RadioGroup1Click();
    void RadioGroup4Click();
    void DateTimePicker1Change();
    void Edit4Change();
    void Edit2Change();
    void CheckBox3Click();
    void Timer1Timer();
    void MakeSerialPrefix();
    bool Edit3KeyPress(QChar key);  // true when the key was handled
    void CheckBox1MouseDown();
    void CheckBox2MouseDown();

    // Controls.
    TImage* Image1 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label18 = nullptr;
    QComboBox* cmb_LcdOff = nullptr;
    QComboBox* cmb_Bright = nullptr;
    QComboBox* cmb_Power = nullptr;
    TUpperEdit* Edit2 = nullptr;
    TUpperEdit* Edit3 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    TLockedCheckBox* CheckBox1 = nullptr;
    TLockedCheckBox* CheckBox2 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TRadioGroup* RadioGroup2 = nullptr;
    TRadioGroup* RadioGroup4 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    TRadioGroup* RadioGroup5 = nullptr;
    TUpperEdit* Edit4 = nullptr;
    QTimer* Timer1 = nullptr;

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
