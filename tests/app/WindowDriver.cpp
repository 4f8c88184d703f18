// The English program, driven from inside for the tests that kill its window:
// window_driver, with HX7300_DRIVE set to
//   listen  opens the Data receive port whose entry is HX7300_EXTRA_PORTS,
//           prints "open" (or "failed"), then "lines N" whenever the list
//           changes, and runs until it is killed;
//   show    prints the text of each message box as it comes ("message ...";
//           the box is then closed as OK closes it), then each line of the
//           Data receive list ("line ..."), and ends.
// The program itself runs as it does for an operator: RunProgram with no
// arguments, its settings, port list and journal where the environment says.
#include "LineList.h"
#include "LineStore.h"
#include "PageRoles.h"
#include "Program.h"
#include "ReceivePage.h"
#include "uHX7300.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

namespace {

void Print(const QString& line)
{
    QTextStream(stdout) << line << Qt::endl;
}

TReceivePage* FindReceivePage()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<TfHX7300*>(widget))
            return window->findChild<TReceivePage*>();
    }
    return nullptr;
}

void Listen(TReceivePage& page)
{
    page.cmb_Port2->setCurrentIndex(page.cmb_Port2->findText(qEnvironmentVariable("HX7300_EXTRA_PORTS"),
                                                             Qt::MatchStartsWith));
    QObject::connect(&ReceivedList(page)->Store(), &LineStore::Changed, &page,
                     [&page] { Print(QStringLiteral("lines %1").arg(ReceivedList(page)->Store().Count())); });
    OpenButton(page)->click();
    Print(OpenButton(page)->isEnabled() ? QStringLiteral("failed") : QStringLiteral("open"));
}

// A message box shown meanwhile runs this from its own event loop.
void Show()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Print(QStringLiteral("message ") + box->text());
        box->done(QMessageBox::Ok);
        QMetaObject::invokeMethod(qApp, &Show, Qt::QueuedConnection);
        return;
    }
    for (const QString& line : ReceivedList(*FindReceivePage())->Store().Texts())
        Print(QStringLiteral("line ") + line);
    QCoreApplication::quit();
}

// Runs as the application object is made, before the window exists. The first
// step comes first in the event loop; the second, queued by it, comes after
// everything the window's start queued (its messages among them).
void Drive()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    TReceivePage* page = FindReceivePage();
                    if (!page) {
                        Print(QStringLiteral("no window"));
                        QCoreApplication::exit(3);
                    } else if (qgetenv("HX7300_DRIVE") == "listen") {
                        Listen(*page);
                    } else {
                        Show();
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Drive)

int main(int, char** argv)
{
    ProgramProfile profile;
    profile.texts = &EnglishTexts();
    return RunProgram(1, argv, profile);
}
