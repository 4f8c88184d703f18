#include "ReceiveCommand.h"

#include "CommandLine.h"
#include "DailyFile.h"
#include "FileBytes.h"
#include "FileLock.h"
#include "JournalFormat.h"
#include "PtyPair.h"
#include "ReceiveRun.h"
#include "RecordFramer.h"
#include "WorkbookReadBack.h"
#include "ZipEntry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

using namespace workbook_test;

namespace {

using Save = ReceiveOptions::Save;

TEST(ReceiveOptions, ParsesTheCommandLine)
{
    struct Case {
        const char* name;
        QStringList args;
        QString error;  // empty: accepted
        std::function<void(const ReceiveOptions&)> check;
    };
    const Case cases[] = {
        {"defaults", {"--port", "/dev/ttyUSB0"}, "",
         [](const ReceiveOptions& o) {
             EXPECT_EQ(o.line.portName, "/dev/ttyUSB0");
             EXPECT_EQ(o.line.baudRate, "9600");
             EXPECT_EQ(o.line.dataBits, "8");
             EXPECT_EQ(o.line.parity, "None");
             EXPECT_EQ(o.line.stopBits, "1");
             EXPECT_EQ(o.endItem, 1);
             EXPECT_FALSE(o.untilEot);
             EXPECT_EQ(o.save, Save::Text);
             EXPECT_TRUE(o.dataFolder.isEmpty());
         }},
        {"every option",
         {"--port", "p", "--baud", "115200", "--data-bits", "7", "--parity", "Even", "--stop-bits", "2", "--end",
          "cr", "--until-eot", "--save", "csv", "--data-dir", "/d"},
         "",
         [](const ReceiveOptions& o) {
             EXPECT_EQ(o.line.baudRate, "115200");
             EXPECT_EQ(o.line.dataBits, "7");
             EXPECT_EQ(o.line.parity, "Even");
             EXPECT_EQ(o.line.stopBits, "2");
             EXPECT_EQ(o.endItem, 0);
             EXPECT_TRUE(o.untilEot);
             EXPECT_EQ(o.save, Save::Comma);
             EXPECT_EQ(o.dataFolder, "/d");
         }},
        {"--xlsx alone chooses the workbook", {"--port", "p", "--xlsx", "out.xlsx"}, "",
         [](const ReceiveOptions& o) {
             EXPECT_EQ(o.save, Save::Workbook);
             EXPECT_EQ(o.workbookPath, "out.xlsx");
         }},
        {"no port", {"--until-eot"}, "--port PORT is required", {}},
        {"a value missing", {"--port"}, "--port needs a value", {}},
        {"an unknown end", {"--port", "p", "--end", "lf"}, "--end takes cr|etx, not \"lf\"", {}},
        {"an unknown save", {"--port", "p", "--save", "xls"}, "--save takes text|csv|xlsx, not \"xls\"", {}},
        {"workbook without a file", {"--port", "p", "--save", "xlsx"}, "--save xlsx needs --xlsx FILE", {}},
        {"file with a daily save", {"--port", "p", "--save", "csv", "--xlsx", "f"},
         "--xlsx FILE goes only with --save xlsx", {}},
        {"a stray word", {"--port", "p", "now"}, "unexpected argument: now", {}},
        {"values attached", {"--port=/dev/ttyUSB0", "--end=cr", "--save=xlsx", "--xlsx=a=b.xlsx"}, "",
         [](const ReceiveOptions& o) {
             EXPECT_EQ(o.line.portName, "/dev/ttyUSB0");
             EXPECT_EQ(o.endItem, 0);
             EXPECT_EQ(o.workbookPath, "a=b.xlsx");
         }},
        {"a flag with a value", {"--port", "p", "--until-eot=yes"}, "--until-eot takes no value", {}},
        {"parity in any letter case, kept as the box spells it", {"--port", "p", "--parity", "eVEN", "--quiet"}, "",
         [](const ReceiveOptions& o) {
             EXPECT_EQ(o.line.parity, "Even");
             EXPECT_TRUE(o.quiet);
         }},
        {"a rate the list lacks", {"--port", "p", "--baud", "11520"},
         "--baud 11520: the page offers only 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, "
         "256000",
         {}},
        {"data bits no port takes", {"--port", "p", "--data-bits", "4"},
         "--data-bits 4: the page offers only 5, 6, 7, 8", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const ReceiveOptions options = ParseReceiveOptions(c.args, EnglishTexts());
            EXPECT_TRUE(c.error.isEmpty()) << "accepted";
            if (c.check)
                c.check(options);
        } catch (const UsageError& error) {
            EXPECT_EQ(error.detail, c.error);
        }
    }
}

TEST(ReceiveCommand, PrintsRecordsAsTheyCompleteAndSavesTheDayAtEot)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
    QTemporaryDir data;
    ReceiveRun run(pty, {"--until-eot", "--save", "csv", "--data-dir", data.path()});
    ASSERT_TRUE(run.PortOpen());

    run.Send("\x02" "0012\x03" "12345678901234567890\x03\x03" "sp");
    EXPECT_EQ(run.WaitForLines(3), (QStringList{"\x02" "0012", "12345678901234567890", ""}));
    run.Send("lit\xB5\x03\x04" "dropped\x03");
    const QStringList output = run.Finish();
    const QByteArray error = run.StandardError();
    EXPECT_EQ(run.Process().exitCode(), 0) << error.toStdString();

