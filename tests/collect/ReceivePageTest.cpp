#include "FakeServices.h"
#include "MemoLines.h"
#include "PtyPair.h"
#include "uHX7300.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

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

// The main window of one build with fake dialogs and clock, a fresh settings
// file and data folder, and the data port's list holding one entry: the
// program's end of a socat pair.
class ReceivePage : public ::testing::Test {
protected:
    void Start(bool korean = false, IClock* clockOverride = nullptr)
    {
        WindowContext context;
        context.texts = korean ? &KoreanTexts() : &EnglishTexts();
        context.dialogs = &dialogs;
        context.clock = clockOverride ? clockOverride : &clock;
        context.settingsPath = dir.filePath("QV7300.json");
        context.dataFolder = dir.filePath("data");
        context.portEntries = [this] { return QStringList{pty.ProgramEnd() + " : pty"}; };
        window = std::make_unique<TfHX7300>(context);
        window->cmb_Port2->clear();
        window->cmb_Port2->addItem(pty.ProgramEnd() + " : pty");
        window->cmb_Port2->setCurrentIndex(0);
    }

    QStringList Lines() const { return MemoLines(*window->Memo2); }
    QString Count() const { return window->Panel1->text(); }
    void SetLines(const QStringList& lines)
    {
        window->Memo2->clear();
        AppendMemoLines(*window->Memo2, lines);
    }
    void Send(const QByteArray& bytes)
    {
        QFile scanner(pty.TestEnd());
        ASSERT_TRUE(scanner.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        scanner.write(bytes);
    }
    bool WaitForCount(const QString& count)
    {
        return QTest::qWaitFor([&] { return Count() == count; }, 10000);
    }
    QByteArray DayFile(const QString& day, const char* suffix) const
    {
        QFile file(dir.filePath("data/SaveData/" + day.left(4) + "/" + day.mid(5, 2) + "/" + day + suffix));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Runs the handler as the window's wiring does: an error goes to the
    // error report.
    void Click(void (TfHX7300::*handler)())
    {
        window->Guarded([&] { (window.get()->*handler)(); });
    }

    PtyPair pty;
    QTemporaryDir dir;
    FakeDialogs dialogs;
    FakeClock clock;
    std::unique_ptr<TfHX7300> window;
};

TEST_F(ReceivePage, ReceivesRecordsCountsThemAndMarksTheEndOfAnUpload)
{
    ASSERT_TRUE(pty.Ready());
    Start();
    Click(&TfHX7300::BitBtn3Click);
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_FALSE(window->BitBtn3->isEnabled());
    EXPECT_TRUE(window->BitBtn7->isEnabled());
    EXPECT_EQ(Count(), "0 Receive");

    Send("\x02" "ABC\x03" "D");
    ASSERT_TRUE(WaitForCount("1 Receive"));
    Send("E\x03\x03\x04" "lost\x03");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 4; }, 10000));
    EXPECT_EQ(Lines(), (QStringList{"\x02" "ABC", "DE", "", "================="}));
    EXPECT_EQ(Count(), "3 Receive") << "the separator is counted with the next record";
    Send("F\x03");
    ASSERT_TRUE(WaitForCount("5 Receive"));

    Click(&TfHX7300::BitBtn7Click);
    EXPECT_TRUE(window->BitBtn3->isEnabled());
    EXPECT_FALSE(window->BitBtn7->isEnabled());
}

TEST_F(ReceivePage, AFailedOpenShowsThePortCheckMessage)
{
    ASSERT_TRUE(pty.Ready());
    Start(/*korean=*/true);
    SetLines({"kept"});
    window->FPendingText = "AB";
    window->cmb_Port2->setItemText(0, "/nonexistent/port : none");
    Click(&TfHX7300::BitBtn3Click);
    EXPECT_EQ(dialogs.messages, QStringList{QString::fromUtf8("스캐너 또는 Comport를 확인해주세요")});
    EXPECT_TRUE(window->BitBtn3->isEnabled());
    EXPECT_FALSE(window->BitBtn7->isEnabled());
    EXPECT_EQ(Count(), QString::fromUtf8("0 건 수신"));
    EXPECT_EQ(Lines(), QStringList{"kept"});
    EXPECT_EQ(window->FPendingText, "AB");
}

TEST_F(ReceivePage, APortThatFailsWhileOpenIsReportedClosedAndKeepsTheRecords)
{
    ASSERT_TRUE(pty.Ready());
    Start();
    Click(&TfHX7300::BitBtn3Click);
    Send("A\x03" "B\x03");
    ASSERT_TRUE(WaitForCount("2 Receive"));
    pty.Close();  // the cable is pulled
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 10000));
    EXPECT_TRUE(dialogs.messages.first().startsWith("Scanner or Comport Check\n\n")) << dialogs.messages.first().toStdString();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(window->BitBtn3->isEnabled());
    EXPECT_FALSE(window->BitBtn7->isEnabled());
    EXPECT_EQ(Lines(), (QStringList{"A", "B"}));
}

