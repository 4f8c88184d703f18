#include <gtest/gtest.h>

#include "SheetImage.h"

#include <algorithm>

namespace sheet_test {

std::vector<ExpectedSymbol> FullRedrawSymbols(const SheetSettings& s)
{
    using K = SettingCommandKind;
    std::vector<ExpectedSymbol> symbols;
    auto add = [&](K kind) { symbols.push_back({BuildSettingCommand(kind, s, {}), PlaceOf(kind)}); };
    for (K kind : {K::LcdOff, K::Brightness, K::PowerOff, K::Language, K::Profile, K::ScanMode, K::DataSave})
        add(kind);
    if (FreeTextIsDrawn(s.FreeText))
        symbols.push_back({s.FreeText, kFreeTextPlace});
    add(K::Pairing);
    if (s.ShipDateOn)
        add(K::ShipDate);
    if (s.SerialOn)
        add(K::SerialNumber);
    add(K::FactoryDefaults);
    add(K::StxFraming);
    add(K::EtxFraming);
    return symbols;
}

QImage BlankSheet(double ppi)
{
    QImage image(SheetPixelSize(ppi), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QRect SymbolArea(const QString& text, QPoint topLeft, int barHeight)
{
    return QRect(topLeft, QSize(11 * int(text.toUtf8().size()) + 35, barHeight + 1));
}

QRect SymbolArea(const QString& text, SheetPlace place, double ppi)
{
    return SymbolArea(text, QPoint(MmToPixels(place.leftMm, ppi), MmToPixels(place.topMm, ppi)),
                      MmToPixels(kBarHeightMm, ppi));
}

namespace {

QStringList Texts(const std::vector<DecodedSymbol>& symbols)
{
    QStringList texts;
    for (const DecodedSymbol& symbol : symbols)
        texts << QString::fromLatin1(symbol.data);
    texts.sort();
    return texts;
}

}  // namespace

QStringList DecodeAt(const QImage& image, const QRect& area)
{
    return Texts(DecodeBarcodes(image.copy(area.adjusted(-12, -3, 12, 3))));
}

QStringList DecodeAt(const QImage& image, const QString& text, SheetPlace place, double ppi)
{
    return DecodeAt(image, SymbolArea(text, place, ppi));
}

QStringList DecodeAll(const QImage& image) { return Texts(DecodeBarcodes(image)); }

::testing::AssertionResult StandsAt(const QImage& image, const QString& text, SheetPlace place, double ppi)
{
    return StandsAt(image, text, SymbolArea(text, place, ppi));
}

::testing::AssertionResult StandsAt(const QImage& image, const QString& text, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (image.pixel(area.left(), y) != qRgb(0, 0, 0))
            return ::testing::AssertionFailure() << text.toStdString() << ": no bar at " << area.left() << "," << y;
        if (image.pixel(area.left() - 1, y) != qRgb(255, 255, 255))
            return ::testing::AssertionFailure() << text.toStdString() << ": ink before " << area.left() << "," << y;
        // The stop pattern ends in a two-module termination bar.
        if (image.pixel(area.right(), y) != qRgb(0, 0, 0))
            return ::testing::AssertionFailure() << text.toStdString() << ": no stop bar at " << area.right();
    }
    for (const int y : {area.top() - 1, area.bottom() + 1})
        if (image.pixel(area.left(), y) != qRgb(255, 255, 255))
            return ::testing::AssertionFailure() << text.toStdString() << ": bar runs into row " << y;
    return ::testing::AssertionSuccess();
}

}  // namespace sheet_test
