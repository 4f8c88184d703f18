#include "uHX7300.h"

#include "ComPort.h"
#include "FirmwarePageState.h"
#include "ReceivePageState.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <limits>

namespace {

// The window was laid out at 96 pixels per inch; on a screen of another
// logical resolution every designed length grows or shrinks with it.
constexpr double kDesignedPixelsPerInch = 96.0;
constexpr int kClientWidth = 865;
constexpr int kClientHeight = 636;
const QPoint kKoreanPosition(249, 140);
const QPoint kEnglishPosition(25, 129);

const char* const kWindowFontFamily = "굴림체";
const char* const kSheetLabelFontFamily = "맑은 고딕";
constexpr int kWindowFontHeight = 15;
constexpr int kSheetLabelFontHeight = 15;
constexpr int kCounterFontHeight = 19;
constexpr int kPanelFontHeight = 21;

// Serial ports keep up to this many received bytes: the data port takes a
// whole upload, the firmware port only the loader's one-byte replies.
constexpr qint64 kFirmwareInputQueue = 1024;
constexpr qint64 kDataInputQueue = 102400;

constexpr int kClockIntervalMs = 1000;

const QStringList kBaudRates = {"2400", "4800", "9600", "14400", "19200", "38400",
                                "56000", "57600", "115200", "128000", "256000"};
const QStringList kDataBits = {"4", "5", "6", "7", "8"};
const QStringList kParities = {"Even", "Mark", "None", "Odd", "Space"};
const QStringList kStopBits = {"1", "1.5", "2"};

QStringList NumberTexts(std::initializer_list<int> numbers)
{
    QStringList texts;
    for (int number : numbers)
        texts << QString::number(number);
    return texts;
}

// Places controls at their designed geometry, scaled to the screen.
class Designer {
public:
    explicit Designer(const QWidget* window)
        : scale_(window->logicalDpiY() > 0 ? window->logicalDpiY() / kDesignedPixelsPerInch : 1.0)
    {
    }

    int Px(int designed) const { return qRound(designed * scale_); }
    QRect Rect(int x, int y, int width, int height) const { return QRect(Px(x), Px(y), Px(width), Px(height)); }

    // Character height in pixels, as the forms give it.
    QFont Font(const char* family, int pixelHeight, bool bold = false) const
    {
        QFont font(QString::fromUtf8(family));
        font.setPixelSize(std::max(1, Px(pixelHeight)));
        font.setBold(bold);
        return font;
    }

    template <typename Widget>
    Widget* Place(Widget* widget, const char* name, int x, int y, int width, int height) const
    {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setGeometry(Rect(x, y, width, height));
        return widget;
    }

    // A label sized to its text, like an auto-sized label of the forms.
    QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y,
                  const QFont* font = nullptr) const
    {
        return Label(new QLabel(parent), name, text, x, y, font);
    }

    QLabel* Label(QLabel* label, const char* name, const QString& text, int x, int y,
                  const QFont* font = nullptr) const
    {
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        if (font)
            label->setFont(*font);
        label->setText(text);
        label->adjustSize();
        label->move(Px(x), Px(y));
        return label;
    }

    QPushButton* Button(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon, int x,
                        int y, int width, int height) const
    {
        auto* button = new QPushButton(parent->style()->standardIcon(icon), text, parent);
        button->setIconSize(QSize(Px(16), Px(16)));
        return Place(button, name, x, y, width, height);
    }

    // A pick-only list.
    QComboBox* List(QWidget* parent, const char* name, const QStringList& items, const QString& start, int x, int y,
                    int width, int height) const
    {
        auto* list = Place(new QComboBox(parent), name, x, y, width, height);
        list->addItems(items);
        list->setCurrentIndex(int(items.indexOf(start)));
        return list;
    }

    // A box of the line settings: pick an item or type any text.
    QComboBox* LineBox(QWidget* parent, const char* name, const QStringList& items, const QString& start, int x,
                       int y) const
    {
        auto* box = List(parent, name, items, start, x, y, 81, 23);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);  // a typed text is used as it is, never added to the list
        box->setEditText(start);
        return box;
    }

    QSpinBox* Spin(QWidget* parent, const char* name, int x, int y) const
    {
        auto* spin = Place(new QSpinBox(parent), name, x, y, 41, 24);
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        spin->setValue(0);
        return spin;
    }

    // The small maroon mark ahead of each part of a printer row.
    QLabel* Dot(QWidget* parent, const char* name, int x, int y) const
    {
        auto* dot = Place(new QLabel(parent), name, x, y, 8, 8);
        dot->setStyleSheet(QStringLiteral("background-color: #800000; border-radius: %1px;").arg(Px(4)));
        return dot;
    }

