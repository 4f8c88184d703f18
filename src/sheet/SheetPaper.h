#pragma once

#include "SheetPainter.h"
#include "Texts.h"

#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

// The configuration sheet as printed by `sheet`: paper has no controls to say
// what a symbol sets, so every symbol has a line of words beside it (the
// setting and its value), under a title line. The symbols are the window's,
// of the same module and bar height, laid out one a row: the words in a left
// column, the symbols in a right one, clear of the words by more than their
// quiet zone.
struct PaperRow {
    QString words;   // "LCD off time: 30 s"
    QString symbol;  // the text of the Code 128 symbol
    SheetPlace place;  // its top-left corner, in millimetres from the page's
};

struct PaperSheet {
    QString title;
    std::vector<PaperRow> rows;
    QSizeF sizeMm;
};

// The rows, their places and the page's size for these settings, at the
// resolution the sheet is drawn with (the module's width depends on it).
PaperSheet LayOutPaperSheet(const SheetSettings& settings, const Texts& texts, double pixelsPerInch);

// The page's size in whole pixels at the resolution.
QSize PaperPixelSize(const PaperSheet& sheet, double pixelsPerInch);

// Paints the laid-out sheet onto a white page whose device units are pixels
// at the resolution (a QImage, or a PDF writer set to it).
void DrawPaperSheet(QPainter& painter, const PaperSheet& sheet, const Texts& texts, double pixelsPerInch);
