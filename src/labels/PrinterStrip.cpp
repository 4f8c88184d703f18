#include "PrinterStrip.h"

#include "Designer.h"
#include "FactorySettings.h"
#include "HxError.h"
#include "LabelPrinter.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// Where the strip lies in the window (designed pixels): the printer rows run
// from x 98 to the "mm" after the Y offset, and from y 572 to 630, between the
// setting type on the left and the Close button on the right.
const QRect kStripArea(90, 568, 655, 64);

void SelectPrinter(QComboBox* list, const QString& printerName)
{
    int index = -1;
    for (int i = 0; i < list->count() && index < 0 && !printerName.isEmpty(); ++i) {
        if (list->itemText(i).compare(printerName, Qt::CaseInsensitive) == 0)
            index = i;
    }
    // Choosing from a list here is no choice of the operator: no change event.
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

// A spin box whose text is no whole number (the operator is still typing)
// counts as 0.
qint32 SpinValue(const QSpinBox* box)
{
    bool ok = false;
    const int value = box->locale().toInt(box->cleanText(), &ok);
    return ok ? value : 0;
}

}  // namespace

// One printer row: its key in the settings store, its controls and the fields
// that hold its values.
struct TPrinterStrip::Row {
    const QString& key;
    QComboBox* list;
    QSpinBox* x;
    QSpinBox* y;
    QString& name;
    qint32& xPos;
    qint32& yPos;
};

TPrinterStrip::TPrinterStrip(const WindowContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("PrinterStrip"));
    Compose();
    connect(&namesWatcher_, &QFutureWatcherBase::finished, this, &TPrinterStrip::ShowPrinterNames);
}

TPrinterStrip::Row TPrinterStrip::SnRow()
{
    return {SettingsKeys::kSnPrinter, cmbLPrinter, edtXNo, edtYNo, FSnPrinterName, FSnXPos, FSnYPos};
}

TPrinterStrip::Row TPrinterStrip::BoxRow()
{
    return {SettingsKeys::kBoxPrinter, cmbLPrinter2, edtXNo2, edtYNo2, FBoxPrinterName, FBoxXPos, FBoxYPos};
}

void TPrinterStrip::Compose()
{
    const Designer d(this);
    setFont(d.WindowFont());
    setGeometry(d.Rect(kStripArea.x(), kStripArea.y(), kStripArea.width(), kStripArea.height()));

    // Each part of a row is led by a dot; text 3 pixels below the row's top
    // sits centred on the 23-pixel list. Places are the window's, less the
    // strip's own.
    auto addRow = [&](int y, const QString& caption, const QString& role, QComboBox*& list, QSpinBox*& xOffset,
                      QSpinBox*& yOffset) {
        const QByteArray suffix = role == QLatin1String("Sn") ? QByteArray() : QByteArray("2");
        const int top = y - kStripArea.y();
        auto at = [](int x) { return x - kStripArea.x(); };
        auto name = [&](const char* stem, const char* part) { return (stem + role + part).toLatin1(); };
        auto dot = [&](const char* part, int x) { d.Dot(this, name("dot_", part), at(x), top + 8); };
        auto label = [&](const char* part, const QString& text, int x) {
            d.Label(this, name("lbl_", part), text, at(x), top + 3);
        };
        dot("Printer", 98);
        label("Printer", caption, 110);
        list = d.Place(new QComboBox(this), "cmbLPrinter" + suffix, at(208), top, 236, 23);
        dot("X", 452);
        label("X", T().xLabel, 464);
        xOffset = d.Spin(this, "edtXNo" + suffix, at(524), top + 2);
        label("Xmm", T().mmLabel, 569);
        dot("Y", 604);
        label("Y", T().yLabel, 616);
        yOffset = d.Spin(this, "edtYNo" + suffix, at(676), top + 2);
        label("Ymm", T().mmLabel, 721);
    };
    addRow(572, T().snPrinterLabel, QStringLiteral("Sn"), cmbLPrinter, edtXNo, edtYNo);
    addRow(604, T().boxPrinterLabel, QStringLiteral("Box"), cmbLPrinter2, edtXNo2, edtYNo2);
}

QWidgetList TPrinterStrip::TabChain() const { return {cmbLPrinter, edtXNo, edtYNo, cmbLPrinter2, edtXNo2, edtYNo2}; }

void TPrinterStrip::FillPrinterLists()
{
    if (!context_.labelPrinter || names_.isValid())
        return;
    names_ = context_.labelPrinter->ReadPrinterNames();
    if (names_.isFinished())
        ShowPrinterNames();
    else
        namesWatcher_.setFuture(names_);
}

// Each list gets the names with the choice restored for it selected, none
// before the choices are restored. Names still being read are waited for.
void TPrinterStrip::ShowPrinterNames()
{
    if (!names_.isValid() || namesShown_)
        return;
    namesShown_ = true;
    const QStringList names = names_.result();
    for (const Row& row : {SnRow(), BoxRow()}) {
        row.list->clear();
        row.list->addItems(names);
        SelectPrinter(row.list, row.name);
    }
}

void TPrinterStrip::RestoreSettings(SettingsStore& store)
{
    for (const Row& row : {SnRow(), BoxRow()}) {
        if (!store.OpenKey(row.key))
            continue;
        row.name = store.ReadString(SettingsValues::kPrinter);
        row.xPos = store.ReadInteger(SettingsValues::kXPos);
        row.yPos = store.ReadInteger(SettingsValues::kYPos);
        store.CloseKey();
        SelectPrinter(row.list, row.name);
        row.x->setValue(row.xPos);
        row.y->setValue(row.yPos);
    }
}

// Names never asked for are read now: a list left empty would lose the choice.
void TPrinterStrip::WaitForPrinterNames()
{
    FillPrinterLists();
    ShowPrinterNames();
}

// The fields take the new values only once they are stored, so that a close
// that fails leaves the run with the values loaded at start.
void TPrinterStrip::StoreSettings(SettingsStore& store)
{
    WaitForPrinterNames();
    for (const Row& row : {SnRow(), BoxRow()}) {
        const QString name = row.list->currentIndex() >= 0 ? row.list->currentText() : QString();
        const qint32 xPos = SpinValue(row.x);
        const qint32 yPos = SpinValue(row.y);
        store.WriteValues(row.key,
                          {{SettingsValues::kPrinter, name}, {SettingsValues::kXPos, xPos}, {SettingsValues::kYPos, yPos}});
        row.name = name;
        row.xPos = xPos;
        row.yPos = yPos;
    }
}

void TPrinterStrip::PrintSerialLabel(const QString& labelText)
{
    if (!context_.labelPrinter)
        return;
    WaitForPrinterNames();
    const FactorySettings* factory = context_.factory;
    ThrowIfFactoryProblem(factory, T());
    SerialLabel label;
    label.text = labelText;
    label.webAddress = factory ? factory->MakerWebAddress() : QString();
    label.x = FSnXPos;
    label.y = FSnYPos;
    // The counter has moved on already: the message names the serial whose
    // label is missing and how to print it again.
    try {
        context_.labelPrinter->PrintSerialLabel(label, cmbLPrinter->currentIndex());
    } catch (const HxError& error) {
        throw HxError(T().labelNotPrinted.arg(labelText, error.text()));
    }
}
