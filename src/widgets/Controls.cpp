/*
 * Small form controls built on Qt widgets, most of which step in ahead of the base class's event
 * handling to report an action as a signal or to change what is entered. The list and the check
 * box leave the reaction to whoever is connected. In the text field, keys, pastes and input-method
 * commits arrive by separate routes, and each one measures the free space with Room() and raises
 * letters itself. The radio buttons share one style object, which belongs to the application.
 */
#include "Controls.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGridLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QWindow>
#include <QtMath>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

class TCompactStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing)
            return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

QStyle* CompactStyle()
{
    // The QPointer turns null when the application deletes the style, so a later call builds a new
    // one instead of returning a dangling pointer.
    static QPointer<QStyle> style;
    if (!style) {
        // Passing the style's name makes the proxy create a base style of its own; passing the
        // application's style object would hand over its ownership.
        style = new TCompactStyle(QApplication::style()->name());
        style->setParent(qApp);  // goes with the application
    }
    return style;
}

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)), columns_(columns < 1 ? 1 : columns)
{
    auto* layout = new QGridLayout(this);
    // Narrow margins and gaps: the designed groups are small (81 pixels wide
    // for items such as "# 타입").
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setVerticalSpacing(0);
    // Rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, and item 4 lands in row 1,
    // column 1. Without items rows is 0, but the loop that divides by it does not run.
    const int rows = (items.size() + columns_ - 1) / columns_;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setStyle(CompactStyle());
        button->setObjectName(QStringLiteral("item%1").arg(i));
        // The id is the item's index, so checkedId() serves directly as ItemIndex(), including its
        // -1 when nothing is checked.
        buttons_->addButton(button, i);
        // Items run down the first column first, as in a radio group.
        layout->addWidget(button, i % rows, i / rows);
    }
    // idClicked follows clicks but not setChecked(), which is why SetItemIndex() stays silent.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int) { emit Click(); });
}

int TRadioGroup::ItemIndex() const { return buttons_->checkedId(); }

int TRadioGroup::Count() const { return buttons_->buttons().size(); }

QStringList TRadioGroup::Items() const
{
    QStringList items;
    for (auto* button : buttons_->buttons())
        items << button->text();
    return items;
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index < -1)
        index = -1;
    // In an empty group this turns 0 or more into -1, so the lookup by id below is reached only
    // with an existing button.
    if (index >= Count())
        index = Count() - 1;
    if (index == -1) {
        // An exclusive group refuses to untick its last button.
        buttons_->setExclusive(false);
        for (auto* button : buttons_->buttons())
            button->setChecked(false);
        buttons_->setExclusive(true);
        return;
    }
    buttons_->button(index)->setChecked(true);
}

TDot::TDot(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour) {}

void TDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    // The ellipse fills the whole widget, so it is a circle only while width and height are equal.
    painter.drawEllipse(rect());
}

void TPortCombo::showPopup()
{
    // Emitted before the list opens, so a directly connected slot can still change the entries
    // about to be shown.
    emit DroppedDown();
    QComboBox::showPopup();
}

// A null chosen means nothing was selected. With "B" chosen, a refill of "A" alone gives index -1;
// a later refill of "A", "B" still selects nothing, because filled_ is set by then. A first fill
// without entries counts as the first one too.
void TPortCombo::Refill(const QStringList& entries)
{
    const QString chosen = currentIndex() < 0 ? QString() : currentText();
    const QSignalBlocker quiet(this);
    clear();
    addItems(entries);
    int index = filled_ ? -1 : 0;
    if (!chosen.isNull())
        index = int(entries.indexOf(chosen));
    // Set even for -1, since adding items to an empty combo box selects the first by itself.
    setCurrentIndex(entries.isEmpty() ? -1 : index);
    filled_ = true;
}

void TPortCombo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // The focus comes back from the list's own popup, and from another window,
    // without the operator entering the list: no refill then.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit Entered();
}

// The base class does not see the press or the release, so the button never goes down and no click
// follows.
void TLockedCheckBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit MouseDown();
}

void TLockedCheckBox::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void TLockedCheckBox::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is excluded so that holding Space reports once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        emit MouseDown();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void TLockedCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QCheckBox::keyReleaseEvent(event);
}

TUpperEdit::TUpperEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
}

void TUpperEdit::SetTypingLimit(int limit)
{
    typingLimit_ = limit < 0 ? 0 : limit;
    // A drop would bypass the limit; the field is short enough to type into.
    setAcceptDrops(typingLimit_ == 0);
}

int TUpperEdit::Room() const
{
    if (typingLimit_ == 0)
        return std::numeric_limits<int>::max();
    // Selected text will be replaced, so it counts as free: with limit 4 and "23" selected in
    // "1234", 2 characters fit. A longer text set by the program gives a negative difference,
    // hence the 0 below.
    const int kept = int(text().size() - selectedText().size());
    return std::max(0, typingLimit_ - kept);
}

void TUpperEdit::PasteWithinLimit()
{
    // insert() is a program call that works on a read-only field too, so the refusal has to come
    // from here.
    if (isReadOnly())
        return;
    QString pasted = QGuiApplication::clipboard()->text();
    const qsizetype lineEnd = pasted.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        pasted.truncate(lineEnd);
    // Only the first line is used: "ab", a line break and "cd" insert "AB" when there is room.
    insert(pasted.left(Room()).toUpper());
}

// The order matters: the receiver of KeyPress decides first, then paste, then the limit, then
// capitals. Keys without text, such as the arrows, raise no signal. handled is a local variable,
// so a receiver must set it before the emit returns.
void TUpperEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    bool handled = false;
    if (!text.isEmpty())
        emit KeyPress(text.at(0), &handled);
    if (handled) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        PasteWithinLimit();
        return;
    }
    // Backspace and Enter carry control characters, which are not printable, so they still work in
    // a full field.
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (printable && typingLimit_ > 0 && Room() < text.size()) {
        event->accept();
        return;
    }
    const QString upper = text.toUpper();
    if (upper != text) {
        // The text of a key event cannot be changed, so a copy with the capital goes to the base
        // class.
        QKeyEvent capital(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                          ushort(event->count()));
        QLineEdit::keyPressEvent(&capital);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TUpperEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Text still being composed passes unchanged; limit and capitals apply once it is committed.
    if (!event->commitString().isEmpty()) {
        QInputMethodEvent capital(event->preeditString(), event->attributes());
        capital.setCommitString(event->commitString().left(Room()).toUpper(), event->replacementStart(),
                                event->replacementLength());
        QLineEdit::inputMethodEvent(&capital);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void TUpperEdit::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The standard Paste would insert the whole clipboard as it is.
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // Drops the action's built-in connection first, otherwise the clipboard would be inserted
        // twice.
        paste->disconnect();
        connect(paste, &QAction::triggered, this, &TUpperEdit::PasteWithinLimit);
    }
    menu->exec(event->globalPos());
}

void DisableWithoutPassingFocus(QWidget* control)
{
    // Must come before disabling, while the control still holds the focus.
    if (control->hasFocus())
        control->clearFocus();
    control->setEnabled(false);
}
