/*
 * Builds the group of line boxes, copies texts between the controls and LineTexts, and greys the
 * boxes out to suit the chosen port. WatchPortKind hangs a watcher object under the port list;
 * ShowLineTexts and FillPortList change that list without a change event, so they look the watcher
 * up and run it directly. The port list and the boxes must exist before ReadLineTexts,
 * ShowLineTexts or WatchPortKind follows their pointers.
 */
#include "LineControls.h"

#include "BluetoothPorts.h"
#include "Controls.h"
#include "Designer.h"
#include "Texts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QSignalBlocker>

namespace {

QByteArray Named(const char* stem, const char* suffix) { return QByteArray(stem) + suffix; }

// Choosing from a list here is no choice of the operator: no change event.
void SelectIndex(QComboBox* list, int index)
{
    // Blocks the list's signals until the function returns, the one the watcher listens to
    // included, so a caller has to run UpdatePortKind afterwards.
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

const char* const kWatcherName = "hx-port-kind";

// Lives beside the port list as its child; finds no other use.
class PortKindWatcher : public QObject {
public:
    // The port list becomes the parent and deletes the watcher with itself, which keeps the raw
    // list_ pointer valid.
    PortKindWatcher(const LineControls& controls, const QString& tip) : QObject(controls.port), tip_(tip)
    {
        setObjectName(QLatin1String(kWatcherName));
        for (QComboBox* box : {controls.baudRate, controls.dataBits, controls.parity, controls.stopBits})
            boxes_.append(box);
        list_ = controls.port;
    }

    void Update()
    {
        const bool bluetooth =
            list_->currentIndex() >= 0 && !BluetoothAddressOf(list_->currentText()).isEmpty();
        for (const QPointer<QComboBox>& box : boxes_) {
            // A box may be destroyed before the port list; its QPointer then reads null.
            if (!box)
                continue;
            box->setEnabled(!bluetooth);
            box->setToolTip(bluetooth ? tip_ : QString());
        }
    }

private:
    QComboBox* list_ = nullptr;
    QList<QPointer<QComboBox>> boxes_;
    QString tip_;
};

void UpdatePortKind(QComboBox* list)
{
    // The class has no Q_OBJECT, so it is searched for as a plain QObject by name. The cast holds
    // only while no other direct child of the list bears that name. Before WatchPortKind has run,
    // nothing is found and nothing changes.
    if (auto* watcher = list->findChild<QObject*>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly))
        static_cast<PortKindWatcher*>(watcher)->Update();
}

}  // namespace

QGroupBox* ComposeLineGroup(const Designer& d, const Texts& texts, QWidget* page, const char* groupName,
                            const char* suffix, int x, int y, LineControls& controls)
{
    const LineTexts start = DefaultLineTexts();
    const LineBoxItems& items = LineBoxItemsOffered();
    auto* group = d.Place(new QGroupBox(texts.connectInfo, page), groupName, x, y, 241, 153);
    controls.baudRate = d.LineBox(group, Named("cmb_BaudRate", suffix), items.baudRates, start.baudRate, 132, 20);
    controls.dataBits = d.LineBox(group, Named("cmb_DataBit", suffix), items.dataBits, start.dataBits, 132, 52);
    controls.parity = d.LineBox(group, Named("cmb_Parity", suffix), items.parities, start.parity, 132, 84);
    controls.stopBits = d.LineBox(group, Named("cmb_StopBit", suffix), items.stopBits, start.stopBits, 132, 115);
    // Each label sits 4 below the top of its box (20 gives 24, 115 gives 119), so move the two
    // together.
    d.Label(group, Named("lbl_BaudRate", suffix), texts.baudRateLabel, 24, 24);
    d.Label(group, Named("lbl_DataBit", suffix), texts.dataBitsLabel, 24, 56);
    d.Label(group, Named("lbl_Parity", suffix), texts.parityLabel, 24, 88);
    d.Label(group, Named("lbl_StopBit", suffix), texts.stopBitsLabel, 24, 119);
    return group;
}

LineTexts ReadLineTexts(const LineControls& controls)
{
    const QComboBox* list = controls.port;
    LineTexts texts;
    texts.portName = PortNameFromEntry(list->currentIndex() < 0 ? QString() : list->currentText());
    texts.baudRate = controls.baudRate->currentText();
    texts.dataBits = controls.dataBits->currentText();
    texts.parity = controls.parity->currentText();
    texts.stopBits = controls.stopBits->currentText();
    return texts;
}

void ShowLineTexts(const LineControls& controls, const LineTexts& texts)
{
    QComboBox* list = controls.port;
    int index = -1;
    for (int i = 0; i < list->count() && index < 0; ++i) {
        if (PortNameFromEntry(list->itemText(i)).compare(texts.portName, Qt::CaseInsensitive) == 0)
            index = i;
    }
    SelectIndex(list, index);
    UpdatePortKind(list);
    controls.baudRate->setCurrentText(texts.baudRate);
    controls.dataBits->setCurrentText(texts.dataBits);
    controls.parity->setCurrentText(texts.parity);
    controls.stopBits->setCurrentText(texts.stopBits);
}

void FillPortList(TPortCombo* list, const std::function<QStringList()>& entries)
{
    // Calling an empty std::function would throw; it counts as an empty list instead.
    list->Refill(entries ? entries() : QStringList());
    UpdatePortKind(list);
}

void WatchPortKind(const LineControls& controls, const Texts& texts)
{
    auto* watcher = new PortKindWatcher(controls, texts.btLineSettingsUnused);
    QObject::connect(controls.port, &QComboBox::currentIndexChanged, watcher, [watcher] { watcher->Update(); });
    // The connection reports later changes only, so the present choice is applied here.
    watcher->Update();
}
