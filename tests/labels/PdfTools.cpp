/*
 * Runs the gs program to turn label PDFs into pixels or text, and finds bars in the resulting
 * images. RasterisePdf and PdfText both go through RunGhostscript, which gives back an empty array
 * on failure.
 */
#include "PdfTools.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QByteArray RunGhostscript(QStringList args)
{
    args.prepend(QStringLiteral("-dNOPAUSE"));
    args.prepend(QStringLiteral("-dBATCH"));
    args.prepend(QStringLiteral("-dSAFER"));
    // -q keeps messages off standard output, where PdfText expects the page's text and nothing
    // else.
    args.prepend(QStringLiteral("-q"));
    QProcess gs;
    gs.start(QStringLiteral("gs"), args);
    // waitForFinished is also false when gs could not start.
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
    RunGhostscript({QStringLiteral("-sDEVICE=pnggray"), QStringLiteral("-r%1").arg(dpi),
                    QStringLiteral("-dTextAlphaBits=1"), QStringLiteral("-dGraphicsAlphaBits=1"),
                    QStringLiteral("-sOutputFile=") + png, pdf});
    // When gs wrote no file, loading it yields the null image.
    return QImage(png);
}

QString PdfText(const QString& pdf)
{
    return QString::fromUtf8(
        RunGhostscript({QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-sOutputFile=-"), pdf}));
}

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

QPoint FirstBarStart(const QImage& image, int row)
{
    int x = 0;
    while (x < image.width() && !Dark(image, x, row))
        ++x;
    // No dark pixel in the row gives (-1, -1).
    if (x == image.width())
        return {-1, -1};
    int y = row;
    while (y > 0 && Dark(image, x, y - 1))
        --y;
    return {x, y};
}
