#include "Code128.h"

#include <array>

namespace {

// Bar and space widths of the 103 symbol values, the three start characters
// and the stop pattern, six elements of 11 modules per character (the stop:
// seven elements, 13 modules, its last bar the termination bar).
constexpr std::array<const char*, 107> kPatterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kStartA = 103;
constexpr int kStop = 106;
constexpr int kCheckModulus = 103;
constexpr char kSpace = ' ';

// Code set A holds the blank up to the underscore (values 0 to 63) and the
// control characters NUL to US (values 64 to 95); lower case, the back-quote,
// the braces, the vertical bar, the tilde and DEL are not in it.
bool InCodeSetA(unsigned char byte) { return byte < 0x60; }

int CodeSetAValue(unsigned char byte)
{
    if (!InCodeSetA(byte))
        byte = kSpace;
    return byte >= 0x20 ? byte - 0x20 : byte + 64;
}

void AppendPattern(BarcodeElements& elements, int value)
{
    for (const char* width = kPatterns[value]; *width; ++width)
        elements.push_back(*width - '0');
}

}  // namespace

BarcodeElements EncodeCode128A(const QString& text)
{
    // A character outside 7 bits is counted per byte of its UTF-8 form, and
    // each such byte is outside set A, so it becomes one blank.
    const QByteArray bytes = text.toUtf8();
    BarcodeElements elements;
    elements.reserve(6 * (bytes.size() + 2) + 7);
    AppendPattern(elements, kStartA);
    // The check value is the start value plus each value times its position,
    // modulo 103; reduced on the way so that no text length can overflow it.
    int checksum = kStartA % kCheckModulus;
    int position = 1;
    for (const char byte : bytes) {
        const int value = CodeSetAValue(static_cast<unsigned char>(byte));
        AppendPattern(elements, value);
        checksum = (checksum + value * position) % kCheckModulus;
        position = position % kCheckModulus + 1;
    }
    AppendPattern(elements, checksum);
    AppendPattern(elements, kStop);
    return elements;
}
