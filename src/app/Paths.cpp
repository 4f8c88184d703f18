/*
 * Picks the data folder in two steps: DefaultDataFolder gathers the program's location, its write
 * permission and the environment, and ChooseDataFolder decides from those values alone, without
 * touching the disk.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ChooseDataFolder(const QString& programFolder, bool programFolderWritable, const QString& xdgDataHome,
                         const QString& homeFolder)
{
    if (!programFolder.isEmpty() && programFolderWritable)
        return programFolder;
    // The XDG base directory rules ignore a relative path.
    const QString dataHome = QDir::isAbsolutePath(xdgDataHome)
                                 ? xdgDataHome
                                 : QDir(homeFolder).filePath(QStringLiteral(".local/share"));
    // An unset variable counts as relative, so home /home/u gives the base /home/u/.local/share;
    // cleanPath folds the double slash left by a base such as /data/.
    return QDir::cleanPath(dataHome + QStringLiteral("/Tarnwell/QV7300"));
}

QString DefaultDataFolder()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QFileInfo info(programFolder);
    return ChooseDataFolder(programFolder, info.isDir() && info.isWritable(), qEnvironmentVariable("XDG_DATA_HOME"),
                            QDir::homePath());
}
