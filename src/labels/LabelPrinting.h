#pragma once

#include "BarcodePainter.h"
#include "LabelPrinter.h"

#include <QImage>
#include <QPageSize>
#include <QPoint>
#include <memory>

class QPaintDevice;
class QPainter;
struct Texts;

// Label printing over the printing system (PrintingSystem.h), with the Korean
// texts.
std::unique_ptr<ILabelPrinter> MakeQtLabelPrinter();
std::unique_ptr<ILabelPrinter> MakeQtLabelPrinter(const Texts& texts);

// The label stock: 30 x 16 mm, portrait.
constexpr double kLabelWidthMm = 30;
constexpr double kLabelLengthMm = 16;
// The same as a page size, exactly (no standard size close to it stands in).
QPageSize LabelStock();

// Dots per inch of the device the label is drawn on (the open job's printer).
int PrinterPixelsPerInch(const QPaintDevice& printer, bool horizontal);
// Label units (1/22.4 inch) to dots, to the nearest dot, a half to the even one.
int LabelUnitsToDots(double units, int dotsPerInch);
int MmToPrinterX(double units, const QPaintDevice& printer);
int MmToPrinterY(double units, const QPaintDevice& printer);

// Where the four elements of a label go, in dots: top-left corners of the texts
// and of the symbol.
struct LabelLayout {
    QPoint modelText;
    QPoint barcode;
    int barHeight = 0;
    QPoint serialText;
    QPoint webAddress;
};
LabelLayout ComputeLabelLayout(const QPaintDevice& printer, qint32 x, qint32 y);

// The label's Code 93 symbol; throws HxError in the texts' language naming the
// text when Code 93 cannot carry it.
BarcodeElements EncodeLabelBarcode(const QString& text, const Texts& texts);
// Draws the label on an open page, the symbol encoded beforehand.
void PaintSerialLabel(QPainter& painter, const SerialLabel& label, const BarcodeElements& symbol);

// Prints one label on the named printer (empty: the default printer, with its
// own paper; a named one gets the label stock). Throws HxError.
void PrintSerialLabelOn(const QString& printerName, const SerialLabel& label, const Texts& texts);
// The installed printers and the default one's name. Throw HxError when the
// printing system cannot be reached.
QStringList InstalledPrinterNames(const Texts& texts);
QString DefaultPrinterName(const Texts& texts);
// The label as a one-page PDF of 30 x 16 mm drawn at dotsPerInch. Throws HxError.
void WriteSerialLabelPdf(const QString& path, const SerialLabel& label, int dotsPerInch, const Texts& texts);
// The label as a white image of the label's size at dotsPerInch.
QImage RenderSerialLabel(const SerialLabel& label, int dotsPerInch, const Texts& texts);
