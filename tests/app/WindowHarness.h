#pragma once

#include "FakeServices.h"
#include "LabelPrinter.h"
#include "uHX7300.h"

#include <QTemporaryDir>
#include <memory>

class FakeLabelPrinter : public ILabelPrinter {
public:
    QStringList PrinterNames() const override { return names; }
    void PrintSerialLabel(const SerialLabel&, int) override { ++printed; }

    QStringList names{QStringLiteral("Label-30x16"), QStringLiteral("Office Laser")};
    int printed = 0;
};

// A main window of one build, with fakes for the clock, the dialogs, the
// printers and the port list, and the settings file in a fresh folder.
class WindowHarness {
public:
    // settingsJson: the settings file's content before the window starts;
    // empty for a first start.
    explicit WindowHarness(bool korean, const QByteArray& settingsJson = {},
                           const QString& settingsPath = QString());

    TfHX7300& Window() { return *window_; }
    QString SettingsPath() const { return settingsPath_; }

    FakeDialogs dialogs;
    FakeClock clock;
    FakeLabelPrinter printer;
    QStringList portEntries{QStringLiteral("ttyS0 : ttyS0"), QStringLiteral("ttyUSB0 : USB-Serial Controller")};
    int portListReads = 0;

private:
    QTemporaryDir dir_;
    QString settingsPath_;
    std::unique_ptr<TfHX7300> window_;
};
