/*
 * Writes workbooks into temporary folders and checks what comes out in one of two ways. The cell
 * tests read the file back through openpyxl and are skipped where it is not installed; the others
 * look at the raw zip members or at the sizes in the zip directory, so they run without Python.
 * The failure tests provoke an error, compare its message and then look at what is left in the
 * folder. The tests share the English texts and one sheet name with a fixed date, and each has its
 * own temporary folder, so their order does not matter.
 */
#include "Workbook.h"

#include "ErrorOf.h"
#include "FileSizeLimit.h"
#include "WorkbookReadBack.h"
#include "ZipDirectory.h"
#include "ZipEntry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace workbook_test;

namespace {

const Texts& texts = EnglishTexts();
// The date is fixed so that the name can be compared with literal text, as in the check of the
// second sheet's name below.
const QString kSheet = WorkbookSheetName(EnglishTexts().sheetNamePrefix, QDate(2010, 7, 23));

TEST(Workbook, SheetNameCarriesTheDate)
{
    EXPECT_EQ(kSheet, "scan data (2010-07-23)");
    EXPECT_EQ(WorkbookSheetName(KoreanTexts().sheetNamePrefix, QDate(2010, 7, 23)), QString::fromUtf8("스캔내역 (2010-07-23)"));
}

// Every cell holds its whole line as a spreadsheet program reads it back:
// what XML cannot carry is stored in the format's escape form, and text that
// a reader could take for an escape has its underscore escaped, also where
// the next character's own escape would complete it.
TEST(Workbook, OneTextCellPerLineInColumnA)
{
    if (OpenpyxlMissing())
        GTEST_SKIP() << "python3-openpyxl is not installed: the workbook cannot be read back";
    struct Case {
        QString line;
        QString stored;  // null: as the line
    };
    // Kept as a QChar because a NUL inside a C string literal would end the text there;
    // QString(nul) is a string of one character.
    const QChar nul(0);
    // "_x0041_" would be read back as "A", so its first underscore is stored as "_x005F_", which
    // gives "_x005F_x0041_". "_x004_" and "_xZZZZ_" stay as they are, lacking four hex digits.
    // "__x00410" shows that the four digits are enough: its second underscore is escaped although
    // no underscore follows them. The literal "\x02" "ABC" is in two pieces because a hex escape
    // would otherwise take in A, B and C as further digits.
    const Case cases[] = {
        {"0012", {}},
        {"12345678901234567890", {}},
        {"", {}},
        {"1E5", {}},
        {"a,b", {}},
        {QString::fromUtf8("스캔 \u00B5 \U0001F600"), {}},
        {"=1+1", {}},
        {"_x0041_", "_x005F_x0041_"},
        {"_X0041_ _x004_ _xZZZZ_", "_x005F_X0041_ _x004_ _xZZZZ_"},
        {"_x0041" + QString(QChar(1)), "_x005F_x0041_x0001_"},
        {"_x005F_", "_x005F_x005F_"},
        {QString(QChar(1)) + "x0041_", "_x0001_x0041_"},
        {"__x00410", "__x005F_x00410"},
        {QString("\x02" "ABC"), "_x0002_ABC"},
        {"nul" + QString(nul) + "inside" + QString(nul), "nul_x0000_inside_x0000_"},
        {QString(QChar(0xFEFF)) + "mark first", {}},
        {"cr\rtab\tlf\n\x1f\x7f", "cr_x000D_tab\tlf\n_x001F_\x7f"},
        {QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xD800) + "x" + QChar(0xDC00), "_xFFFE__xFFFF__xD800_x_xDC00_"},
    };
    QStringList lines;
    for (const Case& c : cases)
        lines << c.line;
    QTemporaryDir dir;
    const QString path = dir.filePath("scans.xlsx");
    int rowsDone = 0;
    // An empty result means that no row had to be split over several cells. The callback has to
    // run once per line, the empty line included.
    EXPECT_TRUE(WriteWorkbook(path, kSheet, lines, texts, [&] { ++rowsDone; }).empty());
    EXPECT_EQ(rowsDone, lines.size());

    const std::optional<QJsonObject> book = ReadBack(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->value("sheets").toArray(), QJsonArray{kSheet});
    EXPECT_EQ(book->value("columns").toInt(), 1);
    EXPECT_EQ(book->value("columnAFormat").toString(), "@");
    const QJsonArray cells = book->value("cells").toArray();
    // The empty line counts too: it still has a cell of its own with the text format, only without
    // a value. The loop below relies on this when it uses one index for cells, lines and cases.
    ASSERT_EQ(cells.size(), lines.size());
    for (int row = 0; row < lines.size(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.line.toStdString());
        const QJsonObject cell = cells[row].toObject();
        EXPECT_EQ(cell.value("at").toString(), QStringLiteral("A%1").arg(row + 1));
        EXPECT_EQ(cell.value("format").toString(), "@");
        if (c.line.isEmpty()) {
            EXPECT_TRUE(cell.value("value").isNull());
            continue;
        }
        // "value" is the text as stored in the file, "text" the same after openpyxl's unescape. An
        // expected form left as {} is a null string and means that the line is stored unchanged.
        EXPECT_EQ(cell.value("value").toString(), c.stored.isNull() ? c.line : c.stored);
        EXPECT_EQ(cell.value("text").toString(), c.line);
        // A string type for lines such as "0012", "1E5" and "=1+1" shows that they did not turn
        // into numbers or a formula, which would lose leading zeros or digits.
        EXPECT_EQ(cell.value("type").toString(), "s");
    }
    // Hidden files are listed as well, so a temporary file left beside the workbook fails the
    // test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"scans.xlsx"});
}

