/*
 * Tests how a command's arguments are read and how its usage errors and help are reported.
 * OptionReader hands out one argument at a time; the caller then asks for its value, or declares
 * that it takes none, before moving on. A wrong argument leaves the loop as a UsageError, which
 * RunWithUsage turns into output and an exit status.
 */
#include "CommandLine.h"

#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// A command that takes a word, --port with a value, --count with a number from
// 1 to 9 and the flag --once; it writes down what it read, one item a line.
QStringList Read(const QStringList& args)
{
    QStringList read;
    OptionReader reader(args, EnglishTexts());
    while (reader.More()) {
        const QString arg = reader.Next();
        // IsOption speaks of the argument Next has just returned. After "--" it is false even for
        // "--port", which is then read as a word.
        if (!reader.IsOption())
            read << "word " + arg;
        else if (arg == "--port")
            read << "port " + reader.Value();
        else if (arg == "--count")
            read << "count " + QString::number(reader.Number(1, 9));
        else if (arg == "--once") {
            // Has to be asked for: this call is what refuses "--once=yes".
            reader.NoValue();
            read << "once";
        } else
            reader.Unknown();
    }
    return read;
}

// A case sets either the items read or the error, as an error discards whatever was read before
// it.
struct ReadCase {
    const char* name;
    QStringList args;
    QStringList read;  // what the command read
    QString error;     // or the usage error's detail
};

TEST(OptionReader, ReadsOptionsWithTheirValuesAttachedOrFollowing)
{
    const ReadCase cases[] = {
        {"value following", {"--port", "ttyUSB0", "image.bin"}, {"port ttyUSB0", "word image.bin"}, ""},
        {"value attached", {"image.bin", "--port=ttyUSB0"}, {"word image.bin", "port ttyUSB0"}, ""},
        {"attached value holding '=' or empty", {"--port=a=b", "--port="}, {"port a=b", "port "}, ""},
        {"a value that looks like an option", {"--port", "--once"}, {"port --once"}, ""},
        {"a negative number", {"--count", "-3"}, {}, "--count -3: give a whole number from 1 to 9"},
        {"number attached", {"--count=4", "--once"}, {"count 4", "once"}, ""},
        {"after -- everything is a word", {"--once", "--", "--port", "-h"}, {"once", "word --port", "word -h"}, ""},
        {"a single dash is a word", {"-", "-x"}, {"word -", "word -x"}, ""},
        {"value missing", {"--port"}, {}, "--port needs a value"},
        {"flag with a value", {"--once=yes"}, {}, "--once takes no value"},
        {"unknown option, value attached", {"--speed=9600"}, {}, "unknown option: --speed"},
        {"not a number", {"--count", "four"}, {}, "--count four: give a whole number from 1 to 9"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(Read(c.args), c.read);
            // Reached only if nothing was thrown, so a case that expects an error fails here. An
            // unexpected error fails in the handler, against the empty text.
            EXPECT_TRUE(c.error.isEmpty());
        } catch (const UsageError& error) {
            EXPECT_EQ(error.detail, c.error);
        }
    }
}

struct RunCase {
    const char* name;
    QStringList args;
    int status;
    QString out;
    QString err;
};

// Every command reports a usage error the same way, and prints its usage on
// --help or -h wherever they stand.
TEST(RunWithUsage, ReportsUsageErrorsAndHelpTheOneWay)
{
    // The Korean texts show that the message comes from the texts passed in, not from fixed
    // English.
    const Texts& t = KoreanTexts();
    const QString usage = "usage: demo WORD [--port P]";
    const RunCase cases[] = {
        {"done", {"w"}, kExitDone, "", ""},
        {"usage error", {"--port"}, kExitUsage, "", t.usageErrorPrefix + " " + t.optionMissingValue.arg("--port") + "\n" + usage + "\n"},
        {"help", {"w", "--help"}, kExitDone, usage + "\n", ""},
        {"-h", {"-h", "--speed"}, kExitDone, usage + "\n", ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        CommandIo io{t, outStream, errStream};
        // The body neither looks for --help nor prints anything, so the output checked below comes
        // from outside it.
        const int status = RunWithUsage(io, usage, [&] {
            OptionReader reader(c.args, t);
            while (reader.More()) {
                const QString arg = reader.Next();
                // With nothing after --port, Value throws and the body never returns its own
                // status.
                if (arg == "--port")
                    reader.Value();
            }
            return int(kExitDone);
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
    }
}

}  // namespace