TEST_F(ReceivePage, ChangingThePortClosesItButLeavesTheCloseButton)
{
    ASSERT_TRUE(pty.Ready());
    Start();
    Click(&TfHX7300::BitBtn3Click);
    Click(&TfHX7300::cmb_Port2Change);
    EXPECT_TRUE(window->BitBtn3->isEnabled());
    EXPECT_TRUE(window->BitBtn7->isEnabled());
    Click(&TfHX7300::BitBtn7Click);
    EXPECT_FALSE(window->BitBtn7->isEnabled());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ReceivePage, ClearDisplayEmptiesTheListAndTheCountOnly)
{
    Start();
    SetLines({"a", "b"});
    window->Panel1->setText("2 Receive");
    window->FPendingText = "xy";
    Click(&TfHX7300::BitBtn8Click);
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(Count(), "0 Receive");
    EXPECT_EQ(window->FPendingText, "xy");
}

TEST_F(ReceivePage, SavesTheDaysFilesAndAsksBeforeEmptyingTheList)
{
    struct Case {
        const char* name;
        int fileType;  // RadioGroup3
        bool answerOk;
        const char* suffix;
        QStringList linesAfter;
    };
    const Case cases[] = {
        {"text file, No keeps the list", 2, false, ".txt", {"0012", "a,b", ""}},
        {"comma file, OK empties the list", 1, true, ".csv", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        SetLines({"0012", "a,b", ""});
        window->Panel1->setText("3 Receive");
        window->RadioGroup3->SetItemIndex(c.fileType);
        dialogs.okNoAnswers = {c.answerOk};
        dialogs.questions.clear();
        Click(&TfHX7300::BitBtn5Click);
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
        EXPECT_EQ(dialogs.questions, QStringList{"delete all receive data?"});
        EXPECT_EQ(DayFile("2026-12-15", c.suffix), "0012\r\na,b\r\n\r\n");
        EXPECT_EQ(Lines(), c.linesAfter);
        EXPECT_EQ(Count(), "3 Receive") << "the count stays until the next record";
        EXPECT_TRUE(window->BitBtn5->isEnabled());
        QDir(dir.filePath("data")).removeRecursively();
    }
}

TEST_F(ReceivePage, RecordsArrivingDuringASaveAreNotDeletedByOk)
{
    Start();
    SetLines({"saved 1", "saved 2"});
    window->RadioGroup3->SetItemIndex(2);
    // Runs inside the save, from the progress window's message loop, as a
    // receive event would.
    QTimer::singleShot(0, window.get(), [this] { AppendMemoLines(*window->Memo2, {"late"}); });
    dialogs.okNoAnswers = {true};
    Click(&TfHX7300::BitBtn5Click);
    EXPECT_EQ(DayFile("2026-12-15", ".txt"), "saved 1\r\nsaved 2\r\n");
    EXPECT_EQ(Lines(), QStringList{"late"});
}

TEST_F(ReceivePage, ASaveKeepsTheDateItStartedWith)
{
    SteppingClock nearMidnight;
    Start(false, &nearMidnight);
    SetLines({"x"});
    window->RadioGroup3->SetItemIndex(2);
    dialogs.okNoAnswers = {false};
    nearMidnight.Arm();
    Click(&TfHX7300::BitBtn5Click);
    EXPECT_EQ(DayFile("2026-12-31", ".txt"), "x\r\n");
    EXPECT_FALSE(QDir(dir.filePath("data/SaveData/2027")).exists());
}

TEST_F(ReceivePage, AnEmptyListOrAFailedSaveAsksNothing)
{
    Start();
    Click(&TfHX7300::BitBtn5Click);
    EXPECT_EQ(dialogs.messages, QStringList{"No save data"});

    SetLines({"keep me"});
    QDir().mkpath(dir.filePath("data"));
    QFile blocker(dir.filePath("data/SaveData"));  // a file where the folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Click(&TfHX7300::BitBtn5Click);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith("Can not write the day's file ")) << dialogs.errors.first().toStdString();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(Lines(), QStringList{"keep me"});
    EXPECT_TRUE(window->BitBtn5->isEnabled());
}

TEST_F(ReceivePage, ExportsTheWorkbookChosenInTheSaveDialog)
{
    Start();
    SetLines({"0012", "12345678901234567890"});
    window->RadioGroup3->SetItemIndex(0);
    const QString workbook = dir.filePath("scans.xlsx");
    dialogs.saveAnswers = {workbook, ""};
    dialogs.okNoAnswers = {false, false};
    Click(&TfHX7300::BitBtn5Click);
    EXPECT_EQ(dialogs.lastSaveRequest.folder, dir.filePath("data"));
    EXPECT_EQ(dialogs.lastSaveRequest.defaultSuffix, "xlsx");
    EXPECT_EQ(dialogs.lastSaveRequest.filter, "xlsx (*.xlsx)");
    EXPECT_EQ(dialogs.lastSaveRequest.lastName, "");
    QProcess unzip;
    unzip.start("unzip", {"-p", workbook, "xl/workbook.xml", "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished();
    const QByteArray xml = unzip.readAllStandardOutput();
    EXPECT_TRUE(xml.contains("name=\"scan data (2026-12-15)\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<t>0012</t>") && xml.contains("<t>12345678901234567890</t>"));

    // Cancelled: nothing written, the last name offered, the question still asked.
    Click(&TfHX7300::BitBtn5Click);
    EXPECT_EQ(dialogs.lastSaveRequest.lastName, workbook);
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

}  // namespace
