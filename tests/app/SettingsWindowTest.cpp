/*
 * Checks how the main window of both builds restores its settings from a JSON store at start and
 * writes them again on close, on opening the data port and on a download. A typical test writes a
 * store into a temporary folder, builds a Started over it, reads the boxes into small structs to
 * compare, and then reads the file back through KeyIn. The file is the only link between two
 * windows in one test, so whatever the second one shows has gone through the disk. Two tests also
 * follow the port lists through refills, and one drives the printer strip without a window.
 */
#include "ComPort.h"
#include "LineControls.h"
#include "LineSettings.h"
#include "PageRoles.h"
#include "PrinterStrip.h"
#include "SettingsStore.h"
#include "WindowHarness.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPromise>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// The order matters: COM5 stands at index 0 and COM1 at index 1, so selecting COM1 by its stored
// name cannot be confused with the default choice of the first entry.
const QStringList kPortEntries = {"COM5 : BthModem0", "COM1 : Serial0"};

// The main window of one build over a settings file, as the program starts it.
class Started : public WindowHarness {
public:
    // The settings are restored while the harness is built, so a test has to write its store
    // before it creates a Started.
    Started(bool korean, const QString& settingsPath) : WindowHarness(korean, {}, settingsPath, kPortEntries) {}
    // The arrow reaches the window and the dot reaches the harness: w->rbType is a member of the
    // window, w.dialogs one of the harness.
    TfHX7300* operator->() { return &Window(); }
    TfHX7300& operator*() { return Window(); }
};

// Serves both as what a page shows and as what a test expects, which lets the two pages share one
// comparison.
struct BoxTexts {
    int port;  // selected entry, -1 for none
    QStringList lineTexts;  // baud rate, data bits, parity, stop bits
};

// Reads the texts rather than the indexes, because these boxes also hold texts that are on no
// list, such as " 7 ".
BoxTexts FirmwarePage(Started& w)
{
    const TFirmwarePage& p = w.Firmware();
    return {p.cmb_Port1->currentIndex(),
            {p.cmb_BaudRate1->currentText(), p.cmb_DataBit1->currentText(), p.cmb_Parity1->currentText(),
             p.cmb_StopBit1->currentText()}};
}

// Gives the texts in the same order as FirmwarePage, so kFirstStart describes either page.
BoxTexts DataPage(Started& w)
{
    const TReceivePage& p = w.Receive();
    return {p.cmb_Port2->currentIndex(),
            {p.cmb_BaudRate2->currentText(), p.cmb_DataBit2->currentText(), p.cmb_Parity2->currentText(),
             p.cmb_StopBit2->currentText()}};
}

// Port and texts are compared separately and without stopping, so a failed run reports both.
void ExpectBoxes(const BoxTexts& actual, const BoxTexts& expected)
{
    EXPECT_EQ(actual.port, expected.port);
    EXPECT_EQ(actual.lineTexts, expected.lineTexts);
}

// A first start: the form's texts, and the first port entry chosen.
const BoxTexts kFirstStart{0, {"9600", "8", "None", "1"}};

// One printer row: the selected index, -1 for none, and the two offsets. The comparison operator
// is there for EXPECT_EQ.
struct PrinterBoxes {
    int list;
    int x;
    int y;
    bool operator==(const PrinterBoxes& o) const { return list == o.list && x == o.x && y == o.y; }
};

// Only for the Korean build: the English window has no printer strip, and Printers() is then null.
PrinterBoxes SnPrinter(Started& w)
{
    const TPrinterStrip& p = *w.Printers();
    return {p.cmbLPrinter->currentIndex(), p.edtXNo->value(), p.edtYNo->value()};
}

// The second row of the same strip, under the same condition as SnPrinter.
PrinterBoxes BoxPrinter(Started& w)
{
    const TPrinterStrip& p = *w.Printers();
    return {p.cmbLPrinter2->currentIndex(), p.edtXNo2->value(), p.edtYNo2->value()};
}

