#pragma once

#include "Texts.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class DurableFile;

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// The rows of one worksheet (Excel 2007 and later).
constexpr int kSheetRows = 1048576;

// The sheet's name: the build's prefix, the date as YYYY-MM-DD, and ")".
QString WorkbookSheetName(const QString& prefix, const QDate& date);

// The workbook of received lines: one line per row in column A, every value
// written as text with column A formatted "@", nothing else. A list longer
// than a sheet continues on further sheets named like the first with " 2",
// " 3", ... after it, so no line is dropped.
// The rows stream to temporary files (constant memory), and the workbook is
// made under a temporary name beside the chosen file (DurableFile), which it
// replaces only once it is complete and on the disk.
//
// Cells hold the whole line: every character that XML cannot carry (NUL and
// the other control characters but tab and line feed, unpaired surrogates,
// U+FFFE, U+FFFF) and a carriage return (which XML readers would turn into a
// line feed) are written in the workbook's own escape form _xHHHH_, which
// spreadsheet programs turn back into the character; text that already looks
// like that form has its underscore escaped as _x005F_ so that it reads back
// as received.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const Texts& texts);
    ~WorkbookWriter();  // discards a workbook that was not saved
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Starts the workbook and its first sheet. False when the library cannot
    // start it (no memory or temporary files); throws HxError naming the file
    // and the reason when the file cannot be made beside the chosen one.
    bool Create(const QString& path, const QString& sheetName);
    // Adds the next line as the next row. Throws HxError when the library
    // refuses it (a line longer than a cell holds).
    void AddRow(const QString& line);
    // Writes the file. Throws HxError naming the file and the reason.
    void Save();

private:
    bool AddSheet();
    void Discard();
    void CheckRowFile(lxw_worksheet* sheet);
    void VerifyWrittenSheets(const std::vector<qint64>& rowBytes);

    const Texts& texts_;
    QString path_, sheetName_;
    std::unique_ptr<DurableFile> file_;
    lxw_workbook* workbook_ = nullptr;
    std::vector<lxw_worksheet*> sheets_;  // the last one is being filled
    lxw_format* textFormat_ = nullptr;
    int row_ = 0;        // next row of the current sheet
    qint64 written_ = 0; // rows added in all
};

// Called once after each row has been added.
using RowDone = std::function<void()>;

// The line as a cell's text, escaped as described above.
QString EscapedForCell(const QString& line);

// Create, a row per line, Save. Throws HxError (also when the workbook cannot
// be created).
void WriteWorkbook(const QString& path, const QString& sheetName, const QStringList& lines,
                   const Texts& texts, const RowDone& rowDone = {});
