#pragma once

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

class QButtonGroup;

class QStyle;

// The application's style with a gap of 3 pixels between a check box or radio
// button and its text: the forms' small boxes ("Create" in 63 pixels, "# 타입"
// in a group 81 pixels wide) leave no room for the usual gap. One instance
// for the whole program.
QStyle* CompactStyle();

// Disables a control without handing its focus on. Qt passes the focus of a
// control that is disabled to the next one in the tab chain, and when that is
// a port list the list would refill, reading the port map, without the
// operator entering it.
void DisableWithoutPassingFocus(QWidget* control);

// A group of radio buttons with an item index: -1 means no item is selected,
// and a value out of range is brought back into it (below -1 gives -1, past
// the last item gives the last item).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);  // emits no Click
    int Count() const;
    QStringList Items() const;
    int Columns() const { return columns_; }

signals:
    void Click();  // the operator picked an item

private:
    QButtonGroup* buttons_;
    int columns_;
};

// A small filled circle of one colour. Painted, not made of a style sheet: a
// style sheet gives each control a style of its own, which is slow to build.
class TDot : public QWidget {
public:
    TDot(const QColor& colour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// A drop-down list that tells when the focus enters it and when its list drops
// down, so that it can be refilled at those moments.
class TPortCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

    // Puts in the entries anew. The chosen entry stays chosen while it is
    // offered, so that a list opened and left (Esc, a click elsewhere) keeps
    // the operator's pick; one no longer offered leaves nothing chosen. The
    // first fill chooses the first entry, if any, for a start with nothing
    // stored. Raises no change event.
    void Refill(const QStringList& entries);

signals:
    void Entered();
    void DroppedDown();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool filled_ = false;
};

// A check box that never toggles by itself: a press of any mouse button and
// any keyboard toggle only report MouseDown; the program sets the tick.
class TLockedCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

signals:
    void MouseDown();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void nextCheckState() override {}
};

// A text field that turns every typed or pasted letter into a capital and asks
// the input method for Latin input only.
class TUpperEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TUpperEdit(QWidget* parent = nullptr);

    // At most this many characters can be typed or pasted (0: no limit).
    // Unlike QLineEdit::setMaxLength it leaves setText alone, so the program
    // may put a longer text in (a counter past 9999).
    void SetTypingLimit(int limit);
    int TypingLimit() const { return typingLimit_; }

signals:
    // Emitted for every key press before the field handles it; set *handled to
    // keep the field from handling it.
    void KeyPress(QChar key, bool* handled);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // How many characters may still be inserted in place of the selection.
    int Room() const;
    void PasteWithinLimit();

    int typingLimit_ = 0;
};
