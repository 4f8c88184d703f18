/*
 * Small Qt controls that change how the stock ones take input, lay themselves out and paint. In
 * the text field, typed keys, pastes and input-method commits each have their own entry point, but
 * all are put in capitals and measured against the same remaining room. The locked check box keeps
 * presses from its base class and reports them by a signal, so a press alone does not change the
 * tick. The picture control makes its bitmap on first use, at the screen's device resolution, and
 * paints it pixel for pixel until it is cleared.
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

// One style shared by all callers, because a widget does not own the style it is given. The
// QPointer turns null when the application deletes the style, so a later application in the same
// process gets a new one.
QStyle* CompactStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        // Built from the style's name, so the proxy makes a base of its own. Given the
        // application's style object, it would take ownership of it.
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
    // Rounded up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows, items 0 to 2 in the first column
    // and 3 and 4 in the second. With no items this is 0, but the loop that divides by it does not
    // run.
    const int rows = (items.size() + columns_ - 1) / columns_;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setStyle(CompactStyle());
        button->setObjectName(QStringLiteral("item%1").arg(i));
        // The id is the item's position, which ItemIndex and SetItemIndex rely on.
        buttons_->addButton(button, i);
        // Items run down the first column first, as in a radio group.
        layout->addWidget(button, i % rows, i / rows);
    }
    // idClicked follows a click, not setChecked, so SetItemIndex does not emit Click.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int) { emit Click(); });
}

// -1 when no item is ticked.
int TRadioGroup::ItemIndex() const { return buttons_->checkedId(); }

int TRadioGroup::Count() const { return buttons_->buttons().size(); }

QStringList TRadioGroup::Items() const
{
    QStringList items;
    for (auto* button : buttons_->buttons())
        items << button->text();
    return items;
}

// Out-of-range values are clamped: of 3 items, 7 picks item 2, and -5 unticks all. In an empty
// group every index ends as -1, so the button lookup at the end finds a button.
void TRadioGroup::SetItemIndex(int index)
{
    if (index < -1)
        index = -1;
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

void TPortCombo::showPopup()
{
    // Emitted before the list opens, so that a directly connected slot can still refill it.
    emit DroppedDown();
    QComboBox::showPopup();
}

void TPortCombo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // The focus comes back from the list's own popup, and from another window,
    // without the operator entering the list: a refill then would throw away
    // the entry just picked.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit Entered();
}

// The base class does not see the press, so the tick stays until code sets it. A double click
// arrives here too and emits a second time.
void TLockedCheckBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit MouseDown();
}

void TLockedCheckBox::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void TLockedCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        emit MouseDown();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void TLockedCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    // A button clicks when Space is released, so the release is held back as well as the press.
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

// How many characters may still go in. Selected text counts as free because an insertion replaces
// it: with a limit of 8 and 6 characters, 2 of them selected, 4 are kept and 4 fit. It must not go
// below 0, since QString::left takes a negative length as the whole string.
int TUpperEdit::Room() const
{
    if (typingLimit_ == 0)
        return std::numeric_limits<int>::max();
    const int kept = int(text().size() - selectedText().size());
    return std::max(0, typingLimit_ - kept);
}

void TUpperEdit::PasteWithinLimit()
{
    // insert() works on a read-only field too, so the check is made here.
    if (isReadOnly())
        return;
    QString pasted = QGuiApplication::clipboard()->text();
    const qsizetype lineEnd = pasted.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        pasted.truncate(lineEnd);
    insert(pasted.left(Room()).toUpper());
}

// The order matters: the KeyPress listener may swallow the key first, then come paste, the limit
// and the capitals. The listener writes to a local variable, so it must be connected directly, not
// queued.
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
    // Backspace and other control characters are not printable, so they still work in a full
    // field.
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (printable && typingLimit_ > 0 && Room() < text.size()) {
        event->accept();
        return;
    }
    const QString upper = text.toUpper();
    if (upper != text) {
        QKeyEvent capital(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                          ushort(event->count()));
        QLineEdit::keyPressEvent(&capital);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TUpperEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text is cut and capitalised; text still being composed passes unchanged.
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
        // Without this, one click would run both the built-in paste and the limited one.
        paste->disconnect();
        connect(paste, &QAction::triggered, this, &TUpperEdit::PasteWithinLimit);
    }
    menu->exec(event->globalPos());
}

// At least a third of the font's pixel size: 4 pixels for a 12-pixel font whose own space is
// narrower.
qreal TSheetLabel::BlankWidth() const
{
    const QFontMetricsF metrics(font());
    return std::max(metrics.horizontalAdvance(QLatin1Char(' ')), QFontInfo(font()).pixelSize() / 3.0);
}

// Adds up the same widths as paintEvent steps through, so change both together. Two blanks in a
// row give an empty word of no width between them, and both blanks count.
qreal TSheetLabel::TextAdvance(const QString& text) const
{
    const QFontMetricsF metrics(font());
    qreal width = 0;
    for (const QString& word : text.split(QLatin1Char(' ')))
        width += metrics.horizontalAdvance(word);
    return width + text.count(QLatin1Char(' ')) * BlankWidth();
}

QSize TSheetLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(qCeil(TextAdvance(text())) + margins.left() + margins.right(),
                 qCeil(QFontMetricsF(font()).height()) + margins.top() + margins.bottom());
}

void TSheetLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRectF area = contentsRect();
    const QFontMetricsF metrics(font());
    const qreal baseline = area.top() + metrics.ascent();
    qreal x = area.left();
    const QStringList words = text().split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        if (i > 0)
            x += BlankWidth();
        painter.drawText(QPointF(x, baseline), words[i]);
        x += metrics.horizontalAdvance(words[i]);
    }
}

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    // Qt then does not clear the background first, so paintEvent must cover the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::Clear()
{
    image_ = QImage();
    update();
}

// Size and pixel ratio are read only while there is no bitmap, so a change of either needs Clear
// first. A control 400 wide at ratio 2 gets 800 pixels. Drawing on the result does not repaint the
// control; the caller asks for that.
QImage& TImage::Canvas()
{
    if (image_.isNull()) {
        const qreal ratio = devicePixelRatioF();
        image_ = QImage(qRound(width() * ratio), qRound(height() * ratio), QImage::Format_RGB32);
        image_.fill(Qt::white);
        image_.setDevicePixelRatio(1.0);
        // 96 pixels per inch / 0.0254 = 3779.5, stored as 3780.
        const int dotsPerMeter = qRound(PixelsPerInch() / 0.0254);
        image_.setDotsPerMeterX(dotsPerMeter);
        image_.setDotsPerMeterY(dotsPerMeter);
    }
    return image_;
}

// Device pixels per inch: 96 at a pixel ratio of 2 gives 192.
double TImage::PixelsPerInch() const
{
    double ppi = logicalDpiY();
    if (ppi <= 0)
        ppi = 96;
    return ppi * devicePixelRatioF();
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (image_.isNull())
        return;
    // Draw in device pixels: undo the scale the toolkit applies for the
    // screen's pixel ratio so that one bitmap pixel is one device pixel.
    const qreal ratio = devicePixelRatioF();
    painter.save();
    // At ratio 2 the scale is 0.5, so an 800-pixel bitmap covers 400 units, which are 800 device
    // pixels.
    painter.scale(1.0 / ratio, 1.0 / ratio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(0, 0), image_);
    painter.restore();
}

void DisableWithoutPassingFocus(QWidget* control)
{
    // Disabling a focused widget makes Qt move the focus to the next one, so the focus is dropped
    // first.
    if (control->hasFocus())
        control->clearFocus();
    control->setEnabled(false);
}
