#pragma once

#include "FirmwareTransfer.h"
#include "uHX7300.h"

#include <optional>

struct TfHX7300::FirmwareState {
    // The image file chosen last; the file dialog offers it again, and a
    // cancelled dialog keeps it.
    QString fileName;
    // From the Download click until the firmware port is closed again. It holds
    // its own copy of the image, so a file chosen meanwhile waits for the next
    // download.
    std::optional<FirmwareTransfer> transfer;
};
