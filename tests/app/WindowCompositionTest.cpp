/*
 * Compares the main window of both builds with a written table of its design and checks the frame,
 * fonts, text room, focus and tab order. ExpectedControls builds the table for one build;
 * EveryControlAsDesigned finds each control by its object name and has KindOf, CaptionOf, ItemsOf
 * and StartOf put the live widget into the table's words. Container and PlaceIn make places
 * independent of helper widgets in between. Object names are therefore the key to nearly
 * everything here, and a renamed control fails as missing. The WindowComposition tests run once
 * per build, each with a fresh harness, so none relies on another.
 */
#include "Fonts.h"
#include "PageRoles.h"
#include "WindowHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>

namespace {

// What a control is, in the words of the window's design: its kind with the
// properties that make it that kind (pick-only or typed, limits, columns,
// white box on the sheet).
QString KindOf(const QWidget* w)
{
    // The casts go from the special type to the general one. A TRadioGroup is also a QGroupBox,
    // and a TPortCombo also a QComboBox, so testing the base first would hide the special kind.
    QString kind;
    if (qobject_cast<const TImage*>(w)) {
        kind = "picture";
    } else if (auto* group = qobject_cast<const TRadioGroup*>(w)) {
        kind = QString("radio group, %1 column(s)").arg(group->Columns());
    } else if (qobject_cast<const QGroupBox*>(w)) {
        kind = "group box";
    } else if (qobject_cast<const TPortCombo*>(w)) {
        kind = "port list";
    } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        // A list can only be picked from. An editable combo box is called a plain box only when
        // typed texts are not added to its items.
        if (!combo->isEditable())
            kind = "list";
        else
            kind = combo->insertPolicy() == QComboBox::NoInsert ? "box" : "box that collects typed texts";
    } else if (auto* upper = qobject_cast<const TUpperEdit*>(w)) {
        kind = "upper-case field";
        // A limit of 0 stands for no limit and adds nothing; a limit of 7 gives "upper-case field,
        // 7 typed at most".
        if (upper->TypingLimit() > 0)
            kind += QString(", %1 typed at most").arg(upper->TypingLimit());
        // Such a field can still be clicked into; it is only left out when moving with Tab.
        if (!(upper->focusPolicy() & Qt::TabFocus))
            kind += ", skipped by Tab";
    } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
        kind = edit->isReadOnly() ? "read-only field" : "field";
    } else if (qobject_cast<const TLockedCheckBox*>(w)) {
        kind = "locked check box";
    } else if (qobject_cast<const QCheckBox*>(w)) {
        kind = "check box";
    } else if (auto* button = qobject_cast<const QPushButton*>(w)) {
        // A missing icon changes the kind, so a picture that fails to load shows up as a mismatch.
        kind = button->icon().isNull() ? "button without picture" : "button";
    } else if (auto* spin = qobject_cast<const QSpinBox*>(w)) {
        // The two ends of int stand for no limits; narrowing either end makes the box a bounded
        // one.
        const bool unbounded = spin->minimum() == std::numeric_limits<int>::min() &&
                               spin->maximum() == std::numeric_limits<int>::max();
        kind = unbounded ? "spin box" : "bounded spin box";
    } else if (qobject_cast<const QDateEdit*>(w)) {
        kind = "date picker";
    } else if (auto* memo = qobject_cast<const QPlainTextEdit*>(w)) {
        // Judged by the horizontal bar alone; the vertical one is checked separately below.
        const bool bothBars = memo->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        const bool wraps = memo->lineWrapMode() != QPlainTextEdit::NoWrap;
        kind = QString("memo, %1%2")
                   .arg(bothBars ? "both bars" : "vertical bar", wraps ? "" : ", no wrap");
        // Every memo in the design has a vertical bar, so this addition matches no row and makes
        // its absence visible.
        if (memo->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn)
            kind += ", no vertical bar";
    } else if (auto* list = qobject_cast<const QListView*>(w)) {
        // A list of lines, shown as the memo it stands for.
        const bool bothBars = list->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
                              list->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        // Uses the words of a real memo, so the table need not know that the received lines are
        // held in a list view.
        kind = QString("memo, %1%2").arg(bothBars ? "both bars" : "one bar", list->wordWrap() ? "" : ", no wrap");
    } else if (qobject_cast<const QProgressBar*>(w)) {
        kind = "progress bar";
    } else if (auto* label = qobject_cast<const QLabel*>(w)) {
        kind = label->frameShape() == QFrame::Panel ? "panel" : "label";
        if (label->alignment() & Qt::AlignRight)
            kind += ", right-aligned";
    } else {
        // An unexpected type gives its class name, so the failure message says what was found
        // instead.
        kind = w->metaObject()->className();
    }
    // Only a background that is really painted counts: the palette may be white while the widget
    // paints none. A label that fills its background with any other colour becomes "opaque", which
    // no row of the table allows.
    if (w->autoFillBackground() && w->palette().color(w->backgroundRole()) == QColor(Qt::white))
        kind += ", white";
    else if (w->autoFillBackground() && qobject_cast<const QLabel*>(w))
        kind += ", opaque";
    return kind;
}

