#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

// Reading workbooks back as a spreadsheet program would, through openpyxl
// (see read_workbook.py).
namespace workbook_test {

inline QString Python()
{
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

inline bool OpenpyxlMissing()
{
    return QProcess::execute(Python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0;
}

inline std::optional<QJsonObject> ReadBack(const QString& path)
{
    QProcess python;
    python.start(Python(), {QStringLiteral(HX_COLLECT_TEST_DIR "/read_workbook.py"), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read the workbook: " << python.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// A cell's text as spreadsheet programs show it: openpyxl gives the stored
// form, in which _xHHHH_ stands for the UTF-16 unit HHHH.
inline QString Unescaped(const QString& stored)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString text;
    qsizetype at = 0;
    for (auto it = escape.globalMatch(stored); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        text += stored.mid(at, match.capturedStart() - at);
        text += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        at = match.capturedEnd();
    }
    return text + stored.mid(at);
}

}  // namespace workbook_test