private:
    double scale_;
};

// Controls marked white stand on the sheet as white boxes.
void PaintWhite(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), Qt::white);  // Button for check boxes, Window for groups
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The check boxes of the sheet are designed just wide enough for their text.
void NarrowGap(QCheckBox* box) { box->setStyle(CompactStyle()); }

TRadioGroup* MakeRadioGroup(const Designer& d, QWidget* parent, const char* name, const QString& caption,
                            const QStringList& items, int columns, int itemIndex, int x, int y, int width,
                            int height)
{
    auto* group = d.Place(new TRadioGroup(caption, items, columns, parent), name, x, y, width, height);
    group->SetItemIndex(itemIndex);
    return group;
}

// One printer row of the bottom strip: the printer list and the two label
// offsets in millimetres, each part led by a dot. Text 3 pixels below the
// row's top sits centred on the 23-pixel list.
void AddPrinterRow(const Designer& d, const Texts& texts, QWidget* window, int y, const QString& caption,
                   const QString& role, QComboBox*& list, QSpinBox*& xOffset, QSpinBox*& yOffset)
{
    const QString suffix = role == QLatin1String("Sn") ? QString() : QStringLiteral("2");
    auto name = [](const QString& text) { return text.toLatin1(); };
    auto dot = [&](const char* part, int x) { d.Dot(window, name("dot_" + role + part).constData(), x, y + 8); };
    auto label = [&](const char* part, const QString& text, int x) {
        d.Label(window, name("lbl_" + role + part).constData(), text, x, y + 3);
    };

    dot("Printer", 98);
    label("Printer", caption, 110);
    list = d.Place(new QComboBox(window), name("cmbLPrinter" + suffix).constData(), 208, y, 236, 23);
    dot("X", 452);
    label("X", texts.xLabel, 464);
    xOffset = d.Spin(window, name("edtXNo" + suffix).constData(), 524, y + 2);
    label("Xmm", texts.mmLabel, 569);
    dot("Y", 604);
    label("Y", texts.yLabel, 616);
    yOffset = d.Spin(window, name("edtYNo" + suffix).constData(), 676, y + 2);
    label("Ymm", texts.mmLabel, 721);
}

}  // namespace

TfHX7300::TfHX7300(const WindowContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    firmware_ = std::make_unique<FirmwareState>();
    receive_ = std::make_unique<ReceiveState>();
    ComposeWindow();
    WireEvents();
    Timer1->start();
    // An error of the start steps is reported like any other and the window
    // opens with what was done up to then.
    Guarded([this] { FormCreate(); });
}

TfHX7300::~TfHX7300() = default;

void TfHX7300::Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const HxError& error) {
        context_.dialogs->ErrorReport(error.text());
    } catch (const std::exception& error) {
        context_.dialogs->ErrorReport(QString::fromUtf8(error.what()));
    } catch (...) {
        context_.dialogs->ErrorReport(T().unexpectedError);
    }
}

void TfHX7300::ComposeWindow()
{
    const Designer d(this);
    setObjectName(QStringLiteral("fHX7300"));
    setWindowTitle(T().windowCaption);
    // A fixed frame with the system menu and the minimise box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(d.Px(kClientWidth), d.Px(kClientHeight));
    move(T().korean ? kKoreanPosition : kEnglishPosition);
    setFont(d.Font(kWindowFontFamily, kWindowFontHeight));

    PageControl1 = d.Place(new QTabWidget(this), "PageControl1", 0, 0, 865, 561);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet6 = new QWidget;
    TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, T().pageScanner);
    PageControl1->addTab(TabSheet6, T().pageFirmware);
    PageControl1->addTab(TabSheet2, T().pageData);

    ComposeScannerPage();
    ComposeFirmwarePage();
    ComposeDataPage();
    ComposeBottomStrip();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kClockIntervalMs);

    ComPort1 = new ComPort(kFirmwareInputQueue, this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));
    ComPort2 = new ComPort(kDataInputQueue, this);
    ComPort2->setObjectName(QStringLiteral("ComPort2"));
}

