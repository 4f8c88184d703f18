/*
 * Checks where the program keeps its data and how its command line answers, in the Korean and the
 * English program. The folder choice is called directly with made-up inputs; the command line is
 * tested by running the real programs as child processes. Each run gets an environment without a
 * display and hands back its exit status and both output streams, which are compared with tables
 * of cases. Status 0 stands for success, 1 for a command that failed at its work and 2 for wrong
 * usage.
 */
#include "Paths.h"
#include "ProgramPath.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct FolderCase {
    const char* name;
    QString programFolder;
    bool writable;
    QString xdgDataHome;
    QString expected;
};

TEST(DataFolder, ProgramFolderWhenWritableElseXdgDataHome)
{
    // A writable program folder wins even when XDG_DATA_HOME is set, and is used as it is.
    // Otherwise the two subfolders are added to XDG_DATA_HOME, or to .local/share in the home
    // folder when the variable is empty or holds a relative path such as "data".
    const FolderCase cases[] = {
        {"program folder writable", "/opt/hx/bin", true, "/data", "/opt/hx/bin"},
        {"installed system-wide", "/usr/bin", false, "/data/xdg", "/data/xdg/Tarnwell/QV7300"},
        {"no XDG_DATA_HOME", "/usr/bin", false, "", "/home/op/.local/share/Tarnwell/QV7300"},
        {"relative XDG_DATA_HOME is ignored", "/usr/bin", false, "data", "/home/op/.local/share/Tarnwell/QV7300"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseDataFolder(c.programFolder, c.writable, c.xdgDataHome, "/home/op"), c.expected);
    }
}

// One run and what it must print. The texts are substrings, and an empty one asks for nothing,
// since every string contains the empty string.
struct RunCase {
    const char* name;
    const char* program;
    QStringList args;
    int exitCode;
    QString outContains;
    QString errContains;
    QString outLacks;
};

struct RunResult {
    // Stays -1 when the program did not start, ran too long or crashed; no case expects that
    // status, so such a run fails its test.
    int exitCode = -1;
    QString out;
    QString err;
};

RunResult RunProgramFile(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess process;
    // Has to come before the start, as a running process keeps the environment it was given.
    process.setProcessEnvironment(env);
    process.start(ProgramPath(program), args);
    RunResult result;
    // The wait also fails when the program could not be started. After a minute the run is given
    // up, and the destructor of the process kills what still runs.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Without a display: every subcommand must work on a bare terminal.
QProcessEnvironment HeadlessEnvironment()
{
    // Starts from the full environment, so that the search paths and the locale stay as they are,
    // and takes out only what leads to a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The platform choice goes too, so a program cannot borrow a setting of the test run to do
    // without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    return env;
}

TEST(CommandLine, HelpVersionAndWrongUsage)
{
    // The label command belongs to the Korean program alone: the English one leaves it out of its
    // help and answers it as an unknown command.
    const RunCase cases[] = {
        {"Korean help", "hx7300setup", {"--help"}, 0, "사용법: hx7300setup", "", ""},
        {"Korean help lists label", "hx7300setup", {"--help"}, 0, "label TEXT", "", ""},
        {"English help", "hx7300setup_eng", {"--help"}, 0, "usage: hx7300setup_eng", "", "label TEXT"},
        {"help lists every command", "hx7300setup_eng", {"--help"}, 0, "factory-password DAY", "", ""},
        {"help points to the manual", "hx7300setup_eng", {"--help"}, 0, "man hx7300setup_eng", "", ""},
        {"English command help gives defaults", "hx7300setup_eng", {"flash", "--help"}, 0,
         "--timeout SEC       fail after SEC seconds without an answer, above 0 (default 60)", "", ""},
        {"Korean command help gives defaults", "hx7300setup", {"receive", "--help"}, 0,
         "  --baud B            2400", "", ""},
        {"Korean command help in Korean", "hx7300setup", {"receive", "--help"}, 0, "(기본 9600)", "", ""},
        {"version", "hx7300setup_eng", {"--version"}, 0, "1.3\n", "", ""},
        {"Korean unknown command", "hx7300setup", {"burn"}, 2, "", "알 수 없는 명령: burn", ""},
        {"English unknown command", "hx7300setup_eng", {"burn"}, 2, "", "unknown command: burn", ""},
        {"unknown option", "hx7300setup_eng", {"--fast"}, 2, "", "unknown option: --fast", ""},
        {"no labels in the English program", "hx7300setup_eng", {"label", "HX1"}, 2, "", "unknown command: label",
         ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = RunProgramFile(c.program, c.args, HeadlessEnvironment());
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(c.outContains)) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(c.errContains)) << result.err.toStdString();
        // Needs the guard, because an empty text is contained in any output and the check would
        // always fail.
        if (!c.outLacks.isEmpty()) {
            EXPECT_FALSE(result.out.contains(c.outLacks));
        }
        // After wrong usage the message is on standard error and standard output stays empty.
        if (c.exitCode == 2) {
            EXPECT_TRUE(result.out.isEmpty());
        }
    }
}

