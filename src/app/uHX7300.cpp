#include "uHX7300.h"

#include "Designer.h"
#include "FirmwarePage.h"
#include "HxError.h"
#include "PrinterStrip.h"
#include "ReceivePage.h"
#include "ScannerPage.h"
#include "SettingsStore.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A fixed frame with the system menu and the minimise box only; a window
// cut down to a small screen can be resized and maximised as well.
constexpr Qt::WindowFlags kFixedFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags kResizableFrame = kFixedFrame | Qt::WindowMaximizeButtonHint;

constexpr int kClientWidth = 865;
constexpr int kClientHeight = 636;
const QPoint kKoreanPosition(249, 140);
const QPoint kEnglishPosition(25, 129);

// The item of the setting-type group when nothing is stored: the "#" type.
constexpr int kFirstSettingType = 0;

// While the window is composed, the application's font is the window's. Each
// new line edit lays its empty text out in the application's font before it
// takes its own, and the first one loaded that font's engine with its sorted
// fallbacks, some 0.4 ms of the start, for a font the window never shows. Put
// back before the start steps, whose messages use it. (Qt then counts it as
// set by the program: a change of the desktop's font while the program runs
// reaches its dialogs at the next start.)
class ApplicationFontWhileComposing {
public:
    explicit ApplicationFontWhileComposing(const QFont& windowFont) : saved_(QApplication::font())
    {
        QApplication::setFont(windowFont);
    }
    ~ApplicationFontWhileComposing() { QApplication::setFont(saved_); }
    ApplicationFontWhileComposing(const ApplicationFontWhileComposing&) = delete;
    ApplicationFontWhileComposing& operator=(const ApplicationFontWhileComposing&) = delete;

private:
    const QFont saved_;
};

}  // namespace

TfHX7300::TfHX7300(const WindowContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    {
        const ApplicationFontWhileComposing windowFont(Designer(this).WindowFont());
        Compose();
    }
    Wire();
    if (const QScreen* screen = this->screen())
        FitInto(screen->availableGeometry());
    // An error of the start steps is reported like any other and the window
    // opens with what was done up to then.
    Guarded(context_, [this] { FormCreate(); });
}

TfHX7300::~TfHX7300() = default;

void TfHX7300::Compose()
{
    const Designer d(this);
    setObjectName(QStringLiteral("fHX7300"));
    setWindowTitle(T().windowCaption);
    setWindowFlags(kFixedFrame);
    setFixedSize(d.Px(kClientWidth), d.Px(kClientHeight));
    move(T().korean ? kKoreanPosition : kEnglishPosition);
    setFont(d.WindowFont());

    client_ = d.Place(new QWidget(this), "ClientArea", 0, 0, kClientWidth, kClientHeight);
    // The Data receive page first, on its own: it starts opening the receive
    // journal, which waits for the disk while the rest is built. Built after
    // the strip, it left the start steps 0.4-0.9 ms of waiting for it.
    receive_ = new TReceivePage(context_);
    // The strip before the pages join the window: a page put into its tab
    // later joins the end of the window's focus chain, which then still is the
    // pages' part of it.
    ComposeBottomStrip();
    PageControl1 = d.Place(new QTabWidget(client_), "PageControl1", 0, 0, 865, 561);
    PageControl1->insertTab(kScannerPage, new QWidget, T().pageScanner);
    PageControl1->insertTab(kFirmwarePage, new QWidget, T().pageFirmware);
    PageControl1->insertTab(kDataPage, receive_, T().pageData);
    // First in the tab order, though not in the chain: the window starts here.
    PageControl1->setFocus();
}