void TfHX7300::ComposeScannerPage()
{
    const Designer d(this);
    QWidget* page = TabSheet1;
    const bool korean = T().korean;

    // Back to front: the sheet picture, then the labels standing on it.
    Image1 = d.Place(new TImage(page), "Image1", 0, 0, 857, 531);

    const QFont labelFont = d.Font(kSheetLabelFontFamily, kSheetLabelFontHeight);
    Label7 = d.Label(new TSheetLabel(page), "Label7", T().label7, 32, 17, &labelFont);
    Label8 = d.Label(new TSheetLabel(page), "Label8", T().label8, 32, 117, &labelFont);
    Label9 = d.Label(new TSheetLabel(page), "Label9", T().label9, 32, 213, &labelFont);
    Label14 = d.Label(new TSheetLabel(page), "Label14", T().label14, 290, 303, &labelFont);
    Label15 = d.Label(new TSheetLabel(page), "Label15", T().label15, 40, 431, &labelFont);
    Label16 = d.Label(new TSheetLabel(page), "Label16", T().label16, 40, 303, &labelFont);
    Label22 = d.Label(new TSheetLabel(page), "Label22", T().label22, 290, 117, &labelFont);
    Label23 = d.Label(new TSheetLabel(page), "Label23", T().label23, 654, 328, &labelFont);
    Label18 = d.Label(new TSheetLabel(page), "Label18", T().label18, 664, 213, &labelFont);
    Label23->setVisible(korean);

    // The rest in tab order.
    cmb_LcdOff = d.List(page, "cmb_LcdOff", NumberTexts({5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}),
                        QStringLiteral("5"), 140, 17, 65, 23);
    cmb_Bright = d.List(page, "cmb_Bright", NumberTexts({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}),
                        QStringLiteral("100"), 140, 117, 65, 23);
    cmb_Power = d.List(page, "cmb_Power", NumberTexts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), QStringLiteral("2"), 140,
                       212, 65, 23);

    Edit2 = d.Place(new TUpperEdit(page), "Edit2", 40, 331, 97, 23);
    Edit2->SetTypingLimit(7);
    Edit2->setFocusPolicy(Qt::ClickFocus);  // Tab passes it by
    Edit3 = d.Place(new TUpperEdit(page), "Edit3", 144, 331, 73, 23);
    Edit3->SetTypingLimit(4);

    DateTimePicker1 = d.Place(new QDateEdit(page), "DateTimePicker1", 704, 328, 113, 23);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setVisible(korean);

    CheckBox1 = d.Place(new TLockedCheckBox(T().checkBox1, page), "CheckBox1", 703, 304, 113, 17);
    NarrowGap(CheckBox1);
    PaintWhite(CheckBox1);
    CheckBox1->setVisible(korean);
    CheckBox2 = d.Place(new TLockedCheckBox(T().checkBox2, page), "CheckBox2", 90, 306, 63, 17);
    NarrowGap(CheckBox2);
    PaintWhite(CheckBox2);

    RadioGroup1 =
        MakeRadioGroup(d, page, "RadioGroup1", T().languageCaption, T().languageItems, 2, 1, 514, 440, 172, 65);
    PaintWhite(RadioGroup1);
    RadioGroup2 =
        MakeRadioGroup(d, page, "RadioGroup2", T().profileCaption, T().profileItems, 2, 0, 282, 16, 172, 65);
    PaintWhite(RadioGroup2);
    RadioGroup4 =
        MakeRadioGroup(d, page, "RadioGroup4", T().dataSaveCaption, T().dataSaveItems, 2, 0, 282, 212, 172, 65);
    PaintWhite(RadioGroup4);

    CheckBox3 = d.Place(new QCheckBox(T().checkBox3, page), "CheckBox3", 624, 118, 123, 17);
    NarrowGap(CheckBox3);
    CheckBox3->setAutoFillBackground(true);
    CheckBox4 = d.Place(new QCheckBox(T().checkBox4, page), "CheckBox4", 753, 118, 56, 17);
    NarrowGap(CheckBox4);
    CheckBox4->setAutoFillBackground(true);
    CheckBox4->setChecked(true);
    CheckBox5 = d.Place(new QCheckBox(T().checkBox5, page), "CheckBox5", 170, 306, 87, 17);
    NarrowGap(CheckBox5);
    PaintWhite(CheckBox5);
    CheckBox5->setVisible(korean);

    RadioGroup5 =
        MakeRadioGroup(d, page, "RadioGroup5", T().scanModeCaption, T().scanModeItems, 2, 1, 572, 16, 172, 65);
    PaintWhite(RadioGroup5);

    Edit4 = d.Place(new TUpperEdit(page), "Edit4", 672, 187, 153, 23);
    Edit4->setFocusPolicy(Qt::ClickFocus);
}

