#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

// A label of the configuration sheet. Several of them use runs of blanks to
// set a unit beside a list ("LCD Off Time", 18 blanks, "초" ends right of
// cmb_LcdOff); that layout needs blanks of a third of the character height,
// wider than those of the installed Korean fonts. The label draws every blank
// at least that wide, and its text stays as given.
class TSheetLabel : public QLabel {
    Q_OBJECT
public:
    explicit TSheetLabel(QWidget* parent = nullptr) : QLabel(parent) {}

    // Width of text as this label draws it.
    qreal TextAdvance(const QString& text) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal BlankWidth() const;
};

// The sheet picture. It holds a bitmap in device pixels and shows it 1:1 on
// the screen, never scaled or smoothed, so that every module of a barcode
// keeps the whole number of device pixels it was painted with.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // Empties the picture; the next Canvas() creates a new white bitmap.
    void Clear();
    bool IsEmpty() const { return image_.isNull(); }
    // The bitmap to paint on, created white at the control's size in device
    // pixels when the picture is empty. Call update() after painting.
    QImage& Canvas();
    const QImage& Picture() const { return image_; }
    // Pixels per inch of the bitmap (the window's logical resolution times the
    // device pixel ratio).
    double PixelsPerInch() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