    // Standard output holds the records only; the saved path is a notice.
    const QString path = DailyFilePath(data.path(), QDate::currentDate(), DailyFileForm::Comma);
    EXPECT_EQ(output, (QStringList{"\x02" "0012", "12345678901234567890", "", QString::fromUtf8("split\u00B5"),
                                   "================="}));
    EXPECT_EQ(error, path.toUtf8() + "\n");
    EXPECT_EQ(ReadBytes(path), "\x02" "0012\r\n12345678901234567890\r\n\r\nsplit\xB5\r\n=================\r\n");
}

// The day's file holds each record's bytes as they came, whatever their
// encoding: every byte value but the framing ones (ETX, EOT, and CR, which is
// removed); records in UTF-8, CP949 and Latin-1. The printed records are
// text, read in the build's older code page where they are not UTF-8, or in
// the encoding given.
TEST(ReceiveCommand, TheDayFileHoldsTheBytesAsTheyCame)
{
    QByteArray everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != 0x03 && byte != 0x04)
            everyByte.append(char(byte));
    }
    const QByteArray words = "\xEC\x8A\xA4\xEC\xBA\x94\x03\xC7\xD1\xB1\xDB\x03Gr\xFC\xDF" "e\x03";
    struct Case {
        const char* program;
        QStringList options;
        QStringList printed;  // the three words
    };
    const Case cases[] = {
        {"hx7300setup_eng", {}, {QString::fromUtf8("스캔"), QString::fromUtf8("ÇÑ±Û"), QString::fromUtf8("Grüße")}},
        {"hx7300setup", {}, {QString::fromUtf8("스캔"), QString::fromUtf8("한글"), QString::fromUtf8("Gr廻e")}},
        {"hx7300setup", {"--encoding", "windows-1252"},
         {QString::fromUtf8("ìŠ¤ìº”"), QString::fromUtf8("ÇÑ±Û"), QString::fromUtf8("Grüße")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        PtyPair pty;
        ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
        QTemporaryDir data;
        ReceiveRun run(pty, QStringList{"--until-eot", "--data-dir", data.path()} + c.options, {}, c.program);
        ASSERT_TRUE(run.PortOpen());
        run.Send(everyByte.left(0x20) + "\x03" + words);
        EXPECT_EQ(run.WaitForLines(5).mid(2), c.printed) << "the record with a line feed prints as two lines";
        run.Send(everyByte + "\x03\x04");
        run.Finish();
        EXPECT_EQ(run.Process().exitCode(), 0) << run.StandardError().toStdString();
        QByteArray withoutCr = everyByte;
        withoutCr.remove(withoutCr.indexOf('\r'), 1);
        const QString path = DailyFilePath(data.path(), QDate::currentDate(), DailyFileForm::Text);
        EXPECT_EQ(ReadBytes(path), withoutCr.left(0x20 - 1) + "\r\n\xEC\x8A\xA4\xEC\xBA\x94\r\n\xC7\xD1\xB1\xDB\r\n"
                                   "Gr\xFC\xDF" "e\r\n" + withoutCr + "\r\n=================\r\n");
    }
}

// Ctrl+C, SIGTERM and the hang-up of a closed terminal or SSH session end the
// run as a normal stop: every completed record is saved.
TEST(ReceiveCommand, AStopSignalSavesEveryCompletedRecord)
{
    for (const int stop : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(stop));
        PtyPair pty;
        ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
        QTemporaryDir dir;
        const QString workbook = dir.filePath("scans.xlsx");
        ReceiveRun run(pty, {"--end", "cr", "--xlsx", workbook});
        ASSERT_TRUE(run.PortOpen());

        run.Send("A1\r\nB2\r\nunfinished");
        ASSERT_EQ(run.WaitForLines(2), (QStringList{"A1", "B2"}));
        ::kill(pid_t(run.Process().processId()), stop);
        EXPECT_EQ(run.Finish(), (QStringList{"A1", "B2"}));
        EXPECT_TRUE(run.StandardError().contains(workbook.toUtf8()));
        EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.Process().exitCode(), 0);
        EXPECT_TRUE(run.StandardError().contains("10 bytes of an unfinished record"));
        const QByteArray sheet = ZipEntry(workbook, "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(sheet.contains("<t>A1</t>") && sheet.contains("<t>B2</t>")) << sheet.toStdString();
    }
}

// A run that stops with bytes and no record, or with bytes that the other
// --end would have made records of, has not saved what came: it fails and
// says which --end to use.
TEST(ReceiveCommand, StoppingWithBytesOfTheOtherEndOrNoRecordFails)
{
    const Texts& texts = EnglishTexts();
    const struct {
        const char* name;
        int endItem;  // 0 cr, 1 etx
        QByteArray pending;
        bool anyRecord;
        QString told;  // empty: a success
    } cases[] = {
        {"CR LF records under etx", 1, "A1\r\nB2\r\n", true, texts.receiveOtherEndWaiting.arg("cr")},
        {"ETX records under cr", 0, "A1\x03" "B2\x03", false, texts.receiveOtherEndWaiting.arg("etx")},
        {"bytes and no record", 1, "A1B2", false, texts.receiveNothingComplete},
        {"an unfinished last record after others", 1, "A1", true, QString()},
        {"a lone CR under etx", 1, "A1\r", true, QString()},
        {"nothing at all", 1, "", false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnsavedAtStop(c.pending, c.endItem, c.anyRecord, texts), c.told);
    }
}