// Random lines made of what escapes are made of read back as written.
TEST(Workbook, RandomLinesReadBackAsWritten)
{
    if (OpenpyxlMissing())
        GTEST_SKIP() << "python3-openpyxl is not installed: the workbook cannot be read back";
    // The underscore is in here twice, which makes it two of 17 characters and the beginnings of
    // escapes more frequent. NUL is appended on its own.
    const QString alphabet = QStringLiteral("_xX0Ff9a_\u0001\u001f\t\n\r\uFFFE\uD55C") + QChar(0);
    // The fixed seed repeats the same lines on each run with the same standard library, so a
    // failing row can be looked at again.
    std::mt19937 random(20240501);
    QStringList lines;
    for (int i = 0; i < 2000; ++i) {
        QString line;
        // At least one character, so no row is empty; 24 leave room for three whole escapes of
        // seven characters.
        const int length = std::uniform_int_distribution<int>(1, 24)(random);
        for (int k = 0; k < length; ++k)
            line += alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(random)];
        lines << line;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("random.xlsx");
    WriteWorkbook(path, kSheet, lines, texts);
    const std::optional<QJsonObject> book = ReadBack(path);
    ASSERT_TRUE(book);
    const QStringList read = RowTexts(*book);
    ASSERT_EQ(read.size(), lines.size());
    // Stops at the first difference, since one mistake in escaping could otherwise report hundreds
    // of rows.
    for (int i = 0; i < lines.size(); ++i)
        ASSERT_EQ(read[i], lines[i]) << "row " << i + 1;
}

