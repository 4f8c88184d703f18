#pragma once

#include "Texts.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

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
// made under a temporary name beside the chosen file, which it replaces only
// once it is complete.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const Texts& texts);
    ~WorkbookWriter();  // discards a workbook that was not saved
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Starts the workbook and its first sheet. False when it cannot be
    // created at all (no memory or temporary files).
    bool Create(const QString& path, const QString& sheetName);
    // Adds the next line as the next row. Throws HxError when the library
    // refuses it (a line longer than a cell holds).
    void AddRow(const QString& line);
    // Writes the file. Throws HxError naming the file and the reason.
    void Save();

private:
    bool AddSheet();
    void Discard();

    const Texts& texts_;
    QString path_, partialPath_, sheetName_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* textFormat_ = nullptr;
    int sheets_ = 0;
    int row_ = 0;        // next row of the current sheet
    qint64 written_ = 0; // rows added in all
};

// Called once after each row has been added.
using RowDone = std::function<void()>;

// Create, a row per line, Save. Throws HxError (also when the workbook cannot
// be created).
void WriteWorkbook(const QString& path, const QString& sheetName, const QStringList& lines,
                   const Texts& texts, const RowDone& rowDone = {});
