/*
 * Turns designed positions and sizes into screen pixels and builds Qt controls with them. One
 * factor, read from the window at construction, feeds Px, and the geometry, font heights and icon
 * sizes here go through it. Most builders create a child of the given parent and hand it to Place
 * for its name and geometry; labels instead take their size from their text.
 */
#include "Designer.h"

#include "Fonts.h"
#include "LazyIcon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <limits>

// The window is read only here and not kept, so it must be non-null but need not outlive the
// Designer. At 120 dpi the factor is 120 / 96 = 1.25; a resolution of zero or less falls back to
// 1.0.
Designer::Designer(const QWidget* window)
    : scale_(window->logicalDpiY() > 0 ? window->logicalDpiY() / kDesignedPixelsPerInch : 1.0)
{
}

// Rounds to the nearest pixel: at a factor of 1.25, 15 becomes 18.75 and so 19.
int Designer::Px(int designed) const { return qRound(designed * scale_); }

QRect Designer::Rect(int x, int y, int width, int height) const
{
    // Position and size are rounded separately, so a scaled right edge can differ by a pixel from
    // Px(x + width).
    return QRect(Px(x), Px(y), Px(width), Px(height));
}

QFont Designer::Font(const char* family, int pixelHeight, bool bold) const
{
    QFont font;
    font.setFamily(FontFamily(QString::fromUtf8(family)));
    // Qt accepts only pixel sizes above zero, hence the floor of 1.
    font.setPixelSize(std::max(1, Px(pixelHeight)));
    font.setBold(bold);
    return font;
}

QLabel* Designer::Label(QWidget* parent, const char* name, const QString& text, int x, int y,
                        const QFont* font) const
{
    return Label(new QLabel(parent), name, text, x, y, font);
}

QLabel* Designer::Label(QLabel* label, const char* name, const QString& text, int x, int y,
                        const QFont* font) const
{
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    if (font)
        label->setFont(*font);
    label->setText(text);
    // Measures the label, so font and text must be set before it.
    label->adjustSize();
    label->move(Px(x), Px(y));
    return label;
}

QPushButton* Designer::Button(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon,
                              int x, int y, int width, int height) const
{
    auto* button = new QPushButton(LazyStandardIcon(parent, icon), text, parent);
    button->setIconSize(QSize(Px(16), Px(16)));
    return Place(button, name, x, y, width, height);
}

QComboBox* Designer::List(QWidget* parent, const char* name, const QStringList& items, const QString& start, int x,
                          int y, int width, int height) const
{
    auto* list = Place(new QComboBox(parent), name, x, y, width, height);
    list->addItems(items);
    // A start that is not among the items gives -1, which clears the selection addItems made.
    list->setCurrentIndex(int(items.indexOf(start)));
    return list;
}

QComboBox* Designer::LineBox(QWidget* parent, const char* name, const QStringList& items, const QString& start,
                             int x, int y) const
{
    auto* box = List(parent, name, items, start, x, y, 81, 23);
    // Editable through a line edit of its own rather than setEditable(true):
    // that also builds the drop-down list's popup, some 0.1 ms a box at the
    // window's start, where the box builds the same popup when first opened.
    box->setLineEdit(new QLineEdit(box));
    box->setInsertPolicy(QComboBox::NoInsert);  // a typed text is used as it is, never added to the list
    // Shows start even when it matches no item.
    box->setEditText(start);
    return box;
}

QSpinBox* Designer::Spin(QWidget* parent, const char* name, int x, int y) const
{
    auto* spin = Place(new QSpinBox(parent), name, x, y, 41, 24);
    // Replaces QSpinBox's default range of 0 to 99.
    spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    spin->setValue(0);
    return spin;
}

QWidget* Designer::Dot(QWidget* parent, const char* name, int x, int y) const
{
    return Place(new TDot(QColor(0x80, 0x00, 0x00), parent), name, x, y, 8, 8);
}

TRadioGroup* Designer::RadioGroup(QWidget* parent, const char* name, const QString& caption,
                                  const QStringList& items, int columns, int itemIndex, int x, int y, int width,
                                  int height) const
{
    auto* group = Place(new TRadioGroup(caption, items, columns, parent), name, x, y, width, height);
    group->SetItemIndex(itemIndex);
    return group;
}

void PaintWhite(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), Qt::white);  // Button for check boxes, Window for groups
    widget->setPalette(palette);
    // Without this a child widget lets its parent's background show through.
    widget->setAutoFillBackground(true);
}

// setStyle takes no ownership, so the style must outlive the box.
void NarrowGap(QCheckBox* box) { box->setStyle(CompactStyle()); }