// Kinds without a caption, such as fields and lists, give an empty text, and their rows say the
// same.
QString CaptionOf(const QWidget* w)
{
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    return QString();
}

// Radio groups and combo boxes have items; for all other controls the list is empty.
QStringList ItemsOf(const QWidget* w)
{
    if (auto* group = qobject_cast<const TRadioGroup*>(w))
        return group->Items();
    QStringList items;
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    }
    return items;
}

// Puts the starting value of any control into one text, so that a single column of the table can
// hold an index, a date or a tick.
QString StartOf(const QWidget* w)
{
    if (auto* image = qobject_cast<const TImage*>(w))
        return image->IsEmpty() ? "empty" : "drawn";
    // Has to come before the plain group box below, which reports no value.
    if (auto* group = qobject_cast<const TRadioGroup*>(w))
        return QString::number(group->ItemIndex());
    // The texts of these are already compared as captions.
    if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QLabel*>(w))
        return QString();
    // A list with nothing selected gives an empty text, as the printer lists do on a first run.
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    if (auto* check = qobject_cast<const QCheckBox*>(w))
        return check->isChecked() ? "ticked" : "unticked";
    if (auto* button = qobject_cast<const QPushButton*>(w))
        return button->isEnabled() ? "enabled" : "disabled";
    // The ISO form does not depend on the language of the system.
    if (auto* date = qobject_cast<const QDateEdit*>(w))
        return date->date().toString(Qt::ISODate);
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* spin = qobject_cast<const QSpinBox*>(w))
        return QString::number(spin->value());
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* list = qobject_cast<const QListView*>(w)) {
        // Rows are joined with line ends to read like the text of a memo; no rows give an empty
        // text.
        QStringList rows;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            rows.append(list->model()->index(row, 0).data().toString());
        return rows.join('\n');
    }
    if (auto* bar = qobject_cast<const QProgressBar*>(w))
        return QString::number(bar->value());
    return QString();
}

// The nearest container of that name around a control.
const QWidget* Container(const QWidget* w, const QString& name)
{
    // Starts at the parent, so a control is never its own container. Null means that it lies
    // outside every container of that name, and PrinterRowsOnlyInTheKoreanProgram relies on that.
    for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
        if (up->objectName() == name)
            return up;
    }
    return nullptr;
}

// A control's place in the container its design gives it, whatever widgets
// the code puts between them (the printer strip's rows, for one).
QPoint PlaceIn(const QWidget* container, const QWidget* w, QPoint inParent)
{
    // The point is in the coordinates of the direct parent. Qt's mapTo needs the container to be
    // that parent or one of its ancestors, which a result from Container guarantees.
    return w->parentWidget()->mapTo(container, inParent);
}

// Where a label's text begins: a right-aligned label grows to the left, so its
// designed place is where its text starts.
QPoint TextPlace(const QWidget* container, const QWidget* w)
{
    auto* label = qobject_cast<const QLabel*>(w);
    if (label && (label->alignment() & Qt::AlignRight)) {
        // Depends on the current text: a longer text moves the place to the left while the right
        // edge stays.
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        // QRect::right() is the last pixel inside, hence the 1. A label at x 600 and 106 wide
        // without margins has a right() of 105, so a text 10 wide begins at 600 + 105 + 1 - 10 =
        // 696.
        return PlaceIn(container, w, QPoint(label->x() + label->contentsRect().right() + 1 - textWidth, label->y()));
    }
    return PlaceIn(container, w, w->pos());
}

// Spells out the length of the blank runs in the captions, where a miscounted blank would be hard
// to spot.
QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }

// Turns numbers into the texts a list shows, in the given order.
QStringList Numbers(std::initializer_list<int> numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts;
}

