#include "SheetPainter.h"

#include "Code128.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kPointsPerInch = 72.0;

// The line stands on the white sheet whatever the desktop's colours are: a
// dark theme's light window text would vanish there, so it is drawn black.
QColor ReadableOnWhite(const QColor& textColor)
{
    constexpr int kLightest = 160;
    return textColor.lightness() > kLightest ? QColor(Qt::black) : textColor;
}

}  // namespace

int MmToPixels(double mm, double pixelsPerInch)
{
    const double pixels = pixelsPerInch * mm / kMmPerInch;
    // std::round takes an exact half away from zero; here it goes to the even neighbour.
    const double below = std::floor(pixels);
    if (pixels - below == 0.5)
        return int(std::fmod(below, 2.0) == 0.0 ? below : below + 1.0);
    return int(std::round(pixels));
}

QSize SheetPixelSize(double pixelsPerInch)
{
    const double scale = pixelsPerInch / kDesignPixelsPerInch;
    return QSize(qRound(kSheetDesignSize.width() * scale), qRound(kSheetDesignSize.height() * scale));
}

SheetPlace PlaceOf(SettingCommandKind kind)
{
    switch (kind) {
    case SettingCommandKind::LcdOff: return {15, 15};
    case SettingCommandKind::Brightness: return {41, 15};
    case SettingCommandKind::PowerOff: return {66, 15};
    case SettingCommandKind::Profile: return {10, 125};
    case SettingCommandKind::ScanMode: return {10, 203};
    case SettingCommandKind::Pairing: return {41, 78};
    case SettingCommandKind::StxFraming: return {41, 160};
    case SettingCommandKind::EtxFraming: return {41, 203};
    case SettingCommandKind::DataSave: return {66, 125};
    case SettingCommandKind::Clock: return {90, 78};
    case SettingCommandKind::SerialNumber: return {100, 15};
    case SettingCommandKind::ShipDate: return {100, 176};
    case SettingCommandKind::FactoryDefaults: return {125, 15};
    case SettingCommandKind::Language: return {125, 193};
    }
    return {0, 0};
}

bool FreeTextIsDrawn(const QString& freeText)
{
    // Blanks and every control character lie at or below the blank.
    for (const QChar c : freeText)
        if (c.unicode() > u' ')
            return true;
    return false;
}

void SetCanvasFont(QPainter& painter, const QString& name, int points, bool bold, double pixelsPerInch)
{
    QFont font = painter.font();
    font.setFamily(name);
    // A size in points is a height in pixels only through the resolution of
    // the sheet, not of whatever device the painter happens to be on.
    font.setPixelSize(qRound(points * pixelsPerInch / kPointsPerInch));
    font.setBold(bold);
    painter.setFont(font);
}

int SheetModulePixels(double pixelsPerInch, double devicePixelRatio)
{
    // A module is whole device pixels: a fraction would be smoothed into grey
    // columns or rounded into bars of uneven width, either of which a scanner
    // misreads. The slack keeps a ratio computed as 1.9999999 at 2.
    constexpr double kSlack = 1e-6;
    const double scale = std::min(devicePixelRatio, pixelsPerInch / kDesignPixelsPerInch);
    return std::max(1, int(std::floor(scale + kSlack)));
}

SheetPainter::SheetPainter(QPainter& painter, double pixelsPerInch, double devicePixelRatio)
    : painter_(painter),
      pixelsPerInch_(pixelsPerInch),
      barHeight_(MmToPixels(kBarHeightMm, pixelsPerInch)),
      module_(SheetModulePixels(pixelsPerInch, devicePixelRatio))
{
}

SheetPainter::SheetPainter(QPainter& painter, double pixelsPerInch)
    : SheetPainter(painter, pixelsPerInch, pixelsPerInch / kDesignPixelsPerInch)
{
}

QPoint SheetPainter::PixelPoint(SheetPlace place) const
{
    return QPoint(MmToPixels(place.leftMm, pixelsPerInch_), MmToPixels(place.topMm, pixelsPerInch_));
}

QRect SheetPainter::DrawSheetBarcode(const QString& text, SheetPlace place)
{
    const BarcodeElements elements = EncodeCode128A(text);
    const QPoint topLeft = PixelPoint(place);
    PaintBarcode(painter_, elements, topLeft, module_, barHeight_);
    return QRect(topLeft, QSize(ElementsWidth(elements) * module_, barHeight_ + 1));
}

QRect SheetPainter::DrawCommand(SettingCommandKind kind, const SheetSettings& settings, const QDateTime& now)
{
    return DrawSheetBarcode(BuildSettingCommand(kind, settings, now), PlaceOf(kind));
}

QRect SheetPainter::DrawSettingSheet(const SheetSettings& settings)
{
    for (const SettingCommandKind kind :
         {SettingCommandKind::LcdOff, SettingCommandKind::Brightness, SettingCommandKind::PowerOff,
          SettingCommandKind::Language, SettingCommandKind::Profile, SettingCommandKind::ScanMode,
          SettingCommandKind::DataSave})
        DrawCommand(kind, settings);
    if (FreeTextIsDrawn(settings.FreeText))
        DrawSheetBarcode(settings.FreeText, kFreeTextPlace);
    DrawCommand(SettingCommandKind::Pairing, settings);
    if (settings.ShipDateOn)
        DrawCommand(SettingCommandKind::ShipDate, settings);
    QRect serialArea;
    if (settings.SerialOn)
        serialArea = DrawCommand(SettingCommandKind::SerialNumber, settings);
    DrawCommand(SettingCommandKind::FactoryDefaults, settings);
    DrawFraming(settings);
    return serialArea;
}

QRect SheetPainter::DrawClock(const SheetSettings& settings, const QDateTime& now, const QColor& textColor)
{
    const QRect symbol = DrawCommand(SettingCommandKind::Clock, settings, now);
    // The line is written from the same moment as the symbol, so the two
    // never disagree across a change of second.
    const QString text = ClockText(now);
    painter_.save();
    SetCanvasFont(painter_, QStringLiteral("Arial"), 12, true, pixelsPerInch_);
    const QFontMetrics metrics(painter_.font(), painter_.device());
    const QRect line(symbol.left(), symbol.top() + barHeight_ + 1, metrics.horizontalAdvance(text), metrics.height());
    painter_.fillRect(line, Qt::white);
    painter_.setPen(ReadableOnWhite(textColor));
    painter_.drawText(QPoint(line.left(), line.top() + metrics.ascent()), text);
    painter_.restore();
    return symbol.united(line);
}

QRect SheetPainter::DrawSerial(const SheetSettings& settings, const QRect& previousArea)
{
    if (!previousArea.isEmpty())
        painter_.fillRect(previousArea, Qt::white);
    return DrawCommand(SettingCommandKind::SerialNumber, settings);
}

void SheetPainter::DrawFraming(const SheetSettings& settings)
{
    DrawCommand(SettingCommandKind::StxFraming, settings);
    DrawCommand(SettingCommandKind::EtxFraming, settings);
}
