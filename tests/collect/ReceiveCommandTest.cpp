#include "ReceiveCommand.h"

#include "PtyPair.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        {"a stray word", {"--port", "p", "now"}, "unknown argument: now", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::optional<ReceiveOptions> options = ParseReceiveOptions(c.args, EnglishTexts(), &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(options.has_value(), c.error.isEmpty());
        if (options && c.check)
            c.check(*options);
    }
}

// The English program's `receive`, run against one end of a socat pair while
// the test plays the scanner on the other.
class ReceiveRun {
public:
    ReceiveRun(const PtyPair& pty, const QStringList& options)
    {
        process_.start(QDir(qEnvironmentVariable("HX7300_BIN_DIR")).filePath("hx7300setup_eng"),
                       QStringList{"receive", "--port", pty.ProgramEnd()} + options);
        scanner_.setFileName(pty.TestEnd());
        scanner_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        portOpen_ = WaitUntilPortIsOpen(QFileInfo(pty.ProgramEnd()).canonicalFilePath());
    }

    bool PortOpen() const { return portOpen_; }
    void Send(const QByteArray& bytes) { scanner_.write(bytes); }
    QProcess& Process() { return process_; }

    // Waits until standard output has shown `lines` lines.
    QStringList WaitForLines(int lines)
    {
        const QDeadlineTimer deadline(20000);
        while (output_.count('\n') < lines && !deadline.hasExpired() && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(100);
            output_ += process_.readAllStandardOutput();
        }
        return Lines();
    }
    QStringList Finish()
    {
        process_.waitForFinished(20000);
        output_ += process_.readAllStandardOutput();
        return Lines();
    }

private:
    // The program has opened the port once one of its descriptors leads to it:
    // a byte sent before that would not reach it.
    bool WaitUntilPortIsOpen(const QString& device)
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(process_.processId()));
            for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
                if (fd.symLinkTarget() == device)
                    return true;
            }
            process_.waitForFinished(20);
        }
        return false;
    }
    QStringList Lines() const
    {
        QStringList lines = QString::fromUtf8(output_).split('\n');
        lines.removeLast();
        return lines;
    }

    QProcess process_;
    QFile scanner_;
    QByteArray output_;
    bool portOpen_ = false;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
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
    EXPECT_EQ(run.Process().exitCode(), 0) << run.Process().readAllStandardError().toStdString();

    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    const QString path = data.filePath("SaveData/" + day.left(4) + "/" + day.mid(5, 2) + "/" + day + ".csv");
    EXPECT_EQ(output, (QStringList{"\x02" "0012", "12345678901234567890", "", QString::fromUtf8("split\u00B5"),
                                   "=================", path}));
    EXPECT_EQ(ReadAll(path), "\x02" "0012\r\n12345678901234567890\r\n\r\nsplit\xC2\xB5\r\n=================\r\n");
}

TEST(ReceiveCommand, AStopSignalSavesEveryCompletedRecord)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
    QTemporaryDir dir;
    const QString workbook = dir.filePath("scans.xlsx");
    ReceiveRun run(pty, {"--end", "cr", "--xlsx", workbook});
    ASSERT_TRUE(run.PortOpen());

    run.Send("A1\r\nB2\r\nunfinished");
    ASSERT_EQ(run.WaitForLines(2), (QStringList{"A1", "B2"}));
    run.Process().terminate();  // SIGTERM
    EXPECT_EQ(run.Finish(), (QStringList{"A1", "B2", workbook}));
    EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.Process().exitCode(), 0);
    EXPECT_TRUE(run.Process().readAllStandardError().contains("10 bytes of an unfinished record"));
    QProcess unzip;
    unzip.start("unzip", {"-p", workbook, "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished();
    const QByteArray sheet = unzip.readAllStandardOutput();
    EXPECT_TRUE(sheet.contains("<t>A1</t>") && sheet.contains("<t>B2</t>")) << sheet.toStdString();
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

// Records ended by a bare CR never end under --end cr: the EOT comes inside
// one. What was received is saved, and the run fails so that scripts notice.
TEST(ReceiveCommand, AnUploadEndingInsideARecordIsSavedAndFails)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
    QTemporaryDir data;
    ReceiveRun run(pty, {"--end", "cr", "--until-eot", "--data-dir", data.path()});
    ASSERT_TRUE(run.PortOpen());

    run.Send("A1\r\n" "B2\r" "C3\r\x04");
    const QStringList output = run.Finish();
    EXPECT_EQ(run.Process().exitCode(), 1);
    EXPECT_EQ(output.mid(0, 2), (QStringList{"A1", "================="}));
    EXPECT_EQ(output.size(), 3) << "the path of the day's file follows";
    EXPECT_EQ(run.Process().readAllStandardError(),
              "The upload ended (EOT) inside a record: 6 bytes without a record end were not saved. Check that "
              "--end is the record end the scanner sends (cr or etx).\n");
}

TEST(ReceiveCommand, APortThatCannotOpenGivesThePortCheckMessage)
{
    QProcess process;
    process.start(QDir(qEnvironmentVariable("HX7300_BIN_DIR")).filePath("hx7300setup_eng"),
                  {"receive", "--port", "/nonexistent/port", "--until-eot"});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().startsWith("Scanner or Comport Check\n"));
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

}  // namespace
