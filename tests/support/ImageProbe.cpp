/*
 * Reads pictures back for the tests: works out the pixels a Code 128 text should fill, decodes
 * what is there, and compares bars with the encoder's widths. SymbolArea gives the rectangle that
 * DecodeAt, StandsAt and HasModules take. PDF files come in through Ghostscript, either as an
 * image for those same checks or as plain text.
 */
#include "ImageProbe.h"
#include "ZbarDecode.h"

#include "Code128.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// Searches only the given row, which therefore has to cross the bars, then climbs the column of
// its first dark pixel to the top of that bar. A row without dark pixels gives (-1, -1).
QPoint FirstBarStart(const QImage& image, int row)
{
    int x = 0;
    while (x < image.width() && !Dark(image, x, row))
        ++x;
    if (x == image.width())
        return {-1, -1};
    int y = row;
    while (y > 0 && Dark(image, x, y - 1))
        --y;
    return {x, y};
}

QStringList DecodedTexts(const QImage& image)
{
    QStringList texts;
    for (const DecodedSymbol& symbol : DecodeBarcodes(image))
        texts << QString::fromLatin1(symbol.data);
    texts.sort();
    return texts;
}

QRect SymbolArea(const QString& text, QPoint topLeft, int barHeight, int module)
{
    // A character takes 11 modules; the start and check characters (11 each) and the stop pattern
    // (13) add 35. Five characters at module 2 give (55 + 35) * 2 = 180 pixels. The bars cover
    // barHeight + 1 rows, both end rows included.
    return QRect(topLeft, QSize((11 * int(text.toUtf8().size()) + 35) * module, barHeight + 1));
}

QStringList DecodeAt(const QImage& image, const QRect& area, int module)
{
    // The crop keeps the quiet zones, which a reader needs to find the symbol, and two modules
    // more.
    const int margin = (kQuietModules + 2) * module;
    return DecodedTexts(image.copy(area.adjusted(-margin, -3, margin, 3)));
}

::testing::AssertionResult StandsAt(const QImage& image, const QString& text, const QRect& area)
{
    // QRect's bottom() and right() are the last pixels inside the area. The picture must reach at
    // least one pixel beyond the area on the left, above and below, since those neighbours are
    // read too.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (image.pixel(area.left(), y) != qRgb(0, 0, 0))
            return ::testing::AssertionFailure() << text.toStdString() << ": no bar at " << area.left() << "," << y;
        if (image.pixel(area.left() - 1, y) != qRgb(255, 255, 255))
            return ::testing::AssertionFailure() << text.toStdString() << ": ink before " << area.left() << "," << y;
        // The stop pattern ends in a two-module termination bar.
        if (image.pixel(area.right(), y) != qRgb(0, 0, 0))
            return ::testing::AssertionFailure() << text.toStdString() << ": no stop bar at " << area.right();
    }
    for (const int y : {area.top() - 1, area.bottom() + 1})
        if (image.pixel(area.left(), y) != qRgb(255, 255, 255))
            return ::testing::AssertionFailure() << text.toStdString() << ": bar runs into row " << y;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult HasModules(const QImage& image, const QString& text, const QRect& area, int module)
{
    std::vector<int> expected;
    // Widths alternate between bar and space, starting with a bar. The start character of code set
    // A is 2 1 1 4 1 2 modules, so at module 2 its runs are 4 2 2 8 2 4 pixels.
    for (const int modules : EncodeCode128A(text))
        expected.push_back(modules * module);
    if (!image.rect().contains(area))
        return ::testing::AssertionFailure() << text.toStdString() << ": area leaves the picture";
    // Rows are measured one by one, so a bar that is ragged in a single row fails.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::vector<int> runs;
        QRgb previous = qRgb(255, 255, 255);  // the first run is a bar
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb raw = image.pixel(x, y);
            // Rebuilding the colour drops the alpha value, which would otherwise spoil the
            // comparison with opaque black and white.
            const QRgb pixel = qRgb(qRed(raw), qGreen(raw), qBlue(raw));
            if (pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255))
                return ::testing::AssertionFailure() << text.toStdString() << ": grey at " << x << "," << y;
            if (pixel == previous)
                ++runs.back();
            else
                runs.push_back(1);
            previous = pixel;
        }
        if (runs != expected) {
            auto failure = ::testing::AssertionFailure();
            failure << text.toStdString() << ", row " << y << ": runs";
            for (const int run : runs)
                failure << ' ' << run;
            failure << ", expected";
            for (const int run : expected)
                failure << ' ' << run;
            return failure;
        }
    }
    return ::testing::AssertionSuccess();
}

namespace {

// The switches are put in front because Ghostscript applies options to the files named after them.
// A failed start, a timeout or an error exit gives an empty result.
QByteArray RunGhostscript(QStringList args)
{
    args.prepend(QStringLiteral("-dNOPAUSE"));
    args.prepend(QStringLiteral("-dBATCH"));
    args.prepend(QStringLiteral("-dSAFER"));
    args.prepend(QStringLiteral("-q"));
    QProcess gs;
    gs.start(QStringLiteral("gs"), args);
    if (!gs.waitForFinished(60000) || gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0)
        return {};
    return gs.readAllStandardOutput();
}

}  // namespace

bool HaveGhostscript() { return !QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty(); }

QImage RasterisePdf(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    // One alpha bit turns smoothing off, so bar edges come out without the grey that HasModules
    // rejects. If no PNG is written, the returned image is null.
    RunGhostscript({QStringLiteral("-sDEVICE=pnggray"), QStringLiteral("-r%1").arg(dpi),
                    QStringLiteral("-dTextAlphaBits=1"), QStringLiteral("-dGraphicsAlphaBits=1"),
                    QStringLiteral("-sOutputFile=") + png, pdf});
    return QImage(png);
}

QString PdfText(const QString& pdf)
{
    // The output file "-" is standard output, and -q keeps Ghostscript's own messages out of the
    // text.
    return QString::fromUtf8(
        RunGhostscript({QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-sOutputFile=-"), pdf}));
}