// One control of the design, in the words that KindOf, CaptionOf, ItemsOf and StartOf produce.
// Changing the wording there means changing the rows here.
struct ControlRow {
    const char* name;
    // The nearest container of this name at any depth, not necessarily the direct parent.
    const char* parent;
    QString kind;
    QRect geometry;  // width 0: a label sized to its text; only its place counts
    QString caption;
    QStringList items;
    QString start;
    // Whether the control itself is hidden, regardless of the page it lies on.
    bool visible;
};

// The zero width is the sign for comparing only the place, since the size of such a label depends
// on its font.
QRect At(int x, int y) { return QRect(x, y, 0, 0); }
// For controls whose size is part of the design; width and height are compared as well.
QRect Box(int x, int y, int w, int h) { return QRect(x, y, w, h); }

// The texts are compared in order, so these lists also fix the sequence in which a box offers
// them.
const QStringList kBaudRates = Numbers({2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000});
const QStringList kDataBits = Numbers({4, 5, 6, 7, 8});
const QStringList kParities = {"Even", "Mark", "None", "Odd", "Space"};
const QStringList kStopBits = {"1", "1.5", "2"};
// What the port lists offer when a test hands the harness no entries of its own. The first one is
// expected as chosen on both pages.
const QStringList kPorts = {"ttyS0 : ttyS0", "ttyUSB0 : USB-Serial Controller"};

