#include "uHX7300.h"

#include "LineSettings.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

namespace {

// The line-setting texts used in place of blank stored ones.
const QString kDefaultPort = QStringLiteral("com1");
const QString kDefaultBaudRate = QStringLiteral("9600");
const QString kDefaultDataBits = QStringLiteral("8");
const QString kDefaultParity = QStringLiteral("None");
const QString kDefaultStopBits = QStringLiteral("1");

// The item of the setting-type group when nothing is stored: the "#" type.
constexpr int kFirstSettingType = 0;

struct LineBoxes {
    QComboBox* port;
    QComboBox* baudRate;
    QComboBox* dataBits;
    QComboBox* parity;
    QComboBox* stopBits;
};

struct PrinterRow {
    const QString& key;
    QComboBox* list;
    QSpinBox* x;
    QSpinBox* y;
    QString& name;
    qint32& xPos;
    qint32& yPos;
};

// Empty, or made only of blanks and control characters.
bool IsBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= u' '; });
}

QString OrDefault(const QString& text, const QString& fallback)
{
    return IsBlank(text) ? fallback : text;
}

// Choosing from a list here is no choice of the operator: no change event.
void SelectIndex(QComboBox* list, int index)
{
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

void SelectPort(QComboBox* list, const QString& portName)
{
    for (int i = 0; i < list->count(); ++i) {
        if (PortNameFromEntry(list->itemText(i)).compare(portName, Qt::CaseInsensitive) == 0) {
            SelectIndex(list, i);
            return;
        }
    }
    SelectIndex(list, -1);
}

void SelectPrinter(QComboBox* list, const QString& printerName)
{
    int index = -1;
    if (!printerName.isEmpty()) {
        for (int i = 0; i < list->count() && index < 0; ++i) {
            if (list->itemText(i).compare(printerName, Qt::CaseInsensitive) == 0)
                index = i;
        }
    }
    SelectIndex(list, index);
}

// The five stored texts go through the window's line-setting fields into the
// page's boxes; a key that does not exist leaves the page as it is.
void RestoreLineSettings(TfHX7300& window, SettingsStore& store, const QString& key, const LineBoxes& boxes)
{
    if (!store.OpenKey(key))
        return;
    window.FPortName = store.ReadString(SettingsValues::kPort);
    window.FBaudRate = store.ReadString(SettingsValues::kBaudRate);
    window.FDataBits = store.ReadString(SettingsValues::kDataBits);
    window.FParity = store.ReadString(SettingsValues::kParity);
    window.FStopBits = store.ReadString(SettingsValues::kStopBits);
    window.FPortName = OrDefault(window.FPortName, kDefaultPort);
    window.FBaudRate = OrDefault(window.FBaudRate, kDefaultBaudRate);
    window.FDataBits = OrDefault(window.FDataBits, kDefaultDataBits);
    window.FParity = OrDefault(window.FParity, kDefaultParity);
    window.FStopBits = OrDefault(window.FStopBits, kDefaultStopBits);

    SelectPort(boxes.port, window.FPortName);
    boxes.baudRate->setCurrentText(window.FBaudRate);
    boxes.dataBits->setCurrentText(window.FDataBits);
    boxes.parity->setCurrentText(window.FParity);
    boxes.stopBits->setCurrentText(window.FStopBits);
    store.CloseKey();
}

void RestorePrinter(SettingsStore& store, const PrinterRow& row)
{
    if (!store.OpenKey(row.key))
        return;
    row.name = store.ReadString(SettingsValues::kPrinter);
    row.xPos = store.ReadInteger(SettingsValues::kXPos);
    row.yPos = store.ReadInteger(SettingsValues::kYPos);
    SelectPrinter(row.list, row.name);
    row.x->setValue(row.xPos);
    row.y->setValue(row.yPos);
    store.CloseKey();
}

void RestoreSettingType(TfHX7300& window, SettingsStore& store)
{
    if (!store.OpenKey(SettingsKeys::kSettingType)) {
        window.rbType->SetItemIndex(kFirstSettingType);
        return;
    }
    window.rbType->SetItemIndex(store.ReadInteger(SettingsValues::kSettingType));
    store.CloseKey();
}

void OpenCreating(SettingsStore& store, const QString& key)
{
    if (!store.OpenKey(key)) {
        store.CreateKey(key);
        store.OpenKey(key);
    }
}

// A spin box whose text is no whole number (the operator is still typing)
// counts as 0.
qint32 SpinValue(const QSpinBox* box)
{
    bool ok = false;
    const int value = box->locale().toInt(box->cleanText(), &ok);
    return ok ? value : 0;
}

// The window's fields take the new values only once they are stored, so that
// a close that fails leaves the run with the values loaded at start.
void StorePrinter(SettingsStore& store, const PrinterRow& row)
{
    const QString name = row.list->currentIndex() >= 0 ? row.list->currentText() : QString();
    const qint32 xPos = SpinValue(row.x);
    const qint32 yPos = SpinValue(row.y);
    OpenCreating(store, row.key);
    store.WriteString(SettingsValues::kPrinter, name);
    store.WriteInteger(SettingsValues::kXPos, xPos);
    store.WriteInteger(SettingsValues::kYPos, yPos);
    store.CloseKey();
    row.name = name;
    row.xPos = xPos;
    row.yPos = yPos;
}

PrinterRow SnPrinterRow(TfHX7300& w)
{
    return {SettingsKeys::kSnPrinter, w.cmbLPrinter, w.edtXNo, w.edtYNo, w.FSnPrinterName, w.FSnXPos, w.FSnYPos};
}

PrinterRow BoxPrinterRow(TfHX7300& w)
{
    return {SettingsKeys::kBoxPrinter, w.cmbLPrinter2, w.edtXNo2, w.edtYNo2, w.FBoxPrinterName, w.FBoxXPos, w.FBoxYPos};
}

}  // namespace

