/*
 * Copies UTF-8 in one pass, spelling control codes out in ASCII; the QString form converts to
 * UTF-8 and back around it.
 */
#include "TerminalText.h"

QByteArray EscapedForTerminal(QByteArrayView utf8)
{
    static const char kHex[] = "0123456789abcdef";
    QByteArray shown;
    shown.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
            // 0x1b ^ 0x40 is 0x5b, '['; 0x7f gives 0x3f, '?'.
            shown.append('^').append(char(byte ^ 0x40));
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            // The second byte equals the code point: c2 9b is U+009B.
            shown.append("\\x").append(kHex[next >> 4]).append(kHex[next & 0xf]);
            ++i;
        } else {
            shown.append(char(byte));
        }
    }
    return shown;
}

QString EscapedTextForTerminal(const QString& text)
{
    return QString::fromUtf8(EscapedForTerminal(text.toUtf8()));
}
