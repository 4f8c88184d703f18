#include "ComPort.h"
#include "DailyFile.h"
#include "FileBytes.h"
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "LineList.h"
#include "LineStore.h"
#include "PageRoles.h"
#include "PtyPair.h"
#include "ReceiveJournal.h"
#include "ReceivePage.h"
#include "RecordFramer.h"
#include "ShowProgress.h"
#include "TestContext.h"
#include "WorkbookReadBack.h"
#include "ZipEntry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

using namespace workbook_test;

namespace {

// Fake dialogs whose message box, while it is shown, runs `whileShown` once,
// as the event loop of a real one would run whatever arrives meanwhile.
class ShowingDialogs : public FakeDialogs {
public:
    void Message(const QString& text) override
    {
        FakeDialogs::Message(text);
        if (const std::function<void()> shown = std::exchange(whileShown, nullptr))
            shown();
    }
    std::function<void()> whileShown;
};

// A clock that, once armed, moves one second on at every reading, from one
// second before midnight on New Year's Eve.
class SteppingClock : public IClock {
public:
    QDateTime Now() const override
    {
        const QDateTime now = next_;
        if (armed_)
            next_ = next_.addSecs(1);
        return now;
    }
    void Arm() { armed_ = true; }

private:
    mutable QDateTime next_{QDate(2026, 12, 31), QTime(23, 59, 59)};
    bool armed_ = false;
};

struct PageOptions {
    bool korean = false;
    const PtyPair* port = nullptr;  // the pair whose program end the list offers; none when null
    std::function<void(TestContext&)> prepare;  // before the page is made (other clock, dialogs, folders)

    PageOptions& Korean(bool value) { korean = value; return *this; }
    PageOptions& Port(const PtyPair* value) { port = value; return *this; }
    PageOptions& Prepare(std::function<void(TestContext&)> value) { prepare = std::move(value); return *this; }
};

// A journal left by a receiver that ended with these lines unsaved.
QString LeaveJournal(const QString& folder, ReceiverKind kind, const QDateTime& since,
                     const std::vector<FramedItem>& items)
{
    ReceiveJournal::Setup setup;
    setup.folder = folder;
    setup.kind = kind;
    if (kind == ReceiverKind::Receive)
        setup.save = ReceiveSaveTarget{};
    setup.now = [since] { return since; };
    ReceiveJournal journal(std::move(setup), EnglishTexts());
    for (const FramedItem& item : items)  // each as its own receive event
        journal.Append({item});
    journal.Close();
    return journal.Path();
}

// The Data receive page of one build on its own, with fake dialogs and
// clock, a fresh settings file and data folder, and the data port's list
// holding one entry: the program's end of a socat pair (Pty() for the
// fixture's own), or for a test that opens no port a path where none is.
class ReceivePage : public ::testing::Test {
protected:
    void Start(const PageOptions& options = {})
    {
        window.reset();
        context = std::make_unique<TestContext>(options.korean);
        const QString port = options.port ? options.port->ProgramEnd() : context->FolderPath("no-port");
        context->portEntries = QStringList{port + " : pty"};
        if (options.prepare)
            options.prepare(*context);
        window = std::make_unique<TReceivePage>(context->Context());
        window->OpenJournal();  // as the window's start does
        window->FillPortList();
        window->cmb_Port2->setCurrentIndex(0);
    }

    QStringList Lines() const { return ReceivedList(*window)->Store().Texts(); }
    QString Count() const { return ReceivedCount(*window)->text(); }
    void SetLines(const QStringList& lines)
    {
        ReceivedList(*window)->Store().Clear();
        ReceivedList(*window)->Store().AppendTexts(lines);
    }
    void Send(const QByteArray& bytes) { Pty().Send(bytes); }
    bool WaitForCount(const QString& count)
    {
        return QTest::qWaitFor([&] { return Count() == count; }, 10000);
    }
    // The lines the page's journal holds, as a restart would restore them
    // (the separator as "=").
    QStringList JournalLines() const
    {
        const QDir folder(context->JournalFolder());
        const QStringList names = folder.entryList({"window-*.journal"}, QDir::Files);
        if (names.size() != 1)
            return {QString("<%1 journals>").arg(names.size())};
        QFile file(folder.filePath(names.first()));
        if (!file.open(QIODevice::ReadOnly))
            return {"<unreadable>"};
        const QByteArray bytes = file.readAll();
        const JournalReading reading = ReadJournal(bytes);
        QStringList lines;
        ForEachJournalLine(bytes, reading, [&](JournalLineKind kind, QByteArrayView record) {
            if (kind == JournalLineKind::Separator)
                lines.append(QString("="));
            else
                lines.append((kind == JournalLineKind::Cut ? QString("!") : QString()) +
                             QString::fromLatin1(record.data(), record.size()));
        });
        return lines;
    }
    QString DayFilePath(const QDate& day, DailyFileForm form) const
    {
        return DailyFilePath(context->DataFolder(), day, form);
    }
    QByteArray DayFile(const QDate& day, DailyFileForm form) const { return ReadBytes(DayFilePath(day, form)); }
    // Runs the handler as the page's wiring does: an error goes to the error
    // report.
    void Click(void (TReceivePage::*handler)())
    {
        Guarded(context->Context(), [&] { (window.get()->*handler)(); });
    }
    void PressOpen() { Click(&TReceivePage::BitBtn3Click); }
    void PressClose() { Click(&TReceivePage::BitBtn7Click); }
    void PressClear() { Click(&TReceivePage::BitBtn8Click); }
    void PressSave() { Click(&TReceivePage::BitBtn5Click); }

    // The fixture's own pair, made on first use: socat runs only for the
    // tests that receive.
    PtyPair& Pty()
    {
        if (!pty_)
            pty_.emplace();
        return *pty_;
    }