// A cell holds 32767 characters as read back, escaped or not; a longer line
// goes on in the next cells of its row, and the rows are named.
TEST(Workbook, ALineLongerThanACellGoesOnInTheNextCells)
{
    if (OpenpyxlMissing())
        GTEST_SKIP() << "python3-openpyxl is not installed: the workbook cannot be read back";
    struct Case {
        const char* name;
        QString line;
        int cells;
    };
    // The limit counts characters as read back: 4682 control characters take 4682 * 7 = 32774
    // characters in the file, more than 32767, and still belong in one cell. NULs are the
    // exception, counting as their escapes: 5000 * 7 = 35000 needs two cells. The 70000 surrogate
    // pairs are 140000 characters, more than four cells hold (131068), so they need five.
    const Case cases[] = {
        {"4682 control characters", QString(4682, QChar(1)), 1},
        {"A and a control character, 10000 times", QStringLiteral("A\u0001").repeated(10000), 1},
        {"as long as a cell holds", QString(kCellCharacters, QLatin1Char('9')), 1},
        {"one character more", QString(kCellCharacters + 1, QLatin1Char('9')), 2},
        {"NULs, each written as an escape", QString(5000, QChar(0)), 2},
        {"surrogate pairs, two characters each", QString::fromUtf8("\U0001F600").repeated(70000), 5},
    };
    QStringList lines;
    std::vector<qint64> expectedSplit;
    for (const Case& c : cases) {
        lines << c.line;
        // Taken after the line was appended, the size is its row number counted from 1; the cases
        // give 4, 5 and 6.
        if (c.cells > 1)
            expectedSplit.push_back(lines.size());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xlsx");
    EXPECT_EQ(WriteWorkbook(path, kSheet, lines, texts), expectedSplit);
    const std::optional<QJsonObject> book = ReadBack(path);
    ASSERT_TRUE(book);
    const QStringList read = RowTexts(*book);
    ASSERT_EQ(read.size(), lines.size());
    std::map<int, int> cellsInRow;
    for (const QJsonValue& cell : book->value("cells").toArray())
        ++cellsInRow[cell.toObject().value("row").toInt()];
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Compared inside EXPECT_TRUE so that a failure prints the length and not tens of
        // thousands of characters.
        EXPECT_TRUE(read[int(i)] == cases[i].line) << read[int(i)].size();
        EXPECT_EQ(cellsInRow[int(i) + 1], cases[i].cells);
    }
    // Up to ten numbers are written out here; the eleventh is replaced by dots, which keeps a
    // message about many split rows short.
    EXPECT_EQ(RowNumbers({3, 4}), "3, 4");
    EXPECT_EQ(RowNumbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ...");
}

// The text can be searched for in the sheet's own XML because cells are written as inline strings,
// not in a shared table.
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

// The first sheet has to be filled to its last row, 1048576. The two lines left over start again
// at row 1 of a second sheet, whose name is the first one's with " 2" added.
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
        const QString error = ErrorOf([&] { WriteWorkbook(path, kSheet, c.lines, texts); });
        // A null string from ErrorOf stands for no error at all; it is checked apart from the
        // wording.
        EXPECT_FALSE(error.isNull()) << "no error";
        // Only the beginning is compared, as the path, which differs from run to run, comes after
        // it.
        EXPECT_TRUE(error.startsWith(c.expectedError)) << error.toStdString();
        QFile kept(path);
        if (kept.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(kept.readAll(), "old workbook");
        }
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.removeAll("scans.xlsx");
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

// The library is opened when the first workbook is written; one that cannot
// be opened is named, with the loader's reason, and nothing is written.
TEST(Workbook, ALibraryThatCannotBeOpenedIsNamedAndWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scans.xlsx");
    // Constructed outside ErrorOf: naming an absent library must not fail yet, the error is
    // expected from Create.
    WorkbookWriter writer(texts, "libxlsxwriter-absent.so.0");
    const QString error = ErrorOf([&] { writer.Create(path, kSheet); });
    // The text is compared up to the point where the loader's own wording begins, which depends on
    // the system.
    EXPECT_TRUE(error.startsWith("Can not write the workbook " + path + ": the workbook library "
                                 "libxlsxwriter-absent.so.0 can not be loaded (libxlsxwriter-absent.so.0: "))
        << error.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The library keeps rows in temporary files that it writes without checking
// and then closes the workbook as a success; a full disk there (here a file
// size limit, which holds for those files too) must fail the save. Two
// places: the file of rows while they are added, and the copy of the rows
// into the sheet when the workbook is closed, which only the sheet's size in
// the zip directory gives away.
TEST(Workbook, RowsLostInTheLibrarysTemporaryFilesFailTheSave)
{
    QTemporaryDir dir;
    // 20000 rows of 32 characters are 640000 bytes of text alone, about ten times the 64 KiB limit
    // of the first case.
    const QStringList lines(20000, QStringLiteral("a row of some length, 0123456789"));
    const QString reference = dir.filePath("reference.xlsx");
    WriteWorkbook(reference, kSheet, lines, texts);
    const auto sizes = ReadZipMemberSizes(reference);
    ASSERT_TRUE(sizes && sizes->count("xl/worksheets/sheet1.xml"));
    // The size of the complete sheet before compression, measured without a limit, from which the
    // second case derives its own limit.
    const quint64 sheetSize = sizes->at("xl/worksheets/sheet1.xml");
    // Removed because the listing at the end of each case accepts scans.xlsx and nothing else.
    QFile::remove(reference);

    struct Case {
        const char* name;
        rlim_t limit;
        QString reason;
    };
    // 200 bytes less than the whole sheet leave room for the file of rows, which lacks the XML
    // around them, but not for the finished sheet. The two cases must give different reasons,
    // which shows that each failed at its own place.
    const Case cases[] = {
        {"the rows do not fit", 64 * 1024, texts.fileReasonTooLarge},
        {"the rows fit, their copy into the sheet not", rlim_t(sheetSize - 200), texts.collectWorkbookIncomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("scans.xlsx");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old workbook");
        old.close();
        const QString error = ErrorOf([&] {
            // Lives only inside the lambda, so it is destroyed as soon as the write returns or
            // throws; the old file is written before it exists.
            const FileSizeLimit limit(c.limit);
            WriteWorkbook(path, kSheet, lines, texts);
        });
        EXPECT_EQ(error, texts.collectWorkbookUnwritable.arg(path, c.reason));
        // The old workbook must be unchanged after the failed save, so the new one may not be
        // written over it in place.
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old workbook");
        old.close();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"scans.xlsx"});
    }
}

TEST(ZipDirectory, ReadsTheMembersOfAWorkbookAndRefusesOtherFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scans.xlsx");
    WriteWorkbook(path, kSheet, {"A", "B"}, texts);
    const auto sizes = ReadZipMemberSizes(path);
    ASSERT_TRUE(sizes);
    // The directory's number must equal the length of the unpacked member; the incomplete-sheet
    // check above depends on that.
    EXPECT_EQ(qsizetype(sizes->at("xl/worksheets/sheet1.xml")), ZipEntry(path, "xl/worksheets/sheet1.xml").size());
    EXPECT_TRUE(sizes->count("xl/workbook.xml"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // An empty file, a file of other content, and a workbook cut short. The zip end record is 22
    // bytes long when it has no comment, so cutting off 30 removes it.
    for (const QByteArray& damaged : {QByteArray(), QByteArray("not a zip file at all"), whole.left(whole.size() - 30)}) {
        const QString other = dir.filePath("other.xlsx");
        QFile out(other);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(damaged);
        out.close();
        EXPECT_FALSE(ReadZipMemberSizes(other)) << damaged.size();
    }
    // A file that cannot be opened gives the same empty result as a damaged one, so callers have
    // one case to handle.
    EXPECT_FALSE(ReadZipMemberSizes(dir.filePath("missing.xlsx")));
}

}  // namespace
