#pragma once

#include "BarcodePainter.h"

#include <QString>

// Code 93 with both check characters, start/stop and the termination bar.
// Throws HxError naming the text when it holds a character outside the 43 of
// Code 93 (digits, capitals, space and - . $ / + %).
BarcodeElements EncodeCode93(const QString& text);