    std::optional<PtyPair> pty_;
    std::unique_ptr<TestContext> context;
    std::unique_ptr<TReceivePage> window;
};

TEST_F(ReceivePage, ReceivesRecordsCountsThemAndMarksTheEndOfAnUpload)
{
    ASSERT_TRUE(Pty().Ready());
    Start(PageOptions().Port(&Pty()));
    PressOpen();
    ASSERT_TRUE(context->dialogs.messages.isEmpty()) << context->dialogs.messages.join('|').toStdString();
    EXPECT_FALSE(OpenButton(*window)->isEnabled());
    EXPECT_TRUE(CloseButton(*window)->isEnabled());
    EXPECT_EQ(Count(), "0 Receive");

    Send("\x02" "ABC\x03" "D");
    ASSERT_TRUE(WaitForCount("1 Receive"));
    Send("E\x03\x03\x04" "lost\x03");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 4; }, 10000));
    EXPECT_EQ(Lines(), (QStringList{"\x02" "ABC", "DE", "", "================="}));
    EXPECT_EQ(Count(), "3 Receive") << "the separator is counted with the next record";
    Send("F\x03");
    ASSERT_TRUE(WaitForCount("5 Receive"));

    PressClose();
    EXPECT_TRUE(OpenButton(*window)->isEnabled());
    EXPECT_FALSE(CloseButton(*window)->isEnabled());
}

// The port-check message first, and under it why the port failed and what
// to do, in the build's language: for a port that cannot be opened and for
// one that hangs up during an upload.
TEST_F(ReceivePage, PortFailuresSayWhyUnderThePortCheckMessage)
{
    struct Case {
        const char* name;
        bool korean;
        bool hangUp;  // else the port does not exist
    };
    const Case cases[] = {
        {"missing path, English", false, false},
        {"missing path, Korean", true, false},
        {"hang-up mid-upload, English", false, true},
        {"hang-up mid-upload, Korean", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair scanner;
        ASSERT_TRUE(scanner.Ready());
        Start(PageOptions().Korean(c.korean).Port(&scanner));
        const Texts& t = context->T();
        SetLines({"kept"});
        window->FPendingText.bytes = "AB";
        QString device = scanner.ProgramEnd();
        QString reason;
        if (c.hangUp) {
            PressOpen();
            ASSERT_TRUE(DataPort(*window)->IsOpen());
            scanner.Send("A\x03" "B\x03" "C\x1b[2J\x07");  // the cut bytes' control characters are shown, not obeyed
            ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 3; }, 10000));
            scanner.Close();  // switched off mid-upload
            ASSERT_TRUE(QTest::qWaitFor([&] { return !context->dialogs.messages.isEmpty(); }, 10000));
            reason = t.portHungUp.arg(device);
        } else {
            device = "/nonexistent/port";
            window->cmb_Port2->setItemText(0, device + " : none");
            PressOpen();
            reason = t.portNotFound.arg(device);
        }
        const QString portFailed = t.portFailed.arg(t.portCheck, reason);
        const QString cut = t.receiveLineLostCut.arg("6", "C^[[2J^G", "2026-12-15-unfinished.txt");
        EXPECT_EQ(context->dialogs.messages, QStringList{c.hangUp ? portFailed + "\n" + cut : portFailed});
        EXPECT_TRUE(context->dialogs.messages.value(0).startsWith(t.portCheck + "\n"));
        EXPECT_TRUE(context->dialogs.errors.isEmpty()) << context->dialogs.errors.join('|').toStdString();
        EXPECT_TRUE(OpenButton(*window)->isEnabled());
        EXPECT_FALSE(CloseButton(*window)->isEnabled());
        EXPECT_FALSE(DataPort(*window)->IsOpen());
        if (c.hangUp) {
            EXPECT_EQ(Lines(), (QStringList{"kept", "ABA", "B"}));
            EXPECT_EQ(window->FPendingText.bytes, "") << "the cut record is set aside";
        } else {
            EXPECT_EQ(Lines(), QStringList{"kept"});
            EXPECT_EQ(window->FPendingText.bytes, "AB");
            EXPECT_EQ(Count(), "0" + t.receivedCountSuffix);
        }
    }
}

// The "CR" choice ends records at a line feed; a scanner that ends them with
// a bare CR uploads nothing the list can show, and the notice says so.
TEST_F(ReceivePage, AnUploadEndingInsideARecordIsToldOnceWhileReceivingGoesOn)
{
    ASSERT_TRUE(Pty().Ready());
    ShowingDialogs dialogs;
    Start(PageOptions().Port(&Pty()).Prepare([&](TestContext& c) { c.UseDialogs(&dialogs); }));
    RecordEndGroup(*window)->SetItemIndex(0);
    PressOpen();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    const QString separator = context->T().uploadSeparator;

    dialogs.whileShown = [&] {
        Send("C\r\n");
        EXPECT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 2; }, 10000)) << "receiving stopped";
    };
    Send("A\rB\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->FPendingText.bytes == "A\rB\r"; }, 10000));
    Send("\x04");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 10000));
    EXPECT_EQ(dialogs.messages, QStringList{context->T().receivePageEotBareCr.arg(4)});
    EXPECT_EQ(Lines(), (QStringList{separator, "ABC"})) << "the held bytes start the next record";

    Send("D\r\n\x04");  // an upload that ends cleanly
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 4; }, 10000));
    Send("E\r\x04");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages.size() == 2; }, 10000));
    EXPECT_EQ(dialogs.messages.last(), context->T().receivePageEotBareCr.arg(2));
    QTest::qWait(0);
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(Lines(), (QStringList{separator, "ABC", "D", separator, separator}));

    // No CR among the held bytes: the notice as before.
    Send("F");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages.size() == 3; }, 10000));
    EXPECT_EQ(dialogs.messages.last(), context->T().receivePageEotInRecord.arg(1));
}

