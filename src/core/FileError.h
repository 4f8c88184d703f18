#pragma once

#include <QString>

struct Texts;

// Why a file operation failed, from the system's error number, in the build's
// language and with what the operator can do about it. Numbers without a text
// of their own give the system's text and the number.
QString FileErrorReason(int systemError, const Texts& texts);
