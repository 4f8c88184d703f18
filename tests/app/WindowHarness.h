#pragma once

#include "FirmwarePage.h"
#include "PrinterStrip.h"
#include "ReceivePage.h"
#include "ScannerPage.h"
#include "TestContext.h"
#include "uHX7300.h"

#include <memory>

// A main window of one build on the shared fakes, with every page built and
// the printer lists filled as the first idle moment after the first paint does
// (unless told to leave the hidden pages unbuilt, and with them the lists).
// The pages are reached as the operator reaches them, through the window's
// widgets.
class WindowHarness : public TestContext {
public:
    enum class HiddenPages { Built, Unbuilt };

    // portEntries: the port list the window starts with, when not the usual two.
    explicit WindowHarness(bool korean, const QByteArray& settingsJson = {}, const QString& settingsPath = {},
                           const QStringList& ports = {}, HiddenPages hiddenPages = HiddenPages::Built)
        : TestContext(korean, settingsJson, settingsPath)
    {
        if (!ports.isEmpty())
            portEntries = ports;
        window_ = std::make_unique<TfHX7300>(Context());
        if (hiddenPages == HiddenPages::Built)
            window_->FinishStart();
    }

    TfHX7300& Window() { return *window_; }
    TScannerPage& Scanner() { return window_->Scanner(); }
    TFirmwarePage& Firmware() { return window_->Firmware(); }
    TReceivePage& Receive() { return Find<TReceivePage>(); }
    // Null in the English program.
    TPrinterStrip* Printers() { return window_->findChild<TPrinterStrip*>(); }

private:
    template <typename Page>
    Page& Find()
    {
        return *window_->findChild<Page*>();
    }

    std::unique_ptr<TfHX7300> window_;
};
