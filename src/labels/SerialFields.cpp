/*
 * Drives the factory lock, the serial number fields and the printer lists of the main window.
 * Enter in the counter field moves the counter on and, in the Korean program with CheckBox5
 * ticked, sends the prefix and the confirmed counter on as a label. The clock, the dialogs, the
 * factory settings and the label printer come from the window's context, where the settings and
 * the printer may be absent.
 */
#include "uHX7300.h"

#include "FactorySettings.h"
#include "LabelPrinter.h"
#include "SerialNumber.h"

#include <QComboBox>

namespace {

constexpr QChar kEnter(13);

// The factory lock behind both check boxes: the password of the day, chosen
// at the press, ticks both boxes; anything else unticks both.
void RunFactoryLock(TfHX7300& window)
{
    const WindowContext& context = window.Context();
    const FactorySettings* factory = context.factory;
    // Both boxes are unticked before the throw, so a problem with the settings leaves the lock
    // closed.
    if (factory && factory->Problem().kind != FactoryFileProblem::kNone) {
        window.CheckBox2->setChecked(false);
        window.CheckBox1->setChecked(false);
        throw HxError(DescribeFactoryProblem(factory->Problem(), window.T()));
    }
    const int day = WeekdayNumber(context.clock->Now().date());
    const std::optional<QString> typed = context.dialogs->AskPassword();
    // Without factory settings the password is still asked for but cannot unlock.
    const bool unlocked = factory && typed && factory->CheckPassword(day, *typed);
    window.CheckBox2->setChecked(unlocked);
    window.CheckBox1->setChecked(unlocked);
    if (unlocked)
        window.DrawSettingSheet();
}

}  // namespace

void TfHX7300::MakeSerialPrefix()
{
    // The English program leaves the prefix to the operator.
    if (!T().korean)
        return;
    Edit2->setText(::MakeSerialPrefix(context_.clock->Now().date()));
}

bool TfHX7300::Edit3KeyPress(QChar key)
{
    if (key != kEnter)
        return false;
    const SerialCount count = CountSerialOn(Edit3->text());
    // The field moves on before the label is printed: 0007 becomes 0008, the label ends in 0007,
    // and a print that throws leaves 0008 standing.
    Edit3->setText(count.next);
    if (T().korean && CheckBox5 && CheckBox5->isChecked())
        PrintSerialLabel(Edit2->text() + count.confirmed);
    return true;
}

void TfHX7300::CheckBox1MouseDown() { RunFactoryLock(*this); }

void TfHX7300::CheckBox2MouseDown() { RunFactoryLock(*this); }

void TfHX7300::PrintSerialLabel(const QString& labelText)
{
    if (!context_.labelPrinter)
        return;
    if (context_.factory && context_.factory->Problem().kind != FactoryFileProblem::kNone)
        throw HxError(DescribeFactoryProblem(context_.factory->Problem(), T()));
    SerialLabel label;
    label.text = labelText;
    label.webAddress = context_.factory ? context_.factory->MakerWebAddress() : QString();
    label.x = FSnXPos;
    label.y = FSnYPos;
    // An absent list gives -1, the same index as a list without a choice.
    const int printerIndex = cmbLPrinter ? cmbLPrinter->currentIndex() : -1;
    context_.labelPrinter->PrintSerialLabel(label, printerIndex);
}

void TfHX7300::FillPrinterLists()
{
    if (!context_.labelPrinter)
        return;
    const QStringList names = context_.labelPrinter->PrinterNames();
    for (QComboBox* list : {cmbLPrinter, cmbLPrinter2}) {
        if (!list)
            continue;
        // Clearing first keeps a repeated call from listing the printers twice.
        list->clear();
        list->addItems(names);
        // The stored choice is selected afterwards; until then none is.
        list->setCurrentIndex(-1);
    }
}