// Standard output is a pipe whose reader has gone (`| head -1`): printing
// stops, receiving goes on, and the run saves everything at its end.
TEST(ReceiveCommand, AClosedOutputStopsThePrintingNotTheRun)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
    QTemporaryDir data;
    QProcess head;
    ReceiveRun run(pty, {"--until-eot", "--data-dir", data.path()},
                   [&](QProcess& receive) { receive.setStandardOutputProcess(&head); });
    head.start("head", {"-n", "1"});
    ASSERT_TRUE(run.PortOpen());

    run.Send("first\x03");
    ASSERT_TRUE(head.waitForFinished(20000));
    EXPECT_EQ(head.readAllStandardOutput(), "first\n");
    run.Send("second\x03third\x03\x04");
    run.Finish();
    EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.Process().exitCode(), 0);
    const QString path = DailyFilePath(data.path(), QDate::currentDate(), DailyFileForm::Text);
    EXPECT_EQ(ReadBytes(path), "first\r\nsecond\r\nthird\r\n=================\r\n");
    const QByteArray error = run.StandardError();
    EXPECT_TRUE(error.contains(EnglishTexts().receivePrintingStopped.toUtf8())) << error.toStdString();
    EXPECT_TRUE(error.contains(path.toUtf8())) << "where the records went is still told";
}

// Two runs (two scanners) end at the same moment and save into one day's
// file: the test holds the day's lock until both wait for it, so they save
// strictly together; both sets and the old lines are kept.
TEST(ReceiveCommand, TwoRunsSavingAtOnceKeepBothSets)
{
    PtyPair ptyA, ptyB;
    ASSERT_TRUE(ptyA.Ready() && ptyB.Ready()) << "socat is needed for this test";
    QTemporaryDir data;
    const QDate today = QDate::currentDate();
    MakeDailyFolders(data.path(), today);
    const QString path = DailyFilePath(data.path(), today, DailyFileForm::Text);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
    old.close();

    auto held = std::make_unique<FileLock>(path, QStringLiteral("%1 %2"), EnglishTexts());
    ReceiveRun a(ptyA, {"--until-eot", "--data-dir", data.path()});
    ReceiveRun b(ptyB, {"--until-eot", "--data-dir", data.path()});
    ASSERT_TRUE(a.PortOpen() && b.PortOpen());
    a.Send("A1\x03" "A2\x03\x04");
    b.Send("B1\x03" "B2\x03\x04");
    const QByteArray waiting = EnglishTexts().collectDailyFileWaiting.arg(path).toUtf8();
    EXPECT_TRUE(a.WaitForError(waiting));
    EXPECT_TRUE(b.WaitForError(waiting));
    held.reset();
    a.Finish();
    b.Finish();
    EXPECT_EQ(a.Process().exitCode(), 0) << a.StandardError().toStdString();
    EXPECT_EQ(b.Process().exitCode(), 0) << b.StandardError().toStdString();

    const QByteArray setA = "A1\r\nA2\r\n=================\r\n", setB = "B1\r\nB2\r\n=================\r\n";
    const QByteArray saved = ReadBytes(path);
    EXPECT_TRUE(saved == "old\r\n" + setA + setB || saved == "old\r\n" + setB + setA) << saved.toStdString();
}

// A record with a NUL byte or a leading byte-order mark reaches the workbook
// whole, as it reaches the day's files; records in CP949 or Latin-1 show
// their words, and a byte the encoding has no character for shows its value.
TEST(ReceiveCommand, WorkbookCellsHoldWholeRecords)
{
    if (OpenpyxlMissing())
        GTEST_SKIP() << "python3-openpyxl is not installed: the workbook cannot be read back";
    static const char upload[] = "nul\0inside\x03\xEF\xBB\xBFmark first\x03_x0041_\x03\xC7\xD1\xB1\xDB\x03"
                                 "Gr\xFC\xDF" "e \x81\x03\x04";
    const QString common[] = {QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"),
                              QChar(0xFEFF) + QStringLiteral("mark first"), "_x0041_"};
    struct Case {
        const char* program;
        QStringList options;
        QString cp949, latin1;
    };
    const Case cases[] = {
        {"hx7300setup_eng", {}, QString::fromUtf8("ÇÑ±Û"), QString::fromUtf8("Grüße \\x81")},
        {"hx7300setup", {}, QString::fromUtf8("한글"), QString::fromUtf8("Gr廻e \\x81")},
        {"hx7300setup_eng", {"--encoding", "UTF-8"}, QString::fromUtf8("\\xC7ѱ\\xDB"),
         QStringLiteral("Gr\\xFC\\xDF" "e \\x81")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        PtyPair pty;
        ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
        QTemporaryDir dir;
        const QString workbook = dir.filePath("scans.xlsx");
        ReceiveRun run(pty, QStringList{"--until-eot", "--xlsx", workbook} + c.options, {}, c.program);
        ASSERT_TRUE(run.PortOpen());
        run.Send(QByteArray(upload, sizeof upload - 1));
        run.Finish();
        ASSERT_EQ(run.Process().exitCode(), 0) << run.StandardError().toStdString();

        const std::optional<QJsonObject> book = ReadBack(workbook);
        ASSERT_TRUE(book);
        EXPECT_EQ(RowTexts(*book),
                  (QStringList{common[0], common[1], common[2], c.cp949, c.latin1, "================="}));
    }
}

TEST(ReceiveCommand, NothingReceivedWritesNothing)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
    QTemporaryDir data;
    ReceiveRun run(pty, {"--data-dir", data.path()});
    ASSERT_TRUE(run.PortOpen());
    run.Process().terminate();
    EXPECT_EQ(run.Finish(), QStringList());
    EXPECT_EQ(run.Process().exitCode(), 0);
    EXPECT_TRUE(QDir(data.path()).isEmpty());
}

