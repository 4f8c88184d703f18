/*
 * Prints the port list entries, one a line, and flushes them before reporting success; an argument
 * left over by the option reader ends in a usage error instead.
 */
#include "PortsCommand.h"

#include "CommandLine.h"
#include "PortMap.h"

int RunPortsCommand(const QStringList& args, CommandIo& io)
{
    return RunWithUsage(io, io.texts.portsUsage, io.texts.portsOptions, [&] {
        OptionReader reader(args, io.texts);
        if (reader.More()) {
            reader.Next();  // --help is the one argument taken
            throw UsageError{io.texts.portsExtraArgument.arg(args.first())};
        }
        for (const QString& entry : SystemPortEntries())
            io.out << entry << '\n';
        io.out.flush();
        return int(kExitDone);
    });
}
