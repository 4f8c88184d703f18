/*
 * Checks the serial label at each stage it passes through: label units turned into dots, the
 * layout of the elements, the rendered image, the PDF and a whole print job. Expected positions
 * are either written out as dots or taken from ComputeLabelLayout, and the output is then read
 * back by other means: probing pixels, decoding the barcode and, where installed, Ghostscript.
 * Most tests share kLabel; those that need another text change a copy.
 */
#include "ErrorOf.h"
#include "ImageProbe.h"
#include "LabelPrinting.h"
#include "QtPrintingSystem.h"
#include "Texts.h"
#include "ZbarDecode.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct DotsCase {
    double units;
    int dpi;
    int dots;
};

TEST(LabelUnits, ToDotsByTwentyTwoPointFourHalvesToEven)
{
    // The dots are units * dpi / 22.4: 4 units at 203 dpi give 36.25, so 36, and 9 units give
    // 81.56, so 82. The last row must end at the largest int instead of wrapping round.
    const DotsCase cases[] = {
        {4, 203, 36},  {3, 203, 27},  {6, 203, 54},  {9, 203, 82},   {1, 203, 9},  {11, 203, 100},
        {4, 300, 54},  {3, 300, 40},  {6, 300, 80},  {9, 300, 121},  {1, 300, 13}, {11, 300, 147},
        {7, 8, 2},     {21, 8, 8},    {-7, 8, -2},   {0, 600, 0},    // 2.5, 7.5 and -2.5 go to the even dot
        {2147483647.0, 600, 2147483647},                              // far off the label, no overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelUnitsToDots(c.units, c.dpi), c.dots) << c.units << " units at " << c.dpi;
}

// A paint device of the given resolution.
QImage DeviceAt(int dpi)
{
    // One pixel is enough, as only the resolution of the device is wanted.
    QImage image(1, 1, QImage::Format_RGB32);
    // QImage stores whole dots per metre, so the resolution is slightly off: 203 dpi becomes 7992,
    // which is 202.997 dpi when turned back. Code that reads it must round, not truncate, or it
    // would work with 202.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

// x and y shift the whole label and are in label units; the other members except dpi are the
// expected dots.
struct LayoutCase {
    int dpi;
    qint32 x, y;
    QPoint model, barcode;
    int barHeight;
    QPoint serial, web;
};

TEST(LabelLayout, PlacesInDots)
{
    // The shift is added in label units before the rounding. At 300 dpi with y = 2 the serial text
    // is at 9 + 2 = 11 units, 147 dots; adding the rounded 121 and 27 would give 148.
    const LayoutCase cases[] = {
        {203, 0, 0, {36, 27}, {36, 54}, 27, {36, 82}, {9, 100}},
        {300, 0, 0, {54, 40}, {54, 80}, 40, {54, 121}, {13, 147}},
        // 2 label units further right, about 2.27 mm.
        {203, 2, 0, {54, 27}, {54, 54}, 27, {54, 82}, {27, 100}},
        {300, 0, 2, {54, 67}, {54, 107}, 40, {54, 147}, {13, 174}},
        // -4 brings the left of the texts and the symbol to the printable area's edge.
        {203, -4, 0, {0, 27}, {0, 54}, 27, {0, 82}, {-27, 100}},
    };
    for (const auto& c : cases) {
        const QImage device = DeviceAt(c.dpi);
        // The expected dots hold only for the exact resolution, so a device that reads as another
        // one ends the test here.
        ASSERT_EQ(PrinterPixelsPerInch(device, true), c.dpi);
        const LabelLayout layout = ComputeLabelLayout(device, c.x, c.y);
        const std::string row = std::to_string(c.dpi) + " dpi, " + std::to_string(c.x) + "/" + std::to_string(c.y);
        EXPECT_EQ(layout.modelText, c.model) << row;
        EXPECT_EQ(layout.barcode, c.barcode) << row;
        EXPECT_EQ(layout.barHeight, c.barHeight) << row;
        EXPECT_EQ(layout.serialText, c.serial) << row;
        EXPECT_EQ(layout.webAddress, c.web) << row;
    }
}

// The smallest rectangle holding every dark pixel of the rows top..bottom.
QRect InkIn(const QImage& image, int top, int bottom)
{
    // Starts as a null rectangle, which the union ignores. A band without ink therefore returns a
    // null rectangle with top 0 and width 0, and the callers' checks on the top fail for it.
    QRect ink;
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image, x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The barcode and the serial text both come from the first string. The zeros leave the label
// unshifted, which is why the tests compare with ComputeLabelLayout(..., 0, 0).
const SerialLabel kLabel{QStringLiteral("HX4K9PA0041"), QStringLiteral("www.tarnwell.co.kr"), 0, 0};

TEST(LabelRendering, ElementsSitWhereTheLayoutPutsThem)
{
    // 30 mm at 203 dpi are 239.8 dots and 16 mm are 127.9, hence 240 x 128.
    for (int dpi : {203, 300}) {
        const QImage image = RenderSerialLabel(kLabel, dpi, KoreanTexts());
        // 30 x 16 mm.
        EXPECT_EQ(image.size(), dpi == 203 ? QSize(240, 128) : QSize(354, 189));
        // The layout is computed from the rendered image itself, so the image must carry the
        // resolution it was drawn for.
        const LabelLayout layout = ComputeLabelLayout(image, 0, 0);

        // The symbol: its start bar from the top row to top + height, nothing
        // just outside it.
        const QPoint bar = layout.barcode;
        // The bar includes this row: at 203 dpi it runs from 54 to 54 + 27 = 81, that is 28 rows,
        // and the serial text's cell starts right below at 82.
        const int bottom = bar.y() + layout.barHeight;
        EXPECT_TRUE(Dark(image, bar.x(), bar.y())) << dpi;
        EXPECT_TRUE(Dark(image, bar.x(), bottom)) << dpi;
        EXPECT_FALSE(Dark(image, bar.x(), bar.y() - 1)) << dpi;
        EXPECT_FALSE(Dark(image, bar.x(), bottom + 1)) << dpi;
        EXPECT_FALSE(Dark(image, bar.x() - 1, bar.y() + 5)) << dpi;
        const auto found = DecodeBarcodes(image);
        // Stops the test here, because found[0] is read next.
        ASSERT_EQ(found.size(), 1u) << dpi;
        EXPECT_EQ(found[0].type, QLatin1String("CODE-93"));
        EXPECT_EQ(found[0].data, QByteArray("HX4K9PA0041"));

        // Each text's ink lies inside its cell, starting at the cell's left.
        const QRect model = InkIn(image, 0, bar.y() - 1);
        EXPECT_GE(model.top(), layout.modelText.y()) << dpi;
        EXPECT_GE(model.left(), layout.modelText.x()) << dpi;
        // Glyphs may start a little right of their origin; the whole-number division allows 2 dots
        // at 203 dpi and 3 at 300.
        EXPECT_LE(model.left(), layout.modelText.x() + dpi / 100) << dpi;
        const QRect serial = InkIn(image, bottom + 1, layout.webAddress.y() - 1);
        EXPECT_GE(serial.top(), layout.serialText.y()) << dpi;
        EXPECT_GE(serial.left(), layout.serialText.x()) << dpi;
        EXPECT_LE(serial.left(), layout.serialText.x() + dpi / 100) << dpi;
        EXPECT_GT(serial.width(), model.width() / 2) << dpi;
        const QRect web = InkIn(image, layout.webAddress.y(), image.height() - 1);
        EXPECT_GE(web.top(), layout.webAddress.y()) << dpi;
        EXPECT_GE(web.left(), layout.webAddress.x()) << dpi;
        EXPECT_LE(web.left(), layout.webAddress.x() + dpi / 100) << dpi;
    }
}

TEST(LabelRendering, TheLabelFontIsMappedToAnInstalledGothic)
{
    // QFont keeps the name it was given; QFontInfo tells the family really used, so only there
    // does the mapping show.
    QFont font(QString::fromUtf8("HY견고딕"));
    EXPECT_TRUE(QFontInfo(font).family().startsWith(QLatin1String("Nanum"))) << QFontInfo(font).family().toStdString();
}

TEST(LabelRendering, FiveCounterDigitsStillFitAndRead)
{
    // One character more than kLabel widens the symbol by the nine modules of a Code 93 character.
    // 203 dpi is the tighter of the two resolutions: 240 dots across, with the first bar at 36.
    const SerialLabel label{QStringLiteral("HX4K9PA10000"), QStringLiteral("www.tarnwell.co.kr"), 0, 0};
    const QImage image = RenderSerialLabel(label, 203, KoreanTexts());
    const auto found = DecodeBarcodes(image);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data, QByteArray("HX4K9PA10000"));
}

TEST(LabelRendering, ATextCode93LacksIsRefusedNamingIt)
{
    SerialLabel label = kLabel;
    label.text = QStringLiteral("HX4K9PA#041");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    EXPECT_EQ(ErrorOf([&] { WriteSerialLabelPdf(pdf, label, 203, KoreanTexts()); }),
              KoreanTexts().labelBadBarcodeText.arg(label.text));
    // The text has to be encoded before the file is created, or a refused label would leave a
    // useless PDF behind.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(LabelPdf, OnePageOfThirtyBySixteenMillimetres)
{
    const bool haveGs = HaveGhostscript();
    if (!haveGs)
        std::cerr << "gs not installed: the PDF is checked without rasterising it\n";
    QTemporaryDir dir;
    for (int dpi : {203, 300}) {
        const QString pdf = dir.filePath(QStringLiteral("label%1.pdf").arg(dpi));
        WriteSerialLabelPdf(pdf, kLabel, dpi, KoreanTexts());
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Latin-1 maps every byte to one character, so the compressed streams in the file cannot
        // upset the searches.
        const QString content = QString::fromLatin1(file.readAll());
        EXPECT_TRUE(content.startsWith(QLatin1String("%PDF-")));
        // The \b keeps the page tree's "/Type /Pages" from being counted as a page.
        EXPECT_EQ(content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
        // 30 x 16 mm in points of 1/72 inch; Qt writes the page box in whole points.
        const auto box = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0 0 ([0-9.]+) ([0-9.]+)"))
                             .match(content);
        ASSERT_TRUE(box.hasMatch());
        // 30 mm are 85.04 points and 16 mm are 45.35, so whole points of 85 and 45 stay within the
        // half point allowed.
        EXPECT_NEAR(box.captured(1).toDouble(), 30 / 25.4 * 72, 0.5);
        EXPECT_NEAR(box.captured(2).toDouble(), 16 / 25.4 * 72, 0.5);

        // The checks above still run for the second resolution when gs is missing.
        if (!haveGs)
            continue;
        const QImage page = RasterisePdf(pdf, dpi);
        ASSERT_FALSE(page.isNull());
        const auto found = DecodeBarcodes(page);
        ASSERT_EQ(found.size(), 1u) << dpi;
        EXPECT_EQ(found[0].data, QByteArray("HX4K9PA0041"));
        const LabelLayout layout = ComputeLabelLayout(DeviceAt(dpi), 0, 0);
        // The row goes through the middle of the bars, 54 + 13 = 67 at 203 dpi, while the corner
        // returned must be the top of the start bar, (36, 54).
        EXPECT_EQ(FirstBarStart(page, layout.barcode.y() + layout.barHeight / 2), layout.barcode) << dpi;
        const QString text = PdfText(pdf);
        // Finding these lines shows that the PDF holds them as text, not as drawn shapes. The
        // first is not part of kLabel; the painting code supplies it.
        for (const char* line : {"HX7300-1D", "HX4K9PA0041", "www.tarnwell.co.kr"})
            EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " in " << text.toStdString();
    }
}

TEST(LabelPrinterJob, TheLabelStockAndTheJobsResolutionApply)
{
    if (!HaveGhostscript())
        GTEST_SKIP() << "gs not installed: the printed page is not read back";
    // A printer whose output is a file stands in for a label printer of 203 dpi.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(203);
    // Deliberately not the label's size: the job's LabelStock must replace it, which the page
    // layout checks below confirm.
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Encoded before the job starts, so a text that cannot be encoded throws while nothing has
    // been sent to the printer.
    const BarcodeElements symbol = EncodeLabelBarcode(kLabel.text, KoreanTexts());
    const IPrintingSystem::Page job{QString(), LabelStock(), kLabel.text};
    const IPrintingSystem::Result result =
        PrintPageOn(printer, job, [&](QPainter& painter) { PaintSerialLabel(painter, kLabel, symbol); });
    EXPECT_EQ(result.outcome, IPrintingSystem::Outcome::Printed);

    EXPECT_NEAR(printer.pageLayout().fullRect(QPageLayout::Millimeter).width(), 30, 0.01);
    EXPECT_NEAR(printer.pageLayout().fullRect(QPageLayout::Millimeter).height(), 16, 0.01);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    const QImage page = RasterisePdf(pdf, 203);
    ASSERT_FALSE(page.isNull());
    // 85 / 72 * 203 is 239.7 and 45 / 72 * 203 is 126.9. The height is one dot less than the 128
    // of the rendered image because the page box holds whole points.
    EXPECT_EQ(page.size(), QSize(240, 127));  // 85 x 45 points
    // Row 60 crosses the symbol, whose bars cover rows 54 to 81 at this resolution.
    EXPECT_EQ(FirstBarStart(page, 60), QPoint(36, 54));
    const auto found = DecodeBarcodes(page);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data, QByteArray("HX4K9PA0041"));
}

TEST(QtLabelPrinter, WithoutPrintersTheErrorSaysSo)
{
    const auto printer = MakeQtLabelPrinter(EnglishTexts());
    // With a printer present the call below would not meet the error tested here and could print a
    // real label.
    if (!printer->ReadPrinterNames().result().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    EXPECT_EQ(ErrorOf([&] { printer->PrintSerialLabel(kLabel, -1); }), EnglishTexts().labelNoPrinter);
    // A bad text is refused before any printer is looked for.
    SerialLabel bad = kLabel;
    bad.text = QStringLiteral("HX_1");
    EXPECT_EQ(ErrorOf([&] { printer->PrintSerialLabel(bad, -1); }),
              EnglishTexts().labelBadBarcodeText.arg(bad.text));
}

}  // namespace