void TfHX7300::ComposeBottomStrip()
{
    const Designer d(this);
    const bool korean = T().korean;

    // Tab goes from the pages to the close button, the printer rows, and the
    // setting type last; created in that order, they keep it in the chain.
    BitBtn1 = d.Button(client_, "BitBtn1", T().closeButton, QStyle::SP_DialogCloseButton, 748, 577, 111, 42);
    if (korean)
        printers_ = new TPrinterStrip(context_, client_);
    const int typeWidth = korean ? 81 : 305;
    rbType = d.RadioGroup(client_, "rbType", T().settingTypeCaption, T().settingTypeItems, T().settingTypeColumns, 1,
                          8, 568, typeWidth, 65);

    QWidgetList order = {BitBtn1};
    if (printers_)
        order += printers_->TabChain();
    order += rbType;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

TScannerPage& TfHX7300::Scanner()
{
    if (!scanner_) {
        scanner_ = new TScannerPage(context_);
        PutIntoTab(kScannerPage, scanner_);
        StartScannerPage();
    }
    return *scanner_;
}

TFirmwarePage& TfHX7300::Firmware()
{
    if (!firmware_) {
        firmware_ = new TFirmwarePage(context_);
        PutIntoTab(kFirmwarePage, firmware_);
        StartFirmwarePage();
    }
    return *firmware_;
}

void TfHX7300::BuildHiddenPages()
{
    Scanner();
    Firmware();
}

// Not before: the printing system's plugin, which loads with the printer
// names, would compete with the window's construction and its first paint.
void TfHX7300::FinishStart()
{
    if (printers_)
        printers_->FillPrinterLists();
    BuildHiddenPages();
}

void TfHX7300::BuildPageAt(int index)
{
    if (index == kScannerPage)
        Scanner();
    else if (index == kFirmwarePage)
        Firmware();
}

// The page takes the stand-in's place under the same tab text; the page shown
// stays shown, and the guard sees none of the changes this makes on the way.
void TfHX7300::PutIntoTab(int index, QWidget* page)
{
    QWidget* standIn = PageControl1->widget(index);
    const QString text = PageControl1->tabText(index);
    const int current = PageControl1->currentIndex();
    {
        const QScopedValueRollback<bool> byProgram(changingPageByProgram_, true);
        PageControl1->removeTab(index);
        PageControl1->insertTab(index, page, text);
        PageControl1->setCurrentIndex(current);
    }
    delete standIn;
}

// What the start steps and the first show give the Scanner page.
void TfHX7300::StartScannerPage()
{
    scanner_->SetSettingType(rbType->ItemIndex());
    if (printers_) {
        connect(scanner_, &TScannerPage::SerialLabelRequested, printers_, [this](const QString& labelText) {
            Guarded(context_, [this, labelText] { printers_->PrintSerialLabel(labelText); });
        });
        scanner_->MakeSerialPrefix();
    }
    scanner_->ShowToday();
    if (shownOnce_)
        scanner_->DrawSettingSheet();
}

// What the start steps give the Firmware page: the port list of the start's
// reading, then the stored line settings, which choose from it.
void TfHX7300::StartFirmwarePage()
{
    firmware_->FillPortList(ports_);
    firmware_->RestoreSettings(firmwareStored_);
}

void TfHX7300::FitInto(const QRect& available)
{
    const Designer d(this);
    const WindowDesign design{QSize(kClientWidth, kClientHeight), T().korean ? kKoreanPosition : kEnglishPosition};
    const WindowPlacement placement = PlaceWindow(design, d.Scale(), available, FrameMargins(),
                                                  style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    ScrollClient(placement.scrolls);
    const Qt::WindowFlags frame = placement.scrolls ? kResizableFrame : kFixedFrame;
    if (windowFlags() != frame) {
        // New flags hide a window that is showing.
        const bool shown = isVisible();
        setWindowFlags(frame);
        if (shown)
            show();
    }
    if (placement.scrolls) {
        setMinimumSize(0, 0);
        // Larger than the client area (with the scroll bar that the placement
        // made room for) would only show an empty margin.
        setMaximumSize(placement.clientSize.expandedTo(client_->size()));
        resize(placement.clientSize);
    } else {
        setFixedSize(placement.clientSize);
    }
    move(placement.position);
}

// The client area keeps its designed size; a scroll area around it shows the
// part that the window has room for.
void TfHX7300::ScrollClient(bool scrolls)
{
    if (scrolls == (scroll_ != nullptr))
        return;
    if (scrolls) {
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("ClientScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        // Tab goes from control to control as designed; the area scrolls to
        // the control that takes the focus.
        scroll_->setFocusPolicy(Qt::NoFocus);
        scroll_->setWidget(client_);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll_);
        return;
    }
    scroll_->takeWidget();
    client_->setParent(this);
    client_->move(0, 0);
    client_->show();
    delete layout();
    delete scroll_;
    scroll_ = nullptr;
}

// What the window manager adds around the client area. Before the window is
// first shown it has not told yet; a title bar and borders as the style draws
// them for a window inside a window stand in (Fusion: 24 and 4 pixels).
QMargins TfHX7300::FrameMargins() const
{
    if (const QWindow* window = windowHandle(); window && window->isVisible()) {
        const QMargins known = window->frameMargins();
        if (!known.isNull())
            return known;
    }
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return QMargins(border, title + border, border, border);
}

void TfHX7300::Wire()
{
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (changingPageByProgram_)
            return;
        Guarded(context_, [this, index] {
            BuildPageAt(index);
            PageControl1Change();
        });
    });
    connect(rbType, &TRadioGroup::Click, this, GuardedSlot(context_, this, &TfHX7300::rbTypeClick));
    connect(BitBtn1, &QPushButton::clicked, this, GuardedSlot(context_, this, &TfHX7300::BitBtn1Click));
}

