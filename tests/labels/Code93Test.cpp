/*
 * Checks the Code 93 encoder from two sides: element by element against hand-written widths, and
 * end to end by painting a symbol into an image and decoding it with ZBar. A last test feeds it
 * text it must refuse and inspects the error message.
 */
#include "Code93.h"
#include "ErrorOf.h"
#include "ZbarDecode.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Takes digits only, one element per digit: "111141" becomes 1, 1, 1, 1, 4, 1.
BarcodeElements Widths(const char* pattern)
{
    BarcodeElements widths;
    for (const char* p = pattern; *p; ++p)
        widths.push_back(*p - '0');
    return widths;
}

BarcodeElements Slice(const BarcodeElements& elements, size_t symbolCharacter)
{
    // Six elements make one symbol character, so index 7 covers elements 42 to 47. There is no
    // bounds check; the caller must know the size.
    const auto begin = elements.begin() + 6 * symbolCharacter;
    return BarcodeElements(begin, begin + 6);
}

TEST(Code93, FramesTheTextWithBothCheckCharacters)
{
    // TEST93 carries the check characters '+' (41) and '6'.
    const BarcodeElements elements = EncodeCode93(QStringLiteral("TEST93"));
    // Start, 6 characters, C, K, stop: 9 modules each, and the termination bar.
    ASSERT_EQ(elements.size(), 6u * 10 + 1);
    EXPECT_EQ(ElementsWidth(elements), 9 * 10 + 1);
    // The slices reach element 59 and back() is element 60, so the size assertion has to end the
    // test first.
    EXPECT_EQ(Slice(elements, 0), Widths("111141"));
    EXPECT_EQ(Slice(elements, 1), Widths("211221"));  // T
    EXPECT_EQ(Slice(elements, 7), Widths("113121"));  // C = +
    EXPECT_EQ(Slice(elements, 8), Widths("121311"));  // K = 6
    EXPECT_EQ(Slice(elements, 9), Widths("111141"));
    EXPECT_EQ(elements.back(), 1);
}

QImage PaintSymbol(const QString& text, int module)
{
    const BarcodeElements elements = EncodeCode93(text);
    const int quiet = 20 * module;
    // The margin scales with the module: 91 modules at module 2 give 182 + 2 * 40 = 262 pixels.
    QImage image(ElementsWidth(elements) * module + 2 * quiet, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintBarcode(painter, elements, QPoint(quiet, 10), module, 40);
    return image;
}

TEST(Code93, ZbarReadsWhatIsPainted)
{
    // The serial numbers below have every shift character as a check character
    // (C: ($) (%) (/) (+) for 0007, 0008, 0009, 0018; K: the same for 0047,
    // 0039, 0056, 0048).
    const char* const texts[] = {
        "HX4K9PA0041",  "HX4K9Q110000", "HX4K9PA0007", "HX4K9PA0008", "HX4K9PA0009", "HX4K9PA0018",
        "HX4K9PA0047",  "HX4K9PA0039",  "HX4K9PA0056", "HX4K9PA0048", "HX4K9PC-0004",
        "0123456789",   "ABCDEFGHIJKLMNOPQRSTUVWXYZ",  "A-. $/+%Z",
    };
    for (const char* text : texts) {
        for (int module : {1, 2}) {
            const auto found = DecodeBarcodes(PaintSymbol(QString::fromLatin1(text), module));
            // Must be an assertion, since found[0] is read next.
            ASSERT_EQ(found.size(), 1u) << text << " module " << module;
            EXPECT_EQ(found[0].type, QLatin1String("CODE-93")) << text;
            // An exact match also means the check characters are not part of the decoded data.
            EXPECT_EQ(found[0].data, QByteArray(text)) << text << " module " << module;
        }
    }
}

TEST(Code93, RefusesCharactersItLacksNamingTheText)
{
    // A clock set to 2003 to 2009 gives prefixes such as HX4K9:5, which no label can carry.
    const char* const texts[] = {"#",     "_",           "HX4K9PA#041", "HX4K9PA_041",
                                 "hx4k9", "HX4K9PA\t041", "HX4K9Ä",      "HX4K9:50004"};
    for (const char* text : texts) {
        // UTF-8 keeps Ä one character; Latin-1 would split it in two.
        const QString input = QString::fromUtf8(text);
        const QString error = ErrorOf([&] { EncodeCode93(input); });
        EXPECT_FALSE(error.isNull()) << text << " was encoded";
        // The message must quote the whole input, not just the offending character.
        EXPECT_TRUE(error.contains(QLatin1Char('"') + input + QLatin1Char('"'))) << error.toStdString();
    }
}

}  // namespace
