#pragma once

#include "FirmwarePage.h"
#include "WindowContext.h"

#include <QStringList>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QTabWidget;
class SettingsStore;
class TPrinterStrip;
class TRadioGroup;
class TReceivePage;
class TScannerPage;

// The pages of PageControl1, in tab order.
enum PageIndex { kScannerPage = 0, kFirmwarePage = 1, kDataPage = 2 };

// The main window. It composes the three pages, the setting type, the Close
// button and (Korean program) the printer strip; it runs the start sequence
// and the close in their order, and the page guard, which asks the pages
// whether they are busy. Each page owns its controls and its state.
//
// The window opens on the Data receive page. The Scanner and Firmware pages
// are built when first needed: when one of them is chosen, or in the first
// idle moment after the window has been shown, whichever comes first; each is
// then given what the start gave the others (setting type, port list, stored
// settings, date). Until then its tab holds an empty stand-in.
class TfHX7300 : public QWidget {
    Q_OBJECT
public:
    explicit TfHX7300(const WindowContext& context, QWidget* parent = nullptr);
    ~TfHX7300() override;

    // Handlers.
    void FormCreate();
    void FormShow();
    // Stores the settings at close; false keeps the window open.
    bool FormClose();
    void PageControl1Change();  // another page chosen: the page guard
    void BitBtn1Click();  // Close: closes the window
    void rbTypeClick();

    // Programmatic: does not run the guard.
    void SetActivePage(int index);

    // The pages built on demand; the window reaches them only through these.
    TScannerPage& Scanner();
    TFirmwarePage& Firmware();
    // The first idle moment after the first paint: reads the printer names
    // into the printer lists, and builds the hidden pages.
    void FinishStart();

    // Sizes and places the window in `available`, the screen less its panels:
    // at the designed size and place when it fits there, else inside it,
    // resizable, the client area scrolling. Done once at creation with the
    // window's screen; may be done again before the window is shown.
    void FitInto(const QRect& available);
    // The scroll area around the client area; null while the window has room.
    QScrollArea* ClientScroll() const { return scroll_; }

    // Window-level controls (the pages own theirs).
    QTabWidget* PageControl1 = nullptr;  // the three pages
    TRadioGroup* rbType = nullptr;
    QPushButton* BitBtn1 = nullptr;  // Close

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Compose();
    void ScrollClient(bool scrolls);
    QMargins FrameMargins() const;
    void ComposeBottomStrip();
    void Wire();
    void RestoreSettings();  // start steps 6 to 8
    void RestoreSettingType(SettingsStore& store);
    void BuildHiddenPages();
    void BuildPageAt(int index);
    void PutIntoTab(int index, QWidget* page);
    void StartScannerPage();
    void StartFirmwarePage();
    const Texts& T() const { return *context_.texts; }

    WindowContext context_;
    QWidget* client_ = nullptr;  // the designed client area: the pages and the bottom strip
    QScrollArea* scroll_ = nullptr;
    TScannerPage* scanner_ = nullptr;
    TFirmwarePage* firmware_ = nullptr;
    TReceivePage* receive_ = nullptr;
    TPrinterStrip* printers_ = nullptr;  // the Korean program only
    // What the start read for the pages built later: the one reading of the
    // ports, and the Firmware page's stored settings.
    QStringList ports_;
    FirmwareStoredSettings firmwareStored_;
    bool shownOnce_ = false;
    bool startFinishing_ = false;
    bool changingPageByProgram_ = false;
};