// Every control after the start steps of a first run (nothing stored) on
// 15 December 2026; each port list then offers its first entry.
std::vector<ControlRow> ExpectedControls(bool ko)
{
    // The short names are the containers the places are measured from: three pages and the window
    // itself.
    const char* s = "TabSheet1";
    const char* f = "TabSheet6";
    const char* d = "TabSheet2";
    const char* w = "fHX7300";
    // Two buttons of the data page are wider in the English build, where their captions are
    // longer.
    const int wide = ko ? 119 : 136;
    std::vector<ControlRow> rows = {
        {"Image1", s, "picture", Box(0, 0, 857, 531), "", {}, "empty", true},
        {"Label7", s, "label", At(32, 17), "LCD Off Time" + Blanks(18) + (ko ? "초" : "sec"), {}, "", true},
        {"Label8", s, "label", At(32, 117), "LCD Bright" + Blanks(22) + "%", {}, "", true},
        {"Label9", s, "label", At(32, 213), "Power off Time" + Blanks(15) + (ko ? "분" : "min"), {}, "", true},
        {"Label14", s, "label", At(290, 303), ko ? "현재시간" : "Current Time", {}, "", true},
        {"Label15", s, "label", At(40, 431), ko ? "초기화" : "Default", {}, "", true},
        {"Label16", s, "label", At(40, 303), "Serial", {}, "", true},
        {"Label22", s, "label", At(290, 117), ko ? "블루투스 페어링" : "BT Paring", {}, "", true},
        {"Label23", s, "label", At(654, 328), "출하일", {}, "", ko},
        {"Label18", s, "label", At(664, 213), "~!@#$%^&*()<>:;-_+=.'\"?", {}, "", true},
        {"cmb_LcdOff", s, "list", Box(140, 17, 65, 23), "", Numbers({5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}),
         "5", true},
        {"cmb_Bright", s, "list", Box(140, 117, 65, 23), "", Numbers({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}), "100",
         true},
        {"cmb_Power", s, "list", Box(140, 212, 65, 23), "", Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "2", true},
        {"Edit2", s, "upper-case field, 7 typed at most, skipped by Tab", Box(40, 331, 97, 23), "", {},
         ko ? "HX4K9QC" : "", true},
        {"Edit3", s, "upper-case field, 4 typed at most", Box(144, 331, 73, 23), "", {}, "", true},
        {"DateTimePicker1", s, "date picker", Box(704, 328, 113, 23), "", {}, "2026-12-15", ko},
        {"CheckBox1", s, "locked check box, white", Box(703, 304, 113, 17), ko ? "바코드 생성" : "Barcode Create", {},
         "unticked", ko},
        {"CheckBox2", s, "locked check box, white", Box(90, 306, 63, 17), ko ? "생성" : "Create", {}, "unticked", true},
        {"RadioGroup1", s, "radio group, 2 column(s), white", Box(514, 440, 172, 65), ko ? " 언어 " : " Language ",
         ko ? QStringList{"영어", "한국어"} : QStringList{"English", "Korea"}, "1", true},
        {"RadioGroup2", s, "radio group, 2 column(s), white", Box(282, 16, 172, 65), ko ? " 프로파일 " : " Profile",
         {"SPP", "HID"}, "0", true},
        {"RadioGroup4", s, "radio group, 2 column(s), white", Box(282, 212, 172, 65),
         ko ? " 데이터 저장여부 " : " Data Save ", {"PASS", "SAVE"}, "0", true},
        {"CheckBox3", s, "check box", Box(624, 118, 123, 17), "STX  + Data + ", {}, "unticked", true},
        {"CheckBox4", s, "check box", Box(753, 118, 56, 17), "ETX", {}, "ticked", true},
        {"CheckBox5", s, "check box, white", Box(170, 306, 87, 17), "라벨발행", {}, "unticked", ko},
        {"RadioGroup5", s, "radio group, 2 column(s), white", Box(572, 16, 172, 65), ko ? " 스캔모드 " : " Scan Mode",
         ko ? QStringList{"자동", "수동"} : QStringList{"Auto", "Manual"}, "1", true},
        {"Edit4", s, "upper-case field, skipped by Tab", Box(672, 187, 153, 23), "", {}, "", true},

        {"Label1", f, "label", At(16, 35), ko ? "펌웨어 소스" : "Firmware :", {}, "", true},
        {"Label2", f, "label", At(552, 111), ko ? "통신포트:" : "Port:", {}, "", true},
        {"Label20", f, "label, right-aligned", At(696, 432), "0", {}, "", true},
        {"Label21", f, "label", At(716, 432), "/", {}, "", true},
        {"Label19", f, "label", At(738, 432), "0", {}, "", true},
        {"BitBtn2", f, "button", Box(604, 22, 169, 42), ko ? "파일불러오기" : "file Open", {}, "enabled", true},
        {"Edit1", f, "read-only field", Box(112, 32, 424, 23), "", {}, "", true},
        {"Memo1", f, "memo, vertical bar", Box(24, 88, 512, 433), "", {}, "", true},
        {"GroupBox2", f, "group box", Box(580, 152, 241, 153), ko ? "연결 기본 설정" : "Connect Info", {}, "", true},
        {"cmb_BaudRate1", "GroupBox2", "box", Box(132, 20, 81, 23), "", kBaudRates, "9600", true},
        {"cmb_DataBit1", "GroupBox2", "box", Box(132, 52, 81, 23), "", kDataBits, "8", true},
        {"cmb_Parity1", "GroupBox2", "box", Box(132, 84, 81, 23), "", kParities, "None", true},
        {"cmb_StopBit1", "GroupBox2", "box", Box(132, 115, 81, 23), "", kStopBits, "1", true},
        {"ProgressBar1", f, "progress bar", Box(572, 392, 265, 25), "", {}, "0", true},
        {"BitBtn4", f, "button", Box(578, 327, 119, 42), ko ? "다운로드" : "Download", {}, "enabled", true},
        {"cmb_Port1", f, "port list", Box(631, 106, 198, 23), "", kPorts, kPorts[0], true},
        {"BitBtn6", f, "button", Box(701, 327, 119, 42), ko ? "다운완료" : "Complete", {}, "disabled", true},

        {"Label10", d, "label", At(ko ? 552 : 576, 23), ko ? "통신포트:" : "Port:", {}, "", true},
        {"GroupBox1", d, "group box", Box(580, 64, 241, 153), ko ? "연결 기본 설정" : "Connect Info", {}, "", true},
        {"cmb_BaudRate2", "GroupBox1", "box", Box(132, 20, 81, 23), "", kBaudRates, "9600", true},
        {"cmb_DataBit2", "GroupBox1", "box", Box(132, 52, 81, 23), "", kDataBits, "8", true},
        {"cmb_Parity2", "GroupBox1", "box", Box(132, 84, 81, 23), "", kParities, "None", true},
        {"cmb_StopBit2", "GroupBox1", "box", Box(132, 115, 81, 23), "", kStopBits, "1", true},
        {"BitBtn3", d, "button", Box(562, 319, 136, 42), ko ? "데이터 수신" : "Port Open", {}, "enabled", true},
        {"cmb_Port2", d, "port list", Box(631, 18, 198, 23), "", kPorts, kPorts[0], true},
        {"Memo2", d, "memo, both bars, no wrap", Box(24, 16, 512, 473), "", {}, "", true},
        {"BitBtn5", d, "button", Box(682, 471, 136, 42), ko ? "데이터 저장" : "Save Data", {}, "enabled", true},
        {"RadioGroup3", d, "radio group, 1 column(s)", Box(568, 416, 105, 105), ko ? " 파일형식 " : " file Type",
         {"xls", "csv", "text"}, "2", true},
        {"BitBtn7", d, "button", Box(709, 319, wide, 42), ko ? "수신완료" : "Port Close", {}, "disabled", true},
        {"Panel1", d, "panel", Box(24, 496, 513, 33), ko ? "0 건 수신" : "0 Receive", {}, "", true},
        {"RadioGroup6", d, "radio group, 2 column(s)", Box(608, 232, 185, 65), ko ? " 데이터 구분 " : " Data End ",
         {"CR", "ETX"}, "1", true},
        {"BitBtn8", d, "button", Box(709, 375, wide, 42), ko ? "화면Clear" : "Disp Clear", {}, "enabled", true},

        // With nothing stored the start steps choose the "#" type, although
        // the group is designed with the "^" type.
        {"rbType", w, ko ? "radio group, 1 column(s)" : "radio group, 2 column(s)", Box(8, 568, ko ? 81 : 305, 65),
         ko ? "구분" : " Setting Type ",
         ko ? QStringList{"# 타입", "^ 타입"} : QStringList{"'#'  Type ", "'^'  Type"}, "0", true},
        {"BitBtn1", w, "button", Box(748, 577, 111, 42), ko ? "닫기" : "Close", {}, "enabled", true},
    };
    // Only the Korean build has printer rows. Their places are measured from the window, although
    // the controls lie inside the strip. Both lists offer printers but start with none selected,
    // because nothing is stored.
    if (ko) {
        const QStringList printers = {"Label-30x16", "Office Laser"};
        rows.insert(rows.end(), {
            {"cmbLPrinter", w, "list", Box(208, 572, 236, 23), "", printers, "", true},
            {"edtXNo", w, "spin box", Box(524, 574, 41, 24), "", {}, "0", true},
            {"edtYNo", w, "spin box", Box(676, 574, 41, 24), "", {}, "0", true},
            {"cmbLPrinter2", w, "list", Box(208, 604, 236, 23), "", printers, "", true},
            {"edtXNo2", w, "spin box", Box(524, 606, 41, 24), "", {}, "0", true},
            {"edtYNo2", w, "spin box", Box(676, 606, 41, 24), "", {}, "0", true},
        });
    }
    return rows;
}

