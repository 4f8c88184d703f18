#include "PrintingAccess.h"
#include "PrintingSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <dlfcn.h>

namespace {

struct LoadedModule {
    IPrintingSystem* system = nullptr;
    QString failure;
};

// The loader's reason, without the file's name it starts with.
QString LastLoaderError(const QString& path)
{
    const char* said = dlerror();
    QString reason = said ? QString::fromLocal8Bit(said) : QString();
    const QString prefix = path + QLatin1String(": ");
    if (reason.startsWith(prefix))
        reason.remove(0, prefix.size());
    return reason;
}

IPrintingSystem* OpenModule(const QString& path, QString* failure)
{
    // Never closed: the printing system lives as long as the program.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *failure = LastLoaderError(path);
        return nullptr;
    }
    const auto entry = reinterpret_cast<PrintingSystemEntry>(dlsym(handle, kPrintingSystemEntryName));
    IPrintingSystem* system = entry ? entry(kPrintingInterface) : nullptr;
    if (!system) {
        *failure = entry ? QStringLiteral("built for another version of the program") : LastLoaderError(path);
        dlclose(handle);
    }
    return system;
}

// Where the package installs the module, then beside the program, where the
// build puts it. Both are found from the program's own file, never from the
// working folder or the environment.
LoadedModule LoadModule()
{
    LoadedModule loaded;
    loaded.system = OpenModule(PrintingModuleFile(), &loaded.failure);
    if (!loaded.system) {
        const QDir programDir(QCoreApplication::applicationDirPath());
        QString besideFailure;  // the installed module's failure is the one to tell
        loaded.system = OpenModule(programDir.filePath(QStringLiteral(HX_PRINT_MODULE_FILE)), &besideFailure);
    }
    return loaded;
}

}  // namespace

QString PrintingModuleFile()
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(HX_PRINT_MODULE_FROM_PROGRAM "/" HX_PRINT_MODULE_FILE)));
}

IPrintingSystem* PrintingSystem(QString* failure)
{
    static const LoadedModule loaded = LoadModule();
    if (!loaded.system && failure)
        *failure = loaded.failure;
    return loaded.system;
}
