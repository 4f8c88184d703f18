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

// The symbol area of a text at a place: 11 n + 35 modules of `module` pixels
// wide, bar height + 1 rows.
QRect SymbolArea(const QString& text, QPoint topLeft, int barHeight, int module = 1);
QRect SymbolArea(const QString& text, SheetPlace place, double ppi, int module = 1);

// Decodes the symbol area with its quiet zones around it; the texts found there.
QStringList DecodeAt(const QImage& image, const QRect& area, int module = 1);
QStringList DecodeAt(const QImage& image, const QString& text, SheetPlace place, double ppi);

// Every text that zbar reads anywhere in the picture, sorted.
QStringList DecodeAll(const QImage& image);

// Checks that the symbol stands exactly at its place: its first bar covers the
// rows top to top + bar height, and the quiet column before it is white.
::testing::AssertionResult StandsAt(const QImage& image, const QString& text, const QRect& area);
::testing::AssertionResult StandsAt(const QImage& image, const QString& text, SheetPlace place, double ppi);

// Checks every row of the area, left to right: pure black and white only, in
// runs of exactly the symbol's elements times `module` pixels.
::testing::AssertionResult HasModules(const QImage& image, const QString& text, const QRect& area, int module);

// The quiet zone a reader needs on either side of a Code 128 symbol.
constexpr int kQuietModules = 10;

// The symbols of a sheet, checked as a scanner needs them: each at its place
// with modules of `module` pixels, each read by zbar, the picture read as just
// these texts, and each symbol with its quiet zones inside the picture and
// clear of every other symbol.
void ExpectLaidOut(const QImage& image, const std::vector<ExpectedSymbol>& symbols, double ppi, int module);

}  // namespace sheet_test