void TfHX7300::FormCreate()
{
    SetActivePage(kDataPage);
    // One reading serves both lists: a reading walks every terminal device
    // the system has, and took a good part of the window's start.
    ports_ = context_.portEntries ? context_.portEntries() : QStringList();
    receive_->FillPortList(ports_);
    RestoreSettings();
    // Last: the page's thread that opens the journal, waiting for the disk,
    // has had the rest of the start to end. Nothing can arrive before it.
    receive_->OpenJournal();
}

void TfHX7300::RestoreSettings()
{
    try {
        try {
            SettingsStore(context_.settingsPath, T()).CheckFileAndEntries();
        } catch (const SettingsFileUnparsable& error) {
            // Told once, a damaged entry as a damaged file: it then reads as
            // empty, as on a first start, and is moved aside at the next write.
            context_.dialogs->ErrorReport(error.text());
        }
        SettingsStore store(context_.settingsPath, T());
        firmwareStored_ = ReadFirmwareSettings(store);
        if (firmware_)
            firmware_->RestoreSettings(firmwareStored_);
        if (printers_)
            printers_->RestoreSettings(store);
        RestoreSettingType(store);
        receive_->RestoreSettings(store);
    } catch (const HxError& error) {
        // The window opens with what was restored up to here.
        context_.dialogs->ErrorReport(error.text());
    }
}

void TfHX7300::RestoreSettingType(SettingsStore& store)
{
    if (!store.OpenKey(SettingsKeys::kSettingType)) {
        rbType->SetItemIndex(kFirstSettingType);
    } else {
        const qint32 stored = store.ReadInteger(SettingsValues::kSettingType);
        store.CloseKey();
        rbType->SetItemIndex(stored);
    }
    if (scanner_)
        scanner_->SetSettingType(rbType->ItemIndex());
}

void TfHX7300::FormShow()
{
    if (scanner_)
        scanner_->DrawSettingSheet();
}

bool TfHX7300::FormClose()
{
    // A page never built has nothing under way.
    if ((firmware_ && !firmware_->MayClose()) || !receive_->MayClose())
        return false;
    try {
        SettingsStore store(context_.settingsPath, T());
        if (printers_)
            printers_->StoreSettings(store);
        store.WriteValues(SettingsKeys::kSettingType, {{SettingsValues::kSettingType, rbType->ItemIndex()}});
        if (firmware_)
            firmware_->StopDownload();
        return true;
    } catch (const HxError& error) {
        // The window stays open, so that nothing chosen is lost unseen.
        context_.dialogs->ErrorReport(error.text());
        return false;
    }
}

// Runs after the operator has switched pages: a finished download is closed
// first; a download under way keeps the Firmware page, an open data port the
// Data receive page; otherwise both ports are closed.
void TfHX7300::PageControl1Change()
{
    // A Firmware page not built yet has no download and no open port.
    if (firmware_ && firmware_->DownloadFinished())
        firmware_->BitBtn6Click();
    if (firmware_ && firmware_->DownloadUnderWay()) {
        SetActivePage(kFirmwarePage);
        return;
    }
    if (receive_->PortOpen()) {
        SetActivePage(kDataPage);
        return;
    }
    if (firmware_)
        firmware_->ResetAndClose();
    receive_->ClosePort();
}

void TfHX7300::SetActivePage(int index)
{
    // currentChanged fires for the program's own changes too; this flag keeps
    // the guard for the operator's.
    BuildPageAt(index);
    const QScopedValueRollback<bool> byProgram(changingPageByProgram_, true);
    PageControl1->setCurrentIndex(index);
}

void TfHX7300::BitBtn1Click() { close(); }

// A Scanner page built later draws with the type chosen by then.
void TfHX7300::rbTypeClick()
{
    if (scanner_)
        scanner_->SettingTypeChanged(rbType->ItemIndex());
}

void TfHX7300::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    Guarded(context_, [this] { FormShow(); });
}

// The rest of the start waits for the window's first paint: the first idle
// moment after the show comes before it, and the hidden pages built there
// (some 4 ms) kept the operator looking at an empty frame. Still long before
// anyone can choose a tab.
void TfHX7300::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (startFinishing_)
        return;
    startFinishing_ = true;
    // Queued: the paint under way is the pages' and the strip's too.
    QTimer::singleShot(0, this, [this] { Guarded(context_, [this] { FinishStart(); }); });
}

void TfHX7300::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    Guarded(context_, [this, &mayClose] { mayClose = FormClose(); });
    if (mayClose) {
        receive_->CloseJournal();
        event->accept();
    } else {
        event->ignore();
    }
}