// A store holding the given keys (absolute paths) with their values.
QByteArray StoreWith(const QList<QPair<QString, QJsonObject>>& keys)
{
    // All keys go into one root, so two paths with a common beginning share their outer objects
    // instead of replacing each other.
    QJsonObject root;
    for (const auto& [path, values] : keys) {
        // Skipping empty parts keeps the leading backslash of an absolute path from becoming a
        // nameless outer level.
        const QStringList elements = path.split('\\', Qt::SkipEmptyParts);
        // The lambda calls itself, which needs a named std::function; an auto variable cannot be
        // used in its own initializer.
        std::function<QJsonObject(QJsonObject, int)> place = [&](QJsonObject object, int depth) {
            if (depth == elements.size()) {
                // Reached below the last path element: the values join whatever the key already
                // holds.
                for (auto it = values.begin(); it != values.end(); ++it)
                    object.insert(it.key(), it.value());
                return object;
            }
            // JSON objects are values, so the changed child has to be put back into its parent.
            // For the path A\B, depth 0 takes A out of the root, depth 1 takes B out of A, depth 2
            // inserts the values, and the returns put B into A and A into the root.
            object.insert(elements[depth], place(object.value(elements[depth]).toObject(), depth + 1));
            return object;
        };
        root = place(root, 0);
    }
    return QJsonDocument(root).toJson();
}

// Every line setting is stored as text, the baud rate included: "9600", not 9600.
QJsonObject LineValues(const char* port, const char* baud, const char* bits, const char* parity, const char* stop)
{
    return {{"PORT", port}, {"BAUDRATE", baud}, {"DATABIT", bits}, {"PARITY", parity}, {"STOPBIT", stop}};
}

// The offsets are JSON values rather than integers so that a test can also store a text such as
// "12" there.
QJsonObject PrinterValues(const char* printer, const QJsonValue& x, const QJsonValue& y)
{
    return {{"PRINTER", printer}, {"XPOS", x}, {"YPOS", y}};
}

// A missing file, damaged JSON or an absent element ends in an empty object, so a comparison with
// expected values fails instead of crashing. Names are matched with their exact letter case here.
QJsonObject KeyIn(const QByteArray& json, const QString& path)
{
    QJsonObject key = QJsonDocument::fromJson(json).object();
    for (const QString& element : path.split('\\', Qt::SkipEmptyParts))
        key = key.value(element).toObject();
    return key;
}

// GoogleTest builds a new fixture for each test, so each has its own empty folder. Rounds of a
// loop inside one test share that folder and its file.
class SettingsWindowTest : public ::testing::Test {
protected:
    // The config folder does not exist at first, so a program that stores settings here has to
    // create the folders too.
    QString Path() const { return dir_.filePath("config/Tarnwell/QV7300.json"); }