// The parameter is the build: true for Korean, false for English.
class WindowComposition : public ::testing::TestWithParam<bool> {
protected:
    bool Korean() const { return GetParam(); }
};

TEST_P(WindowComposition, EveryControlAsDesigned)
{
    WindowHarness harness(Korean());
    TfHX7300& window = harness.Window();
    for (const ControlRow& row : ExpectedControls(Korean())) {
        SCOPED_TRACE(row.name);
        // Searches through all levels. A missing control ends the test, as the lines below would
        // use a null pointer.
        auto* w = window.findChild<QWidget*>(row.name);
        ASSERT_NE(w, nullptr);
        // Found by name from the control upwards, so a control that sits on the wrong page fails
        // here, before any place is compared.
        const QWidget* container = Container(w, row.parent);
        ASSERT_NE(container, nullptr) << "not inside " << row.parent;
        EXPECT_EQ(KindOf(w), row.kind);
        // Labels are compared by where their text starts, other controls by their full rectangle
        // in the container.
        if (row.geometry.width() == 0)
            EXPECT_EQ(TextPlace(container, w), row.geometry.topLeft());
        else
            EXPECT_EQ(QRect(PlaceIn(container, w, w->pos()), w->size()), row.geometry);
        EXPECT_EQ(CaptionOf(w), row.caption);
        EXPECT_EQ(ItemsOf(w), row.items);
        EXPECT_EQ(StartOf(w), row.start);
        // The window is not shown in this test, so isVisible() would be false for every control;
        // isHidden() tells only whether the control itself was hidden.
        EXPECT_EQ(!w->isHidden(), row.visible);
    }
}

