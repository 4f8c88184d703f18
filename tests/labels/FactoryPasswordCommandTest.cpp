/*
 * Runs the command that stores one weekday's factory password and checks what it leaves on disk,
 * prints and returns. Tests hand it arguments and input as in-memory text through one helper, then
 * read the file back both as bytes and through LoadFactorySettings, which shows that the stored
 * hash really opens the lock. Refused calls are checked for the unchanged file as well as for the
 * message. The last test starts the real program, which finds the same file through the
 * environment variable set by the fixture.
 */
#include "FactoryFixture.h"
#include "FactoryPasswordCommand.h"
#include "FactorySettings.h"
#include "PasswordHash.h"
#include "ProgramPath.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

class FactoryPasswordCommand : public FactoryFileTest {
protected:
    // Runs the command in this process, with input standing in for standard input and interactive
    // for a terminal. Messages are the English ones, so tests can compare them word for word.
    int Run(const QStringList& args, const QByteArray& input, bool interactive = false)
    {
        // Emptied first because some tests call Run several times and judge the output of the
        // latest call alone.
        out_.clear();
        err_.clear();
        QBuffer in;
        in.setData(input);
        in.open(QIODevice::ReadOnly);
        QTextStream out(&out_), err(&err_);
        CommandIo io{EnglishTexts(), out, err};
        const int status = RunFactoryPasswordCommand(args, io, in, interactive);
        out.flush();
        err.flush();
        return status;
    }

    QString out_, err_;
};

TEST_F(FactoryPasswordCommand, StoresTheHashAndKeepsEverythingElse)
{
    // The password has the 8 letters Sunday's rule asks for. Storing Monday's password later must
    // not touch this entry.
    const QString sunday = FormatPasswordHash(HashPassword(QStringLiteral("sundayzz")));
    WriteFactoryFile(QStringLiteral(R"({"makerWebAddress": "www.example.com", "note": [1, 2],
                                        "passwords": {"sun": "%1"}})")
                         .arg(sunday)
                         .toUtf8());
    // Parsed values are compared, not bytes, since the command may lay out the JSON differently
    // when it writes it.
    const QJsonObject before = QJsonDocument::fromJson(ReadFactoryFile()).object();

    EXPECT_EQ(Run({QStringLiteral("mon")}, "moonlight\n"), kExitDone) << err_.toStdString();
    EXPECT_TRUE(out_.isEmpty());
    EXPECT_EQ(err_, QStringLiteral("The password for Monday is stored in %1.\n").arg(path_));

    const QByteArray written = ReadFactoryFile();
    // Looks through the raw bytes, so the clear password would be found anywhere in the file, not
    // just in its own entry.
    EXPECT_FALSE(written.contains("moonlight"));
    const QJsonObject after = QJsonDocument::fromJson(written).object();
    EXPECT_EQ(after.value("makerWebAddress"), before.value("makerWebAddress"));
    EXPECT_EQ(after.value("note"), before.value("note"));
    EXPECT_EQ(after.value("passwords").toObject().value("sun"), before.value("passwords").toObject().value("sun"));

    // Days count from Sunday as 1, so 2 is Monday. The built-in Monday password, moonstone, must
    // stop working once moonlight is stored, while Sunday's entry still opens the lock.
    const auto factory = LoadFactorySettings();
    EXPECT_TRUE(factory->CheckPassword(2, QStringLiteral("moonlight")));
    EXPECT_FALSE(factory->CheckPassword(2, QStringLiteral("moonstone")));
    EXPECT_TRUE(factory->CheckPassword(1, QStringLiteral("sundayzz")));
}

