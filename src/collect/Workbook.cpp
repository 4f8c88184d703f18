#include "Workbook.h"

#include "HxError.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

QString WorkbookSheetName(const QString& prefix, const QDate& date)
{
    return prefix + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
}

namespace {

// Cells keep control characters in the form _xHHHH_, which spreadsheet
// programs turn back into the character; the library writes that form but
// leaves text that already looks like it alone, so such text would be read
// back changed. Escaping its underscore as _x005F_ keeps it as received.
QString EscapedForCell(const QString& line)
{
    if (!line.contains(QLatin1String("_x"), Qt::CaseInsensitive))
        return line;
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString escaped = line;
    return escaped.replace(escapeLike, QStringLiteral("_x005F_\\1"));
}

}  // namespace

WorkbookWriter::WorkbookWriter(const Texts& texts) : texts_(texts) {}

WorkbookWriter::~WorkbookWriter()
{
    Discard();
}

void WorkbookWriter::Discard()
{
    if (workbook_)
        lxw_workbook_free(workbook_);
    workbook_ = nullptr;
    sheet_ = nullptr;
    textFormat_ = nullptr;
    if (!partialPath_.isEmpty())
        QFile::remove(partialPath_);
    partialPath_.clear();
}

bool WorkbookWriter::Create(const QString& path, const QString& sheetName)
{
    Discard();
    path_ = path;
    sheetName_ = sheetName;
    sheets_ = 0;
    written_ = 0;
    partialPath_ = QStringLiteral("%1.%2.partial").arg(path).arg(QCoreApplication::applicationPid());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    workbook_ = workbook_new_opt(QFile::encodeName(partialPath_).constData(), &options);
    if (!workbook_)
        return false;
    textFormat_ = workbook_add_format(workbook_);
    if (!textFormat_) {
        Discard();
        return false;
    }
    format_set_num_format(textFormat_, "@");
    if (!AddSheet()) {
        Discard();
        return false;
    }
    return true;
}

bool WorkbookWriter::AddSheet()
{
    ++sheets_;
    const QString name = sheets_ == 1 ? sheetName_ : QStringLiteral("%1 %2").arg(sheetName_).arg(sheets_);
    sheet_ = workbook_add_worksheet(workbook_, name.toUtf8().constData());
    if (!sheet_)
        return false;
    row_ = 0;
    // Only column A: a format for every column declares a sheet 16,384 columns
    // wide and writes five times slower.
    return worksheet_set_column(sheet_, 0, 0, LXW_DEF_COL_WIDTH, textFormat_) == LXW_NO_ERROR;
}

void WorkbookWriter::AddRow(const QString& line)
{
    if (row_ == kSheetRows && !AddSheet())
        throw HxError(texts_.collectWorkbookUnwritable.arg(path_, texts_.excelCannotStart));
    const lxw_error result = worksheet_write_string(sheet_, row_, 0, EscapedForCell(line).toUtf8().constData(), textFormat_);
    if (result == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw HxError(texts_.collectLineTooLongForCell.arg(written_ + 1).arg(line.size()));
    // The library skips a cell it cannot place and still closes the file
    // successfully, so every result counts.
    if (result != LXW_NO_ERROR)
        throw HxError(texts_.collectWorkbookUnwritable.arg(path_, QString::fromUtf8(lxw_strerror(result))));
    ++row_;
    ++written_;
}

void WorkbookWriter::Save()
{
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;  // workbook_close frees it whatever the result
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        Discard();
        throw HxError(texts_.collectWorkbookUnwritable.arg(path_, QString::fromUtf8(lxw_strerror(result))));
    }
    // rename() replaces an existing file in one step, as a save over it should.
    if (std::rename(QFile::encodeName(partialPath_).constData(), QFile::encodeName(path_).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        Discard();
        throw HxError(texts_.collectWorkbookUnwritable.arg(path_, reason));
    }
    partialPath_.clear();
}

void WriteWorkbook(const QString& path, const QString& sheetName, const QStringList& lines,
                   const Texts& texts, const RowDone& rowDone)
{
    WorkbookWriter writer(texts);
    if (!writer.Create(path, sheetName))
        throw HxError(texts.collectWorkbookUnwritable.arg(path, texts.excelCannotStart));
    for (const QString& line : lines) {
        writer.AddRow(line);
        if (rowDone)
            rowDone();
    }
    writer.Save();
}
