#pragma once

#include <QPoint>
#include <vector>

class QPainter;

// Element widths of a symbol in modules, a bar first, then bars and spaces in turn.
using BarcodeElements = std::vector<int>;

// Width of the symbol in modules.
int ElementsWidth(const BarcodeElements& elements);

// Paints a symbol: black bars, white spaces, the symbol's whole area painted.
// Bars cover the rows from top to top + height, both included. module is the
// width of the narrowest element in device units of the painter. The painter's
// state is left as it was.
void PaintBarcode(QPainter& painter, const BarcodeElements& elements, QPoint topLeft, int module, int height);