void TfHX7300::ComposeFirmwarePage()
{
    const Designer d(this);
    QWidget* page = TabSheet6;

    Label1 = d.Label(page, "Label1", T().firmwareLabel, 16, 35);
    Label2 = d.Label(page, "Label2", T().portLabel, 552, 111);

    // The packet counters "sent / total": the sent count grows to the left of
    // the slash, the total to its right, so both get room for long numbers.
    const QFont counterFont = d.Font(kWindowFontFamily, kCounterFontHeight, true);
    Label20 = d.Label(page, "Label20", QStringLiteral("0"), 696, 432, &counterFont);
    Label20->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QRect sent = Label20->geometry();
    Label20->setGeometry(sent.right() + 1 - d.Px(120), sent.top(), d.Px(120), sent.height());
    Label21 = d.Label(page, "Label21", QStringLiteral("/"), 716, 432, &counterFont);
    Label19 = d.Label(page, "Label19", QStringLiteral("0"), 738, 432, &counterFont);
    Label19->resize(d.Px(110), Label19->height());

    BitBtn2 = d.Button(page, "BitBtn2", T().fileOpenButton, QStyle::SP_DialogOpenButton, 604, 22, 169, 42);
    Edit1 = d.Place(new QLineEdit(page), "Edit1", 112, 32, 424, 23);
    Edit1->setReadOnly(true);
    Memo1 = d.Place(new QPlainTextEdit(page), "Memo1", 24, 88, 512, 433);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    GroupBox2 = d.Place(new QGroupBox(T().connectInfo, page), "GroupBox2", 580, 152, 241, 153);
    cmb_BaudRate1 = d.LineBox(GroupBox2, "cmb_BaudRate1", kBaudRates, QStringLiteral("9600"), 132, 20);
    cmb_DataBit1 = d.LineBox(GroupBox2, "cmb_DataBit1", kDataBits, QStringLiteral("8"), 132, 52);
    cmb_Parity1 = d.LineBox(GroupBox2, "cmb_Parity1", kParities, QStringLiteral("None"), 132, 84);
    cmb_StopBit1 = d.LineBox(GroupBox2, "cmb_StopBit1", kStopBits, QStringLiteral("1"), 132, 115);
    d.Label(GroupBox2, "lbl_BaudRate1", T().baudRateLabel, 24, 24);
    d.Label(GroupBox2, "lbl_DataBit1", T().dataBitsLabel, 24, 56);
    d.Label(GroupBox2, "lbl_Parity1", T().parityLabel, 24, 88);
    d.Label(GroupBox2, "lbl_StopBit1", T().stopBitsLabel, 24, 119);

    ProgressBar1 = d.Place(new QProgressBar(page), "ProgressBar1", 572, 392, 265, 25);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    BitBtn4 = d.Button(page, "BitBtn4", T().downloadButton, QStyle::SP_ArrowDown, 578, 327, 119, 42);
    cmb_Port1 = d.Place(new TPortCombo(page), "cmb_Port1", 631, 106, 198, 23);
    BitBtn6 = d.Button(page, "BitBtn6", T().completeButton, QStyle::SP_DialogApplyButton, 701, 327, 119, 42);
    BitBtn6->setEnabled(false);
}