void TfHX7300::RestoreSettings()
{
    try {
        try {
            SettingsStore(context_.settingsPath, T()).CheckFile();
        } catch (const SettingsFileUnparsable& error) {
            // Told once; the damaged file then reads as empty, as on a first start.
            context_.dialogs->ErrorReport(error.text());
        }
        {
            SettingsStore store(context_.settingsPath, T());
            RestoreLineSettings(*this, store, SettingsKeys::kFirmwareComport,
                                {cmb_Port1, cmb_BaudRate1, cmb_DataBit1, cmb_Parity1, cmb_StopBit1});
            if (T().korean) {
                RestorePrinter(store, SnPrinterRow(*this));
                RestorePrinter(store, BoxPrinterRow(*this));
            }
        }
        {
            SettingsStore store(context_.settingsPath, T());
            RestoreSettingType(*this, store);
        }
        {
            SettingsStore store(context_.settingsPath, T());
            RestoreLineSettings(*this, store, SettingsKeys::kDataComport,
                                {cmb_Port2, cmb_BaudRate2, cmb_DataBit2, cmb_Parity2, cmb_StopBit2});
        }
    } catch (const HxError& error) {
        // The window opens with what was restored up to here.
        context_.dialogs->ErrorReport(error.text());
    }
}

bool TfHX7300::FormClose()
{
    try {
        SettingsStore store(context_.settingsPath, T());
        if (T().korean) {
            StorePrinter(store, SnPrinterRow(*this));
            StorePrinter(store, BoxPrinterRow(*this));
        }
        OpenCreating(store, SettingsKeys::kSettingType);
        store.WriteInteger(SettingsValues::kSettingType, rbType->ItemIndex());
        store.CloseKey();
        return true;
    } catch (const HxError& error) {
        // The window stays open, so that nothing chosen is lost unseen.
        context_.dialogs->ErrorReport(error.text());
        return false;
    }
}