// A lost line cuts the record in progress: after a reconnect nothing is
// joined to its bytes, which are journaled and, at the next save, written
// beside the day's file, never as a record. The operator's own close keeps
// them pending.
TEST_F(ReceivePage, ALostConnectionSetsTheUnfinishedRecordAside)
{
    for (const bool korean : {false, true}) {
        SCOPED_TRACE(korean ? "Korean" : "English");
        std::optional<PtyPair> scanner(std::in_place);
        ASSERT_TRUE(scanner->Ready());
        Start(PageOptions().Korean(korean).Port(&*scanner));
        const Texts& t = context->T();
        Click(&TReceivePage::BitBtn3Click);
        scanner->Send("OWN-1\x03OWN-CL");
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->FPendingText.bytes == "OWN-CL"; }, 10000));
        Click(&TReceivePage::BitBtn7Click);
        Click(&TReceivePage::BitBtn3Click);
        scanner->Send("OSE\x03PART-1\x03PART-2\x03PART-3-\rincompl");
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->FPendingText.bytes == "PART-3-\rincompl"; }, 10000));
        scanner->Close();  // the link dropped
        ASSERT_TRUE(QTest::qWaitFor([&] { return !context->dialogs.messages.isEmpty(); }, 10000));
        EXPECT_TRUE(context->dialogs.messages[0].endsWith(
            "\n" + t.receiveLineLostCut.arg("14", "PART-3-incompl", "2026-12-15-unfinished.txt")))
            << context->dialogs.messages[0].toStdString();
        EXPECT_EQ(window->FPendingText.bytes, "");
        EXPECT_EQ(JournalLines(), (QStringList{"OWN-1", "OWN-CLOSE", "PART-1", "PART-2", "!PART-3-incompl"}));

        scanner.emplace();  // the link is back, on another device
        ASSERT_TRUE(scanner->Ready());
        window->cmb_Port2->setItemText(0, scanner->ProgramEnd() + " : pty");
        Click(&TReceivePage::BitBtn3Click);
        scanner->Send("NEXT-1\x03NEXT-2\x03\x04");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 7; }, 10000));
        EXPECT_EQ(Lines(), (QStringList{"OWN-1", "OWN-CLOSE", "PART-1", "PART-2", "NEXT-1", "NEXT-2",
                                        t.uploadSeparator}));

        window->RadioGroup3->SetItemIndex(2);
        context->dialogs.okNoAnswers = {true};
        Click(&TReceivePage::BitBtn5Click);
        EXPECT_TRUE(context->dialogs.errors.isEmpty()) << context->dialogs.errors.join('|').toStdString();
        EXPECT_EQ(DayFile(QDate(2026, 12, 15), DailyFileForm::Text),
                  "OWN-1\r\nOWN-CLOSE\r\nPART-1\r\nPART-2\r\nNEXT-1\r\nNEXT-2\r\n" + t.uploadSeparator.toUtf8() + "\r\n");
        const QString unfinished = UnfinishedFilePath(context->DataFolder(), QDate(2026, 12, 15));
        EXPECT_EQ(ReadBytes(unfinished), "PART-3-incompl\r\n");
        EXPECT_TRUE(JournalLines().isEmpty()) << JournalLines().join('|').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return context->dialogs.messages.size() == 2; }, 10000));
        EXPECT_EQ(context->dialogs.messages[1], t.receiveCutRecordsSaved.arg(unfinished));

        // Saved once: the next save writes no cut record again.
        SetLines({"LATER"});
        context->dialogs.okNoAnswers = {false};
        Click(&TReceivePage::BitBtn5Click);
        EXPECT_EQ(ReadBytes(unfinished), "PART-3-incompl\r\n");
        window.reset();
    }
}

// A record of the cap's size is a line shown shortened and saved whole; one
// past the cap is cut into pieces beside the day's file, never a line, and
// told once in the build's language, while the records after it are received.
TEST_F(ReceivePage, ARecordPastTheCapIsSetAsideAndALongOneShownShortened)
{
    const QByteArray full(kRecordCap, 'x');
    for (const bool korean : {false, true}) {
        SCOPED_TRACE(korean ? "Korean" : "English");
        PtyPair scanner;
        ASSERT_TRUE(scanner.Ready());
        Start(PageOptions().Korean(korean).Port(&scanner));
        const Texts& t = context->T();
        PressOpen();
        // The page reads in this thread: a write this long blocks until it
        // has, which it does at once only while the loop waits for events.
        std::thread send([&] { scanner.Send(full + "\x03" + full + "tail\x03" "N\x03"); });
        const QDeadlineTimer deadline(10000);
        while (Lines().size() < 2 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        send.join();
        ASSERT_EQ(Lines().size(), 2);
        EXPECT_TRUE(Lines() == (QStringList{QString::fromLatin1(full), "N"}));
        EXPECT_EQ(Count(), "2" + t.receivedCountSuffix);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !context->dialogs.messages.isEmpty(); }, 10000));
        const QDate today(2026, 12, 15);
        const QString unfinished = UnfinishedFilePath(context->DataFolder(), today);
        EXPECT_EQ(context->dialogs.messages,
                  QStringList{t.receivePageRecordTooLong.arg(QString::number(kRecordCap), QString(40, 'x') + "...",
                                                            QFileInfo(unfinished).fileName())});

        LineStore& store = ReceivedList(*window)->Store();
        store.Publish();
        const QString shown = store.data(store.index(0), Qt::DisplayRole).toString();
        EXPECT_EQ(shown, QString(LineStore::kShownChars, 'x') + QChar(0x2026));
        TLineList& list = *ReceivedList(*window);
        list.selectionModel()->select(store.index(0), QItemSelectionModel::Select);
        EXPECT_TRUE(list.SelectedText() == QString::fromLatin1(full) + "\n") << "a copy takes the whole line";

        window->RadioGroup3->SetItemIndex(2);
        context->dialogs.okNoAnswers = {false};
        PressSave();
        EXPECT_TRUE(context->dialogs.errors.isEmpty()) << context->dialogs.errors.join('|').toStdString();
        EXPECT_TRUE(DayFile(today, DailyFileForm::Text) == full + "\r\nN\r\n") << "saved whole";
        EXPECT_TRUE(ReadBytes(unfinished) == full + "\r\ntail\r\n") << "the pieces, whole";
        window.reset();
    }
}

