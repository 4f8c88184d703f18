#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A line of UTF-8 as a terminal may show it: control characters other than
// tab, which a barcode can carry and a terminal would obey (change its title,
// clear the screen, move the cursor), written out visibly instead: C0 and
// DEL in caret form ("^[", "^?"), C1 as "\x9b". Everything else stays.
QByteArray EscapedForTerminal(QByteArrayView utf8);

// The same for a text (a message that quotes a record).
QString EscapedTextForTerminal(const QString& text);
