#include "PageRoles.h"
#include "WindowHarness.h"

#include "SettingCommands.h"

#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct ThrowCase {
    const char* name;
    std::function<void()> handler;
    QString report;  // empty: the unexpected-error text of the build
};

// Whatever a handler throws ends as one error report with its text, and the
// window goes on handling events.
TEST(ErrorReport, AnErrorFromAHandlerIsReportedAndTheProgramGoesOn)
{
    const ThrowCase cases[] = {
        {"program error", [] { throw HxError("포트를 열 수 없습니다"); }, "포트를 열 수 없습니다"},
        {"library error", [] { throw std::runtime_error("disk full"); }, "disk full"},
        {"anything else", [] { throw 42; }, ""},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness harness(false);
        TfHX7300& window = harness.Window();
        // Run from the event loop, as a signal would.
        QTimer::singleShot(0, &window, [&] { Guarded(harness.Context(), c.handler); });
        QCoreApplication::processEvents();
        const QString expected = c.report.isEmpty() ? harness.T().unexpectedError : c.report;
        EXPECT_EQ(harness.dialogs.errors, QStringList{expected});

        bool ranAfterwards = false;
        QTimer::singleShot(0, &window, [&] { Guarded(harness.Context(), [&] { ranAfterwards = true; }); });
        QCoreApplication::processEvents();
        EXPECT_TRUE(ranAfterwards);
        EXPECT_EQ(harness.dialogs.errors.size(), 1);
    }
}

// A value stored with the wrong type stops the restore; the window still
// opens, on the Data receive page, with the error reported once.
TEST(ErrorReport, AnErrorOfTheStartStepsDoesNotStopTheWindow)
{
    const QByteArray settings =
        R"({"software":{"Tarnwell":{"QV7300":{"Firmware":{"Gb":{"SetGB":"one"}}}}}})";
    WindowHarness harness(true, settings);
    ASSERT_EQ(harness.dialogs.errors.size(), 1);
    EXPECT_TRUE(harness.dialogs.errors[0].contains("SetGB")) << harness.dialogs.errors[0].toStdString();
    EXPECT_EQ(harness.Window().PageControl1->currentIndex(), 2);
    EXPECT_EQ(harness.Firmware().cmb_Port1->count(), 2);
}

// A close that cannot store the settings is reported and does not happen.
TEST(ErrorReport, ACloseThatCannotStoreKeepsTheWindowOpen)
{
    struct CloseCase {
        const char* name;
        bool storable;
    };
    for (const CloseCase& c : {CloseCase{"settings stored", true}, CloseCase{"settings not storable", false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // A file where the settings folder should be makes every write fail.
        const QString blocker = dir.filePath("blocker");
        QFile(blocker).open(QIODevice::WriteOnly);
        const QString path = c.storable ? dir.filePath("QV7300.json") : blocker + "/QV7300.json";
        WindowHarness harness(false, {}, path);
        TfHX7300& window = harness.Window();
        window.show();

        CloseWindowButton(window)->click();

        EXPECT_EQ(window.isVisible(), !c.storable);
        EXPECT_EQ(harness.dialogs.errors.size(), c.storable ? 0 : 1);
        EXPECT_EQ(QFile::exists(path), c.storable);
    }
}

struct WiringCase {
    const char* name;
    std::function<void(WindowHarness&)> prepare;
    std::function<void(WindowHarness&)> act;
    std::function<bool(WindowHarness&)> happened;
};

// Events reach the handlers that the window's design names for them.
TEST(Wiring, EventsReachTheirHandlers)
{
    const WiringCase cases[] = {
        {"first show draws the sheet", [](WindowHarness&) {},
         [](WindowHarness& h) { h.Window().show(); },
         [](WindowHarness& h) { return !SheetPicture(h.Scanner())->IsEmpty(); }},
        {"Enter in the counter counts on", [](WindowHarness& h) { SerialCounterField(h.Scanner())->setText("0041"); },
         [](WindowHarness& h) { QTest::keyClick(SerialCounterField(h.Scanner()), Qt::Key_Return); },
         [](WindowHarness& h) { return SerialCounterField(h.Scanner())->text() == "0042"; }},
        {"a press on the serial box asks the password",
         [](WindowHarness& h) { h.dialogs.passwordAnswers.push_back(std::nullopt); },
         [](WindowHarness& h) { QTest::mouseClick(SerialBox(h.Scanner()), Qt::RightButton); },
         [](WindowHarness& h) { return h.dialogs.passwordDialogs == 1; }},
        {"entering a port list refills it", [](WindowHarness& h) { h.portListReads = 0; },
         [](WindowHarness& h) {
             QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
             QCoreApplication::sendEvent(h.Firmware().cmb_Port1, &focusIn);
         },
         [](WindowHarness& h) { return h.portListReads == 1; }},
        {"the operator's port choice makes the data port ready to open",
         [](WindowHarness& h) { OpenButton(h.Receive())->setEnabled(false); },
         [](WindowHarness& h) { emit h.Receive().cmb_Port2->activated(0); },
         [](WindowHarness& h) { return OpenButton(h.Receive())->isEnabled(); }},
        {"the setting type reaches the sheet", [](WindowHarness& h) { h.Window().show(); },
         [](WindowHarness& h) {
             h.Window().rbType->SetItemIndex(1);
             emit h.Window().rbType->Click();
         },
         [](WindowHarness& h) { return h.Scanner().ReadSheetSettings().SettingType == 1; }},
        {"the close button closes the window", [](WindowHarness& h) { h.Window().show(); },
         [](WindowHarness& h) { CloseWindowButton(h.Window())->click(); },
         [](WindowHarness& h) { return !h.Window().isVisible(); }},
    };
    for (const WiringCase& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness harness(false);
        c.prepare(harness);
        c.act(harness);
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.happened(harness));
        EXPECT_TRUE(harness.dialogs.errors.isEmpty()) << harness.dialogs.errors.join("\n").toStdString();
    }
}

// The program choosing a port entry is no choice of the operator.
TEST(Wiring, ProgramChangesOfThePortListRunNoHandler)
{
    WindowHarness harness(false);
    TReceivePage& page = harness.Receive();
    OpenButton(page)->setEnabled(false);
    page.cmb_Port2->setCurrentIndex(1);
    EXPECT_FALSE(OpenButton(page)->isEnabled());
}

// The Scanner setting page asks for a label; the window has the printer strip
// print it, and a printing error reaches the error report.
TEST(Wiring, EnterWithTheLabelBoxTickedPrintsOnTheSnPrinter)
{
    WindowHarness harness(true);
    TScannerPage& page = harness.Scanner();
    PrintLabelBox(page)->setChecked(true);
    SerialCounterField(page)->setText("0041");
    QTest::keyClick(SerialCounterField(page), Qt::Key_Return);
    ASSERT_EQ(harness.printer.printed.size(), 1u);
    EXPECT_EQ(harness.printer.printed[0].text, SerialPrefixField(page)->text() + "0041");

    harness.printer.failWith = "printer on fire";
    QTest::keyClick(SerialCounterField(page), Qt::Key_Return);
    EXPECT_EQ(SerialCounterField(page)->text(), "0043");
    EXPECT_EQ(harness.dialogs.errors, QStringList{"printer on fire"});
}

}  // namespace
