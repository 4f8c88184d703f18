#pragma once

#include "FirmwarePage.h"
#include "PageRoles.h"
#include "TestContext.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <string>

// What the Firmware page's tests do as the operator does, on the page alone
// or inside the window.

// A download against a real or scripted loader ends well within this.
constexpr int kTransferMilliseconds = 30000;

// Runs the event loop until the condition holds; false when it did not in time.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = kTransferMilliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

inline std::string Log(const TFirmwarePage& page)
{
    return DownloadLog(page)->toPlainText().toStdString();
}

// Chooses the image through the file dialog, offers the loader's port as the
// last entry of the port list, picks it and presses Download.
inline void PressDownload(TFirmwarePage& page, TestContext& context, const QString& image, const QString& port)
{
    context.dialogs.openAnswers.push_back(image);
    ChooseImageButton(page)->click();
    context.portEntries << port + QStringLiteral(" : pty");
    page.FillPortList();
    page.cmb_Port1->setCurrentIndex(page.cmb_Port1->count() - 1);
    DownloadButton(page)->click();
}
