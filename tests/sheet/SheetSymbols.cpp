/*
 * Lists the symbols a redraw should show for given settings and checks a picture against such a
 * list. Places are in millimetres; one SymbolArea overload turns them into pixels for the
 * resolution, and the DecodeAt and StandsAt overloads here go through it before handing over to
 * ImageProbe.
 */
#include "SheetSymbols.h"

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

QRect SymbolArea(const QString& text, SheetPlace place, double ppi, int module)
{
    return SymbolArea(text, QPoint(MmToPixels(place.leftMm, ppi), MmToPixels(place.topMm, ppi)),
                      MmToPixels(kBarHeightMm, ppi), module);
}

QStringList DecodeAt(const QImage& image, const QString& text, SheetPlace place, double ppi)
{
    // The area is worked out for the default module of 1 pixel; a sheet with wider modules needs
    // its area from SymbolArea, as in ExpectLaidOut.
    return DecodeAt(image, SymbolArea(text, place, ppi));
}

::testing::AssertionResult StandsAt(const QImage& image, const QString& text, SheetPlace place, double ppi)
{
    return StandsAt(image, text, SymbolArea(text, place, ppi));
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
    // DecodedTexts returns its texts sorted, so the expected ones must be sorted too; an extra,
    // missing or repeated symbol makes the lists differ.
    texts.sort();
    EXPECT_EQ(DecodedTexts(image), texts);
    for (size_t i = 0; i < symbols.size(); ++i) {
        // The zone grows sideways only. Each ordered pair is tested, as the zone of i can reach
        // into j's area while the zone of j stays clear of i.
        const QRect zone = areas[i].adjusted(-kQuietModules * module, 0, kQuietModules * module, 0);
        EXPECT_TRUE(image.rect().contains(zone)) << symbols[i].text.toStdString() << " with its quiet zones";
        for (size_t j = 0; j < symbols.size(); ++j)
            EXPECT_TRUE(i == j || !zone.intersects(areas[j]))
                << symbols[j].text.toStdString() << " stands in the quiet zone of " << symbols[i].text.toStdString();
    }
}