    // Replaces the whole file. The QFile closes at the end of the function, so the bytes are
    // written out before a window reads them. ASSERT_TRUE requires the function to return void.
    void Store(const QByteArray& json)
    {
        QDir().mkpath(QFileInfo(Path()).absolutePath());
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    // A file that cannot be opened reads as empty, which KeyIn turns into an empty object.
    QByteArray Stored() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(SettingsWindowTest, FirstStartShowsTheFormsTextsAndTheHashType)
{
    // Both builds use the same path, and the second still sees a first start because the first has
    // written nothing.
    for (bool korean : {true, false}) {
        SCOPED_TRACE(korean ? "Korean" : "English");
        Started w(korean, Path());
        EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join('\n').toStdString();
        EXPECT_EQ(w->rbType->ItemIndex(), 0);
        ExpectBoxes(FirmwarePage(w), kFirstStart);
        ExpectBoxes(DataPage(w), kFirstStart);
        for (QComboBox* list : {static_cast<QComboBox*>(w.Firmware().cmb_Port1),
                                static_cast<QComboBox*>(w.Receive().cmb_Port2)}) {
            QStringList entries;
            for (int i = 0; i < list->count(); ++i)
                entries << list->itemText(i);
            EXPECT_EQ(entries, kPortEntries);
        }
        if (korean) {
            EXPECT_EQ(SnPrinter(w), (PrinterBoxes{-1, 0, 0}));
            EXPECT_EQ(BoxPrinter(w), (PrinterBoxes{-1, 0, 0}));
        }
        // Starting only reads: no file appears until something is stored.
        EXPECT_FALSE(QFileInfo::exists(Path()));
    }
}

TEST_F(SettingsWindowTest, LineSettingsGoBackIntoTheirPage)
{
    // The first key mixes a port name in other letter case with blank texts; a tab followed by a
    // control character counts as blank too. The second uses a baud rate and a parity spelling
    // that the lists do not offer.
    Store(StoreWith({
        {SettingsKeys::kFirmwareComport, LineValues("com1", "   ", " 7 ", "", "\t\x01")},
        {SettingsKeys::kDataComport, LineValues("COM9", "300", "even", "Space", "1.5")},
    }));
    Started w(false, Path());
    EXPECT_TRUE(w.dialogs.errors.isEmpty());
    // "com1" selects COM1 : Serial0; blanks take the defaults, other texts stay
    // exactly as stored, blanks and all.
    ExpectBoxes(FirmwarePage(w), {1, {"9600", " 7 ", "None", "1"}});
    // A port no longer present selects nothing; the texts still arrive.
    ExpectBoxes(DataPage(w), {-1, {"300", "even", "Space", "1.5"}});
}

TEST_F(SettingsWindowTest, SettingTypeIsBroughtIntoRange)
{
    struct Case {
        const char* name;
        QByteArray json;
        int item;
    };
    // Makes a store that exists and can be read but has no setting type, which is a different case
    // from having no file.
    const QPair<QString, QJsonObject> otherKey{SettingsKeys::kDataComport, LineValues("", "", "", "", "")};
    // The group has two items, so valid indexes are 0 and 1: 5 comes down to 1, and -3 comes up to
    // -1, which selects nothing. The lower-case "setgb" also shows that value names are found in
    // any letter case.
    const Case cases[] = {
        {"0", StoreWith({{SettingsKeys::kSettingType, {{"SetGB", 0}}}}), 0},
        {"1", StoreWith({{SettingsKeys::kSettingType, {{"SetGB", 1}}}}), 1},
        {"5 gives the last item", StoreWith({{SettingsKeys::kSettingType, {{"SetGB", 5}}}}), 1},
        {"-1 is no item", StoreWith({{SettingsKeys::kSettingType, {{"setgb", -1}}}}), -1},
        {"-3 gives no item", StoreWith({{SettingsKeys::kSettingType, {{"SetGB", -3}}}}), -1},
        {"no key gives the first item", StoreWith({otherKey}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round overwrites the previous store before its window is built.
        Store(c.json);
        Started w(true, Path());
        EXPECT_TRUE(w.dialogs.errors.isEmpty());
        EXPECT_EQ(w->rbType->ItemIndex(), c.item);
    }
}

TEST_F(SettingsWindowTest, PrintersAreChosenByNameWithoutLetterCase)
{
    // The second printer carries the largest and the smallest int, to show that offsets pass
    // through the boxes and the store without being cut. The smallest is written as a subtraction
    // because 2147483648 does not fit an int.
    Store(StoreWith({
        {SettingsKeys::kSnPrinter, PrinterValues("office LASER", 3, -2)},
        {SettingsKeys::kBoxPrinter, PrinterValues("Printer Since Removed", 2147483647, -2147483647 - 1)},
    }));
    {
        Started w(true, Path());
        EXPECT_TRUE(w.dialogs.errors.isEmpty());
        EXPECT_EQ(SnPrinter(w), (PrinterBoxes{1, 3, -2}));
        EXPECT_EQ(BoxPrinter(w), (PrinterBoxes{-1, 2147483647, -2147483647 - 1}));
        // The strip's own fields keep the name as it was stored, even where the list shows the
        // installed spelling.
        EXPECT_EQ(w.Printers()->FSnPrinterName, "office LASER");
        EXPECT_EQ(w.Printers()->FSnXPos, 3);
        EXPECT_EQ(w.Printers()->FSnYPos, -2);
        EXPECT_EQ(w.Printers()->FBoxPrinterName, "Printer Since Removed");
        EXPECT_TRUE(w->FormClose());
    }
    // The next close stores what the lists show: the installed spelling, and
    // nothing for the printer that is gone.
    const QByteArray stored = Stored();
    EXPECT_EQ(KeyIn(stored, SettingsKeys::kSnPrinter), PrinterValues("Office Laser", 3, -2));
    // With nothing selected the name is stored as an empty text, while the offsets of that row
    // survive.
    EXPECT_EQ(KeyIn(stored, SettingsKeys::kBoxPrinter), PrinterValues("", 2147483647, -2147483647 - 1));
}

// The printing system may answer after the window is painted: the lists then
// fill with the stored choice selected, and a close before that waits for the
// names rather than storing no printer.
TEST_F(SettingsWindowTest, PrinterNamesThatComeLateKeepTheStoredChoice)
{
    Store(StoreWith({{SettingsKeys::kSnPrinter, PrinterValues("office LASER", 3, -2)}}));
    // A throwaway context supplies the usual printer names, so the late answer equals what the
    // other tests get at once. "Office Laser" stands at index 1 in it.
    const QStringList names = TestContext(true).printer.names;
    for (bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "closed before the names came" : "names came while open");
        TestContext context(true, {}, Path());
        QPromise<QStringList> answer;
        answer.start();
        // Has to be set before the lists are filled, as the names are then taken from this future.
        context.printer.lateNames = answer.future();
        TPrinterStrip strip(context.Context());
        {
            // This store is gone before the names arrive, so the strip itself has to remember the
            // stored choice until then.
            SettingsStore store(Path(), context.T());
            strip.RestoreSettings(store);
        }
        strip.FillPrinterLists();
        // Filling returns without waiting for the names and leaves the list empty for now.
        EXPECT_EQ(strip.cmbLPrinter->count(), 0);
        const auto giveNames = [&] {
            answer.addResult(names);
            answer.finish();
        };
        // StoreSettings blocks this thread until the names are there, so another thread has to
        // deliver them. Whichever comes first, the result must be the same. The file still says
        // "office LASER" here, because the earlier round stored nothing, so finding "Office Laser"
        // shows that the names were used.
        if (closedFirst) {
            std::thread answering(giveNames);
            SettingsStore store(Path(), context.T());
            strip.StoreSettings(store);
            // The thread uses answer and names by reference, so it must end before this round
            // does.
            answering.join();
            EXPECT_EQ(KeyIn(Stored(), SettingsKeys::kSnPrinter), PrinterValues("Office Laser", 3, -2));
        } else {
            giveNames();
            // While the strip is open the names reach the list through the event loop, which
            // qWaitFor keeps running.
            EXPECT_TRUE(QTest::qWaitFor([&] { return strip.cmbLPrinter->count() == names.size(); }));
        }
        EXPECT_EQ(strip.cmbLPrinter->currentIndex(), 1);
        // No box printer was stored, so none is chosen when the names come.
        EXPECT_EQ(strip.cmbLPrinter2->currentIndex(), -1);
    }
}

// A value of the wrong type, or a value where a key belongs, is reported once
// with the file and the entry; the window then starts as on a first start,
// every port usable, and the file is moved aside at the next write.
TEST_F(SettingsWindowTest, AnEntryOfTheWrongKindIsReportedAndTheWindowStartsAfresh)
{
    struct Case {
        const char* name;
        QByteArray json;
        const char* entry;  // named in the report
    };
    // In the first case the firmware port and the setting type are valid, yet the checks below
    // expect first-start values for them as well: one wrong entry discards everything that was
    // stored.
    const Case cases[] = {
        {"text where an integer belongs",
         StoreWith({
             {SettingsKeys::kFirmwareComport, LineValues("COM5", "115200", "7", "Odd", "2")},
             {SettingsKeys::kSnPrinter, PrinterValues("Office Laser", "12", 4)},
             {SettingsKeys::kSettingType, {{"SetGB", 1}}},
         }),
         "XPOS"},
        {"value where a key belongs", R"({"software":{"Tarnwell":{"QV7300":{"Data":{"Comport":"ttyS0"}}}}})",
         "Comport"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.json);
        {
            Started w(true, Path());
            // Has to be fatal, because the next lines index the first error.
            ASSERT_EQ(w.dialogs.errors.size(), 1);
            EXPECT_TRUE(w.dialogs.errors[0].contains(Path())) << w.dialogs.errors[0].toStdString();
            EXPECT_TRUE(w.dialogs.errors[0].contains(c.entry)) << w.dialogs.errors[0].toStdString();
            ExpectBoxes(FirmwarePage(w), kFirstStart);
            EXPECT_EQ(SnPrinter(w), (PrinterBoxes{-1, 0, 0}));
            EXPECT_EQ(w->rbType->ItemIndex(), 0);
            ExpectBoxes(DataPage(w), kFirstStart);

            // Opening the data port stores its settings again (the port itself is not there).
            w.Receive().cmb_Port2->setCurrentIndex(0);
            OpenButton(w.Receive())->click();
            // The write that moves the old file aside adds no second report.
            EXPECT_EQ(w.dialogs.errors.size(), 1) << w.dialogs.errors.join('\n').toStdString();
            EXPECT_EQ(KeyIn(Stored(), SettingsKeys::kDataComport)["PORT"], "COM5");
        }
        QFile aside(Path() + ".corrupt");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        // The old file is kept byte for byte under the new name.
        EXPECT_EQ(aside.readAll(), c.json);
        // Removed so that the next case cannot pass on the file left by this one.
        aside.remove();
    }
}

TEST_F(SettingsWindowTest, ADamagedFileIsReportedOnceAndTheWindowStartsAfresh)
{
    const QByteArray damaged = "{\"software\": nonsense";
    Store(damaged);
    {
        Started w(true, Path());
        ASSERT_EQ(w.dialogs.errors.size(), 1);
        EXPECT_TRUE(w.dialogs.errors[0].contains(Path())) << w.dialogs.errors[0].toStdString();
        EXPECT_EQ(w->rbType->ItemIndex(), 0);
        // Reading a damaged file leaves it as it was; it is moved only by the write in FormClose.
        EXPECT_EQ(Stored(), damaged);
        EXPECT_TRUE(w->FormClose());
    }
    QFile aside(Path() + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    // The new file at the old path is readable again and holds the type the window showed.
    EXPECT_EQ(KeyIn(Stored(), SettingsKeys::kSettingType), QJsonObject({{"SetGB", 0}}));
}

// A download (here to a port that cannot be opened) stores the Firmware page's
// texts as the page shows them and sets the port through the fallbacks.
TEST_F(SettingsWindowTest, LineSettingsAreStoredAsThePageShowsThem)
{
    Started w(true, Path());
    TFirmwarePage& firmware = w.Firmware();
    firmware.cmb_Port1->setCurrentIndex(1);
    firmware.cmb_BaudRate1->setCurrentText(" 300");
    firmware.cmb_Parity1->setCurrentText("odd");
    QFile image(dir_.filePath("fw.bin"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("x");
    // Closed before the download so that the byte is on disk when the program reads the image.
    image.close();
    // The prepared answer has to be in place before the click that opens the file dialog.
    w.dialogs.openAnswers = {image.fileName()};
    ChooseImageButton(firmware)->click();
    DownloadButton(firmware)->click();
    EXPECT_EQ(KeyIn(Stored(), SettingsKeys::kFirmwareComport), LineValues("COM1", " 300", "8", "odd", "1"));
    // The text " 300" is stored with its blank, but the port is set to 19200. Fields not named
    // here keep the defaults of PortSettings.
    PortSettings expected;
    expected.portName = "COM1";
    expected.baudRate = 19200;
    expected.parity = QSerialPort::OddParity;
    EXPECT_EQ(FirmwarePort(firmware)->Settings(), expected);

    // Nothing chosen on the Data receive page: an empty port name is stored.
    w.Receive().cmb_Port2->setCurrentIndex(-1);
    OpenButton(w.Receive())->click();
    EXPECT_EQ(KeyIn(Stored(), SettingsKeys::kDataComport)["PORT"], "");
    EXPECT_EQ(w.dialogs.messages.size(), 2);  // neither port could be opened
}

// Every way into a port list refills it; the chosen entry stays chosen while
// it is offered, wherever it now stands.
TEST_F(SettingsWindowTest, EnteringOrDroppingAPortListKeepsTheChosenEntryWhileOffered)
{
    Started w(true, Path());
    TFirmwarePage& firmware = w.Firmware();
    TReceivePage& data = w.Receive();
    // One way into a list: the handler is called directly, so no focus or mouse is involved.
    struct Way {
        const char* name;
        TPortCombo* list;
        std::function<void()> handler;
    };
    const Way ways[] = {
        {"cmb_Port1Enter", firmware.cmb_Port1, [&] { firmware.cmb_Port1Enter(); }},
        {"cmb_Port1DropDown", firmware.cmb_Port1, [&] { firmware.cmb_Port1DropDown(); }},
        {"cmb_Port2Enter", data.cmb_Port2, [&] { data.cmb_Port2Enter(); }},
        {"cmb_Port2DropDown", data.cmb_Port2, [&] { data.cmb_Port2DropDown(); }},
    };
    struct Case {
        const char* name;
        int chosen;  // in kPortEntries, -1 for none
        QStringList offered;
        int kept;    // in offered
    };
    // The choice follows the entry, not its index: COM1 moves from index 1 to 0 in the second
    // case. In the third, COM5 is gone, and the result is -1 rather than the remaining entry at
    // index 0.
    const Case cases[] = {
        {"still offered", 1, kPortEntries, 1},
        {"offered elsewhere in the list", 1, {"COM1 : Serial0", "COM7 : Serial6"}, 0},
        {"no longer offered", 0, {"COM1 : Serial0"}, -1},
        {"nothing chosen", -1, kPortEntries, -1},
        {"no ports left", 0, {}, -1},
    };
    for (const Way& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            // Puts the full list back first, so that the chosen index means the same entry
            // whatever the previous case left.
            w.portEntries = kPortEntries;
            way.handler();
            way.list->setCurrentIndex(c.chosen);
            w.portEntries = c.offered;
            const int reads = w.portListReads;
            way.handler();
            // One entry into the list asks for the ports exactly once.
            EXPECT_EQ(w.portListReads, reads + 1);
            EXPECT_EQ(way.list->count(), c.offered.size());
            EXPECT_EQ(way.list->currentIndex(), c.kept);
        }
    }
}

// As the operator does it: the list drops down (and refills) with the first
// entry chosen at start; another entry is highlighted, and only Return picks
// it: Esc or a click outside the list leaves the chosen entry.
TEST_F(SettingsWindowTest, APortListLeftWithoutAPickKeepsItsEntry)
{
    struct Case {
        const char* name;
        std::function<void(TfHX7300&, QAbstractItemView*)> leave;
        int chosen;
    };
    const Case cases[] = {
        {"Return", [](TfHX7300&, QAbstractItemView* view) { QTest::keyClick(view, Qt::Key_Return); }, 1},
        {"Esc", [](TfHX7300&, QAbstractItemView* view) { QTest::keyClick(view, Qt::Key_Escape); }, 0},
        {"a click outside",
         [](TfHX7300& window, QAbstractItemView*) {
             // Sent to the window itself, at a height below the pages and away from the dropped
             // list.
             QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 600));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Started w(true, Path());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*w));
        // The window opens on another page, where this list could not be clicked.
        w->SetActivePage(kFirmwarePage);
        TPortCombo* list = w.Firmware().cmb_Port1;
        ASSERT_EQ(list->currentIndex(), 0);
        const int reads = w.portListReads;
        QTest::mouseClick(list, Qt::LeftButton);
        QAbstractItemView* view = list->view();
        ASSERT_TRUE(view->isVisible());
        // Not an exact count, since a click both enters the list and drops it, and each may refill
        // it.
        EXPECT_GT(w.portListReads, reads);
        // Moves only the highlight in the dropped list; the box keeps its entry until the pick.
        view->setCurrentIndex(view->model()->index(1, 0));

        c.leave(*w, view);
        QCoreApplication::processEvents();

        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(list->currentIndex(), c.chosen);
        EXPECT_EQ(PortNameFromEntry(list->currentText()), c.chosen == 1 ? "COM1" : "COM5");
    }
}

// What one build stores the other restores; the English build leaves the
// printer keys alone.
TEST_F(SettingsWindowTest, BothBuildsShareTheirSettings)
{
    {
        Started korean(true, Path());
        // Opening the data port stores its settings (the port itself is not there).
        korean.Receive().cmb_Port2->setCurrentIndex(0);
        korean.Receive().cmb_BaudRate2->setCurrentText("57600");
        OpenButton(korean.Receive())->click();
        TPrinterStrip& printers = *korean.Printers();
        printers.cmbLPrinter->setCurrentIndex(0);
        printers.edtXNo->setValue(2);
        printers.cmbLPrinter2->setCurrentIndex(1);
        printers.edtYNo2->setValue(-5);
        korean->rbType->SetItemIndex(1);
        EXPECT_TRUE(korean->FormClose());
        // Offsets reach the labels only after the next start.
        EXPECT_EQ(korean.Printers()->FSnXPos, 2);
    }
    const QByteArray afterKorean = Stored();
    {
        Started english(false, Path());
        EXPECT_TRUE(english.dialogs.errors.isEmpty());
        ExpectBoxes(DataPage(english), {0, {"57600", "8", "None", "1"}});
        EXPECT_EQ(english->rbType->ItemIndex(), 1);
        english->rbType->SetItemIndex(0);
        EXPECT_TRUE(english->FormClose());
    }
    const QByteArray afterEnglish = Stored();
    // The English run changed the setting type alone, so these keys must come through its close
    // unchanged.
    for (const QString& key : {SettingsKeys::kSnPrinter, SettingsKeys::kBoxPrinter, SettingsKeys::kDataComport})
        EXPECT_EQ(KeyIn(afterEnglish, key), KeyIn(afterKorean, key)) << key.toStdString();
    EXPECT_EQ(KeyIn(afterEnglish, SettingsKeys::kSettingType), QJsonObject({{"SetGB", 0}}));
    {
        Started korean(true, Path());
        EXPECT_EQ(korean->rbType->ItemIndex(), 0);
        EXPECT_EQ(SnPrinter(korean), (PrinterBoxes{0, 2, 0}));
        EXPECT_EQ(BoxPrinter(korean), (PrinterBoxes{1, 0, -5}));
        EXPECT_EQ(korean.Printers()->FSnXPos, 2);
    }
}

TEST_F(SettingsWindowTest, ACloseThatCannotStoreIsReportedAndKeepsTheWindowOpen)
{
    for (bool korean : {true, false}) {
        SCOPED_TRACE(korean ? "Korean" : "English");
        // A separate folder for each build, because the blocking file must not meet the settings
        // of the other tests.
        QTemporaryDir dir;
        // A file where the settings folder should be: nothing can be written.
        QFile blocker(dir.filePath("Tarnwell"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Started w(korean, dir.filePath("Tarnwell/QV7300.json"));
        EXPECT_FALSE(w->FormClose());
        ASSERT_EQ(w.dialogs.errors.size(), 1);
        // The second argument of the message is left empty to get the part before the system's
        // reason, so only that beginning is compared.
        EXPECT_TRUE(w.dialogs.errors[0].startsWith(
            (korean ? KoreanTexts() : EnglishTexts()).settingsCannotSave.arg(dir.filePath("Tarnwell/QV7300.json"), "")))
            << w.dialogs.errors[0].toStdString();
    }
}

}  // namespace