// Closing the window while the data port is open says where unsaved lines
// stay; with the port closed, or nothing unsaved, nothing is said.
TEST_F(ReceivePage, ClosingWithThePortOpenSaysUnsavedLinesStayInTheJournal)
{
    struct Case {
        const char* name;
        bool korean;
        QByteArray sent;
        bool closeFirst;
        bool told;
    };
    const Case cases[] = {
        {"port open, two lines, English", false, "A\x03" "B\x03", false, true},
        {"port open, two lines, Korean", true, "A\x03" "B\x03", false, true},
        {"port open, nothing received", false, "", false, false},
        {"port closed first", false, "A\x03" "B\x03", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair scanner;
        ASSERT_TRUE(scanner.Ready());
        Start(PageOptions().Korean(c.korean).Port(&scanner));
        Click(&TReceivePage::BitBtn3Click);
        if (!c.sent.isEmpty()) {
            scanner.Send(c.sent);
            ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 2; }, 10000));
        }
        if (c.closeFirst)
            Click(&TReceivePage::BitBtn7Click);
        window->CloseJournal();
        const QStringList told{context->T().receiveCloseKeepsJournal.arg("2")};
        EXPECT_EQ(context->dialogs.messages, c.told ? told : QStringList());
        window.reset();
    }
}

TEST_F(ReceivePage, ChangingThePortClosesItButLeavesTheCloseButton)
{
    ASSERT_TRUE(Pty().Ready());
    Start(PageOptions().Port(&Pty()));
    PressOpen();
    Click(&TReceivePage::cmb_Port2Change);
    EXPECT_TRUE(OpenButton(*window)->isEnabled());
    EXPECT_TRUE(CloseButton(*window)->isEnabled());
    PressClose();
    EXPECT_FALSE(CloseButton(*window)->isEnabled());
    EXPECT_TRUE(context->dialogs.messages.isEmpty());
}

TEST_F(ReceivePage, ClearDisplayEmptiesTheListAndTheCountOnly)
{
    Start();
    SetLines({"a", "b"});
    ReceivedCount(*window)->setText("2 Receive");
    window->FPendingText.bytes = "xy";
    PressClear();
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(Count(), "0 Receive");
    EXPECT_EQ(window->FPendingText.bytes, "xy");
}

TEST_F(ReceivePage, SavesTheDaysFilesAndAsksBeforeEmptyingTheList)
{
    struct Case {
        const char* name;
        bool korean;
        int fileType;  // the save-as choice
        bool answerOk;
        DailyFileForm form;
        QStringList linesAfter;
        const char* question;  // %1 the file written
    };
    const Case cases[] = {
        {"text file, No keeps the list", false, 2, false, DailyFileForm::Text, {"0012", "a,b", ""},
         "Saved 3 lines to %1.\ndelete all receive data?"},
        {"comma file, OK empties the list", false, 1, true, DailyFileForm::Comma, {},
         "Saved 3 lines to %1.\ndelete all receive data?"},
        {"Korean, comma file, OK empties the list", true, 1, true, DailyFileForm::Comma, {},
         "3건을 %1에 저장했습니다.\n수신된 데이터를 모두 삭제 하시겠습니까?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(PageOptions().Korean(c.korean));
        SetLines({"0012", "a,b", ""});
        const QString count = "3" + context->T().receivedCountSuffix;
        ReceivedCount(*window)->setText(count);
        SaveAsGroup(*window)->SetItemIndex(c.fileType);
        context->dialogs.okNoAnswers = {c.answerOk};
        PressSave();
        EXPECT_TRUE(context->dialogs.errors.isEmpty()) << context->dialogs.errors.join('|').toStdString();
        EXPECT_EQ(context->dialogs.questions, QStringList{QString::fromUtf8(c.question).arg(DayFilePath(QDate(2026, 12, 15), c.form))});
        EXPECT_EQ(DayFile(QDate(2026, 12, 15), c.form), "0012\r\na,b\r\n\r\n");
        EXPECT_EQ(Lines(), c.linesAfter);
        EXPECT_EQ(Count(), count) << "the count stays until the next record";
        EXPECT_TRUE(SaveButton(*window)->isEnabled());
    }
}

// The list shows records in words, read in the build's older code page where
// they are not UTF-8; the day's file gets the bytes that came, and a line the
// operator changed is saved as its text; the workbook shows the words, a byte
// the code page has no character for by its value.
TEST_F(ReceivePage, SavesTheBytesThatCameNotTheTextShown)
{
    if (OpenpyxlMissing())
        GTEST_SKIP() << "python3-openpyxl is not installed: the workbook cannot be read back";
    struct Case {
        bool korean;
        QStringList shown;
        QStringList workbook;
    };
    const QString replacement(QChar(0xFFFD));
    const Case cases[] = {
        {false, {QString::fromUtf8("ÇÑ±Û"), QString::fromUtf8("Grüße"), "A" + replacement, "UTF-8 \u00B5", "typed"},
         {QString::fromUtf8("ÇÑ±Û"), QString::fromUtf8("Grüße"), "A\\x81", "UTF-8 \u00B5", "edited \u00FC"}},
        {true, {QString::fromUtf8("한글"), QString::fromUtf8("Gr廻e"), "A" + replacement, "UTF-8 \u00B5", "typed"},
         {QString::fromUtf8("한글"), QString::fromUtf8("Gr廻e"), "A\\x81", "UTF-8 \u00B5", "edited \u00FC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.korean ? "Korean" : "English");
        Start(PageOptions().Korean(c.korean).Port(&Pty()));
        Click(&TReceivePage::BitBtn3Click);
        Send("\xC7\xD1\xB1\xDB\x03Gr\xFC\xDF" "e\x03" "A\x81\x03UTF-8 \xC2\xB5\x03typed\x03");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 5; }, 10000));
        Click(&TReceivePage::BitBtn7Click);
        EXPECT_EQ(Lines(), c.shown);

        LineStore& store = ReceivedList(*window)->Store();
        store.Publish();
        store.setData(store.index(4), QStringLiteral("edited \u00FC"), Qt::EditRole);  // the editor's commit
        window->RadioGroup3->SetItemIndex(2);
        context->dialogs.okNoAnswers = {false};
        Click(&TReceivePage::BitBtn5Click);
        EXPECT_TRUE(context->dialogs.errors.isEmpty()) << context->dialogs.errors.join('|').toStdString();
        EXPECT_EQ(DayFile(QDate(2026, 12, 15), DailyFileForm::Text),
                  "\xC7\xD1\xB1\xDB\r\nGr\xFC\xDF" "e\r\nA\x81\r\nUTF-8 \xC2\xB5\r\nedited \xC3\xBC\r\n");

        const QString workbook = context->FolderPath("scans.xlsx");
        context->dialogs.saveAnswers = {workbook};
        context->dialogs.okNoAnswers = {false};
        window->RadioGroup3->SetItemIndex(0);
        Click(&TReceivePage::BitBtn5Click);
        EXPECT_TRUE(context->dialogs.errors.isEmpty()) << context->dialogs.errors.join('|').toStdString();
        const std::optional<QJsonObject> book = ReadBack(workbook);
        ASSERT_TRUE(book);
        EXPECT_EQ(RowTexts(*book), c.workbook);
    }
}

