#include "SheetControls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The screen's scale factor, set for the run through QT_SCALE_FACTOR (the
// program is registered once per factor, fractional ones among them).
const double kScale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();

// A pattern that any scaling or smoothing breaks: diagonals one pixel wide.
void PaintDiagonals(QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + 2 * y) % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
}

// The control covers a fractional number of device pixels (61.5 for 41 at
// 150 %), so the bitmap's last column and row may fall outside it; the rest
// must be on the screen pixel for pixel.
bool ShowsOneToOneAt(const QImage& screen, const QImage& picture, QPoint at)
{
    const QRect shown(QPoint(0, 0), picture.size() - QSize(1, 1));
    if (!screen.rect().contains(shown.translated(at)))
        return false;
    return screen.copy(shown.translated(at)).convertToFormat(picture.format()) == picture.copy(shown);
}

void ShowAndWait(QWidget& window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.windowHandle()->isExposed() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

// On any scale factor, fractional ones too, the sheet picture keeps one bitmap
// pixel per device pixel, wherever the control lands on the device pixel grid.
TEST(TImageOnScaledScreen, ShowsItsBitmapInWholeDevicePixels)
{
    QWidget window;
    window.resize(400, 240);
    auto* image = new TImage(&window);
    image->setGeometry(3, 27, 41, 21);  // 3.75, 33.75 device pixels at 125 %: off the grid
    ShowAndWait(window);
    ASSERT_NEAR(image->devicePixelRatioF(), kScale, 1e-3);

    // The bitmap is the control's size in device pixels, at the device's ppi.
    EXPECT_NEAR(image->PixelsPerInch(), 96 * kScale, 0.1);
    QImage& canvas = image->Canvas();
    EXPECT_EQ(canvas.size(), QSize(qRound(41 * kScale), qRound(21 * kScale)));
    PaintDiagonals(canvas);
    image->update();
    QCoreApplication::processEvents();

    // The picture lies in the window's top-left sixth, so the grab holds it
    // whether the platform reads the size given here in logical or in device
    // pixels (the offscreen platform takes device pixels).
    const QImage screen =
        window.screen()->grabWindow(window.winId(), 0, 0, window.width(), window.height()).toImage();
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
            found = ShowsOneToOneAt(screen, canvas, QPoint(qRound(3 * kScale) + dx, qRound(27 * kScale) + dy));
    EXPECT_TRUE(found) << "the bitmap is not on the screen pixel for pixel";
}

}  // namespace
