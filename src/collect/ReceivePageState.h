#pragma once

#include "uHX7300.h"

#include <QStringList>
#include <optional>

struct TfHX7300::ReceiveState {
    // From a successful open until the port is closed: a port failure is
    // reported once, and only while the page is listening.
    bool listening = false;
    // A save runs (its progress window runs the message loop, so the save
    // button could be clicked again in the middle of it).
    bool saving = false;
    // The workbook chosen last; the save dialog offers it again.
    QString lastWorkbookName;
    // The lines the last save wrote, set only when it wrote them.
    std::optional<QStringList> savedLines;
};
