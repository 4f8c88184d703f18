#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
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

// The text of each row as a spreadsheet program reads it (openpyxl's own
// unescape), its cells joined in column order; an empty row is empty.
inline QStringList RowTexts(const QJsonObject& book)
{
    QStringList rows;
    for (const QJsonValue& value : book.value("cells").toArray()) {
        const QJsonObject cell = value.toObject();
        const int row = cell.value("row").toInt();
        while (rows.size() < row)
            rows.append(QString());
        rows[row - 1] += cell.value("text").toString();
    }
    return rows;
}

}  // namespace workbook_test