TEST_P(WindowComposition, WindowFramePagesAndTimer)
{
    WindowHarness harness(Korean());
    TfHX7300& window = harness.Window();

    EXPECT_EQ(window.windowTitle(), "BlueTooth 7300 Scanner Setup  v 1.3");
    EXPECT_EQ(window.size(), QSize(865, 636));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(window.pos(), Korean() ? QPoint(249, 140) : QPoint(25, 129));

    // Fatal, because the loop below asks for three pages by index.
    ASSERT_EQ(window.PageControl1->count(), 3);
    EXPECT_EQ(window.PageControl1->geometry(), QRect(0, 0, 865, 561));
    const QStringList captions = Korean() ? QStringList{"스캐너 셋팅", "Firmware", "데이터 수신"}
                                          : QStringList{"Scanner Setting", "Firmware", "Data Receive"};
    const QStringList pages = {"TabSheet1", "TabSheet6", "TabSheet2"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window.PageControl1->widget(i)->objectName(), pages[i]);
        EXPECT_EQ(window.PageControl1->tabText(i), captions[i]);
    }
    // The program opens on the Data receive page.
    EXPECT_EQ(window.PageControl1->currentIndex(), 2);

    // Found by its object name, and const because the test only looks at it.
    const auto* timer = window.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    // The timer runs as soon as the window is built, before it is shown. The interval below is in
    // milliseconds, so it fires once a second.
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
}

// The picture lies behind every label of the sheet, and the labels let it
// show through.
TEST_P(WindowComposition, SheetLabelsStandTransparentOnThePicture)
{
    WindowHarness harness(Korean());
    TScannerPage& page = harness.Scanner();
    // Qt keeps child widgets in stacking order, the lowest first, so a higher index means nearer
    // to the viewer.
    const QObjectList stack = page.children();
    const int picture = int(stack.indexOf(SheetPicture(page)));
    for (QLabel* label : {page.Label7, page.Label8, page.Label9, page.Label14, page.Label15, page.Label16,
                          page.Label22, page.Label23, page.Label18}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GT(stack.indexOf(label), picture);
        // A label that painted its own background would cover the picture with a box.
        EXPECT_FALSE(label->autoFillBackground());
        EXPECT_EQ(label->font().family(), FontFamily("맑은 고딕"));
        EXPECT_EQ(label->font().pixelSize(), 15);
    }
    // The picture has to be the lowest child of all. This also catches a picture that is no child
    // of the page: its index would be -1, and every comparison above would pass.
    EXPECT_EQ(picture, 0);
}

// The labels use runs of blanks to set their units ("초", "%", "분") just
// right of the lists that stand on the blanks; a unit under a list is hidden.
TEST_P(WindowComposition, UnitsOfTheSheetLabelsStandBesideTheirLists)
{
    WindowHarness harness(Korean());
    TScannerPage& page = harness.Scanner();
    const std::pair<QLabel*, QComboBox*> rows[] = {
        {page.Label7, page.cmb_LcdOff}, {page.Label8, page.cmb_Bright}, {page.Label9, page.cmb_Power}};
    for (const auto& [label, list] : rows) {
        SCOPED_TRACE(label->objectName().toStdString());
        auto* sheetLabel = qobject_cast<TSheetLabel*>(label);
        // Only TSheetLabel can measure its text the way it draws it, so the test cannot go on with
        // another label type.
        ASSERT_NE(sheetLabel, nullptr);
        // Takes what follows the last blank: from "LCD Bright", 22 blanks and "%" it gets "%".
        const QString unit = label->text().section(' ', -1);
        // The unit begins where the text before it ends, blanks included.
        const qreal unitLeft = label->x() + sheetLabel->TextAdvance(label->text().chopped(unit.size()));
        // The list beside Label7 begins at 140 and is 65 wide, so its right() is 204 and the unit
        // must begin between 205 and 224. With the label at 32, the text before the unit has to be
        // 173 to 192 pixels wide. Changing the font or the number of blanks can break this.
        EXPECT_GE(unitLeft, list->geometry().right() + 1);
        EXPECT_LE(unitLeft, list->geometry().right() + 20);
        // A narrower label would cut the unit off, even with its place right.
        EXPECT_GE(label->width(), sheetLabel->TextAdvance(label->text()));
    }
}

// Buttons, check boxes and the items of the radio groups show their whole
// text at the designed sizes, with the fonts installed here.
TEST_P(WindowComposition, TextsFitTheirControls)
{
    WindowHarness harness(Korean());
    TfHX7300& window = harness.Window();
    window.show();  // lays the radio groups out
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Buttons without text have nothing to fit, and those hidden in this build are not seen.
        if (button->text().isEmpty() || button->isHidden())
            continue;
        SCOPED_TRACE(button->text().toStdString());
        // Null for buttons that stand outside a radio group.
        auto* group = qobject_cast<TRadioGroup*>(button->parentWidget());
        if (group) {
            // Applies a pending layout now, so that the geometry checked next is the final one.
            group->layout()->activate();
            // An item pushed past its group's frame is cut off.
            EXPECT_TRUE(group->rect().contains(button->geometry()));
        }
        EXPECT_LE(button->fontMetrics().height(), button->height());
        if (qobject_cast<QPushButton*>(button)) {
            // The size hint of a push button already counts its picture, text and frame, so it can
            // be compared with the width directly.
            EXPECT_LE(button->sizeHint().width(), button->width());
            continue;
        }
        // A check box or radio button: the room right of its indicator.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<QRadioButton*>(button);
        // The style decides how much room the indicator takes, so it is asked for the rest rather
        // than a fixed width being assumed.
        const QRect room = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        // Blanks at the ends need no room: the caption "STX  + Data + " is measured without its
        // last one.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text().trimmed()), room.width());
    }
}

