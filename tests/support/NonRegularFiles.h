#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <functional>
#include <sys/stat.h>

// What may stand under a file's name without being a regular file, for the
// tests of what a reader or a writer refuses. Each maker says whether it
// could make the thing.

// A folder: reading it fails, also for root.
inline bool MakeFolder(const QString& path) { return QDir().mkpath(path); }

// A FIFO: opening it for reading waits for a writer that never comes.
inline bool MakeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// A link to a device that never ends.
inline bool MakeLinkToDevice(const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }

// One row of a table of such things.
struct PathMaker {
    const char* name;
    std::function<bool(const QString& path)> make;
};

inline const PathMaker kAFolder{"a folder", MakeFolder};
inline const PathMaker kAFifo{"a FIFO", MakeFifo};
inline const PathMaker kALinkToADevice{"a link to a device", MakeLinkToDevice};

// Puts what `maker` makes where `path` is, removing what stood there first.
inline bool MakeInstead(const PathMaker& maker, const QString& path)
{
    QFile::remove(path);
    QDir(path).removeRecursively();
    return maker.make(path);
}
