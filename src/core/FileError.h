#pragma once

#include <QString>

struct Texts;

// Why a file operation failed, from the system's error number, in the build's
// language and with what the operator can do about it. Numbers without a text
// of their own give the system's text and the number.
QString FileErrorReason(int systemError, const Texts& texts);

// A failure that passes with time, without anyone changing a setting or a
// file: a full disk or quota, once space is freed.
bool PassesWithTime(int systemError);
