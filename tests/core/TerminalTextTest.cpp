/*
 * Table test of EscapedForTerminal(): control bytes must come out as visible marks, while tabs and
 * printable UTF-8 pass unchanged.
 */
#include "TerminalText.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalText, ControlCharactersAreShownNotObeyed)
{
    // The NUL row gives its length, 8, because a plain literal would end at the NUL; "\x9b" "2J"
    // is split so the hex escape does not swallow the 2.
    const struct {
        const char* name;
        QByteArray record;
        QByteArray shown;
    } cases[] = {
        {"a plain record", "A1-0042", "A1-0042"},
        {"tab stays", "a\tb", "a\tb"},
        {"title, clear screen, cursor home",
         "\x1b]2;owned\x07\x1b[2J\x1b[HFAKE: all records saved OK",
         "^[]2;owned^G^[[2J^[[HFAKE: all records saved OK"},
        {"line feed, CR, NUL and DEL", QByteArray("a\nb\rc\0d\x7f", 8), "a^Jb^Mc^@d^?"},
        {"C1 control (CSI) in UTF-8", "x\xc2\x9b" "2J", "x\\x9b2J"},
        {"other UTF-8 stays", "\xed\x95\x9c\xc2\xa0\xc2\xb5", "\xed\x95\x9c\xc2\xa0\xc2\xb5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapedForTerminal(c.record), c.shown);
    }
}

}  // namespace