// The dispatcher hands each subcommand its arguments, with an application
// object that needs no display.
TEST(CommandLine, SubcommandsRunWithoutADisplay)
{
    QTemporaryDir dir;
    QProcessEnvironment env = HeadlessEnvironment();
    // No such file is created, so the port can be in the list only because the variable names it.
    env.insert("HX7300_EXTRA_PORTS", dir.filePath("scanner-port"));

    const RunResult ports = RunProgramFile("hx7300setup_eng", {"ports"}, env);
    EXPECT_EQ(ports.exitCode, 0) << ports.err.toStdString();
    EXPECT_TRUE(ports.out.contains(dir.filePath("scanner-port"))) << ports.out.toStdString();

    const QString picture = dir.filePath("sheet.png");
    const RunResult sheet = RunProgramFile("hx7300setup", {"sheet", picture, "--lcd-off", "30"}, env);
    EXPECT_EQ(sheet.exitCode, 0) << sheet.err.toStdString();
    // A missing file has size 0, so this also checks that the picture was written at all.
    EXPECT_GT(QFileInfo(picture).size(), 0);
}

// Typed values are checked against what the page offers, never corrected to
// a fallback: a good value gets past the parsing (and fails later for want of
// a port or an image, status 1), a bad one is a usage error naming the
// option, the value and what is allowed, in the program's language.
TEST(CommandLine, OptionValuesAreCheckedNotCorrected)
{
    QTemporaryDir dir;
    QProcessEnvironment env = HeadlessEnvironment();
    // The settings, state and data folders all lead into the temporary folder, so the runs do not
    // depend on those of the account that runs the tests.
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
        env.insert(folder, dir.path());
    env.insert("HX7300_FACTORY_FILE", dir.filePath("factory.json"));
    // Neither the port nor the image exists. A run that accepts its options therefore ends with
    // status 1 and names the missing path, which tells it apart from a refused value.
    const QString port = dir.filePath("no-such-port");
    const QString image = dir.filePath("no-such-image.bin");
    const QString picture = dir.filePath("sheet.png");
    const QString label = dir.filePath("label.pdf");
    struct Case {
        QStringList args;
        int exitCode;
        QString errContains;  // in both languages
        bool koreanOnly = false;
    };
    // The cases sit close to the limits: 72 dpi is accepted and 71 refused for a sheet, 2400
    // accepted and 2401 refused for a label. The baud rate 9600.0 is refused although it equals
    // 9600 as a number, and a value joined with an equals sign is reported in the same form as a
    // separate one.
    const Case cases[] = {
        {{"receive", "--port", port, "--baud", "115200", "--data-bits", "7", "--parity", "odd", "--stop-bits", "1.5"},
         1, port},
        {{"receive", "--port", port, "--baud", "11520"}, 2, "--baud 11520: "},
        {{"receive", "--port", port, "--baud", "9600.0"}, 2, "--baud 9600.0: "},
        {{"receive", "--port", port, "--data-bits", "9"}, 2, "--data-bits 9: "},
        {{"receive", "--port", port, "--parity", "foo"}, 2, "--parity foo: "},
        {{"receive", "--port", port, "--stop-bits=3"}, 2, "--stop-bits 3: "},
        {{"flash", image, "--port", port, "--data-bits", "5", "--timeout", "0.5"}, 1, image},
        {{"flash", image, "--port", port, "--parity", ""}, 2, "--parity : "},
        {{"flash", image, "--port", port, "--timeout", "0"}, 2, "--timeout 0: "},
        {{"flash", image, "--port", port, "--timeout", "-5"}, 2, "--timeout -5: "},
        {{"sheet", picture, "--dpi", "72"}, 0, ""},
        {{"sheet", picture, "--dpi", "71"}, 2, "--dpi 71: "},
        {{"sheet", picture, "--dpi", "1201"}, 2, "--dpi 1201: "},
        {{"label", "A1", "--pdf", label, "--dpi", "2400"}, 0, "", true},
        {{"label", "A1", "--pdf", label, "--dpi", "2401"}, 2, "--dpi 2401: ", true},
    };
    for (const char* program : {"hx7300setup", "hx7300setup_eng"}) {
        const bool korean = QLatin1String(program) == QLatin1String("hx7300setup");
        for (const Case& c : cases) {
            // The English program has no label command and would fail these cases for that reason,
            // not for the value.
            if (c.koreanOnly && !korean)
                continue;
            SCOPED_TRACE(std::string(program) + " " + c.args.join(' ').toStdString());
            const RunResult result = RunProgramFile(program, c.args, env);
            EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(c.errContains)) << result.err.toStdString();
            if (c.exitCode == 2) {
                // The prefix and the allowed values, in the program's language.
                EXPECT_TRUE(result.err.contains(korean ? "사용법 오류: " : "usage error: ")) << result.err.toStdString();
                // A list of three values, as in "1, 1.5, 2", has two separators. The timeout and
                // the resolution take a range instead of a list, so digits are looked for there.
                const bool listsAllowed = c.args.contains("--timeout") || c.args.contains("--dpi")
                                              ? result.err.contains(QRegularExpression("\\d+.*\\d+"))
                                              : result.err.count(", ") >= 2;
                EXPECT_TRUE(listsAllowed) << result.err.toStdString();
            }
        }
    }
}

}  // namespace
