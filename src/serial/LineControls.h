#pragma once

#include "LineSettings.h"

#include <QStringList>
#include <functional>

class Designer;
class QComboBox;
class QGroupBox;
class QWidget;
class TPortCombo;
struct Texts;

// The port list and the four line boxes of a page; the Firmware page and the
// Data receive page each have one set.
struct LineControls {
    TPortCombo* port = nullptr;
    QComboBox* baudRate = nullptr;
    QComboBox* dataBits = nullptr;
    QComboBox* parity = nullptr;
    QComboBox* stopBits = nullptr;
};

// The "Connect Info" group at (x, y) of the page, with the four boxes and their
// labels, named with the page's suffix ("1": cmb_BaudRate1 ...; "2": ...).
// Fills in the boxes of `controls`; the port list is the page's to place.
QGroupBox* ComposeLineGroup(const Designer& d, const Texts& texts, QWidget* page, const char* groupName,
                            const char* suffix, int x, int y, LineControls& controls);

// The texts the controls show; a port list without a selection gives an empty
// port name.
LineTexts ReadLineTexts(const LineControls& controls);

// Shows restored texts: the port whose name matches (letter case aside) is
// selected, none when it is not listed; the boxes take the texts as they are.
// No change event is raised.
void ShowLineTexts(const LineControls& controls, const LineTexts& texts);

// Greys the four boxes out, with a tip that says why, while a Bluetooth
// scanner is chosen: its line settings do not apply, though they stay stored.
// Follows every later change of the choice (ShowLineTexts, FillPortList and
// the operator's).
void WatchPortKind(const LineControls& controls, const Texts& texts);

// Refills a port list with the current entries, keeping the chosen entry
// while it is offered (TPortCombo::Refill); raises no change event.
void FillPortList(TPortCombo* list, const std::function<QStringList()>& entries);
