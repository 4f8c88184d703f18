#include "LabelPrinting.h"

#include "Code93.h"
#include "DurableFile.h"
#include "DurablePdf.h"
#include "HxError.h"
#include "PrintingAccess.h"
#include "PrintingSystem.h"
#include "Texts.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPromise>
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// Label positions are kept in units of 1/22.4 inch, not millimetres.
constexpr double kLabelUnitsPerInch = 22.4;
constexpr double kMmPerInch = 25.4;

// Places in label units from the label's offsets (X, Y), and the bar height.
constexpr int kModelLeft = 4, kModelTop = 3;
constexpr int kBarcodeLeft = 4, kBarcodeTop = 6, kBarHeight = 3;
constexpr int kSerialLeft = 4, kSerialTop = 9;
constexpr int kWebLeft = 1, kWebTop = 11;

constexpr double kModelPoints = 7;
constexpr double kSmallPoints = 6;
constexpr int kModuleDots = 1;

const QString kModelText = QStringLiteral("HX7300-1D");

// The label's font; the program maps it to an installed Korean gothic at start
// (InstallFontSubstitutions). Its strokes are heavy, hence bold.
QFont LabelFont(double points)
{
    QFont font(QString::fromUtf8("HY견고딕"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// GDI-style text output: the point is the top-left corner of the text cell.
void DrawTextAt(QPainter& painter, QPoint topLeft, const QString& text)
{
    painter.drawText(QPoint(topLeft.x(), topLeft.y() + painter.fontMetrics().ascent()), text);
}

IPrintingSystem& PrintingSystemOrThrow(const Texts& texts)
{
    QString failure;
    IPrintingSystem* printing = PrintingSystem(&failure);
    if (!printing)
        throw HxError(texts.labelPrintingMissing.arg(PrintingModuleFile(), failure));
    return *printing;
}

void ThrowUnlessPrinted(const IPrintingSystem::Result& result, const Texts& texts)
{
    switch (result.outcome) {
    case IPrintingSystem::Outcome::Printed:
        return;
    case IPrintingSystem::Outcome::UnknownPrinter:
        throw HxError(texts.labelPrinterUnknown.arg(result.printerName));
    case IPrintingSystem::Outcome::NoPrinter:
        throw HxError(texts.labelNoPrinter);
    case IPrintingSystem::Outcome::NoDefaultPrinter:
        throw HxError(texts.labelNoDefaultPrinter);
    case IPrintingSystem::Outcome::CannotPrint:
        throw HxError(texts.labelCannotPrint.arg(result.printerName));
    }
}

class QtLabelPrinter : public ILabelPrinter {
public:
    explicit QtLabelPrinter(const Texts& texts) : texts_(texts) {}
    ~QtLabelPrinter() override { EndReading(); }

    QFuture<QStringList> ReadPrinterNames() override
    {
        EndReading();
        QPromise<QStringList> promise;
        // Started here: a future not started yet has nothing to wait for.
        promise.start();
        listed_ = promise.future();
        // The module is loaded here, on the caller's thread, which finds it
        // from the application object; without it the lists stay empty, and
        // printing says why.
        IPrintingSystem* printing = PrintingSystem(nullptr);
        reader_ = std::thread([promise = std::move(promise), printing]() mutable {
            promise.addResult(printing ? printing->PrinterNames() : QStringList());
            promise.finish();
        });
        return listed_;
    }

    // The position refers to the list as the window received it, so a
    // printer installed or removed since then cannot shift the choice.
    void PrintSerialLabel(const SerialLabel& label, int printerIndex) override
    {
        QString name;
        if (printerIndex >= 0) {
            if (!listed_.isValid())
                ReadPrinterNames();
            const QStringList listed = listed_.result();
            if (printerIndex >= listed.size())
                throw HxError(texts_.labelPrinterUnknown.arg(printerIndex));
            name = listed.at(printerIndex);
        }
        PrintSerialLabelOn(name, label, texts_);
    }

private:
    void EndReading()
    {
        if (reader_.joinable())
            reader_.join();
    }

    const Texts& texts_;
    QFuture<QStringList> listed_;  // the names last read, or being read
    std::thread reader_;
};

}  // namespace

std::unique_ptr<ILabelPrinter> MakeQtLabelPrinter() { return MakeQtLabelPrinter(KoreanTexts()); }

std::unique_ptr<ILabelPrinter> MakeQtLabelPrinter(const Texts& texts)
{
    return std::make_unique<QtLabelPrinter>(texts);
}

QPageSize LabelStock()
{
    return QPageSize(QSizeF(kLabelWidthMm, kLabelLengthMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

int PrinterPixelsPerInch(const QPaintDevice& printer, bool horizontal)
{
    return horizontal ? printer.logicalDpiX() : printer.logicalDpiY();
}

int LabelUnitsToDots(double units, int dotsPerInch)
{
    // × 10 / 224 rather than / 22.4: for whole units both steps are exact, so
    // a true half stays a half and goes to the even neighbour.
    const double dots = std::nearbyint(units * dotsPerInch * 10.0 / (kLabelUnitsPerInch * 10.0));
    // Offsets come unbounded from the spin boxes; far off the label is still off it.
    return int(std::clamp(dots, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

int MmToPrinterX(double units, const QPaintDevice& printer)
{
    return LabelUnitsToDots(units, PrinterPixelsPerInch(printer, true));
}

int MmToPrinterY(double units, const QPaintDevice& printer)
{
    return LabelUnitsToDots(units, PrinterPixelsPerInch(printer, false));
}

LabelLayout ComputeLabelLayout(const QPaintDevice& printer, qint32 x, qint32 y)
{
    const auto at = [&](int left, int top) {
        return QPoint(MmToPrinterX(double(x) + left, printer), MmToPrinterY(double(y) + top, printer));
    };
    LabelLayout layout;
    layout.modelText = at(kModelLeft, kModelTop);
    layout.barcode = at(kBarcodeLeft, kBarcodeTop);
    layout.barHeight = MmToPrinterY(kBarHeight, printer);
    layout.serialText = at(kSerialLeft, kSerialTop);
    layout.webAddress = at(kWebLeft, kWebTop);
    return layout;
}

BarcodeElements EncodeLabelBarcode(const QString& text, const Texts& texts)
{
    try {
        return EncodeCode93(text);
    } catch (const HxError&) {
        throw HxError(texts.labelBadBarcodeText.arg(text));
    }
}

void PaintSerialLabel(QPainter& painter, const SerialLabel& label, const BarcodeElements& symbol)
{
    const LabelLayout layout = ComputeLabelLayout(*painter.device(), label.x, label.y);
    painter.setPen(Qt::black);
    painter.setFont(LabelFont(kModelPoints));
    DrawTextAt(painter, layout.modelText, kModelText);
    PaintBarcode(painter, symbol, layout.barcode, kModuleDots, layout.barHeight);
    painter.setFont(LabelFont(kSmallPoints));
    DrawTextAt(painter, layout.serialText, label.text);
    DrawTextAt(painter, layout.webAddress, label.webAddress);
}

void PrintSerialLabelOn(const QString& printerName, const SerialLabel& label, const Texts& texts)
{
    // A text Code 93 cannot carry is refused before any printer is looked for.
    const BarcodeElements symbol = EncodeLabelBarcode(label.text, texts);
    IPrintingSystem& printing = PrintingSystemOrThrow(texts);
    // The default printer keeps its own paper; a chosen one gets the label stock.
    IPrintingSystem::Page page;
    page.printerName = printerName;
    if (!printerName.isEmpty())
        page.paper = LabelStock();
    page.documentName = label.text;
    ThrowUnlessPrinted(printing.PrintPage(page, [&](QPainter& painter) { PaintSerialLabel(painter, label, symbol); }),
                       texts);
}

QStringList InstalledPrinterNames(const Texts& texts) { return PrintingSystemOrThrow(texts).PrinterNames(); }

QString DefaultPrinterName(const Texts& texts) { return PrintingSystemOrThrow(texts).DefaultPrinterName(); }

void WriteSerialLabelPdf(const QString& path, const SerialLabel& label, int dotsPerInch, const Texts& texts)
{
    const BarcodeElements symbol = EncodeLabelBarcode(label.text, texts);
    DurableFile file(path, texts.labelCannotWritePdf, texts);
    file.AllowOwnLink();  // the operator named the PDF
    const auto setUp = [&](QPdfWriter& writer) {
        writer.setResolution(dotsPerInch);
        writer.setPageLayout(QPageLayout(LabelStock(), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setTitle(label.text);
    };
    WritePdfDurably(file, setUp, [&](QPainter& painter) { PaintSerialLabel(painter, label, symbol); }, texts);
}

QImage RenderSerialLabel(const SerialLabel& label, int dotsPerInch, const Texts& texts)
{
    const BarcodeElements symbol = EncodeLabelBarcode(label.text, texts);
    const auto dots = [dotsPerInch](double mm) { return int(std::lround(mm * dotsPerInch / kMmPerInch)); };
    QImage image(dots(kLabelWidthMm), dots(kLabelLengthMm), QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dotsPerInch / (kMmPerInch / 1000.0)));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintSerialLabel(painter, label, symbol);
    return image;
}
