#pragma once

#include "Controls.h"
#include "WindowContext.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QWidget>
#include <QWidgetList>

class QComboBox;
class QSpinBox;
class SettingsStore;

// The printer rows below the pages (Korean program): the S/N printer and the
// Box printer, each with the label offsets in millimetres. The S/N row is the
// one serial labels are printed with.
class TPrinterStrip : public QWidget {
    Q_OBJECT
public:
    explicit TPrinterStrip(const WindowContext& context, QWidget* parent = nullptr);

    // Start steps: the stored choices and offsets; after the window is first
    // painted, the installed printers in both lists (read once), each with
    // its stored choice selected (none before the choices are restored). The
    // lists are filled when the printing system answers.
    void RestoreSettings(SettingsStore& store);
    void FillPrinterLists();
    // At close: the choices and offsets as they are now. Waits for printer
    // names still being read, so that a stored choice is not lost unseen.
    void StoreSettings(SettingsStore& store);

    // Prints one serial label on the S/N printer with the stored offsets;
    // waits for printer names still being read.
    void PrintSerialLabel(const QString& labelText);

    // The lists and spin boxes in the order Tab visits them.
    QWidgetList TabChain() const;

    QComboBox* cmbLPrinter = nullptr;  // S/N printer
    QSpinBox* edtXNo = nullptr;  // S/N label offset across
    QSpinBox* edtYNo = nullptr;  // S/N label offset down
    QComboBox* cmbLPrinter2 = nullptr;  // Box printer
    QSpinBox* edtXNo2 = nullptr;  // Box label offset across
    QSpinBox* edtYNo2 = nullptr;  // Box label offset down

    // The choices and offsets as restored at start, or as stored at close.
    QString FSnPrinterName, FBoxPrinterName;
    qint32 FSnXPos = 0, FSnYPos = 0, FBoxXPos = 0, FBoxYPos = 0;

private:
    struct Row;
    Row SnRow();
    Row BoxRow();
    void Compose();
    void ShowPrinterNames();
    void WaitForPrinterNames();
    const Texts& T() const { return *context_.texts; }

    WindowContext context_;
    QFuture<QStringList> names_;  // none until the names are asked for
    QFutureWatcher<QStringList> namesWatcher_;
    bool namesShown_ = false;
};
