#pragma once

#include "Controls.h"

#include <QFont>
#include <QRect>
#include <QStyle>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

// The window was laid out at 96 pixels per inch; on a screen of another
// logical resolution every designed length grows or shrinks with it.
constexpr double kDesignedPixelsPerInch = 96.0;

// The window's text font, "굴림체" at 15 pixels; the pages take it too, so that
// a page built on its own looks as it does in the window.
inline constexpr const char* kWindowFontFamily = "굴림체";
constexpr int kWindowFontHeight = 15;

// Places controls at their designed geometry, scaled to the screen.
class Designer {
public:
    explicit Designer(const QWidget* window);

    int Px(int designed) const;
    // The factor from designed lengths to the screen's.
    double Scale() const { return scale_; }
    QRect Rect(int x, int y, int width, int height) const;

    // Character height in pixels, as the forms give it. The font names the
    // installed family that stands in for the designed one (FontFamily).
    QFont Font(const char* family, int pixelHeight, bool bold = false) const;
    QFont WindowFont() const { return Font(kWindowFontFamily, kWindowFontHeight); }

    template <typename Widget>
    Widget* Place(Widget* widget, const char* name, int x, int y, int width, int height) const
    {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setGeometry(Rect(x, y, width, height));
        return widget;
    }

    // A label sized to its text, like an auto-sized label of the forms.
    QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y,
                  const QFont* font = nullptr) const;
    QLabel* Label(QLabel* label, const char* name, const QString& text, int x, int y,
                  const QFont* font = nullptr) const;

    // A push button with a small picture left of its caption.
    QPushButton* Button(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon, int x,
                        int y, int width, int height) const;

    // A pick-only list.
    QComboBox* List(QWidget* parent, const char* name, const QStringList& items, const QString& start, int x, int y,
                    int width, int height) const;

    // A box of the line settings: pick an item or type any text.
    QComboBox* LineBox(QWidget* parent, const char* name, const QStringList& items, const QString& start, int x,
                       int y) const;

    // A spin box without bounds.
    QSpinBox* Spin(QWidget* parent, const char* name, int x, int y) const;

    // The small maroon mark ahead of each part of a printer row.
    QWidget* Dot(QWidget* parent, const char* name, int x, int y) const;

    TRadioGroup* RadioGroup(QWidget* parent, const char* name, const QString& caption, const QStringList& items,
                            int columns, int itemIndex, int x, int y, int width, int height) const;

private:
    double scale_;
};

// Controls marked white stand on the sheet as white boxes.
void PaintWhite(QWidget* widget);

// The check boxes of the sheet are designed just wide enough for their text.
void NarrowGap(QCheckBox* box);
