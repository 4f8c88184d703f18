#include "Code93.h"

#include "HxError.h"

#include <array>

namespace {

// The 43 data characters in the order of their values 0 to 42.
const QString kCharacters = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");

// Bar, space, bar, space, bar, space widths of the 47 symbol characters: the
// 43 data characters, then the four shift characters ($) (%) (/) (+) that
// only the check characters can produce. Each adds up to 9 modules.
const std::array<const char*, 47> kPatterns = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

const char* const kStartStop = "111141";

// Weights restart after 20 for the first check character (C) and after 15
// for the second (K), counted from the rightmost character.
constexpr int kWeightLimitC = 20;
constexpr int kWeightLimitK = 15;
constexpr int kCheckModulo = 47;

int CheckValue(const std::vector<int>& values, int weightLimit)
{
    int sum = 0;
    int weight = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += *it * weight;
        weight = weight == weightLimit ? 1 : weight + 1;
    }
    return sum % kCheckModulo;
}

void AppendPattern(BarcodeElements& elements, const char* pattern)
{
    for (const char* p = pattern; *p; ++p)
        elements.push_back(*p - '0');
}

}  // namespace

BarcodeElements EncodeCode93(const QString& text)
{
    std::vector<int> values;
    values.reserve(text.size() + 2);
    for (QChar c : text) {
        const int value = kCharacters.indexOf(c);
        if (value < 0)
            throw HxError(QStringLiteral("Code 93 cannot encode \"%1\": '%2' is not one of its 43 characters")
                              .arg(text, QString(c)));
        values.push_back(value);
    }
    values.push_back(CheckValue(values, kWeightLimitC));
    values.push_back(CheckValue(values, kWeightLimitK));

    // 9 modules for start, each character, both checks and stop, and the
    // 1-module termination bar that closes the last space.
    BarcodeElements elements;
    elements.reserve(6 * (values.size() + 2) + 1);
    AppendPattern(elements, kStartStop);
    for (int value : values)
        AppendPattern(elements, kPatterns[value]);
    AppendPattern(elements, kStartStop);
    elements.push_back(1);
    return elements;
}
