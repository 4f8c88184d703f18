#pragma once

#include "Controls.h"
#include "HxError.h"
#include "Services.h"
#include "Texts.h"

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class ComPort;
class FactorySettings;
class ILabelPrinter;
class SettingsStore;
struct LineTexts;
struct SheetSettings;

// What the window is given by the program that creates it.
struct WindowContext {
    const Texts* texts = nullptr;
    IDialogs* dialogs = nullptr;
    IClock* clock = nullptr;
    QString settingsPath;                      // the per-user store (SettingsStore::DefaultPath())
    QString dataFolder;                        // below it SaveData/YYYY/MM/...
    std::function<QStringList()> portEntries;  // the port list entries, in list order
    const FactorySettings* factory = nullptr;
    ILabelPrinter* labelPrinter = nullptr;     // the Korean program's printing; null in the English one
};

// The main window. Controls keep their designed names (also as objectName).
// Handlers are defined next to the subsystem they belong to:
//   src/app/      composition, start, page guard, close, settings restore
//   src/serial/   port lists, ApplyPortSettings
//   src/sheet/    the configuration sheet
//   src/firmware/ the Firmware page
//   src/collect/  the Data receive page and saving
//   src/labels/   serial fields, factory lock, label printing
class TfHX7300 : public QWidget {
    Q_OBJECT
public:
    explicit TfHX7300(const WindowContext& context, QWidget* parent = nullptr);
    ~TfHX7300() override;

    const Texts& T() const { return *context_.texts; }
    const WindowContext& Context() const { return context_; }

    // Runs a handler so that no error escapes into the event loop: an error
    // is shown by the error report and the program goes on.
    void Guarded(const std::function<void()>& handler);

    // ---- Main window -------------------------------------------------------
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // Scanner setting
    QWidget* TabSheet6 = nullptr;  // Firmware
    QWidget* TabSheet2 = nullptr;  // Data receive
    TRadioGroup* rbType = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QComboBox* cmbLPrinter = nullptr;  // Korean build only (null otherwise)
    QSpinBox* edtXNo = nullptr;
    QSpinBox* edtYNo = nullptr;
    QComboBox* cmbLPrinter2 = nullptr;
    QSpinBox* edtXNo2 = nullptr;
    QSpinBox* edtYNo2 = nullptr;
    QTimer* Timer1 = nullptr;
    ComPort* ComPort1 = nullptr;
    ComPort* ComPort2 = nullptr;

    // ---- Scanner setting page ----------------------------------------------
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

    // ---- Firmware page -----------------------------------------------------
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label20 = nullptr;  // packets acknowledged
    QLabel* Label21 = nullptr;
    QLabel* Label19 = nullptr;  // packets in total
    QPushButton* BitBtn2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* cmb_BaudRate1 = nullptr;
    QComboBox* cmb_DataBit1 = nullptr;
    QComboBox* cmb_Parity1 = nullptr;
    QComboBox* cmb_StopBit1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    TPortCombo* cmb_Port1 = nullptr;
    QPushButton* BitBtn6 = nullptr;

    // ---- Data receive page -------------------------------------------------
    QLabel* Label10 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* cmb_BaudRate2 = nullptr;
    QComboBox* cmb_DataBit2 = nullptr;
    QComboBox* cmb_Parity2 = nullptr;
    QComboBox* cmb_StopBit2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    TPortCombo* cmb_Port2 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    TRadioGroup* RadioGroup3 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QLabel* Panel1 = nullptr;
    TRadioGroup* RadioGroup6 = nullptr;
    QPushButton* BitBtn8 = nullptr;

