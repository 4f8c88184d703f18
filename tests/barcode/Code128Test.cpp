#include "Code128.h"
#include "ZbarDecode.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The symbol on white with a quiet zone of ten modules on each side.
QImage SymbolImage(const BarcodeElements& elements)
{
    constexpr int kQuiet = 10;
    constexpr int kHeight = 30;
    QImage image(ElementsWidth(elements) + 2 * kQuiet, kHeight + 2 * kQuiet, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintBarcode(painter, elements, QPoint(kQuiet, kQuiet), 1, kHeight);
    return image;
}

QByteArray DecodeOne(const QImage& image)
{
    const auto symbols = DecodeBarcodes(image);
    if (symbols.size() != 1)
        return QByteArray("<") + QByteArray::number(qulonglong(symbols.size())) + " symbols>";
    EXPECT_EQ(symbols[0].type, QStringLiteral("CODE-128"));
    return symbols[0].data;
}

struct EncodeCase {
    const char* name;
    QString text;
    QByteArray decoded;  // what a scanner reads
};

class Code128Decode : public testing::TestWithParam<EncodeCase> {};

TEST_P(Code128Decode, ZbarReadsTheTextAndTheWidthIs11nPlus35)
{
    const EncodeCase& c = GetParam();
    const BarcodeElements elements = EncodeCode128A(c.text);
    EXPECT_EQ(ElementsWidth(elements), 11 * c.decoded.size() + 35);
    EXPECT_EQ(DecodeOne(SymbolImage(elements)), c.decoded);
}

QString Latin(const char* text) { return QString::fromLatin1(text); }

// Code set A holds the blank to the underscore and the control characters;
// everything else becomes one blank per UTF-8 byte.
INSTANTIATE_TEST_SUITE_P(
    CodeSetA, Code128Decode,
    testing::Values(
        EncodeCase{"SettingCommand", Latin("#F05"), "#F05"},
        EncodeCase{"CaretPrefix", Latin("^T20261231235959"), "^T20261231235959"},
        EncodeCase{"Punctuation", Latin(" !\"#$%&'()*+,-./"), " !\"#$%&'()*+,-./"},
        EncodeCase{"DigitsAndSigns", Latin("0123456789:;<=>?"), "0123456789:;<=>?"},
        EncodeCase{"CapitalsFirstHalf", Latin("@ABCDEFGHIJKLMNO"), "@ABCDEFGHIJKLMNO"},
        EncodeCase{"CapitalsSecondHalf", Latin("PQRSTUVWXYZ[\\]^_"), "PQRSTUVWXYZ[\\]^_"},
        EncodeCase{"ControlCharacters", Latin("A\x01\x09\x1f" "B"), "A\x01\x09\x1f" "B"},
        EncodeCase{"LackedBySetA", Latin("A`{|}~a\x7f"), "A       "},
        EncodeCase{"HangulIsThreeBlanks", QString::fromUtf8("#S가1"), "#S   1"},
        EncodeCase{"LatinOneIsTwoBlanks", QString::fromUtf8("\xc3\xa9Z"), "  Z"},
        EncodeCase{"SingleCharacter", Latin("0"), "0"},
        // Long enough that an unreduced check sum would pass 103 many times over.
        EncodeCase{"LongText", QString(60, QLatin1Char('_')) + Latin("Z"), QByteArray(60, '_') + "Z"}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

QChar CodeSetACharacter(int value) { return QChar(value < 64 ? value + 32 : value - 64); }

// Every symbol value is reached as a data character (0 to 95) and as the check
// character (0 to 102), so a wrong pattern anywhere in the table fails here.
TEST(Code128, EverySymbolValueDecodesAsDataAndAsCheck)
{
    std::vector<bool> checkSeen(103, false);
    for (int first = 0; first < 96; ++first)
        for (int second = 0; second < 96; ++second) {
            const int check = (103 + first + 2 * second) % 103;
            if (second != first && checkSeen[check])
                continue;
            checkSeen[check] = true;
            const QString text = QString(CodeSetACharacter(first)) + CodeSetACharacter(second);
            ASSERT_EQ(DecodeOne(SymbolImage(EncodeCode128A(text))), text.toLatin1())
                << "values " << first << ", " << second << ", check " << check;
        }
    EXPECT_EQ(std::count(checkSeen.begin(), checkSeen.end(), true), 103);
}

TEST(Code128, EmptyTextIsStartCheckAndStop)
{
    const BarcodeElements elements = EncodeCode128A(QString());
    EXPECT_EQ(ElementsWidth(elements), 35);
    // Start A, check value 103 mod 103 = 0, stop with its termination bar.
    EXPECT_EQ(elements, (BarcodeElements{2, 1, 1, 4, 1, 2, 2, 1, 2, 2, 2, 2, 2, 3, 3, 1, 1, 1, 2}));
}

}  // namespace
