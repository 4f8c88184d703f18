#include "Controls.h"
#include "Designer.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TypingCase {
    const char* name;
    int limit;
    QString before;  // set by the program
    QString typed;
    bool paste;      // the typed text comes from the clipboard
    QString after;
};

// The typing limit binds the operator only: the program may set a longer
// text, which the operator can still shorten but not lengthen.
TEST(UpperEdit, TypingLimitAndCapitals)
{
    const TypingCase cases[] = {
        {"capitals", 0, "", "ab1c", false, "AB1C"},
        {"limit reached", 4, "", "abcdef", false, "ABCD"},
        {"paste cut at the limit", 4, "12", "abcdef", true, "12AB"},
        {"program sets a longer text", 4, "10000", "1", false, "10000"},
        {"longer text can be shortened", 4, "10000", "\b", false, "1000"},
        {"no limit", 0, "HX4K9QC", "extra", false, "HX4K9QCEXTRA"},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TUpperEdit edit;
        edit.SetTypingLimit(c.limit);
        edit.setText(c.before);
        EXPECT_EQ(edit.text(), c.before);
        if (c.paste) {
            QGuiApplication::clipboard()->setText(c.typed);
            QTest::keySequence(&edit, QKeySequence::Paste);
        } else if (c.typed == "\b") {
            QTest::keyClick(&edit, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(&edit, c.typed);
        }
        EXPECT_EQ(edit.text(), c.after);
    }
}

// A stored item index is brought into range: below -1 gives no item, past
// the last item gives the last.
TEST(RadioGroup, ItemIndexIsClamped)
{
    const struct {
        int set;
        int shown;
    } cases[] = {{-3, -1}, {-1, -1}, {0, 0}, {1, 1}, {5, 1}};
    TRadioGroup group("caption", {"#", "^"}, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        group.SetItemIndex(0);
        group.SetItemIndex(c.set);
        EXPECT_EQ(group.ItemIndex(), c.shown);
    }
}

// The printer rows' mark: a round dot of its colour, the corners of its box
// left to the strip beneath.
TEST(Dot, PaintsARoundDotOfItsColour)
{
    QWidget strip;
    strip.setAutoFillBackground(true);
    QPalette palette = strip.palette();
    palette.setColor(QPalette::Window, Qt::white);
    strip.setPalette(palette);
    strip.resize(16, 16);
    auto* dot = new TDot(QColor(0x80, 0x00, 0x00), &strip);
    dot->setGeometry(4, 4, 8, 8);
    const QImage picture = strip.grab().toImage();
    EXPECT_EQ(picture.pixelColor(8, 8), QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(picture.pixelColor(4, 4), QColor(Qt::white)) << "a corner of the dot's box";
    EXPECT_EQ(picture.pixelColor(2, 8), QColor(Qt::white)) << "beside the dot";
}

}  // namespace

namespace {

// A button that is disabled while it has the focus (the open and download
// buttons are, when pressed) must not hand the focus to a port list standing
// next in the tab chain: the list would refill without the operator entering it.
TEST(PortCombo, KeepsItsPickWhenTheFocusedButtonBeforeItIsDisabled)
{
    QWidget page;
    auto* button = new QPushButton(QStringLiteral("open"), &page);
    auto* list = new TPortCombo(&page);
    list->addItems({QStringLiteral("ttyUSB0 : a"), QStringLiteral("ttyUSB1 : b")});
    list->setCurrentIndex(1);
    QWidget::setTabOrder(button, list);
    int refills = 0;
    QObject::connect(list, &TPortCombo::Entered, [&] { ++refills; });
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    button->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(button->hasFocus());

    DisableWithoutPassingFocus(button);

    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(list->hasFocus());
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(list->currentIndex(), 1);
}

// A line-settings box takes any typed text, completes a typed start from its
// items whatever the letter case, and drops its list down below its text.
TEST(LineBox, CompletesTypedTextAndDropsItsListDown)
{
    QWidget page;
    const Designer d(&page);
    QComboBox* box = d.LineBox(&page, "cmb_Parity", {QStringLiteral("None"), QStringLiteral("Odd"),
                                                     QStringLiteral("Even")}, QStringLiteral("Odd"), 0, 0);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(box->isEditable());
    EXPECT_EQ(box->currentText(), QStringLiteral("Odd"));

    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("e"));
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("even"));
    EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("ven"));
    QTest::keyClicks(box->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(box->currentText(), QStringLiteral("ex"));

    box->showPopup();
    const QWidget* popup = box->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(box->view()->model()->rowCount(), 3);
    EXPECT_GT(popup->geometry().top(), box->mapToGlobal(box->rect().center()).y());
    box->hidePopup();
}

}  // namespace
