#include "Workbook.h"

#include "HxError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const Texts& texts = EnglishTexts();
const QString kSheet = WorkbookSheetName(EnglishTexts().sheetNamePrefix, QDate(2010, 7, 23));

QString Python()
{
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// The workbook as openpyxl reads it (see read_workbook.py).
std::optional<QJsonObject> ReadBack(const QString& path)
{
    QProcess python;
    python.start(Python(), {QStringLiteral(HX_COLLECT_TEST_DIR "/read_workbook.py"), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read the workbook: " << python.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QByteArray ZipEntry(const QString& zip, const QString& entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    unzip.waitForFinished(60000);
    return unzip.readAllStandardOutput();
}

bool OpenpyxlMissing()
{
    return QProcess::execute(Python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0;
}

TEST(Workbook, SheetNameCarriesTheDate)
{
    EXPECT_EQ(kSheet, "scan data (2010-07-23)");
    EXPECT_EQ(WorkbookSheetName(KoreanTexts().sheetNamePrefix, QDate(2010, 7, 23)), QString::fromUtf8("스캔내역 (2010-07-23)"));
}

TEST(Workbook, OneTextCellPerLineInColumnA)
{
    if (OpenpyxlMissing())
        GTEST_SKIP() << "python3-openpyxl is not installed: the workbook cannot be read back";
    QTemporaryDir dir;
    const QString path = dir.filePath("scans.xlsx");
    const QStringList lines = {"0012", "12345678901234567890", "", "1E5", "a,b",
                               QString::fromUtf8("스캔 \u00B5"), "=1+1", "_x0041_", QString("\x02" "ABC")};
    // Control characters are kept in the workbook's own escape form, which
    // spreadsheet programs turn back into the character; openpyxl shows it as
    // it is stored. Text that looks like that form has its underscore escaped.
    QStringList expected = lines;
    expected[7] = "_x005F_x0041_";
    expected[8] = "_x0002_ABC";
    int rowsDone = 0;
    WriteWorkbook(path, kSheet, lines, texts, [&] { ++rowsDone; });
    EXPECT_EQ(rowsDone, lines.size());

    const std::optional<QJsonObject> book = ReadBack(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->value("sheets").toArray(), QJsonArray{kSheet});
    EXPECT_EQ(book->value("columns").toInt(), 1);
    EXPECT_EQ(book->value("columnAFormat").toString(), "@");
    const QJsonArray cells = book->value("cells").toArray();
    ASSERT_EQ(cells.size(), lines.size());
    for (int row = 0; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row].toStdString());
        const QJsonObject cell = cells[row].toObject();
        EXPECT_EQ(cell.value("at").toString(), QStringLiteral("A%1").arg(row + 1));
        EXPECT_EQ(cell.value("format").toString(), "@");
        if (lines[row].isEmpty()) {
            EXPECT_TRUE(cell.value("value").isNull());
        } else {
            EXPECT_EQ(cell.value("value").toString(), expected[row]);
            EXPECT_EQ(cell.value("type").toString(), "s");
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"scans.xlsx"});
}

TEST(Workbook, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scans.xlsx");
    WriteWorkbook(path, kSheet, {"first"}, texts);
    WriteWorkbook(path, kSheet, {"second"}, texts);
    const QByteArray sheet = ZipEntry(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("second"));
    EXPECT_FALSE(sheet.contains("first"));
}

TEST(Workbook, MoreLinesThanASheetHoldsContinueOnANewSheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xlsx");
    QStringList lines(kSheetRows, QStringLiteral("x"));
    lines << "after 1" << "after 2";
    WriteWorkbook(path, kSheet, lines, texts);

    const QByteArray book = ZipEntry(path, "xl/workbook.xml");
    EXPECT_TRUE(book.contains("name=\"scan data (2010-07-23)\"")) << book.toStdString();
    EXPECT_TRUE(book.contains("name=\"scan data (2010-07-23) 2\"")) << book.toStdString();
    const QByteArray first = ZipEntry(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(first.contains("<row r=\"1048576\""));
    const QByteArray second = ZipEntry(path, "xl/worksheets/sheet2.xml");
    EXPECT_TRUE(second.contains("<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>after 1</t>"))
        << second.toStdString();
    EXPECT_TRUE(second.contains("after 2"));
}

TEST(Workbook, RefusalsLeaveNoFileAndKeepTheOldOne)
{
    struct Case {
        const char* name;
        QString file;  // below the temporary folder
        QStringList lines;
        QString expectedError;
    };
    const Case cases[] = {
        {"a line longer than a cell holds", "scans.xlsx", {"short", QString(32768, QLatin1Char('9'))},
         "Line 2 has 32768 characters, more than a workbook cell holds (32767). Nothing was saved."},
        {"a folder that does not exist", "missing/scans.xlsx", {"A"}, "Can not write the workbook "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(c.file);
        QFile old(path);
        if (old.open(QIODevice::WriteOnly))
            old.write("old workbook");
        old.close();
        try {
            WriteWorkbook(path, kSheet, c.lines, texts);
            ADD_FAILURE() << "no error";
        } catch (const HxError& error) {
            EXPECT_TRUE(error.text().startsWith(c.expectedError)) << error.text().toStdString();
        }
        QFile kept(path);
        if (kept.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(kept.readAll(), "old workbook");
        }
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.removeAll("scans.xlsx");
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

}  // namespace