// The delete question comes only after a save that wrote the lines it read,
// and OK removes only those lines: nothing that exists nowhere else.
TEST_F(ReceivePage, OffersToDeleteOnlyWhatTheSaveWrote)
{
    enum class Outcome {
        Asked,        // the question, naming the file
        ListChanged,  // saved, but the saved lines are no longer the list's start: said, nothing removed
        Nothing,      // nothing written and nothing said
        Failed,       // the failure's own message only
    };
    struct Case {
        const char* name;
        int fileType;  // the save-as choice
        const char* workbook;  // the save dialog's answer, "" cancels
        rlim_t fileSizeLimit;  // 0: none
        std::function<void(TReceivePage&)> duringSave;  // from the progress window's message loop
        Outcome outcome;
        QStringList linesAfter;  // OK is the answer when asked
        const char* failure = "";
    };
    const auto late = [](TReceivePage& page) { ReceivedList(page)->Store().AppendTexts({"late"}); };
    const auto clearThenReceive = [](TReceivePage& page) {
        page.BitBtn8Click();
        ReceivedList(page)->Store().AppendTexts({"new"});
    };
    const auto edit = [](TReceivePage& page) {
        ReceivedList(page)->Store().SetText(1, "edited");
        ReceivedList(page)->Store().AppendTexts({"late"});
    };
    const Case cases[] = {
        {"saved whole: OK removes the saved lines, a late record stays", 2, "", 0, late, Outcome::Asked, {"late"}},
        {"workbook saved whole", 0, "scans.xlsx", 0, late, Outcome::Asked, {"late"}},
        {"workbook dialog cancelled", 0, "", 0, nullptr, Outcome::Nothing, {"saved 1", "saved 2"}},
        {"workbook cannot be created", 0, "missing/scans.xlsx", 0, nullptr, Outcome::Failed, {"saved 1", "saved 2"},
         "Can not write the workbook "},
        {"day's file on a full disk", 1, "", 10, nullptr, Outcome::Failed, {"saved 1", "saved 2"},
         "Can not write the day's file "},
        {"list cleared during the save", 2, "", 0, clearThenReceive, Outcome::ListChanged, {"new"}},
        {"list edited during the save", 1, "", 0, edit, Outcome::ListChanged, {"saved 1", "edited", "late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        SetLines({"saved 1", "saved 2"});
        SaveAsGroup(*window)->SetItemIndex(c.fileType);
        const QString workbook = *c.workbook ? context->FolderPath(c.workbook) : QString();
        context->dialogs.saveAnswers = {workbook};
        context->dialogs.okNoAnswers = {true};
        if (c.duringSave)
            QTimer::singleShot(0, window.get(), [&] { c.duringSave(*window); });
        {
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit)
                limit.emplace(c.fileSizeLimit);
            PressSave();
        }
        const QString written =
            QString("Saved 2 lines to %1.").arg(c.fileType == 0 ? workbook
                                                                : DayFilePath(QDate(2026, 12, 15), c.fileType == 1 ? DailyFileForm::Comma : DailyFileForm::Text));
        const FakeDialogs& d = context->dialogs;
        switch (c.outcome) {
        case Outcome::Asked:
            EXPECT_EQ(d.questions, QStringList{written + "\ndelete all receive data?"});
            EXPECT_TRUE(d.messages.isEmpty()) << d.messages.join('|').toStdString();
            break;
        case Outcome::ListChanged:
            EXPECT_TRUE(d.questions.isEmpty());
            EXPECT_EQ(d.messages,
                      QStringList{written + "\nThe list was changed during the save, so nothing was removed from it."});
            break;
        case Outcome::Nothing:
        case Outcome::Failed:
            EXPECT_TRUE(d.questions.isEmpty());
            EXPECT_TRUE(d.messages.isEmpty()) << d.messages.join('|').toStdString();
            break;
        }
        if (c.outcome == Outcome::Failed) {
            ASSERT_EQ(d.errors.size(), 1);
            EXPECT_TRUE(d.errors.first().startsWith(c.failure)) << d.errors.first().toStdString();
        } else {
            EXPECT_TRUE(d.errors.isEmpty()) << d.errors.join('|').toStdString();
        }
        EXPECT_EQ(Lines(), c.linesAfter);
        if (c.fileType == 2 && c.outcome != Outcome::Failed) {
            EXPECT_EQ(DayFile(QDate(2026, 12, 15), DailyFileForm::Text), "saved 1\r\nsaved 2\r\n");
        }
    }
}

// Another program holds the day's file for its own save, or the file of cut
// records beside it: the progress window says so while the page goes on
// working, and the save either follows the other one or is given up by the
// operator.
TEST_F(ReceivePage, ASaveWaitsForAnotherProgramSavingIntoTheDaysFile)
{
    struct Case {
        const char* name;
        bool giveUp;
        bool cutRecordsFile;  // the file held is that of the cut records, and one is to be saved
        QByteArray heldFileAfter;
        QByteArray dayFileAfter;
    };
    const Case cases[] = {
        {"the other program finishes first", false, false, "theirs\r\nmine\r\nlate\r\n", "theirs\r\nmine\r\nlate\r\n"},
        {"the operator gives up", true, false, "theirs\r\n", "theirs\r\n"},
        {"cut records: the other program finishes first", false, true, "theirs\r\ncut\r\n", "mine\r\nlate\r\n"},
        {"cut records: the operator gives up", true, true, "theirs\r\n", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(PageOptions().Prepare([&](TestContext& context) {
            if (c.cutRecordsFile)
                LeaveJournal(context.JournalFolder(), ReceiverKind::Window, QDateTime(QDate(2026, 12, 15), QTime(8, 0)),
                             {FramedItem::Cut("cut")});
        }));
        const Texts& t = context->T();
        SetLines({"mine"});
        SaveAsGroup(*window)->SetItemIndex(2);
        const QDate day(2026, 12, 15);
        const QString path = c.cutRecordsFile ? UnfinishedFilePath(context->DataFolder(), day)
                                              : DayFilePath(day, DailyFileForm::Text);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        auto other = std::make_unique<FileLock>(path, t.collectDailyFileUnwritable, t);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("theirs\r\n") == 8);
        file.close();
        context->dialogs.okNoAnswers = {false};

        QString waitingText;
        bool shown = false;
        QTimer::singleShot(0, window.get(), [&] {
            TShowProgressForm* progress = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<TShowProgressForm*>(widget))
                    progress = form;
            }
            ASSERT_NE(progress, nullptr);
            shown = progress->isVisible() && progress->btn_GiveUp->isVisible();
            waitingText = progress->lbl_Waiting->text();
            ReceivedList(*window)->Store().AppendTexts({"late"});  // received meanwhile
            if (c.giveUp)
                progress->btn_GiveUp->click();
            else
                other.reset();
        });
        PressSave();
        EXPECT_TRUE(shown);
        EXPECT_EQ(waitingText, t.collectDailyFileWaiting.arg(path));
        if (c.giveUp) {
            ASSERT_EQ(context->dialogs.errors.size(), 1);
            EXPECT_EQ(context->dialogs.errors.first(), t.collectDailyFileUnwritable.arg(path, t.fileReasonSavedByOther));
            EXPECT_TRUE(context->dialogs.questions.isEmpty());
        } else {
            EXPECT_TRUE(context->dialogs.errors.isEmpty()) << context->dialogs.errors.join('|').toStdString();
            EXPECT_EQ(context->dialogs.questions.size(), 1);
        }
        EXPECT_EQ(Lines(), (QStringList{"mine", "late"}));
        EXPECT_EQ(ReadBytes(path), c.heldFileAfter);
        EXPECT_EQ(DayFile(day, DailyFileForm::Text), c.dayFileAfter);
        other.reset();
        EXPECT_FALSE(QFileInfo::exists(FileLock::LockPathFor(path))) << "the page let its lock go";
    }
}

