#pragma once

#include "uHX7300.h"

struct TfHX7300::ReceiveState {
};
