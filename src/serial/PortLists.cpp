/*
 * Fills the window's two port lists and carries the chosen line settings from a page's controls to
 * a port or to the settings store. TakeLineFields copies one page's texts into FPortName and the
 * four fields beside it. ApplyPortSettings and StoreLineSettings read those shared fields and not
 * the controls, so the fields have to be taken from the wanted page first.
 */
#include "uHX7300.h"

#include "ComPort.h"
#include "LineSettings.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QSignalBlocker>

void TfHX7300::FillPortList(QComboBox* list)
{
    // A refill is no choice of the operator: it raises no change event.
    const QSignalBlocker quiet(list);
    list->clear();
    if (context_.portEntries)
        list->addItems(context_.portEntries());
    // Qt selects the first entry when items go into an empty list. Index -1 undoes that, so a port
    // counts as chosen only after a pick.
    list->setCurrentIndex(-1);
}

void TfHX7300::cmb_Port1Enter() { FillPortList(cmb_Port1); }

void TfHX7300::cmb_Port1DropDown() { cmb_Port1Enter(); }

void TfHX7300::cmb_Port2Enter() { FillPortList(cmb_Port2); }

void TfHX7300::cmb_Port2DropDown() { cmb_Port2Enter(); }

void TfHX7300::ApplyPortSettings(ComPort& port)
{
    port.SetSettings(::ApplyPortSettings({FPortName, FBaudRate, FDataBits, FParity, FStopBits}));
}

LineTexts TfHX7300::TakeLineTexts(int page) const
{
    // Page 1 reads the controls ending in 1; any other number reads those ending in 2.
    const bool firmware = page == 1;
    const QComboBox* list = firmware ? cmb_Port1 : cmb_Port2;
    // A list without a selection gives an empty text, hence an empty name.
    LineTexts texts;
    texts.portName = PortNameFromEntry(list->currentIndex() < 0 ? QString() : list->currentText());
    texts.baudRate = (firmware ? cmb_BaudRate1 : cmb_BaudRate2)->currentText();
    texts.dataBits = (firmware ? cmb_DataBit1 : cmb_DataBit2)->currentText();
    texts.parity = (firmware ? cmb_Parity1 : cmb_Parity2)->currentText();
    texts.stopBits = (firmware ? cmb_StopBit1 : cmb_StopBit2)->currentText();
    return texts;
}

void TfHX7300::TakeLineFields(int page)
{
    const LineTexts texts = TakeLineTexts(page);
    FPortName = texts.portName;
    FBaudRate = texts.baudRate;
    FDataBits = texts.dataBits;
    FParity = texts.parity;
    FStopBits = texts.stopBits;
}

void TfHX7300::StoreLineSettings(const QString& key)
{
    SettingsStore store(context_.settingsPath, T());
    // A key that does not open is created and then opened, as the writes below go to the open key.
    if (!store.OpenKey(key)) {
        store.CreateKey(key);
        store.OpenKey(key);
    }
    store.WriteString(SettingsValues::kPort, FPortName);
    store.WriteString(SettingsValues::kBaudRate, FBaudRate);
    store.WriteString(SettingsValues::kDataBits, FDataBits);
    store.WriteString(SettingsValues::kParity, FParity);
    store.WriteString(SettingsValues::kStopBits, FStopBits);
    store.CloseKey();
}
