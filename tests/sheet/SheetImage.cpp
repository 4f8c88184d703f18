/*
 * Works out which symbols a full redraw should leave on the sheet and where, then compares a
 * finished picture with that, both pixel by pixel and through zbar. SymbolArea turns a text and a
 * place into the rectangle that the pixel checks and the decoding of single symbols share.
 * StandsAt looks at the edges of that rectangle and HasModules at the runs inside it;
 * ExpectLaidOut combines both with decoding and with the spacing between symbols.
 */
#include <gtest/gtest.h>

#include "SheetImage.h"

#include "Code128.h"

#include <algorithm>

namespace sheet_test {

// Free text, ship date and serial all on give 14 symbols, all three off give 11. The clock is left
// out, so a test that also draws it has to append that symbol itself.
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

QRect SymbolArea(const QString& text, QPoint topLeft, int barHeight, int module)
{
    // Code 128 spends 11 modules on each character and 35 on start (11), check (11) and stop (13):
    // "#A1" takes 3 * 11 + 35 = 68 modules, which is 136 pixels at module 2. The length counts
    // UTF-8 bytes, which equals characters only for ASCII.
    return QRect(topLeft, QSize((11 * int(text.toUtf8().size()) + 35) * module, barHeight + 1));
}

QRect SymbolArea(const QString& text, SheetPlace place, double ppi, int module)
{
    return SymbolArea(text, QPoint(MmToPixels(place.leftMm, ppi), MmToPixels(place.topMm, ppi)),
                      MmToPixels(kBarHeightMm, ppi), module);
}

namespace {

QStringList Texts(const std::vector<DecodedSymbol>& symbols)
{
    QStringList texts;
    for (const DecodedSymbol& symbol : symbols)
        texts << QString::fromLatin1(symbol.data);
    // Sorted, so that the order in which zbar reports symbols does not matter; a text read twice
    // stays in the list twice.
    texts.sort();
    return texts;
}

}  // namespace

QStringList DecodeAt(const QImage& image, const QRect& area, int module)
{
    // Two modules more than the quiet zone on either side, 24 pixels at module 2, so that zbar
    // gets the white it needs around the bars.
    const int margin = (kQuietModules + 2) * module;
    return Texts(DecodeBarcodes(image.copy(area.adjusted(-margin, -3, margin, 3))));
}

QStringList DecodeAt(const QImage& image, const QString& text, SheetPlace place, double ppi)
{
    // Module 1 is implied here, for the width as well as the margin; pictures with wider modules
    // need the overload that takes an area.
    return DecodeAt(image, SymbolArea(text, place, ppi));
}

QStringList DecodeAll(const QImage& image) { return Texts(DecodeBarcodes(image)); }

::testing::AssertionResult StandsAt(const QImage& image, const QString& text, SheetPlace place, double ppi)
{
    return StandsAt(image, text, SymbolArea(text, place, ppi));
}

::testing::AssertionResult StandsAt(const QImage& image, const QString& text, const QRect& area)
{
    // For "#A1" at (57, 57) with 26-pixel bars and module 1, this walks rows 57 to 83: columns 57
    // and 124 must be black and column 56 white.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (image.pixel(area.left(), y) != qRgb(0, 0, 0))
            return ::testing::AssertionFailure() << text.toStdString() << ": no bar at " << area.left() << "," << y;
        if (image.pixel(area.left() - 1, y) != qRgb(255, 255, 255))
            return ::testing::AssertionFailure() << text.toStdString() << ": ink before " << area.left() << "," << y;
        // The stop pattern ends in a two-module termination bar.
        if (image.pixel(area.right(), y) != qRgb(0, 0, 0))
            return ::testing::AssertionFailure() << text.toStdString() << ": no stop bar at " << area.right();
    }
    // Only the first bar's column is tested here. It must be white directly below the bars even
    // for the clock, whose readable line begins in that row.
    for (const int y : {area.top() - 1, area.bottom() + 1})
        if (image.pixel(area.left(), y) != qRgb(255, 255, 255))
            return ::testing::AssertionFailure() << text.toStdString() << ": bar runs into row " << y;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult HasModules(const QImage& image, const QString& text, const QRect& area, int module)
{
    std::vector<int> expected;
    for (const int modules : EncodeCode128A(text))
        expected.push_back(modules * module);
    if (!image.rect().contains(area))
        return ::testing::AssertionFailure() << text.toStdString() << ": area leaves the picture";
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::vector<int> runs;
        QRgb previous = qRgb(255, 255, 255);  // the first run is a bar
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb raw = image.pixel(x, y);
            // Rebuilt with full alpha, so that only the colour decides and not the alpha that the
            // picture's format delivers.
            const QRgb pixel = qRgb(qRed(raw), qGreen(raw), qBlue(raw));
            if (pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255))
                return ::testing::AssertionFailure() << text.toStdString() << ": grey at " << x << "," << y;
            if (pixel == previous)
                ++runs.back();
            else
                runs.push_back(1);
            previous = pixel;
        }
        if (runs != expected) {
            auto failure = ::testing::AssertionFailure();
            failure << text.toStdString() << ", row " << y << ": runs";
            for (const int run : runs)
                failure << ' ' << run;
            failure << ", expected";
            for (const int run : expected)
                failure << ' ' << run;
            return failure;
        }
    }
    return ::testing::AssertionSuccess();
}

void ExpectLaidOut(const QImage& image, const std::vector<ExpectedSymbol>& symbols, double ppi, int module)
{
    std::vector<QRect> areas;
    QStringList texts;
    for (const ExpectedSymbol& symbol : symbols) {
        const QRect area = SymbolArea(symbol.text, symbol.place, ppi, module);
        EXPECT_TRUE(StandsAt(image, symbol.text, area));
        EXPECT_TRUE(HasModules(image, symbol.text, area, module));
        EXPECT_EQ(DecodeAt(image, area, module), QStringList{symbol.text});
        areas.push_back(area);
        texts << symbol.text;
    }
    texts.sort();
    EXPECT_EQ(DecodeAll(image), texts);
    for (size_t i = 0; i < symbols.size(); ++i) {
        // Widened to the sides only, by 10 modules each. Zones are tested against the bare bars of
        // the others, so two neighbouring quiet zones may overlap; i == j is skipped because a
        // zone contains its own symbol.
        const QRect zone = areas[i].adjusted(-kQuietModules * module, 0, kQuietModules * module, 0);
        EXPECT_TRUE(image.rect().contains(zone)) << symbols[i].text.toStdString() << " with its quiet zones";
        for (size_t j = 0; j < symbols.size(); ++j)
            EXPECT_TRUE(i == j || !zone.intersects(areas[j]))
                << symbols[j].text.toStdString() << " stands in the quiet zone of " << symbols[i].text.toStdString();
    }
}

}  // namespace sheet_test
