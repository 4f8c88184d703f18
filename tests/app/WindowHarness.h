#pragma once

#include "FirmwarePage.h"
#include "PrinterStrip.h"
#include "ReceivePage.h"
#include "ScannerPage.h"
#include "TestContext.h"
#include "uHX7300.h"

#include <memory>

// A main window of one build on the shared fakes. The pages are reached as
// the operator reaches them, through the window's widgets.
class WindowHarness : public TestContext {
public:
    // portEntries: the port list the window starts with, when not the usual two.
    explicit WindowHarness(bool korean, const QByteArray& settingsJson = {}, const QString& settingsPath = {},
                           const QStringList& ports = {})
        : TestContext(korean, settingsJson, settingsPath)
    {
        if (!ports.isEmpty())
            portEntries = ports;
        window_ = std::make_unique<TfHX7300>(Context());
    }

    TfHX7300& Window() { return *window_; }
    TScannerPage& Scanner() { return Find<TScannerPage>(); }
    TFirmwarePage& Firmware() { return Find<TFirmwarePage>(); }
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
