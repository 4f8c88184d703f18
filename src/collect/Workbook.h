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
struct XlsxLibrary;

// The rows and columns of one worksheet, and the characters of a cell
// (Excel 2007 and later).
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;
constexpr int kCellCharacters = 32767;

// The sheet's name: the build's prefix, the date as YYYY-MM-DD, and ")".
QString WorkbookSheetName(const QString& prefix, const QDate& date);

// The workbook of received lines: one line per row in column A (and B, C, ...
// for a line longer than a cell holds), every value written as text with
// column A formatted "@", nothing else. A list longer
// than a sheet continues on further sheets named like the first with " 2",
// " 3", ... after it, so no line is dropped.
// The rows stream to temporary files (constant memory), and the workbook is
// made under a temporary name beside the chosen file (DurableFile), which it
// replaces only once it is complete and on the disk.
//
// Cells hold the whole line as a spreadsheet program reads it back: every
// character that XML cannot carry (NUL and the other control characters but
// tab and line feed, unpaired surrogates, U+FFFE, U+FFFF) and a carriage
// return (which XML readers would turn into a line feed) is written in the
// workbook's own escape form _xHHHH_, and every underscore that could start
// such a form (one before "x" and four hex digits) is itself written as
// _x005F_, so that no text of a record is ever read as an escape.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const Texts& texts);
    // With the workbook library of the given file name instead of the one
    // the program was built with.
    WorkbookWriter(const Texts& texts, const char* libraryFile);
    ~WorkbookWriter();  // discards a workbook that was not saved
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Starts the workbook and its first sheet. False when the library cannot
    // start it (no memory or temporary files); throws HxError naming the file
    // and the reason when the library cannot be loaded or the file cannot be
    // made beside the chosen one.
    bool Create(const QString& path, const QString& sheetName);
    // Adds the next line as the next row, in as many cells as it needs.
    // Throws HxError when the library refuses it (a line longer than a whole
    // row holds).
    void AddRow(const QString& line);
    // The rows (counted over all sheets, from 1) whose line took more than
    // one cell.
    const std::vector<qint64>& SplitRows() const { return splitRows_; }
    // Writes the file. Throws HxError naming the file and the reason.
    void Save();

private:
    bool AddSheet();
    void Discard();
    // `cellUtf8`: the cell's text, escaped, as the library takes it.
    void WriteCell(lxw_worksheet* sheet, int column, const QByteArray& cellUtf8, const QString& line);
    void CheckRowFile(lxw_worksheet* sheet);
    void VerifyWrittenSheets(const std::vector<qint64>& rowBytes);

    const Texts& texts_;
    const char* libraryFile_;
    const XlsxLibrary* lib_ = nullptr;  // opened by Create
    QString path_, sheetName_;
    std::unique_ptr<DurableFile> file_;
    lxw_workbook* workbook_ = nullptr;
    std::vector<lxw_worksheet*> sheets_;  // the last one is being filled
    lxw_format* textFormat_ = nullptr;
    int row_ = 0;        // next row of the current sheet
    qint64 written_ = 0; // rows added in all
    std::vector<qint64> splitRows_;
};

// Called once after each row has been added.
using RowDone = std::function<void()>;

// The line cut into the pieces its cells hold: each at most kCellCharacters
// characters as read back, never a surrogate pair cut in two.
QStringList CellPieces(const QString& line);

// A piece as the library is given it: escaped as described above, except
// the control characters from U+0001 to U+001F, which the library escapes
// itself after it has measured the text (so that they count as the one
// character they are read back as).
QString EscapedForCell(const QString& piece);

// The rows named in a message: the first few, then an ellipsis.
QString RowNumbers(const std::vector<qint64>& rows);

// Create, a row per line, Save. Throws HxError (also when the workbook cannot
// be created). Returns the rows whose line took more than one cell.
std::vector<qint64> WriteWorkbook(const QString& path, const QString& sheetName, const QStringList& lines,
                                  const Texts& texts, const RowDone& rowDone = {});
