#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// One member of a zip file (a workbook's sheet, say), as `unzip -p` gives it;
// empty when it cannot be read.
inline QByteArray ZipEntry(const QString& zip, const QString& entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    unzip.waitForFinished(60000);
    return unzip.readAllStandardOutput();
}