void TfHX7300::ComposeDataPage()
{
    const Designer d(this);
    QWidget* page = TabSheet2;
    const bool korean = T().korean;

    Label10 = d.Label(page, "Label10", T().portLabel, korean ? 552 : 576, 23);

    GroupBox1 = d.Place(new QGroupBox(T().connectInfo, page), "GroupBox1", 580, 64, 241, 153);
    cmb_BaudRate2 = d.LineBox(GroupBox1, "cmb_BaudRate2", kBaudRates, QStringLiteral("9600"), 132, 20);
    cmb_DataBit2 = d.LineBox(GroupBox1, "cmb_DataBit2", kDataBits, QStringLiteral("8"), 132, 52);
    cmb_Parity2 = d.LineBox(GroupBox1, "cmb_Parity2", kParities, QStringLiteral("None"), 132, 84);
    cmb_StopBit2 = d.LineBox(GroupBox1, "cmb_StopBit2", kStopBits, QStringLiteral("1"), 132, 115);
    d.Label(GroupBox1, "lbl_BaudRate2", T().baudRateLabel, 24, 24);
    d.Label(GroupBox1, "lbl_DataBit2", T().dataBitsLabel, 24, 56);
    d.Label(GroupBox1, "lbl_Parity2", T().parityLabel, 24, 88);
    d.Label(GroupBox1, "lbl_StopBit2", T().stopBitsLabel, 24, 119);

    BitBtn3 = d.Button(page, "BitBtn3", T().receiveOpenButton, QStyle::SP_MediaPlay, 562, 319, 136, 42);
    cmb_Port2 = d.Place(new TPortCombo(page), "cmb_Port2", 631, 18, 198, 23);

    Memo2 = d.Place(new QPlainTextEdit(page), "Memo2", 24, 16, 512, 473);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    BitBtn5 = d.Button(page, "BitBtn5", T().saveDataButton, QStyle::SP_DialogSaveButton, 682, 471, 136, 42);
    RadioGroup3 = MakeRadioGroup(d, page, "RadioGroup3", T().fileTypeCaption,
                                 {QStringLiteral("xls"), QStringLiteral("csv"), QStringLiteral("text")}, 1, 2, 568,
                                 416, 105, 105);

    const int wideButton = korean ? 119 : 136;
    BitBtn7 = d.Button(page, "BitBtn7", T().receiveCloseButton, QStyle::SP_MediaStop, 709, 319, wideButton, 42);
    BitBtn7->setEnabled(false);

    Panel1 = d.Place(new QLabel(page), "Panel1", 24, 496, 513, 33);
    Panel1->setFont(d.Font(kWindowFontFamily, kPanelFontHeight, true));
    Panel1->setTextFormat(Qt::PlainText);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setText(QStringLiteral("0") + T().receivedCountSuffix);

    RadioGroup6 = MakeRadioGroup(d, page, "RadioGroup6", T().dataEndCaption,
                                 {QStringLiteral("CR"), QStringLiteral("ETX")}, 2, 1, 608, 232, 185, 65);
    BitBtn8 = d.Button(page, "BitBtn8", T().displayClearButton, QStyle::SP_DialogResetButton, 709, 375, wideButton,
                       42);
}