// Separates the font a control asks for from the one the system really uses; the test checks both.
struct FontRow {
    const char* control;  // empty: the window
    const char* family;  // as designed
    int pixelSize;
    bool bold;
    const char* installed;  // what stands in for it on this system
};

TEST_P(WindowComposition, FontsAsDesignedAndFoundOnTheSystem)
{
    // The window's fonts are its own: the dialogs keep the application's.
    const QFont applicationFont = QApplication::font();
    WindowHarness harness(Korean());
    TfHX7300& window = harness.Window();
    EXPECT_EQ(QApplication::font(), applicationFont);
    EXPECT_NE(QApplication::font().family(), window.font().family());
    const FontRow rows[] = {
        {"", "굴림체", 15, false, "NanumGothicCoding"},
        {"BitBtn4", "굴림체", 15, false, "NanumGothicCoding"},
        {"Label7", "맑은 고딕", 15, false, "NanumBarunGothic"},
        {"Label20", "굴림체", 19, true, "NanumGothicCoding"},
        {"Label21", "굴림체", 19, true, "NanumGothicCoding"},
        {"Label19", "굴림체", 19, true, "NanumGothicCoding"},
        {"Panel1", "굴림체", 21, true, "NanumGothicCoding"},
    };
    for (const FontRow& row : rows) {
        SCOPED_TRACE(row.control);
        // An empty name stands for the window itself, which findChild would not return.
        const QWidget* w = *row.control ? window.findChild<QWidget*>(row.control) : &window;
        ASSERT_NE(w, nullptr);
        // Exactly one family is asked for, the one FontFamily picks on this system.
        EXPECT_EQ(w->font().families(), QStringList{FontFamily(row.family)});
        EXPECT_EQ(w->font().pixelSize(), row.pixelSize);
        EXPECT_EQ(w->font().bold(), row.bold);
        // QFontInfo tells which font was actually found, so this line holds only where the named
        // fonts are installed.
        EXPECT_EQ(QFontInfo(w->font()).family(), row.installed);
    }
}

// The first installed stand-in is asked for, or the designed family when the
// system has none of them (Qt's substitution then looks further).
TEST(FontFamily, FirstInstalledStandInElseTheDesignedFamily)
{
    struct Row {
        const char* designed;
        QStringList installed;
        const char* family;
    };
    // The order of preference belongs to FontFamily, not to the installed list: in the first row
    // NanumGothic is listed first, yet NanumGothicCoding wins. The row with "arial" shows that the
    // designed name is found in other letter case too.
    const Row rows[] = {
        {"굴림체", {"NanumGothic", "NanumGothicCoding"}, "NanumGothicCoding"},
        {"굴림체", {"NanumGothic"}, "NanumGothic"},
        {"굴림체", {}, "굴림체"},
        {"arial", {"Liberation Sans"}, "Liberation Sans"},
        {"DejaVu Sans", {"DejaVu Sans", "NanumGothic"}, "DejaVu Sans"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.designed);
        // Takes the place of the system's font list, so the result does not depend on the machine.
        const auto installed = [&row](const QString& name) { return row.installed.contains(name); };
        EXPECT_EQ(FontFamily(QString::fromUtf8(row.designed), installed), QString::fromUtf8(row.family));
    }
}

// The order in which Tab visits the listed controls (and whatever lies inside
// them), starting from the first.
QStringList TabVisits(QWidget* first, const QStringList& listed)
{
    // Follows Qt's focus chain, a ring through every widget of the window, until it is back at the
    // first.
    QStringList visits;
    QWidget* w = first;
    do {
        // Climbs from each widget to the nearest listed name, so the inner parts of a control
        // count as the control. Widgets under no listed name add nothing.
        for (QWidget* up = w; up; up = up->parentWidget()) {
            if (listed.contains(up->objectName())) {
                // Neighbouring steps within one control are recorded once. A control reached again
                // later is recorded a second time, so a scattered order does not match the
                // expected list.
                if (visits.isEmpty() || visits.last() != up->objectName())
                    visits << up->objectName();
                break;
            }
        }
        w = w->nextInFocusChain();
    } while (w != first);
    return visits;
}

