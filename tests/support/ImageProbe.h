#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

// Reading back the pictures the program paints or prints: the sheet, the
// labels and the PDFs they are written to.

// A pixel a reader takes for ink.
bool Dark(const QImage& image, int x, int y);

// The top-left corner of the bar that starts the first symbol crossing the row;
// (-1, -1) when the row holds no ink.
QPoint FirstBarStart(const QImage& image, int row);

// Every text that zbar reads anywhere in the picture, sorted.
QStringList DecodedTexts(const QImage& image);

// The quiet zone a reader needs on either side of a Code 128 symbol.
constexpr int kQuietModules = 10;

// The area of a Code 128 symbol of the text with its top-left corner at the
// point: 11 n + 35 modules of `module` pixels wide, bar height + 1 rows.
QRect SymbolArea(const QString& text, QPoint topLeft, int barHeight, int module = 1);

// Decodes the symbol area with its quiet zones around it; the texts found there.
QStringList DecodeAt(const QImage& image, const QRect& area, int module = 1);

// Checks that the symbol stands exactly in its area: its first bar covers the
// rows top to top + bar height, the quiet column before it is white, and the
// stop's termination bar ends it.
::testing::AssertionResult StandsAt(const QImage& image, const QString& text, const QRect& area);

// Checks every row of the area, left to right: pure black and white only, in
// runs of exactly the symbol's elements times `module` pixels.
::testing::AssertionResult HasModules(const QImage& image, const QString& text, const QRect& area, int module);

// Ghostscript as an independent reader of the PDFs the program writes.
bool HaveGhostscript();
// The first page at dpi, without smoothing; a null image when gs fails.
QImage RasterisePdf(const QString& pdf, int dpi);
// The text gs finds on the page.
QString PdfText(const QString& pdf);
