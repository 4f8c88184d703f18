#pragma once

#include "ImageProbe.h"
#include "SheetPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <vector>

// What the sheet tests look for in a picture: the sheet's symbols at their
// places (the picture itself is read with ImageProbe).

// A symbol expected on the sheet: its text and where its top-left corner is.
struct ExpectedSymbol {
    QString text;
    SheetPlace place;
};

// The symbols a full redraw paints for these settings, in the sheet's order.
std::vector<ExpectedSymbol> FullRedrawSymbols(const SheetSettings& settings);

// A white picture of the sheet's size at the resolution.
QImage BlankSheet(double ppi);

// The symbol area of a text at a place of the sheet.
QRect SymbolArea(const QString& text, SheetPlace place, double ppi, int module = 1);
QStringList DecodeAt(const QImage& image, const QString& text, SheetPlace place, double ppi);
::testing::AssertionResult StandsAt(const QImage& image, const QString& text, SheetPlace place, double ppi);

// The symbols of a sheet, checked as a scanner needs them: each at its place
// with modules of `module` pixels, each read by zbar, the picture read as just
// these texts, and each symbol with its quiet zones inside the picture and
// clear of every other symbol.
void ExpectLaidOut(const QImage& image, const std::vector<ExpectedSymbol>& symbols, double ppi, int module);