// The cut records are written before the records. When the records' save
// then fails (the disk fills up), the next save does not write them again.
TEST_F(ReceivePage, CutRecordsAreWrittenOnceWhenTheRecordsSaveFails)
{
    Start(PageOptions().Prepare([](TestContext& c) {
        LeaveJournal(c.JournalFolder(), ReceiverKind::Window, QDateTime(QDate(2026, 12, 15), QTime(8, 0)),
                     {FramedItem::Cut("cut")});
    }));
    const QDate day(2026, 12, 15);
    const QString longLine(4000, 'x');
    SetLines({longLine});
    SaveAsGroup(*window)->SetItemIndex(2);
    {
        const FileSizeLimit diskFull(1000);  // room for the cut records and the journal's note, not the records
        PressSave();
    }
    ASSERT_EQ(context->dialogs.errors.size(), 1);
    EXPECT_TRUE(context->dialogs.errors.first().startsWith("Can not write the day's file "))
        << context->dialogs.errors.first().toStdString();
    EXPECT_EQ(ReadBytes(UnfinishedFilePath(context->DataFolder(), day)), "cut\r\n");
    EXPECT_EQ(DayFile(day, DailyFileForm::Text), "<missing>");

    context->dialogs.okNoAnswers = {false};
    PressSave();
    EXPECT_EQ(context->dialogs.errors.size(), 1);
    EXPECT_EQ(ReadBytes(UnfinishedFilePath(context->DataFolder(), day)), "cut\r\n");
    EXPECT_EQ(DayFile(day, DailyFileForm::Text), longLine.toUtf8() + "\r\n");
}

TEST_F(ReceivePage, ASaveKeepsTheDateItStartedWith)
{
    SteppingClock nearMidnight;
    Start(PageOptions().Prepare([&](TestContext& c) { c.UseClock(&nearMidnight); }));
    SetLines({"x"});
    SaveAsGroup(*window)->SetItemIndex(2);
    context->dialogs.okNoAnswers = {false};
    nearMidnight.Arm();
    PressSave();
    EXPECT_EQ(DayFile(QDate(2026, 12, 31), DailyFileForm::Text), "x\r\n");
    EXPECT_FALSE(QDir(context->DataFolder() + "/SaveData/2027").exists());
}

