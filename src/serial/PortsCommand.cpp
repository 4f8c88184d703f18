#include "Commands.h"
#include "PortMap.h"

int RunPortsCommand(const QStringList& args, CommandIo& io)
{
    if (!args.isEmpty()) {
        io.err << io.texts.usageErrorPrefix << ' ' << io.texts.portsExtraArgument.arg(args.first()) << '\n'
               << io.texts.portsUsage << Qt::endl;
        return kExitUsage;
    }
    for (const QString& entry : SystemPortEntries())
        io.out << entry << '\n';
    io.out.flush();
    return kExitDone;
}
