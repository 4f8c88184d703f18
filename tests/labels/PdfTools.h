#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

// Ghostscript as an independent reader of the PDFs the labels are written to.
bool HaveGhostscript();
// The first page at dpi, without smoothing; a null image when gs fails.
QImage RasterisePdf(const QString& pdf, int dpi);
// The text gs finds on the page.
QString PdfText(const QString& pdf);

bool Dark(const QImage& image, int x, int y);
// The top-left corner of the bar that starts the first symbol crossing the row.
QPoint FirstBarStart(const QImage& image, int row);
