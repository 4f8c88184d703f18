#pragma once

#include "BarcodePainter.h"

#include <QString>

// Code 128, code set A: start A, one symbol character per text character, the
// modulo-103 check character and the stop pattern. A character that set A
// lacks (or each byte of its UTF-8 form when it lies outside 7 bits) becomes
// the space. 11 modules per character + 35 for start, check and stop.
BarcodeElements EncodeCode128A(const QString& text);