// An EOT inside a record: what was received is saved, and the run fails so
// that scripts notice. Records ended by a bare CR never end under --end cr,
// and the notice says so.
TEST(ReceiveCommand, AnUploadEndingInsideARecordIsSavedAndFails)
{
    struct Case {
        const char* name;
        const char* end;
        QByteArray sent;
        const char* record;
        QByteArray error;
    };
    const Case cases[] = {
        {"bare CR under --end cr", "cr", "A1\r\n" "B2\r" "C3\r\x04", "A1",
         "The upload ended (EOT) inside a record: 6 bytes without a record end were not saved. They hold a CR but "
         "no line feed: the scanner ends its records with a bare CR, while --end cr ends them at a line feed. Set "
         "the scanner to end records with CR LF (or with ETX, and use --end etx).\n"},
        {"no CR: the usual notice", "etx", "A1\x03" "B2\x04", "A1",
         "The upload ended (EOT) inside a record: 2 bytes without a record end were not saved. Check that "
         "--end is the record end the scanner sends (cr or etx).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
        QTemporaryDir data;
        ReceiveRun run(pty, {"--end", c.end, "--until-eot", "--data-dir", data.path()});
        ASSERT_TRUE(run.PortOpen());

        run.Send(c.sent);
        const QStringList output = run.Finish();
        EXPECT_EQ(run.Process().exitCode(), 1);
        EXPECT_EQ(output, (QStringList{c.record, "================="})) << "standard output holds records only";
        const QByteArray error = run.StandardError();
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        EXPECT_TRUE(error.contains(DailyFilePath(data.path(), QDate::currentDate(), DailyFileForm::Text).toUtf8()))
            << "the path of the day's file follows on standard error";
    }
}

// A line lost in the middle of a record: the completed records are saved,
// the cut bytes are told and kept beside the day's file, never as a record,
// and the run fails.
TEST(ReceiveCommand, ALostLineSetsTheUnfinishedRecordAside)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
    QTemporaryDir data;
    ReceiveRun run(pty, {"--data-dir", data.path()});
    ASSERT_TRUE(run.PortOpen());
    run.Send("PART-1\x03" "PART-2\x03" "PART-3-incompl");
    // One write: the unfinished bytes come with the records that are printed.
    EXPECT_EQ(run.WaitForLines(2), (QStringList{"PART-1", "PART-2"}));
    pty.Close();
    const QStringList output = run.Finish();
    EXPECT_EQ(run.ExitCode(), 1);
    const QDate today = QDate::currentDate();
    const QString day = DailyFilePath(data.path(), today, DailyFileForm::Text);
    const QString unfinished = UnfinishedFilePath(data.path(), today);
    EXPECT_EQ(output, (QStringList{"PART-1", "PART-2"}));
    EXPECT_EQ(ReadBytes(day), "PART-1\r\nPART-2\r\n");
    EXPECT_EQ(ReadBytes(unfinished), "PART-3-incompl\r\n");
    const QString error = QString::fromUtf8(run.StandardError());
    EXPECT_TRUE(error.contains(EnglishTexts().receiveLineLostCut.arg("14", "PART-3-incompl",
                                                                     QFileInfo(unfinished).fileName())))
        << error.toStdString();
    EXPECT_TRUE(error.contains(EnglishTexts().receiveCutRecordsSaved.arg(unfinished))) << error.toStdString();
    EXPECT_TRUE(error.contains(day)) << error.toStdString();
}

// A pseudo-terminal for a run's standard error, as an operator's: what the
// program writes there is read back from the other side, unchanged (raw).
class TerminalForErrors {
public:
    TerminalForErrors()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        path_ = QString::fromLocal8Bit(::ptsname(master_));
        // Held open here too, so that the other side stays readable after the run.
        side_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_NOCTTY);
        termios mode = {};
        if (side_ >= 0 && ::tcgetattr(side_, &mode) == 0) {
            ::cfmakeraw(&mode);
            ::tcsetattr(side_, TCSANOW, &mode);
        }
    }
    ~TerminalForErrors()
    {
        if (side_ >= 0)
            ::close(side_);
        if (master_ >= 0)
            ::close(master_);
    }
    TerminalForErrors(const TerminalForErrors&) = delete;
    TerminalForErrors& operator=(const TerminalForErrors&) = delete;

    bool Ready() const { return side_ >= 0; }
    const QString& Path() const { return path_; }
    QByteArray Shown() const
    {
        QByteArray shown;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
        return shown;
    }

