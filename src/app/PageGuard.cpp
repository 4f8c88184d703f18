#include "uHX7300.h"

#include "ComPort.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

constexpr int kFirmwarePage = 1;
constexpr int kDataPage = 2;

}  // namespace

// Runs after the operator has switched pages. The buttons' enabled states tell
// what is under way: Download disabled means a transfer runs, Complete enabled
// that it has finished but is not closed, the data port's open button
// disabled that the data port is open.
void TfHX7300::PageControl1Change()
{
    if (BitBtn6->isEnabled())
        BitBtn6Click();
    if (!BitBtn4->isEnabled()) {
        SetActivePage(kFirmwarePage);
        return;
    }
    if (!BitBtn3->isEnabled()) {
        SetActivePage(kDataPage);
        return;
    }
    Label19->setText(QStringLiteral("0"));
    Label20->setText(QStringLiteral("0"));
    ComPort1->Close();
    ComPort2->Close();
}

void TfHX7300::SetActivePage(int index)
{
    // currentChanged fires for the program's own changes too; this flag keeps
    // the guard for the operator's.
    const bool outer = changingPageByProgram_;
    changingPageByProgram_ = true;
    PageControl1->setCurrentIndex(index);
    changingPageByProgram_ = outer;
}

void TfHX7300::BitBtn1Click() { close(); }