TEST_F(FactoryPasswordCommand, CreatesTheFileAndItsFolderReadableByAll)
{
    // SetUp only names the path, so neither the file nor its folders exist yet.
    ASSERT_FALSE(QFileInfo::exists(path_));
    // Covers two tolerances at once: the day key is taken in upper case, and the carriage return
    // before the newline is not counted as part of the 7-letter password.
    EXPECT_EQ(Run({QStringLiteral("SAT")}, "saturna\r\n"), kExitDone) << err_.toStdString();
    // Of the three bits picked out, only reading by others may be left. A file that its group or
    // others can write would be refused by the trust check when it is loaded.
    EXPECT_EQ(QFileInfo(path_).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup),
              QFile::ReadOther);
    const auto factory = LoadFactorySettings();
    EXPECT_EQ(factory->Problem().kind, FactoryFileProblem::kNone);
    EXPECT_TRUE(factory->CheckPassword(7, QStringLiteral("saturna")));
    // The other days keep their built-in passwords.
    EXPECT_TRUE(factory->CheckPassword(1, QStringLiteral("sunlight")));
}

// One call that must be refused. The message is a part of the expected error text, not the whole
// of it.
struct RefusedCase {
    const char* name;
    QStringList args;
    QByteArray input;
    int status;
    const char* message;
};

TEST_F(FactoryPasswordCommand, RefusesAndLeavesTheFileAsItWas)
{
    // The bytes are compared afterwards, so even a harmless rewrite shows: QJsonObject keeps its
    // keys sorted and would put makerWebAddress before passwords.
    const QByteArray original = R"({"passwords": {}, "makerWebAddress": "www.example.com"})";
    // Wrong arguments end with kExitUsage, a wrong password with kExitFailed. The lengths miss by
    // one: moonston has 8 letters where Monday needs 9, weathers has 8 where Wednesday needs 7.
    // The digit and blank cases have 9 characters, so their length alone would pass.
    const RefusedCase cases[] = {
        {"no day", {}, "moonlight\n", kExitUsage, "usage error: name one day"},
        {"password on the command line", {"mon", "moonlight"}, "", kExitUsage, "usage error: name one day"},
        {"no such day", {"monday"}, "moonlight\n", kExitUsage, "usage error: name one day"},
        {"no input", {"mon"}, "", kExitFailed, "No password on standard input"},
        {"empty line", {"mon"}, "\n", kExitFailed, "No password on standard input"},
        {"too short", {"mon"}, "moonston\n", kExitFailed, "must be 9 lower-case letters"},
        {"too long", {"wed"}, "weathers\n", kExitFailed, "The password for Wednesday must be 7"},
        {"capitals", {"mon"}, "Moonlight\n", kExitFailed, "must be 9 lower-case letters"},
        {"a digit", {"mon"}, "moon1ight\n", kExitFailed, "must be 9 lower-case letters"},
        {"a blank at the end", {"mon"}, "moonligh \n", kExitFailed, "must be 9 lower-case letters"},
    };
    for (const auto& c : cases) {
        // Written anew for each case, so that a file changed by one case cannot make the next one
        // fail.
        WriteFactoryFile(original);
        EXPECT_EQ(Run(c.args, c.input), c.status) << c.name;
        EXPECT_TRUE(err_.contains(QLatin1String(c.message))) << c.name << ": " << err_.toStdString();
        EXPECT_TRUE(out_.isEmpty()) << c.name;
        EXPECT_EQ(ReadFactoryFile(), original) << c.name;
    }
}

TEST_F(FactoryPasswordCommand, ADamagedFileIsNotOverwritten)
{
    // Cut-off JSON, JSON that is no object, and an object whose passwords entry is no object. None
    // of them has a place where a day's hash could be added without losing what is there.
    const QByteArray damaged[] = {"{\"passwords\": {\"mon\": ", "[]", "{\"passwords\": \"x\"}"};
    for (const QByteArray& content : damaged) {
        WriteFactoryFile(content);
        // The day and the password are both valid, so the failure can only come from the file.
        EXPECT_EQ(Run({QStringLiteral("mon")}, "moonlight\n"), kExitFailed) << content.constData();
        EXPECT_TRUE(err_.startsWith(QStringLiteral("The factory settings file %1 is damaged").arg(path_)))
            << err_.toStdString();
        EXPECT_EQ(ReadFactoryFile(), content);
    }
}