private:
    int master_ = -1;
    int side_ = -1;
    QString path_;
};

// A message that quotes a record's bytes shows their control characters
// escaped when standard error is a terminal, which would obey them; piped,
// it holds the bytes as they came, as do the records on standard output
// and in the file.
TEST(ReceiveCommand, AQuotedRecordIsEscapedOnATerminalOnly)
{
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "standard error on a terminal" : "standard error piped");
        PtyPair pty;
        ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
        TerminalForErrors errors;
        ASSERT_TRUE(errors.Ready());
        QTemporaryDir data;
        ReceiveRun run(pty, {"--data-dir", data.path()}, [&](QProcess& process) {
            if (terminal)
                process.setStandardErrorFile(errors.Path());
        });
        ASSERT_TRUE(run.PortOpen());
        run.Send("BEL\x07\x03" "CUT\x1b]2;owned\x07");
        EXPECT_EQ(run.WaitForLines(1), QStringList{"BEL\x07"});
        pty.Close();
        run.Finish();
        EXPECT_EQ(run.ExitCode(), 1);
        const QString unfinished = UnfinishedFilePath(data.path(), QDate::currentDate());
        EXPECT_EQ(ReadBytes(unfinished), "CUT\x1b]2;owned\x07\r\n");
        const QByteArray error = terminal ? errors.Shown() : run.StandardError();
        const QString quoted = terminal ? "CUT^[]2;owned^G" : "CUT\x1b]2;owned\x07";
        EXPECT_TRUE(error.contains(
            EnglishTexts().receiveLineLostCut.arg("13", quoted, QFileInfo(unfinished).fileName()).toUtf8()))
            << error.toStdString();
        EXPECT_EQ(error.contains('\x1b'), !terminal) << error.toStdString();
    }
}

// A record that goes past the cap is cut into pieces beside the day's file,
// told once in the build's language, and the records after it are received
// as ever; the run fails, as nothing of that record is saved as a record.
TEST(ReceiveCommand, ARecordPastTheCapIsSetAside)
{
    struct Case {
        const char* program;
        const Texts& texts;
    };
    const Case cases[] = {{"hx7300setup_eng", EnglishTexts()}, {"hx7300setup", KoreanTexts()}};
    const QByteArray full(kRecordCap, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        PtyPair pty;
        ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
        QTemporaryDir data;
        ReceiveRun run(pty, {"--until-eot", "--data-dir", data.path()}, {}, c.program);
        ASSERT_TRUE(run.PortOpen());
        run.Send("A1\x03" + full + "tail\x03" "B2\x03\x04");
        const QStringList output = run.Finish();
        EXPECT_EQ(run.ExitCode(), 1);
        const QString separator = c.texts.uploadSeparator;
        EXPECT_EQ(output, (QStringList{"A1", "B2", separator}));
        const QDate today = QDate::currentDate();
        const QString unfinished = UnfinishedFilePath(data.path(), today);
        EXPECT_EQ(ReadBytes(DailyFilePath(data.path(), today, DailyFileForm::Text)),
                  "A1\r\nB2\r\n" + separator.toUtf8() + "\r\n");
        EXPECT_TRUE(ReadBytes(unfinished) == full + "\r\ntail\r\n") << "the pieces, whole";
        const QString error = QString::fromUtf8(run.StandardError());
        const QString told = c.texts.receiveRecordTooLong.arg(QString::number(kRecordCap), QString(40, 'x') + "...",
                                                              QFileInfo(unfinished).fileName());
        EXPECT_EQ(error.count(told), 1) << error.toStdString();
    }
}

// --quiet leaves standard error to errors: a run that went well says nothing there.
TEST(ReceiveCommand, QuietPrintsRecordsAndNoNotice)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
    QTemporaryDir data;
    ReceiveRun run(pty, {"--until-eot", "--quiet", "--data-dir", data.path()});
    ASSERT_TRUE(run.PortOpen());
    run.Send("A1\x03\x04");
    EXPECT_EQ(run.Finish(), (QStringList{"A1", "================="}));
    EXPECT_EQ(run.Process().exitCode(), 0);
    EXPECT_EQ(run.StandardError(), "");
    EXPECT_EQ(ReadBytes(DailyFilePath(data.path(), QDate::currentDate(), DailyFileForm::Text)),
              "A1\r\n=================\r\n");
}

// The runs of one test share a state folder, as the runs of one user do.
class ReceiveJournalRuns : public testing::Test {
protected:
    QString Data(const char* name) const { return dir_.filePath(name); }
    QString JournalFolder() const { return dir_.filePath("state/Tarnwell/QV7300/journal"); }
    QStringList JournalFolderFiles() const { return QDir(JournalFolder()).entryList(QDir::Files, QDir::Name); }
    std::function<void(QProcess&)> Shared() const { return ReceiveRun::WithStateFolder(dir_.filePath("state")); }

    // A run that receives nothing: it recovers, and ends at SIGTERM.
    QByteArray RecoveryRun(const QStringList& options)
    {
        PtyPair pty;
        EXPECT_TRUE(pty.Ready()) << "socat is needed for this test";
        ReceiveRun run(pty, options, Shared());
        EXPECT_TRUE(run.PortOpen());
        run.Process().terminate();
        run.Finish();
        EXPECT_EQ(run.Process().exitCode(), 0) << run.StandardError().toStdString();
        return run.StandardError();
    }

