#pragma once

#include "HxError.h"

#include <QString>
#include <functional>

// The text of the error thrown by action, or a null text when none is thrown.
inline QString ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const HxError& error) {
        return error.text();
    }
    return QString();
}
