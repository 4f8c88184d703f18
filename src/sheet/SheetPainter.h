#pragma once

#include "SettingCommands.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// The sheet picture as designed at 96 pixels per inch.
constexpr double kDesignPixelsPerInch = 96.0;
constexpr QSize kSheetDesignSize(857, 531);

constexpr double kMmPerInch = 25.4;

// Millimetres to whole pixels at the given pixels per inch: the nearest whole
// number, halves to the even neighbour (so 0.5 gives 0 and 1.5 gives 2).
int MmToPixels(double mm, double pixelsPerInch);

// The sheet picture's size in pixels at the given pixels per inch.
QSize SheetPixelSize(double pixelsPerInch);

// Where a symbol's top-left corner stands, in millimetres from the picture's
// top-left corner.
struct SheetPlace {
    double topMm;
    double leftMm;
};

SheetPlace PlaceOf(SettingCommandKind kind);
constexpr SheetPlace kFreeTextPlace{66, 160};

// Bar height of every symbol on the sheet.
constexpr double kBarHeightMm = 7;

// The free-text symbol is drawn only when the text holds more than blanks and
// control characters at its ends.
bool FreeTextIsDrawn(const QString& freeText);

// Sets a font by name, size in points and style, as the pixels per inch make it.
void SetCanvasFont(QPainter& painter, const QString& name, int points, bool bold, double pixelsPerInch);

// Whole device pixels per module of a sheet symbol on a picture of the given
// resolution and device pixel ratio: floor(ratio), at least 1, and never more
// than the sheet's scale (pixels per inch / 96), so that no symbol grows past
// the designed one scaled to the picture.
int SheetModulePixels(double pixelsPerInch, double devicePixelRatio);

// Paints the configuration sheet, or parts of it, onto a painter whose device
// units are pixels at the given pixels per inch (a QImage, or a PDF writer set
// to that resolution). Every drawing returns the area it painted, in device
// units.
class SheetPainter {
public:
    // A screen's picture: its pixels per inch and its device pixel ratio.
    SheetPainter(QPainter& painter, double pixelsPerInch, double devicePixelRatio);
    // A picture that stands for a screen of ratio pixelsPerInch / 96 (a PNG
    // at N pixels per inch looks as a screen at N / 96 shows the sheet; the
    // PDF's 96 units per inch give one unit per module).
    SheetPainter(QPainter& painter, double pixelsPerInch);

    int ModulePixels() const { return module_; }

    // One Code 128 (code set A) symbol with its top-left corner at the place.
    QRect DrawSheetBarcode(const QString& text, SheetPlace place);

    // Everything a full redraw paints onto an empty picture, in the sheet's
    // order; the clock is not part of it. Returns the serial symbol's area
    // (empty when its box is unticked).
    QRect DrawSettingSheet(const SheetSettings& settings);

    // The clock symbol and, below it, the same moment as readable text in the
    // window-text colour (black when that colour is too light for the sheet).
    QRect DrawClock(const SheetSettings& settings, const QDateTime& now, const QColor& textColor = Qt::black);

    // The serial symbol, after blanking the previous serial symbol's area, so
    // that a shorter serial leaves no stray bars. Returns the new area.
    QRect DrawSerial(const SheetSettings& settings, const QRect& previousArea);

    // The STX and ETX symbols; always three characters, so they cover the old.
    void DrawFraming(const SheetSettings& settings);

private:
    QRect DrawCommand(SettingCommandKind kind, const SheetSettings& settings, const QDateTime& now = {});
    QPoint PixelPoint(SheetPlace place) const;

    QPainter& painter_;
    double pixelsPerInch_;
    int barHeight_;
    int module_;
};