    // A journal left by a run killed on 2024-05-01 at 14:02:03, whose save goes to `save`.
    void LeaveOrphan(const ReceiveSaveTarget& save, const std::vector<FramedItem>& items) const
    {
        QDir().mkpath(JournalFolder());
        JournalHeader header;
        header.kind = ReceiverKind::Receive;
        header.pid = 4242;
        header.since = QDateTime(QDate(2024, 5, 1), QTime(14, 2, 3), QTimeZone::systemTimeZone());
        header.save = save;
        QByteArray journal = EncodeJournalHeader(header);
        EncodeJournalLines(items, journal);
        QFile orphan(QDir(JournalFolder()).filePath("receive-20240501-140203-4242.journal"));
        ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
        orphan.write(journal);
    }

    QTemporaryDir dir_;
};

// Killed outright (kill -9) after printing 500 records, a run leaves its
// journal: the next run, on another port and with another data folder,
// first saves those records where the killed run would have, once each, and
// says so. A receiver running meanwhile keeps its own journal, a damaged
// journal is kept and reported, and a third run finds nothing left.
TEST_F(ReceiveJournalRuns, ARunKilledOutrightIsSavedByTheNext)
{
    for (const char* save : {"text", "csv"}) {
        SCOPED_TRACE(save);
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        const DailyFileForm form = save[0] == 'c' ? DailyFileForm::Comma : DailyFileForm::Text;
        const QString killedFile = DailyFilePath(Data("killed"), QDate::currentDate(), form);
        PtyPair ptyLive, ptyKilled, ptyNext;
        ASSERT_TRUE(ptyLive.Ready() && ptyKilled.Ready() && ptyNext.Ready()) << "socat is needed for this test";

        ReceiveRun live(ptyLive, {"--until-eot", "--save", save, "--data-dir", Data("live")}, Shared());
        ASSERT_TRUE(live.PortOpen());
        live.Send("L1\x03L2\x03");
        ASSERT_EQ(live.WaitForLines(2), (QStringList{"L1", "L2"}));

        QByteArray upload, saved;
        QStringList printed;
        for (int i = 0; i < 500; ++i) {
            const QByteArray record = "K" + QByteArray::number(i).rightJustified(3, '0');
            upload += record + "\x03";
            saved += record + "\r\n";
            printed << QString::fromLatin1(record);
        }
        ReceiveRun killed(ptyKilled, {"--save", save, "--data-dir", Data("killed")}, Shared());
        ASSERT_TRUE(killed.PortOpen());
        killed.Send(upload + "unfinished");
        ASSERT_EQ(killed.WaitForLines(500), printed);
        ::kill(pid_t(killed.Process().processId()), SIGKILL);
        ASSERT_TRUE(killed.Process().waitForFinished(20000));
        EXPECT_FALSE(QFileInfo::exists(killedFile));

        const QString damaged = QDir(JournalFolder()).filePath("receive-20240501-140203-4242.journal");
        QFile garbage(damaged);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a journal\n");
        garbage.close();

        ReceiveRun next(ptyNext, {"--until-eot", "--data-dir", Data("next")}, Shared());
        ASSERT_TRUE(next.PortOpen());
        next.Send("N1\x03\x04");
        EXPECT_EQ(next.Finish(), (QStringList{"N1", "================="}));
        EXPECT_EQ(next.Process().exitCode(), 0);
        const QString error = QString::fromUtf8(next.StandardError());
        EXPECT_TRUE(error.contains("Recovered 500 records that an earlier receive run (receiving since ")) << error.toStdString();
        EXPECT_TRUE(error.contains("ended without saving; saved them to " + killedFile + ".\n")) << error.toStdString();
        EXPECT_TRUE(error.contains("The receive journal " + damaged + " can not be read whole")) << error.toStdString();
        EXPECT_EQ(ReadBytes(killedFile), saved);

        const QByteArray third = RecoveryRun({"--data-dir", Data("third")});
        EXPECT_FALSE(third.contains("Recovered") || third.contains("receive journal")) << third.toStdString();
        EXPECT_EQ(ReadBytes(killedFile), saved);

        live.Send("\x04");
        live.Finish();
        EXPECT_EQ(live.Process().exitCode(), 0) << live.StandardError().toStdString();
        EXPECT_EQ(ReadBytes(DailyFilePath(Data("live"), QDate::currentDate(), form)), "L1\r\nL2\r\n=================\r\n");
        EXPECT_EQ(JournalFolderFiles(), QStringList{QFileInfo(damaged).fileName() + ".damaged"});
    }
}