TEST_P(WindowComposition, TabOrder)
{
    WindowHarness harness(Korean());
    TfHX7300& window = harness.Window();

    // The list doubles as the filter and as the expected order. The pages are inside PageControl1
    // and so count as one stop here.
    QStringList windowLevel = {"PageControl1", "BitBtn1"};
    if (Korean())
        windowLevel << QStringList{"cmbLPrinter", "edtXNo", "edtYNo", "cmbLPrinter2", "edtXNo2", "edtYNo2"};
    windowLevel << "rbType";
    EXPECT_EQ(TabVisits(window.PageControl1, windowLevel), windowLevel);
    // Every page, however late it was built, lies between the tabs and Close.
    const QStringList pages = {"TabSheet1", "TabSheet6", "TabSheet2"};
    // The name PageControl1 is left out this time, so each page is recorded under its own name and
    // the tab bar itself is not recorded.
    const QStringList pagesThenStrip = TabVisits(window.PageControl1->tabBar(), pages + windowLevel.mid(1));
    // The order among the pages is left open, so the three names are sorted before they are
    // compared; only their place before all other controls is fixed.
    QStringList pagesFirst = pagesThenStrip.mid(0, 3);
    pagesFirst.sort();
    EXPECT_EQ(pagesFirst, QStringList({"TabSheet1", "TabSheet2", "TabSheet6"})) << pagesThenStrip.join(", ").toStdString();
    EXPECT_EQ(pagesThenStrip.mid(3), windowLevel.mid(1));

    // The fields that Tab skips are left out, so the walk passes over them. Controls hidden in the
    // English build stay in the focus chain, and one list therefore serves both builds.
    const QStringList scannerPage = {"cmb_LcdOff", "cmb_Bright", "cmb_Power",   "Edit3",     "DateTimePicker1",
                                     "CheckBox1",  "CheckBox2",  "RadioGroup1", "RadioGroup2", "RadioGroup4",
                                     "CheckBox3",  "CheckBox4",  "CheckBox5",   "RadioGroup5"};
    EXPECT_EQ(TabVisits(harness.Scanner().cmb_LcdOff, scannerPage), scannerPage);
}

// Shown, the window has the focus on the tabs, as the first in the tab order.
TEST_P(WindowComposition, TheTabsHaveTheFocusAtTheStart)
{
    WindowHarness harness(Korean());
    TfHX7300& window = harness.Window();
    window.show();
    window.activateWindow();
    // Without an active window there is no focus widget to compare.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), window.PageControl1->tabBar());
}

TEST_P(WindowComposition, PrinterRowsOnlyInTheKoreanProgram)
{
    WindowHarness harness(Korean());
    TfHX7300& window = harness.Window();
    // Texts outside the pages: the setting type and Close bring their own.
    QStringList stripTexts;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Leaves only labels that lie outside both the pages and the setting type group; labels
        // without text are of no interest here.
        if (!label->text().isEmpty() && !Container(label, "PageControl1") && !Container(label, "rbType"))
            stripTexts << label->text();
    }
    // Sorted because the order in which the labels were created is not part of the design.
    stripTexts.sort();
    if (Korean()) {
        // Repeated texts are kept: each of the two rows brings an X, a Y and two units.
        EXPECT_EQ(stripTexts, QStringList({"Box 프린터", "S/N 프린터", "X 좌표", "X 좌표", "Y 좌표", "Y 좌표", "mm",
                                           "mm", "mm", "mm"}));
    } else {
        EXPECT_TRUE(stripTexts.isEmpty()) << stripTexts.join(", ").toStdString();
        // The whole strip is missing, not just hidden, so code for both builds has to check this
        // pointer.
        EXPECT_EQ(harness.Printers(), nullptr);
        for (const char* absent : {"cmbLPrinter", "edtXNo", "edtYNo", "cmbLPrinter2", "edtXNo2", "edtYNo2"})
            EXPECT_EQ(window.findChild<QWidget*>(absent), nullptr) << absent;
    }
}

// The function gives each run the name of its build, so a failure reads Korean or English instead
// of a number.
INSTANTIATE_TEST_SUITE_P(Builds, WindowComposition, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Korean" : "English"; });

}  // namespace
