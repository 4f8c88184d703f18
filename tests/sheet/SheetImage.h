#pragma once

#include "SheetPainter.h"
#include "ZbarDecode.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <vector>

// What the sheet tests look for in a picture: symbols decoded at their places.
namespace sheet_test {

// A symbol expected on the sheet: its text and where its top-left corner is.
struct ExpectedSymbol {
    QString text;
    SheetPlace place;
};

// The symbols a full redraw paints for these settings, in the sheet's order.
std::vector<ExpectedSymbol> FullRedrawSymbols(const SheetSettings& settings);

// A white picture of the sheet's size at the resolution.
QImage BlankSheet(double ppi);

// The symbol area of a text at a place: 11 n + 35 modules wide, bar height + 1 rows.
QRect SymbolArea(const QString& text, QPoint topLeft, int barHeight);
QRect SymbolArea(const QString& text, SheetPlace place, double ppi);

// Decodes the symbol area with a small margin around it; the texts found there.
QStringList DecodeAt(const QImage& image, const QRect& area);
QStringList DecodeAt(const QImage& image, const QString& text, SheetPlace place, double ppi);

// Every text that zbar reads anywhere in the picture, sorted.
QStringList DecodeAll(const QImage& image);

// Checks that the symbol stands exactly at its place: its first bar covers the
// rows top to top + bar height, and the quiet column before it is white.
::testing::AssertionResult StandsAt(const QImage& image, const QString& text, const QRect& area);
::testing::AssertionResult StandsAt(const QImage& image, const QString& text, SheetPlace place, double ppi);

}  // namespace sheet_test