// A save that fails keeps the run's journal, and says so. A recovery that
// cannot save keeps it too; once the cause is gone, the next run saves it.
TEST_F(ReceiveJournalRuns, LinesThatCannotBeSavedStayForTheNextRun)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
    const QString blocked = Data("data");
    QFile inTheWay(blocked);  // a file where the data folder belongs
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();

    ReceiveRun failing(pty, {"--until-eot", "--save", "csv", "--data-dir", blocked}, Shared());
    ASSERT_TRUE(failing.PortOpen());
    failing.Send("F1\x03" "F2\x03\x04");
    failing.Finish();
    EXPECT_EQ(failing.Process().exitCode(), 1);
    ASSERT_EQ(JournalFolderFiles().size(), 1u);
    const QString journal = QDir(JournalFolder()).filePath(JournalFolderFiles()[0]);
    EXPECT_TRUE(failing.StandardError().contains(
        EnglishTexts().receiveKeptInJournal.arg(journal).toUtf8()))
        << failing.StandardError().toStdString();

    const QString stillBlocked = QString::fromUtf8(RecoveryRun({"--data-dir", Data("other")}));
    EXPECT_TRUE(stillBlocked.startsWith("Can not save the 2 records that an earlier receive run ended without saving: "))
        << stillBlocked.toStdString();
    EXPECT_TRUE(stillBlocked.contains("They stay in the receive journal " + journal)) << stillBlocked.toStdString();
    EXPECT_EQ(JournalFolderFiles(), QStringList{QFileInfo(journal).fileName()});

    QFile::remove(blocked);
    const QString path = DailyFilePath(blocked, QDate::currentDate(), DailyFileForm::Comma);
    EXPECT_TRUE(RecoveryRun({"--data-dir", Data("other")}).contains("saved them to " + path.toUtf8()));
    EXPECT_EQ(ReadBytes(path), "F1\r\nF2\r\n=================\r\n");
    EXPECT_EQ(JournalFolderFiles(), QStringList());
}

// A workbook is written whole over the file of its name: a recovered one
// never replaces a file that is there by now, nor the one this run writes.
TEST_F(ReceiveJournalRuns, ARecoveredWorkbookReplacesNoOtherFile)
{
    struct Case {
        const char* name;
        bool fileThere;
        bool ownWorkbook;  // this run saves its own workbook under that name
        const char* written;
    };
    const Case cases[] = {
        {"a free name", false, false, "scans.xlsx"},
        {"a file there", true, false, "scans-recovered-20240501-140203.xlsx"},
        {"this run's own workbook", false, true, "scans-recovered-20240501-140203.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(JournalFolder());
        const QString workbook = Data("scans.xlsx");
        if (c.fileThere) {
            QFile other(workbook);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("another workbook");
        }
        JournalHeader header;
        header.kind = ReceiverKind::Receive;
        header.pid = 4242;
        header.since = QDateTime(QDate(2024, 5, 1), QTime(14, 2, 3), QTimeZone::systemTimeZone());
        header.save = ReceiveSaveTarget{ReceiveSaveTarget::Form::Workbook, Data("unused"), workbook, 1};
        QByteArray journal = EncodeJournalHeader(header);
        EncodeJournalLines({FramedItem{false, "W1"}, FramedItem::Cut("W3-cut"), FramedItem{false, "W2"}}, journal);
        QFile orphan(QDir(JournalFolder()).filePath("receive-20240501-140203-4242.journal"));
        ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
        orphan.write(journal);
        orphan.close();

        const QString error = QString::fromUtf8(
            RecoveryRun(c.ownWorkbook ? QStringList{"--xlsx", workbook} : QStringList{"--data-dir", Data("data")}));
        const QString written = Data(c.written);
        EXPECT_TRUE(error.contains("Recovered 2 records that an earlier receive run (receiving since 2024-05-01 "
                                   "14:02:03) ended without saving; saved them to " + written + "."))
            << error.toStdString();
        const QByteArray sheet = ZipEntry(written, "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(sheet.contains("<t>W1</t>") && sheet.contains("<t>W2</t>")) << sheet.toStdString();
        EXPECT_FALSE(sheet.contains("W3")) << "a cut record is no record";
        EXPECT_EQ(ReadBytes(UnfinishedFilePath(Data("unused"), QDate::currentDate())), "W3-cut\r\n");
        if (c.fileThere) {
            EXPECT_EQ(ReadBytes(workbook), "another workbook");
        }
        EXPECT_EQ(JournalFolderFiles(), QStringList());
    }
}

// A journal whose own save is refused for good (its workbook's folder is
// gone) holds up no later run: its records go, as they came, to the day's
// text file of its data folder, the run says where, and the journal is
// removed.
TEST_F(ReceiveJournalRuns, AJournalWhoseSaveIsRefusedForGoodGoesToTheDayTextFile)
{
    LeaveOrphan(ReceiveSaveTarget{ReceiveSaveTarget::Form::Workbook, Data("data"), Data("gone/scans.xlsx"), 1},
                {FramedItem{false, "\xC7\xD1\xB1\xDB"}, FramedItem{false, "Gr\xFC\xDF" "e"}, FramedItem{true, {}}});

    const QString error = QString::fromUtf8(RecoveryRun({"--data-dir", Data("other")}));
    const QString path = DailyFilePath(Data("data"), QDate::currentDate(), DailyFileForm::Text);
    EXPECT_TRUE(error.startsWith("Can not save the 2 records that an earlier receive run ended without saving where "
                                 "that run would have: Can not write the workbook " + Data("gone/scans.xlsx")))
        << error.toStdString();
    EXPECT_TRUE(error.contains("They are saved as received to " + path + " instead, and the receive journal is "
                               "removed."))
        << error.toStdString();
    EXPECT_EQ(ReadBytes(path), "\xC7\xD1\xB1\xDB\r\nGr\xFC\xDF" "e\r\n=================\r\n");
    EXPECT_EQ(JournalFolderFiles(), QStringList());
    EXPECT_EQ(RecoveryRun({"--data-dir", Data("other")}), QByteArray());
}

}  // namespace

namespace {

// Ctrl+C or SIGTERM while another program holds the day's file (the test
// holds its lock, as another saver does) ends the wait: the run says that
// nothing was written and that the records stay in its journal, and fails;
// a run that was recovering them then ends the same way. Once the file is
// free, the next run saves them, once.
TEST_F(ReceiveJournalRuns, AStopSignalEndsTheWaitForAnotherProgramsSave)
{
    for (const int stop : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(stop));
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        const QString day = DailyFilePath(Data("data"), QDate::currentDate(), DailyFileForm::Text);
        MakeDailyFolders(Data("data"), QDate::currentDate());
        const QByteArray waiting = EnglishTexts().collectDailyFileWaiting.arg(day).toUtf8();
        const QByteArray stopped = EnglishTexts().receiveSaveStopped.arg(day).toUtf8();
        auto held = std::make_unique<FileLock>(day, QStringLiteral("%1 %2"), EnglishTexts());

        PtyPair pty;
        ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
        ReceiveRun run(pty, {"--until-eot", "--data-dir", Data("data")}, Shared());
        ASSERT_TRUE(run.PortOpen());
        run.Send("S1\x03S2\x03\x04");
        ASSERT_TRUE(run.WaitForError(waiting)) << run.StandardError().toStdString();
        ::kill(pid_t(run.Process().processId()), stop);
        run.Finish();
        EXPECT_EQ(run.ExitCode(), 1);
        ASSERT_EQ(JournalFolderFiles().size(), 1u);
        const QString journal = QDir(JournalFolder()).filePath(JournalFolderFiles()[0]);
        const QByteArray error = run.StandardError();
        EXPECT_TRUE(error.contains(stopped)) << error.toStdString();
        EXPECT_TRUE(error.contains(EnglishTexts().receiveKeptInJournal.arg(journal).toUtf8())) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(day));

        PtyPair recoveringPty;
        ASSERT_TRUE(recoveringPty.Ready()) << "socat is needed for this test";
        ReceiveRun recovering(recoveringPty.ProgramEnd(), {"--data-dir", Data("other")}, Shared());
        ASSERT_TRUE(recovering.WaitForError(waiting)) << recovering.StandardError().toStdString();
        ::kill(pid_t(recovering.Process().processId()), stop);
        recovering.Finish();
        EXPECT_EQ(recovering.ExitCode(), 1);
        const QString recoveryError = QString::fromUtf8(recovering.StandardError());
        EXPECT_TRUE(recoveryError.contains(EnglishTexts().receiveRecoveryFailed.arg(2).arg(
            QString::fromUtf8(stopped), journal)))
            << recoveryError.toStdString();
        EXPECT_EQ(JournalFolderFiles(), QStringList{QFileInfo(journal).fileName()});
        EXPECT_FALSE(QFileInfo::exists(day));

        held.reset();
        EXPECT_TRUE(RecoveryRun({"--data-dir", Data("other")}).contains("saved them to " + day.toUtf8()));
        EXPECT_EQ(ReadBytes(day), "S1\r\nS2\r\n=================\r\n");
        EXPECT_EQ(JournalFolderFiles(), QStringList());
    }
}

