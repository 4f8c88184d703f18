#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <sys/stat.h>

// The factory lock trusts only files whose folders no one but their owner
// can write, so the system's temporary folder (writable by anyone) never
// holds a trusted file, and neither does a build folder below it (a clone in
// /tmp). True when `folder` and every folder above it are closed to others.
inline bool ClosedToOthers(const QString& folder)
{
    for (QString at = QDir::cleanPath(QDir(folder).absolutePath());; at = QFileInfo(at).path()) {
        struct stat info {};
        if (::stat(QFile::encodeName(at).constData(), &info) != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return false;
        if (at == QLatin1String("/"))
            return true;
    }
}

// A template for QTemporaryDir where such a file may lie: below the test
// program's own folder when that is closed to others, else below the home
// folder (root's, when the tests run as root in CI).
inline QString TrustedTempTemplate()
{
    QString base = QCoreApplication::applicationDirPath();
    if (!ClosedToOthers(base)) {
        base = QDir::homePath() + QStringLiteral("/.cache/hx7300-tests");
        QDir().mkpath(base);
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    return base + QStringLiteral("/trusted-XXXXXX");
}
