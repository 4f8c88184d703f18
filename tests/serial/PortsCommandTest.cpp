/*
 * Runs the ports command inside the test process, with its output and errors caught in strings.
 * The output is compared with SystemPortEntries, so the test holds whatever ports the machine has.
 */
#include "PortsCommand.h"
#include "PortMap.h"
#include "Texts.h"

#include <gtest/gtest.h>

namespace {

struct CommandRun {
    int status;
    QString out;
    QString err;
};

CommandRun RunPorts(const QStringList& args, const Texts& texts)
{
    CommandRun run{};
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    CommandIo io{texts, out, err};
    run.status = RunPortsCommand(args, io);
    out.flush();
    err.flush();
    return run;
}

TEST(PortsCommand, PrintsTheEntriesOneALineInListOrder)
{
    qputenv("HX7300_EXTRA_PORTS", "/tmp/hx-b;/tmp/hx-a");
    const CommandRun run = RunPorts({}, EnglishTexts());
    // Read while the variable is still set, so that it sees the same extra ports as the command
    // did.
    const QStringList expected = SystemPortEntries();
    qunsetenv("HX7300_EXTRA_PORTS");

    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.out, expected.join('\n') + '\n');
    // The variable names hx-b first; the output has hx-a first because the list is sorted.
    EXPECT_TRUE(run.out.contains("/tmp/hx-a : /tmp/hx-a\n/tmp/hx-b : /tmp/hx-b\n"));
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(PortsCommand, RefusesArgumentsInTheBuildsLanguage)
{
    for (const Texts* texts : {&EnglishTexts(), &KoreanTexts()}) {
        const CommandRun run = RunPorts({"--all"}, *texts);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith(texts->usageErrorPrefix + ' ' + texts->portsExtraArgument.arg("--all")))
            << run.err.toStdString();
    }
}

}  // namespace
