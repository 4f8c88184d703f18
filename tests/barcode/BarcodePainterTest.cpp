/*
 * Paints Code 128 symbols into images in memory, then checks the pixels, reads the symbol back
 * with a barcode decoder, or compares the painter's state before and after. A grey background
 * shows where painting has strayed, since the symbol itself is only black and white; a white one
 * serves decoding and the search for smoothed edges.
 */
#include "Code128.h"
#include "ZbarDecode.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QRgb kBackground = qRgb(128, 128, 128);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

QImage GreyImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kBackground);
    return image;
}

struct Geometry {
    int module;
    int height;
};

class PaintBarcodeGeometry : public testing::TestWithParam<Geometry> {};

// The symbol paints exactly its own area, rows top to top + height both
// included, every pixel in it black or white, bars where the elements say.
TEST_P(PaintBarcodeGeometry, PaintsItsWholeAreaAndNothingElse)
{
    const auto [module, height] = GetParam();
    const BarcodeElements elements = EncodeCode128A(QStringLiteral("#C250"));
    const QPoint topLeft(13, 9);
    const int width = ElementsWidth(elements) * module;
    // Five characters of 11 modules each, plus 35 for start, check and stop, make 90 modules: 90
    // pixels at module 1, 270 at module 3.
    ASSERT_EQ(width, (11 * 5 + 35) * module);
    QImage image = GreyImage(width + 30, height + 30);
    {
        // The block ends the painter, so all drawing is finished before the pixels are read.
        QPainter painter(&image);
        PaintBarcode(painter, elements, topLeft, module, height);
    }
    // One more than height because both end rows are painted: from top 9, height 26 covers rows 9
    // to 35.
    const QRect area(topLeft, QSize(width, height + 1));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (area.contains(x, y))
                ASSERT_TRUE(pixel == kBlack || pixel == kWhite) << x << "," << y;
            else
                ASSERT_EQ(pixel, kBackground) << x << "," << y;
        }

    // Each column follows the elements: bars black, spaces white.
    int x = topLeft.x();
    // Elements hold widths only; the colour follows from the position, starting with a bar and
    // alternating.
    bool bar = true;
    for (const int modules : elements) {
        for (int i = 0; i < modules * module; ++i, ++x)
            for (const int y : {area.top(), area.bottom()})
                ASSERT_EQ(image.pixel(x, y), bar ? kBlack : kWhite) << x << "," << y;
        bar = !bar;
    }
    EXPECT_EQ(image.pixel(area.left(), area.top()), kBlack);    // first bar of the start character
    EXPECT_EQ(image.pixel(area.right(), area.bottom()), kBlack);  // termination bar of the stop
}

// Height 0 still paints one row, which is then both top and bottom of the area.
INSTANTIATE_TEST_SUITE_P(ModulesAndHeights, PaintBarcodeGeometry,
                         testing::Values(Geometry{1, 26}, Geometry{1, 33}, Geometry{2, 26}, Geometry{3, 0}));

TEST(PaintBarcode, WiderModulesStillDecode)
{
    const BarcodeElements elements = EncodeCode128A(QStringLiteral("#E1"));
    // Three characters take 68 modules, 136 pixels here; the other 40 leave a quiet zone of ten
    // modules on each side.
    QImage image(ElementsWidth(elements) * 2 + 40, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintBarcode(painter, elements, QPoint(20, 10), 2, 40);
    }
    const auto symbols = DecodeBarcodes(image);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].data, QByteArray("#E1"));
}

// A caller's antialiasing, pen, brush and transform survive the call, and an
// antialiased painter still gets hard edges: a grey column would not scan.
TEST(PaintBarcode, LeavesThePainterAsItWasAndNeverSmooths)
{
    const BarcodeElements elements = EncodeCode128A(QStringLiteral("#A1"));
    QImage image = GreyImage(120, 40);
    QPainter painter(&image);
    // None of these values is a fresh painter's default, so a call that resets the state fails as
    // surely as one that leaks its own.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::red, 3));
    painter.setBrush(Qt::green);
    painter.translate(2, 3);
    painter.setOpacity(0.5);

    PaintBarcode(painter, elements, QPoint(5, 5), 1, 20);

    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_EQ(painter.pen(), QPen(Qt::red, 3));
    EXPECT_EQ(painter.brush(), QBrush(Qt::green));
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(2, 3));
    EXPECT_EQ(painter.opacity(), 0.5);
    painter.end();
}

// Opacity stays at 1 here, as blending would itself make grey; on white, any other colour is a
// smoothed edge.
TEST(PaintBarcode, AntialiasedPainterStillPaintsHardEdges)
{
    const BarcodeElements elements = EncodeCode128A(QStringLiteral("#A1"));
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        PaintBarcode(painter, elements, QPoint(5, 5), 1, 20);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_TRUE(image.pixel(x, y) == kBlack || image.pixel(x, y) == kWhite) << x << "," << y;
}

}  // namespace
