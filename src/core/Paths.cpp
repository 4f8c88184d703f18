/*
 * Works out where saved data and receive journals go, and finds unused file names. The Default
 * functions only gather the environment, the home folder and the program folder; the Choose
 * functions decide from their arguments alone. Nothing here creates a folder or reserves a name.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The XDG base directory rules ignore a relative path.
QString XdgBase(const QString& variable, const QString& homeFolder, const char* fallbackBelowHome)
{
    return QDir::isAbsolutePath(variable) ? variable : QDir(homeFolder).filePath(QLatin1String(fallbackBelowHome));
}

}  // namespace

QString ChooseDataFolder(const QString& programFolder, bool programFolderWritable, const QString& xdgDataHome,
                         const QString& homeFolder)
{
    if (!programFolder.isEmpty() && programFolderWritable)
        return programFolder;
    // With home /home/u and an empty or relative xdgDataHome this gives
    // /home/u/.local/share/Tarnwell/QV7300. cleanPath drops the doubled slash left by a variable
    // that ends in one.
    return QDir::cleanPath(XdgBase(xdgDataHome, homeFolder, ".local/share") + QStringLiteral("/Tarnwell/QV7300"));
}

QString DefaultDataFolder()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QFileInfo info(programFolder);
    return ChooseDataFolder(programFolder, info.isDir() && info.isWritable(), qEnvironmentVariable("XDG_DATA_HOME"),
                            QDir::homePath());
}

QString ChooseJournalFolder(const QString& xdgStateHome, const QString& homeFolder)
{
    return QDir::cleanPath(XdgBase(xdgStateHome, homeFolder, ".local/state") +
                           QStringLiteral("/Tarnwell/QV7300/journal"));
}

QString DefaultJournalFolder()
{
    return ChooseJournalFolder(qEnvironmentVariable("XDG_STATE_HOME"), QDir::homePath());
}

QString FirstFreePath(const std::function<QString(int n)>& name, int attempts,
                      const std::function<bool(const QString& path)>& taken)
{
    for (int n = 1; n <= attempts; ++n) {
        const QString candidate = name(n);
        // The callback is asked only about names absent from the disk.
        if (!QFileInfo::exists(candidate) && !(taken && taken(candidate)))
            return candidate;
    }
    return QString();
}
