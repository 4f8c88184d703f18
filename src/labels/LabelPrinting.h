#pragma once

#include "LabelPrinter.h"

#include <memory>

// Label printing over Qt Print Support and CUPS.
std::unique_ptr<ILabelPrinter> MakeQtLabelPrinter();
