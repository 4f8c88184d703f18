#include "Workbook.h"

#include "DurableFile.h"
#include "FileError.h"
#include "HxError.h"
#include "ZipDirectory.h"

#include <QFile>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>

QString WorkbookSheetName(const QString& prefix, const QDate& date)
{
    return prefix + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
}

namespace {

// XML 1.0 carries tab and line feed among the control characters, and no
// unpaired surrogate, U+FFFE or U+FFFF. A carriage return it carries, but its
// readers turn it into a line feed. The library escapes some of these itself,
// but a NUL cannot pass its C-string interface, it writes U+FFFE as it is (a
// file no XML reader opens), and it leaves text that looks like an escape
// alone; so every escape is made here, and the library sees none of these.
bool UnfitForXml(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n') || QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF;
}

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "_xHHHH_" starts at `at`: 7 characters, the lower-case x as the format has it.
bool LooksLikeEscape(const QString& line, qsizetype at)
{
    if (at + 7 > line.size() || line[at] != u'_' || line[at + 1] != u'x' || line[at + 6] != u'_')
        return false;
    return IsHexDigit(line[at + 2]) && IsHexDigit(line[at + 3]) && IsHexDigit(line[at + 4]) &&
           IsHexDigit(line[at + 5]);
}

bool IsSurrogatePairAt(const QString& line, qsizetype at)
{
    return line[at].isHighSurrogate() && at + 1 < line.size() && line[at + 1].isLowSurrogate();
}

// The position of the first character that needs an escape, or -1.
qsizetype FirstToEscape(const QString& line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (IsSurrogatePairAt(line, i))
            ++i;
        else if (UnfitForXml(c) || (c == u'_' && LooksLikeEscape(line, i)))
            return i;
    }
    return -1;
}

void AppendEscape(QString& cell, char16_t c)
{
    cell += QStringLiteral("_x") + QString::number(c, 16).rightJustified(4, QLatin1Char('0')).toUpper() +
            QLatin1Char('_');
}

}  // namespace

QString EscapedForCell(const QString& line)
{
    const qsizetype first = FirstToEscape(line);
    if (first < 0)
        return line;
    QString cell = line.left(first);
    cell.reserve(line.size() + 16);
    for (qsizetype i = first; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (IsSurrogatePairAt(line, i)) {
            cell += line[i];
            cell += line[++i];
        } else if (UnfitForXml(c) || (c == u'_' && LooksLikeEscape(line, i))) {
            AppendEscape(cell, c);
        } else {
            cell += line[i];
        }
    }
    return cell;
}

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
    sheets_.clear();
    textFormat_ = nullptr;
    file_.reset();
}

bool WorkbookWriter::Create(const QString& path, const QString& sheetName)
{
    Discard();
    path_ = path;
    sheetName_ = sheetName;
    written_ = 0;
    // The library writes the file by its name: it gets the temporary one, and
    // the durable replace puts it in place once the library has closed it.
    file_ = std::make_unique<DurableFile>(path, texts_.collectWorkbookUnwritable, texts_);
    file_->AllowOwnLink();  // the operator chose the workbook's path
    file_->Begin();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    workbook_ = workbook_new_opt(QFile::encodeName(file_->TemporaryPath()).constData(), &options);
    if (!workbook_) {
        Discard();
        return false;
    }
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
    const int number = int(sheets_.size()) + 1;
    const QString name = number == 1 ? sheetName_ : QStringLiteral("%1 %2").arg(sheetName_).arg(number);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name.toUtf8().constData());
    if (!sheet)
        return false;
    sheets_.push_back(sheet);
    row_ = 0;
    // Only column A: a format for every column declares a sheet 16,384 columns
    // wide and writes five times slower.
    return worksheet_set_column(sheet, 0, 0, LXW_DEF_COL_WIDTH, textFormat_) == LXW_NO_ERROR;
}

void WorkbookWriter::AddRow(const QString& line)
{
    if (row_ == kSheetRows && !AddSheet())
        throw HxError(texts_.collectWorkbookUnwritable.arg(path_, texts_.excelCannotStart));
    lxw_worksheet* sheet = sheets_.back();
    errno = 0;
    const lxw_error result = worksheet_write_string(sheet, row_, 0, EscapedForCell(line).toUtf8().constData(), textFormat_);
    if (result == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw HxError(texts_.collectLineTooLongForCell.arg(written_ + 1).arg(line.size()));
    // The library skips a cell it cannot place and still closes the file
    // successfully, so every result counts.
    if (result != LXW_NO_ERROR)
        throw HxError(texts_.collectWorkbookUnwritable.arg(path_, QString::fromUtf8(lxw_strerror(result))));
    CheckRowFile(sheet);
    ++row_;
    ++written_;
}

// The library keeps the rows of each sheet in a temporary file of its own (in
// constant-memory mode), written without checking a single write, and closes
// the workbook successfully with the rows that did not reach it missing. The
// file's error flag is the only trace, so it is read after every row.
void WorkbookWriter::CheckRowFile(lxw_worksheet* sheet)
{
    if (sheet->optimize_tmpfile && std::ferror(sheet->optimize_tmpfile)) {
        const int systemError = errno;
        throw HxError(texts_.collectWorkbookUnwritable.arg(
            path_, systemError != 0 ? FileErrorReason(systemError, texts_) : texts_.collectWorkbookIncomplete));
    }
}

// Each sheet of the file holds its rows from the row file and at least the
// XML around them; a sheet shorter than that lost rows while the library
// copied them (again without checking), which only the sizes in the zip's
// directory reveal.
void WorkbookWriter::VerifyWrittenSheets(const std::vector<qint64>& rowBytes)
{
    // The declaration, <worksheet> with its two namespaces, <dimension>,
    // <sheetViews>, <sheetFormatPr>, <cols>, <sheetData>, <pageMargins> and
    // the end tags: 516 bytes in a sheet without rows. The margin below that
    // allows for another version of the library; a loss smaller than the
    // difference (within the last 116 bytes of a sheet) goes unseen.
    constexpr quint64 kLeastXmlAroundRows = 400;
    const std::optional<std::map<QString, quint64>> sizes = ReadZipMemberSizes(file_->TemporaryPath());
    if (!sizes)
        file_->Fail(texts_.collectWorkbookIncomplete);
    for (size_t i = 0; i < rowBytes.size(); ++i) {
        const auto member = sizes->find(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
        if (member == sizes->end() || member->second < quint64(rowBytes[i]) + kLeastXmlAroundRows)
            file_->Fail(texts_.collectWorkbookIncomplete);
    }
}

void WorkbookWriter::Save()
{
    // The last row of each sheet still waits in memory: out with it, and the
    // row files flushed and checked, their sizes kept for the check below.
    std::vector<qint64> rowBytes;
    for (lxw_worksheet* sheet : sheets_) {
        errno = 0;
        lxw_worksheet_write_single_row(sheet);
        if (sheet->optimize_tmpfile)
            std::fflush(sheet->optimize_tmpfile);
        CheckRowFile(sheet);
        rowBytes.push_back(sheet->optimize_tmpfile ? qint64(ftello(sheet->optimize_tmpfile)) : 0);
    }
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;  // workbook_close frees it whatever the result
    sheets_.clear();
    errno = 0;
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        // The library's own text names zip internals; the system's reason
        // (a full disk) says what to do.
        const int systemError = errno;
        file_->Fail(systemError != 0 ? FileErrorReason(systemError, texts_)
                                     : QString::fromUtf8(lxw_strerror(result)));
    }
    VerifyWrittenSheets(rowBytes);
    file_->Commit();
    file_.reset();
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