// A recovery saves the cut records first, then the lines, each save noted in
// the journal. Killed between the two (the day's file held by another
// program, the run waiting for it), it leaves the cut record written once and
// the lines in the journal: the next run saves them once, and the cut record
// not again.
TEST_F(ReceiveJournalRuns, ARecoveryKilledBetweenItsTwoSavesSavesEachOnce)
{
    LeaveOrphan(ReceiveSaveTarget{ReceiveSaveTarget::Form::Text, Data("data"), QString(), 1},
                {FramedItem{false, "R1"}, FramedItem::Cut("C-cut"), FramedItem{false, "R2"}, FramedItem{true, {}}});
    const QDate today = QDate::currentDate();
    MakeDailyFolders(Data("data"), today);
    const QString day = DailyFilePath(Data("data"), today, DailyFileForm::Text);
    const QString unfinished = UnfinishedFilePath(Data("data"), today);

    auto held = std::make_unique<FileLock>(day, QStringLiteral("%1 %2"), EnglishTexts());
    PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
    ReceiveRun killed(pty.ProgramEnd(), {"--data-dir", Data("other")}, Shared());
    ASSERT_TRUE(killed.WaitForError(EnglishTexts().collectDailyFileWaiting.arg(day).toUtf8()))
        << killed.StandardError().toStdString();
    ::kill(pid_t(killed.Process().processId()), SIGKILL);
    ASSERT_TRUE(killed.Process().waitForFinished(20000));
    EXPECT_EQ(ReadBytes(unfinished), "C-cut\r\n");
    EXPECT_FALSE(QFileInfo::exists(day));

    held.reset();
    const QByteArray error = RecoveryRun({"--data-dir", Data("other")});
    EXPECT_TRUE(error.contains("Recovered 2 records")) << error.toStdString();
    EXPECT_EQ(ReadBytes(day), "R1\r\nR2\r\n=================\r\n");
    EXPECT_EQ(ReadBytes(unfinished), "C-cut\r\n");
    EXPECT_EQ(JournalFolderFiles(), QStringList());
}

}  // namespace