    // ---- Working fields ----------------------------------------------------
    // The line-setting texts, scratch space shared by both pages.
    QString FPortName, FBaudRate, FDataBits, FParity, FStopBits;
    // Printer choices and offsets (Korean build).
    QString FSnPrinterName, FBoxPrinterName;
    qint32 FSnXPos = 0, FSnYPos = 0, FBoxXPos = 0, FBoxYPos = 0;
    // The firmware image and the transfer counters.
    QByteArray FFirmware;
    qint32 FBlocksLeft = 0, FBlockOffset = 1, FBlockNumber = 1;
    // The bytes of a record not yet completed, carried between receive events.
    QByteArray FPendingText;

    // ---- Handlers: app (src/app) -------------------------------------------
    void FormCreate();
    void PageControl1Change();
    void BitBtn1Click();
    // Stores the settings at close; false keeps the window open.
    bool FormClose();
    void SetActivePage(int index);  // programmatic: does not run the guard
    void RestoreSettings();          // start steps 6 to 8

    // ---- Handlers: serial (src/serial) -------------------------------------
    void FillPortList(QComboBox* list);
    void cmb_Port1Enter();
    void cmb_Port1DropDown();
    void cmb_Port2Enter();
    void cmb_Port2DropDown();
    void ApplyPortSettings(ComPort& port);
    void StoreLineSettings(const QString& key);  // from the five F... fields
    LineTexts TakeLineTexts(int page) const;     // 1 = Firmware page, 2 = Data receive page
    void TakeLineFields(int page);               // TakeLineTexts into the five F... fields

    // ---- Handlers: sheet (src/sheet) ---------------------------------------
    SheetSettings ReadSheetSettings() const;
    int MmToPixels(double mm) const;
    void DrawSheetBarcode(const QString& text, double topMm, double leftMm);
    void DrawSettingSheet();
    void FormShow();
    void cmb_LcdOffChange();
    void RadioGroup1Click();
    void RadioGroup4Click();
    void DateTimePicker1Change();
    void Edit4Change();
    void Edit2Change();
    void CheckBox3Click();
    void rbTypeClick();
    void Timer1Timer();
    // Device pixels of the serial symbol painted last on the current picture:
    // blanked before the next serial symbol is painted, so that a shorter one
    // leaves no stray bars. Empty when the current picture holds none.
    QRect sheetSerialArea_;

    // ---- Handlers: firmware (src/firmware) ---------------------------------
    void BitBtn2Click();
    void BitBtn4Click();
    void SendFirmwareBlock();
    void ComPort1RxChar(int count);
    void BitBtn6Click();
    // The firmware port failed while open. Connected by the Firmware page
    // itself when it first opens the port (not in WireEvents).
    void ComPort1DeviceError(const QString& reason);

    // ---- Handlers: collect (src/collect) -----------------------------------
    void BitBtn3Click();
    void ComPort2RxChar(int count);
    void BitBtn7Click();
    void cmb_Port2Change();
    void BitBtn8Click();
    void BitBtn5Click();
    void SaveAsTextFile(QChar separator);
    void SaveAsExcel();
    // The data port failed while open (a read error, the cable pulled).
    // Connected by the Data receive page itself when it first opens the port.
    void ComPort2DeviceError(const QString& reason);

    // ---- Handlers: labels (src/labels) -------------------------------------
    void MakeSerialPrefix();
    bool Edit3KeyPress(QChar key);  // true when the key was handled
    void CheckBox1MouseDown();
    void CheckBox2MouseDown();
    void PrintSerialLabel(const QString& labelText);
    void FillPrinterLists();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ComposeWindow();
    void ComposeScannerPage();
    void ComposeFirmwarePage();
    void ComposeDataPage();
    void ComposeBottomStrip();
    void WireEvents();

    WindowContext context_;
    bool shownOnce_ = false;
    bool changingPageByProgram_ = false;
    int currentPage_ = 0;

public:
    // Further state of a page, defined by its subsystem in
    // src/firmware/FirmwarePageState.h and src/collect/ReceivePageState.h.
    struct FirmwareState;
    struct ReceiveState;

private:
    std::unique_ptr<FirmwareState> firmware_;
    std::unique_ptr<ReceiveState> receive_;
};
