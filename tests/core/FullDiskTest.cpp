#include "DailyFile.h"
#include "FileBytes.h"
#include "ProgramPath.h"
#include "PtyPair.h"
#include "ReceiveRun.h"
#include "Texts.h"
#include "TrustedTempDir.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Far below what any of the writers writes.
constexpr rlim_t kLimit = 100;

// The programs run with a file size limit, as on a full disk: each write past
// it fails. SIGXFSZ keeps its default (ending the program): the programs must
// ignore it themselves, or they would die in the middle of a save.
void LimitFileSize(QProcess& process)
{
    process.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit = {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

QProcessEnvironment Environment(const QTemporaryDir& dir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HX7300_FACTORY_FILE", dir.filePath("factory/QV7300-factory.json"));
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    environment.insert("XDG_STATE_HOME", dir.filePath("state"));
    return environment;
}

QString DayFile(const QString& folder, DailyFileForm form)
{
    return DailyFilePath(folder, QDate::currentDate(), form);
}

struct Writer {
    const char* name;
    bool korean;  // the Korean program (label printing) rather than the English one
    // The file replaced, below the test's folder.
    std::function<QString(const QTemporaryDir&)> file;
    QByteArray old;
    // For a command: its arguments and standard input. For `receive`: its
    // options after the port, and what the scanner sends.
    std::function<QStringList(const QString& file, const QTemporaryDir&)> args;
    QByteArray input;
    bool receive;
    // The message, %1 the file and %2 the reason.
    QString Texts::*failure;
};

// Every writer of the programs on a full disk: exit status 1, the message
// names the file and why, and the old file keeps every byte with nothing left
// beside it.
TEST(FullDisk, EveryWriterFailsAndKeepsTheOldFile)
{
    const QByteArray oldFactory = R"({"makerWebAddress": "www.example.com"})";
    const QByteArray kRecords = QByteArray("record\x03").repeated(30) + "\x04";
    const QByteArray kCommaRecords = QByteArray("re,cord\x03").repeated(30) + "\x04";
    const Writer writers[] = {
        {"factory-password", false, [](const QTemporaryDir& d) { return d.filePath("factory/QV7300-factory.json"); },
         oldFactory, [](const QString&, const QTemporaryDir&) { return QStringList{"factory-password", "mon"}; },
         "moonstone\n", false, &Texts::factoryFileCannotWrite},
        {"sheet PNG", false, [](const QTemporaryDir& d) { return d.filePath("out/sheet.png"); }, "old picture",
         [](const QString& f, const QTemporaryDir&) { return QStringList{"sheet", f}; }, {}, false,
         &Texts::sheetCannotWrite},
        {"sheet PDF", true, [](const QTemporaryDir& d) { return d.filePath("out/sheet.pdf"); }, "old document",
         [](const QString& f, const QTemporaryDir&) { return QStringList{"sheet", f}; }, {}, false,
         &Texts::sheetCannotWrite},
        {"label PDF", true, [](const QTemporaryDir& d) { return d.filePath("out/label.pdf"); }, "old label",
         [](const QString& f, const QTemporaryDir&) {
             return QStringList{"label", "HX4K9PA0041", "--pdf", f, "--x", "0", "--y", "0"};
         },
         {}, false, &Texts::labelCannotWritePdf},
        {"receive into the day's text file", false, [](const QTemporaryDir& d) { return DayFile(d.path(), DailyFileForm::Text); },
         "old line\r\n", [](const QString&, const QTemporaryDir& d) { return QStringList{"--data-dir", d.path()}; },
         kRecords, true, &Texts::collectDailyFileUnwritable},
        {"receive into the day's comma file", false,
         [](const QTemporaryDir& d) { return DayFile(d.path(), DailyFileForm::Comma); }, "old,line\r\n",
         [](const QString&, const QTemporaryDir& d) {
             return QStringList{"--save", "csv", "--data-dir", d.path()};
         },
         kCommaRecords, true, &Texts::collectDailyFileUnwritable},
        {"receive into a workbook", false, [](const QTemporaryDir& d) { return d.filePath("out/scans.xlsx"); },
         "old workbook", [](const QString& f, const QTemporaryDir&) { return QStringList{"--xlsx", f}; },
         kRecords, true, &Texts::collectWorkbookUnwritable},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const Texts& texts = w.korean ? KoreanTexts() : EnglishTexts();
        QTemporaryDir dir(TrustedTempTemplate());  // the factory file is trusted only there
        const QString file = w.file(dir);
        QDir().mkpath(QFileInfo(file).path());
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(w.old);
        }

        QByteArray error;
        int exitCode = -1;
        if (w.receive) {
            PtyPair pty;
            ASSERT_TRUE(pty.Ready()) << "socat is needed for this test";
            ReceiveRun run(pty, QStringList{"--until-eot"} + w.args(file, dir), [&](QProcess& process) {
                process.setProcessEnvironment(Environment(dir));
                LimitFileSize(process);
            });
            ASSERT_TRUE(run.PortOpen());
            run.Send(w.input);
            // Without a journal the lines exist only in the run, which keeps
            // them after the failed save until a stop signal gives them up.
            ASSERT_TRUE(run.WaitForError((texts.*w.failure).arg(file, texts.fileReasonTooLarge).toUtf8()));
            ::kill(pid_t(run.Process().processId()), SIGINT);
            run.Finish();
            error = run.StandardError();
            exitCode = run.ExitCode();
        } else {
            QProcess process;
            process.setProcessEnvironment(Environment(dir));
            LimitFileSize(process);
            process.start(ProgramPath(w.korean ? "hx7300setup" : "hx7300setup_eng"), w.args(file, dir));
            process.write(w.input);
            process.closeWriteChannel();
            ASSERT_TRUE(process.waitForFinished(60000));
            error = process.readAllStandardError();
            exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        }

        EXPECT_EQ(exitCode, 1) << error.toStdString();
        const QString expected = (texts.*w.failure).arg(file, texts.fileReasonTooLarge);
        EXPECT_TRUE(QString::fromUtf8(error).contains(expected)) << error.toStdString();
        EXPECT_EQ(ReadBytes(file), w.old);
        EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(file).fileName()});
    }
}

}  // namespace