TEST_F(ReceivePage, AnEmptyListOrAFailedSaveAsksNothing)
{
    Start();
    PressSave();
    EXPECT_EQ(context->dialogs.messages, QStringList{"No save data"});

    SetLines({"keep me"});
    QDir().mkpath(context->DataFolder());
    QFile blocker(context->DataFolder() + "/SaveData");  // a file where the folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PressSave();
    ASSERT_EQ(context->dialogs.errors.size(), 1);
    EXPECT_TRUE(context->dialogs.errors.first().startsWith("Can not write the day's file ")) << context->dialogs.errors.first().toStdString();
    EXPECT_TRUE(context->dialogs.questions.isEmpty());
    EXPECT_EQ(Lines(), QStringList{"keep me"});
    EXPECT_TRUE(SaveButton(*window)->isEnabled());
}

TEST_F(ReceivePage, ExportsTheWorkbookChosenInTheSaveDialog)
{
    Start();
    SetLines({"0012", "12345678901234567890"});
    SaveAsGroup(*window)->SetItemIndex(0);
    const QString workbook = context->FolderPath("scans.xlsx");
    context->dialogs.saveAnswers = {workbook, ""};
    context->dialogs.okNoAnswers = {false, false};
    PressSave();
    EXPECT_EQ(context->dialogs.lastSaveRequest.folder, context->DataFolder());
    EXPECT_EQ(context->dialogs.lastSaveRequest.defaultSuffix, "xlsx");
    EXPECT_EQ(context->dialogs.lastSaveRequest.filter, "xlsx (*.xlsx)");
    EXPECT_EQ(context->dialogs.lastSaveRequest.lastName, "");
    const QByteArray xml = ZipEntry(workbook, "xl/workbook.xml") + ZipEntry(workbook, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains("name=\"scan data (2026-12-15)\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<t>0012</t>") && xml.contains("<t>12345678901234567890</t>"));

    EXPECT_EQ(context->dialogs.questions, QStringList{"Saved 2 lines to " + workbook + ".\ndelete all receive data?"});

    // Cancelled: nothing written, the last name offered, nothing asked.
    PressSave();
    EXPECT_EQ(context->dialogs.lastSaveRequest.lastName, workbook);
    EXPECT_EQ(context->dialogs.questions.size(), 1);
    EXPECT_TRUE(context->dialogs.errors.isEmpty()) << context->dialogs.errors.join('|').toStdString();
}

// A window that ended (killed, or closed) with received lines unsaved left
// its journal; the next window puts them back into its list before anything
// else arrives, and from then on keeps them in its own journal.
TEST_F(ReceivePage, RestoresTheLinesOfWindowsThatEndedUnsaved)
{
    const QDateTime earlier(QDate(2026, 12, 14), QTime(8, 0, 0));
    const QDateTime later(QDate(2026, 12, 14), QTime(9, 30, 0));
    QString damaged, receiveOrphan;
    Start(PageOptions().Prepare([&](TestContext& c) {
               const QString folder = c.JournalFolder();
               const QString torn = LeaveJournal(folder, ReceiverKind::Window, later,
                                                 {{false, "A"}, {false, "B\xff"}, {true, {}}});
               EXPECT_TRUE(AppendBytes(torn, "L 40 1234abcd\n|half of a rec"));  // a write cut short
               LeaveJournal(folder, ReceiverKind::Window, earlier, {{false, "C"}});
               damaged = LeaveJournal(folder, ReceiverKind::Window, later.addSecs(1), {{false, "xyz"}, {false, "D"}});
               QFile file(damaged);
               ASSERT_TRUE(file.open(QIODevice::ReadWrite));
               QByteArray bytes = file.readAll();
               bytes[bytes.indexOf("xyz")] = 'X';  // its first entry's check no longer matches
               ASSERT_TRUE(file.seek(0) && file.write(bytes) == bytes.size());
               receiveOrphan = LeaveJournal(folder, ReceiverKind::Receive, earlier, {{false, "not mine"}});
           }));
    const QString separator = context->T().uploadSeparator;
    EXPECT_EQ(Lines(), (QStringList{"C", "A", QString::fromLatin1("B\xff"), separator}));
    EXPECT_EQ(Count(), "4 Receive");
    ASSERT_TRUE(QTest::qWaitFor([&] { return context->dialogs.messages.size() == 2; }, 10000));
    EXPECT_TRUE(context->dialogs.messages[0].startsWith("The receive journal " + damaged + " can not be read whole"))
        << context->dialogs.messages[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(damaged + ".damaged"));
    EXPECT_EQ(context->dialogs.messages[1], context->T().journalRestored.arg("4", "2026-12-14 08:00:00"));
    EXPECT_TRUE(QFileInfo::exists(receiveOrphan)) << "a receive run's journal is left to the next run";
    EXPECT_EQ(JournalLines(), (QStringList{"C", "A", QString::fromLatin1("B\xff"), "="}))
        << "the orphans are taken over and gone";

    // Restored once: what is left is this window's journal alone.
    window.reset();  // ends with the lines unsaved: its journal stays
    JournalScan scan = TakeOrphanJournals(context->JournalFolder(), ReceiverKind::Window, context->T());
    ASSERT_EQ(scan.orphans.size(), 1u);
    EXPECT_EQ(scan.orphans[0].LineCount(), 4);
    EXPECT_EQ(scan.orphans[0].Header().since, earlier);
}

// The page opens its journal on a thread while it is built: a page that goes
// before it takes the journal over leaves the disk as it found it, the orphan
// of an earlier window still there for the next start and no journal of its own.
TEST_F(ReceivePage, APageGoneBeforeItsJournalIsTakenOverLeavesTheOrphansAlone)
{
    context = std::make_unique<TestContext>(false);
    const QString folder = context->JournalFolder();
    const QString orphan =
        LeaveJournal(folder, ReceiverKind::Window, QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)), {{false, "A"}});
    window = std::make_unique<TReceivePage>(context->Context());
    window.reset();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(orphan).fileName()});
    JournalScan scan = TakeOrphanJournals(folder, ReceiverKind::Window, context->T());
    ASSERT_EQ(scan.orphans.size(), 1u);
    EXPECT_EQ(scan.orphans[0].Items(), (std::vector<FramedItem>{{false, "A"}}));
}