TEST_F(FactoryPasswordCommand, AnUnwritableFolderFailsWithTheReason)
{
    // A file where the folder should be.
    const QString blocker = dir_.filePath(QStringLiteral("blocker"));
    // Opening for writing creates the file, and the temporary QFile closes it at once. A plain
    // file in the folder's place stops root too, which missing write permission would not.
    QFile(blocker).open(QIODevice::WriteOnly);
    // Replaces the value set by SetUp for this test only. TearDown puts back what was there before
    // SetUp.
    qputenv("HX7300_FACTORY_FILE", (blocker + QStringLiteral("/factory.json")).toLocal8Bit());
    EXPECT_EQ(Run({QStringLiteral("mon")}, "moonlight\n"), kExitFailed);
    EXPECT_TRUE(err_.startsWith(QLatin1String("Cannot write the factory settings file"))) << err_.toStdString();
}

TEST_F(FactoryPasswordCommand, AFileTheLockWouldNotTrustIsNotWritten)
{
    WriteFactoryFile("{}");
    const QString folder = QFileInfo(path_).absolutePath();
    // Has to follow WriteFactoryFile, which sets the folders to 0755. The file itself stays 0644,
    // so the folder is the only thing to object to.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    EXPECT_EQ(Run({QStringLiteral("mon")}, "moonlight\n"), kExitFailed);
    // The message must name the file, say that nothing was stored, and name the folder at fault,
    // so that an administrator knows what to change.
    EXPECT_TRUE(err_.startsWith(QStringLiteral("The factory settings file %1 named by").arg(path_))) << err_.toStdString();
    EXPECT_TRUE(err_.contains(QLatin1String("Nothing was stored"))) << err_.toStdString();
    EXPECT_TRUE(err_.contains(folder + QStringLiteral(" can be written by users other than its owner")));
    EXPECT_EQ(ReadFactoryFile(), QByteArray("{}"));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST_F(FactoryPasswordCommand, AtATerminalThePasswordIsAskedTwice)
{
    // The input holds both answers, one per line. The prompts arrive in err_, which keeps standard
    // output free of them.
    EXPECT_EQ(Run({QStringLiteral("fri")}, "fridayss\nfridayss\n", true), kExitDone) << err_.toStdString();
    EXPECT_TRUE(err_.startsWith(QLatin1String("New password for Friday: "))) << err_.toStdString();
    EXPECT_TRUE(err_.contains(QLatin1String("Repeat the password: ")));
    EXPECT_TRUE(LoadFactorySettings()->CheckPassword(6, QStringLiteral("fridayss")));

    // Both entries have Friday's 8 letters, so only the difference between them can cause the
    // refusal. The password stored by the first call must survive it.
    EXPECT_EQ(Run({QStringLiteral("fri")}, "fridayzz\nfridayss\n", true), kExitFailed);
    EXPECT_TRUE(err_.contains(QLatin1String("The two passwords differ")));
    EXPECT_TRUE(LoadFactorySettings()->CheckPassword(6, QStringLiteral("fridayss")));
}

TEST_F(FactoryPasswordCommand, TheProgramReadsThePasswordFromStandardInput)
{
    QProcess program;
    // Taken at this point, the environment already holds the variable from SetUp, so the child
    // process writes to path_ and not to the system's file.
    program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    program.start(ProgramPath(QStringLiteral("hx7300setup_eng")),
                  {QStringLiteral("factory-password"), QStringLiteral("tue")});
    ASSERT_TRUE(program.waitForStarted());
    program.write("tangibly\n");
    // Gives the program the end of its input after the line, as a closed pipe would.
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString error = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), kExitDone) << error.toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    // Only the end is compared, which leaves room for other text before it on standard error.
    EXPECT_TRUE(error.endsWith(QStringLiteral("The password for Tuesday is stored in %1.\n").arg(path_)))
        << error.toStdString();
    EXPECT_TRUE(LoadFactorySettings()->CheckPassword(3, QStringLiteral("tangibly")));
}

}  // namespace