void TfHX7300::ComposeBottomStrip()
{
    const Designer d(this);
    const bool korean = T().korean;

    // Created in tab order: the pages, the close button, the printer rows,
    // and the setting type last.
    BitBtn1 = d.Button(this, "BitBtn1", T().closeButton, QStyle::SP_DialogCloseButton, 748, 577, 111, 42);

    if (korean) {
        AddPrinterRow(d, T(), this, 572, T().snPrinterLabel, "Sn", cmbLPrinter, edtXNo, edtYNo);
        AddPrinterRow(d, T(), this, 604, T().boxPrinterLabel, "Box", cmbLPrinter2, edtXNo2, edtYNo2);
    }

    const int typeWidth = korean ? 81 : 305;
    rbType = MakeRadioGroup(d, this, "rbType", T().settingTypeCaption, T().settingTypeItems, T().settingTypeColumns,
                            1, 8, 568, typeWidth, 65);

    QWidget* order[] = {PageControl1, BitBtn1, cmbLPrinter, edtXNo, edtYNo, cmbLPrinter2, edtXNo2, edtYNo2, rbType};
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (!widget)
            continue;
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

void TfHX7300::WireEvents()
{
    // Every handler runs through Guarded, so that no error reaches the event loop.
    auto handler = [this](void (TfHX7300::*method)()) {
        return [this, method] { Guarded([this, method] { (this->*method)(); }); };
    };

    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (!changingPageByProgram_)
            Guarded([this] { PageControl1Change(); });
    });
    connect(Timer1, &QTimer::timeout, this, handler(&TfHX7300::Timer1Timer));

    // Scanner setting page. The lists and groups report the operator's
    // choices only; the text fields report every change, also the program's.
    for (QComboBox* list : {cmb_LcdOff, cmb_Bright, cmb_Power})
        connect(list, &QComboBox::activated, this, handler(&TfHX7300::cmb_LcdOffChange));
    for (TRadioGroup* group : {RadioGroup1, RadioGroup2, RadioGroup5})
        connect(group, &TRadioGroup::Click, this, handler(&TfHX7300::RadioGroup1Click));
    connect(RadioGroup4, &TRadioGroup::Click, this, handler(&TfHX7300::RadioGroup4Click));
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, handler(&TfHX7300::DateTimePicker1Change));
    connect(Edit4, &QLineEdit::textChanged, this, handler(&TfHX7300::Edit4Change));
    connect(Edit2, &QLineEdit::textChanged, this, handler(&TfHX7300::Edit2Change));
    connect(Edit3, &QLineEdit::textChanged, this, handler(&TfHX7300::Edit2Change));
    connect(Edit3, &TUpperEdit::KeyPress, this, [this](QChar key, bool* handled) {
        Guarded([this, key, handled] { *handled = Edit3KeyPress(key); });
    });
    connect(CheckBox1, &TLockedCheckBox::MouseDown, this, handler(&TfHX7300::CheckBox1MouseDown));
    connect(CheckBox2, &TLockedCheckBox::MouseDown, this, handler(&TfHX7300::CheckBox2MouseDown));
    connect(CheckBox3, &QCheckBox::clicked, this, handler(&TfHX7300::CheckBox3Click));
    connect(CheckBox4, &QCheckBox::clicked, this, handler(&TfHX7300::CheckBox3Click));
    connect(rbType, &TRadioGroup::Click, this, handler(&TfHX7300::rbTypeClick));

    // Firmware page.
    connect(BitBtn2, &QPushButton::clicked, this, handler(&TfHX7300::BitBtn2Click));
    connect(BitBtn4, &QPushButton::clicked, this, handler(&TfHX7300::BitBtn4Click));
    connect(BitBtn6, &QPushButton::clicked, this, handler(&TfHX7300::BitBtn6Click));
    connect(ComPort1, &ComPort::RxChar, this, [this](int count) { Guarded([this, count] { ComPort1RxChar(count); }); });
    // Queued: the port may report a failure from inside a read or a write
    // that a receive handler is still unwinding.
    connect(
        ComPort1, &ComPort::DeviceError, this,
        [this](const QString& reason) { Guarded([this, reason] { ComPort1DeviceError(reason); }); },
        Qt::QueuedConnection);
    connect(cmb_Port1, &TPortCombo::Entered, this, handler(&TfHX7300::cmb_Port1Enter));
    connect(cmb_Port1, &TPortCombo::DroppedDown, this, handler(&TfHX7300::cmb_Port1DropDown));

    // Data receive page.
    connect(cmb_Port2, &QComboBox::activated, this, handler(&TfHX7300::cmb_Port2Change));
    connect(cmb_Port2, &TPortCombo::Entered, this, handler(&TfHX7300::cmb_Port2Enter));
    connect(cmb_Port2, &TPortCombo::DroppedDown, this, handler(&TfHX7300::cmb_Port2DropDown));
    connect(BitBtn3, &QPushButton::clicked, this, handler(&TfHX7300::BitBtn3Click));
    connect(BitBtn7, &QPushButton::clicked, this, handler(&TfHX7300::BitBtn7Click));
    connect(ComPort2, &ComPort::RxChar, this, [this](int count) { Guarded([this, count] { ComPort2RxChar(count); }); });
    // Queued: the port may report a failure from inside a read or a write
    // that a receive handler is still unwinding.
    connect(
        ComPort2, &ComPort::DeviceError, this,
        [this](const QString& reason) { Guarded([this, reason] { ComPort2DeviceError(reason); }); },
        Qt::QueuedConnection);
    connect(BitBtn8, &QPushButton::clicked, this, handler(&TfHX7300::BitBtn8Click));
    connect(BitBtn5, &QPushButton::clicked, this, handler(&TfHX7300::BitBtn5Click));

    connect(BitBtn1, &QPushButton::clicked, this, handler(&TfHX7300::BitBtn1Click));
}

void TfHX7300::FormCreate()
{
    if (T().korean) {
        FillPrinterLists();
        MakeSerialPrefix();
    }
    SetActivePage(2);
    {
        // Setting the start date is not a change by the operator.
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(context_.clock->Now().date());
    }
    FillPortList(cmb_Port1);
    FillPortList(cmb_Port2);
    RestoreSettings();
}

void TfHX7300::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    Guarded([this] { FormShow(); });
}

void TfHX7300::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    Guarded([this, &mayClose] { mayClose = FormClose(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}