// Lines that the journal could not take (a full disk) exist only in the
// window: a save that fails then says how many the journal holds and how
// many only the window, in either build, and closing the window asks first.
// With the journal whole, the failure's message is as before.
TEST_F(ReceivePage, AFailedSaveSaysWhichLinesAreOnlyInTheWindow)
{
    const struct {
        const char* name;
        bool korean;
        bool journalFails;
    } cases[] = {
        {"the journal holds every line", false, false},
        {"the journal failed, English", false, true},
        {"the journal failed, Korean", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        pty_.reset();
        ASSERT_TRUE(Pty().Ready());
        Start(PageOptions().Korean(c.korean).Port(&Pty()));
        const Texts& t = context->T();
        SaveAsGroup(*window)->SetItemIndex(2);
        PressOpen();
        Send("A\x03");
        ASSERT_TRUE(WaitForCount("1" + t.receivedCountSuffix));
        const QDir journals(context->JournalFolder());
        ASSERT_EQ(journals.entryList({"window-*.journal"}, QDir::Files).size(), 1);
        const QString journal = journals.filePath(journals.entryList({"window-*.journal"}, QDir::Files)[0]);
        QDir().mkpath(context->DataFolder());
        QFile blocker(context->DataFolder() + "/SaveData");  // a file where the folder belongs
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        {
            std::optional<FileSizeLimit> diskFull;
            if (c.journalFails)
                diskFull.emplace(rlim_t(QFileInfo(journal).size()));
            Send("B\x03" "C\x03");
            ASSERT_TRUE(WaitForCount("3" + t.receivedCountSuffix));
            PressSave();
            // Closing the window would lose them: asked first.
            context->dialogs.okNoAnswers = {false};
            EXPECT_EQ(window->MayClose(), !c.journalFails);
            EXPECT_EQ(context->dialogs.questions,
                      c.journalFails ? QStringList{t.receiveCloseLosesLines.arg("2")} : QStringList{});
        }
        const FakeDialogs& d = context->dialogs;
        ASSERT_EQ(d.errors.size(), 1);
        const QString error = d.errors.first();
        EXPECT_TRUE(error.startsWith(t.collectDailyFileUnwritable.section('%', 0, 0))) << error.toStdString();
        if (c.journalFails)
            EXPECT_TRUE(error.endsWith("\n" + t.receivePageLinesOnlyHere.arg("1", journal, "2"))) << error.toStdString();
        else
            EXPECT_FALSE(error.contains(journal)) << error.toStdString();
        EXPECT_EQ(Lines(), (QStringList{"A", "B", "C"}));
        // With room again, they go to the journal: nothing to ask.
        EXPECT_TRUE(window->MayClose());
        EXPECT_EQ(context->dialogs.questions.size(), c.journalFails ? 1 : 0);
    }
}

// The journal holds what the list holds that is not saved yet.
TEST_F(ReceivePage, TheJournalFollowsTheList)
{
    ASSERT_TRUE(Pty().Ready());
    QTemporaryDir journalFolder;  // outlives the first window's context
    const auto useJournalFolder = [&](TestContext& c) { c.UseJournalFolder(journalFolder.path()); };
    Start(PageOptions().Port(&Pty()).Prepare(useJournalFolder));
    SaveAsGroup(*window)->SetItemIndex(2);
    PressOpen();
    Send("A\x03" "B\x03");
    ASSERT_TRUE(WaitForCount("2 Receive"));
    EXPECT_EQ(JournalLines(), (QStringList{"A", "B"}));

    PressClear();
    EXPECT_EQ(JournalLines(), QStringList{});

    Send("C\x03" "D\x03\x04");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 3; }, 10000));
    EXPECT_EQ(JournalLines(), (QStringList{"C", "D", "="}));

    // A save drops what it wrote, whatever the answer; a record that arrives
    // during the save stays.
    QTimer::singleShot(0, window.get(), [&] {
        Send("E\x03");
        EXPECT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 4; }, 10000));
    });
    context->dialogs.okNoAnswers = {false};
    PressSave();
    EXPECT_EQ(DayFile(QDate(2026, 12, 15), DailyFileForm::Text), "C\r\nD\r\n=================\r\n");
    EXPECT_EQ(JournalLines(), QStringList{"E"});

    // Cleared during a save, the list's new lines were not saved: kept.
    QTimer::singleShot(0, window.get(), [&] {
        window->BitBtn8Click();
        Send("F\x03");
        EXPECT_TRUE(QTest::qWaitFor([&] { return Lines() == QStringList{"F"}; }, 10000));
    });
    PressSave();
    EXPECT_EQ(JournalLines(), QStringList{"F"});

    // Closed with a line unsaved: the journal stays for the next start.
    window->CloseJournal();
    EXPECT_FALSE(DataPort(*window)->IsOpen());
    JournalScan scan = TakeOrphanJournals(context->JournalFolder(), ReceiverKind::Window, context->T());
    ASSERT_EQ(scan.orphans.size(), 1u);
    EXPECT_EQ(scan.orphans[0].Items(), (std::vector<FramedItem>{{false, "F"}}));
    scan = {};

    // Restored, saved, closed: nothing is left.
    Start(PageOptions().Port(&Pty()).Prepare(useJournalFolder));
    EXPECT_EQ(Lines(), QStringList{"F"});
    SaveAsGroup(*window)->SetItemIndex(1);
    context->dialogs.okNoAnswers = {true};
    PressSave();
    EXPECT_TRUE(Lines().isEmpty());
    window->CloseJournal();
    EXPECT_TRUE(QDir(context->JournalFolder()).entryList({"*.journal"}, QDir::Files).isEmpty());
    EXPECT_TRUE(context->dialogs.errors.isEmpty()) << context->dialogs.errors.join('|').toStdString();
}

}  // namespace
