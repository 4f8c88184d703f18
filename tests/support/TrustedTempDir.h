#pragma once

#include <QCoreApplication>
#include <QString>

// A template for QTemporaryDir below the test program's own folder. The
// factory lock trusts only files whose folders no one but root can write;
// the build folder is such a one when root builds, the system's temporary
// folder (writable by anyone) never is.
inline QString TrustedTempTemplate()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/trusted-XXXXXX");
}
