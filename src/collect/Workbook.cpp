#include "Workbook.h"

#include "DurableFile.h"
#include "FileError.h"
#include "HxError.h"
#include "XlsxLibrary.h"
#include "ZipDirectory.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

QString WorkbookSheetName(const QString& prefix, const QDate& date)
{
    return prefix + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
}

namespace {

// XML 1.0 carries tab and line feed among the control characters, and no
// unpaired surrogate, U+FFFE or U+FFFF. A carriage return it carries, but its
// readers turn it into a line feed. The library escapes U+0001 to U+001F but
// tab and line feed itself, once it has checked the cell's length; a NUL
// cannot pass its C-string interface, it writes U+FFFE as it is (a file no
// XML reader opens), and it leaves text that looks like an escape alone: those
// are escaped here.
bool EscapedHere(char16_t c)
{
    return c == 0 || QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF;
}

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// An underscore that a reader could take for the start of _xHHHH_: one before
// "x" and four hex digits, whatever follows them, since the next character
// may be written as an escape that begins with "_". Readers differ on the
// case of the x, so both count.
bool CouldStartEscape(const QString& text, qsizetype at)
{
    if (at + 6 > text.size() || text[at] != u'_' || (text[at + 1] != u'x' && text[at + 1] != u'X'))
        return false;
    return IsHexDigit(text[at + 2]) && IsHexDigit(text[at + 3]) && IsHexDigit(text[at + 4]) &&
           IsHexDigit(text[at + 5]);
}

bool IsSurrogatePairAt(const QString& text, qsizetype at)
{
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
}

bool NeedsEscapeAt(const QString& text, qsizetype at)
{
    return EscapedHere(text[at].unicode()) || CouldStartEscape(text, at);
}

constexpr int kEscapeLength = 7;  // _xHHHH_

// Most lines: short enough for one cell, with nothing to escape. They skip
// the cutting and escaping, which cost a good part of writing a workbook.
bool IsPlainCell(const QString& line)
{
    if (line.size() > kCellCharacters)
        return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (IsSurrogatePairAt(line, i))
            ++i;
        else if (NeedsEscapeAt(line, i))
            return false;
    }
    return true;
}

void AppendEscape(QString& cell, char16_t c)
{
    cell += QStringLiteral("_x") + QString::number(c, 16).rightJustified(4, QLatin1Char('0')).toUpper() +
            QLatin1Char('_');
}

}  // namespace

QStringList CellPieces(const QString& line)
{
    QStringList pieces;
    qsizetype pieceStart = 0;
    int measured = 0;  // the piece's length as the library and readers count it, whichever is more
    for (qsizetype i = 0; i < line.size();) {
        const bool pair = IsSurrogatePairAt(line, i);
        // Spreadsheet programs count UTF-16 units: a pair is two.
        const int cost = pair ? 2 : NeedsEscapeAt(line, i) ? kEscapeLength : 1;
        if (measured + cost > kCellCharacters) {
            pieces.append(line.mid(pieceStart, i - pieceStart));
            pieceStart = i;
            measured = 0;
        }
        measured += cost;
        i += pair ? 2 : 1;
    }
    pieces.append(line.mid(pieceStart));
    return pieces;
}

QString EscapedForCell(const QString& piece)
{
    QString cell;
    cell.reserve(piece.size() + 16);
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (IsSurrogatePairAt(piece, i)) {
            cell += piece[i];
            cell += piece[++i];
        } else if (NeedsEscapeAt(piece, i)) {
            AppendEscape(cell, piece[i].unicode());
        } else {
            cell += piece[i];
        }
    }
    return cell;
}

QString RowNumbers(const std::vector<qint64>& rows)
{
    constexpr size_t kNamed = 10;
    QStringList named;
    for (size_t i = 0; i < rows.size() && i < kNamed; ++i)
        named.append(QString::number(rows[i]));
    if (rows.size() > kNamed)
        named.append(QStringLiteral("..."));
    return named.join(QStringLiteral(", "));
}

WorkbookWriter::WorkbookWriter(const Texts& texts) : WorkbookWriter(texts, kXlsxLibraryFile) {}

WorkbookWriter::WorkbookWriter(const Texts& texts, const char* libraryFile)
    : texts_(texts), libraryFile_(libraryFile)
{
}

WorkbookWriter::~WorkbookWriter()
{
    Discard();
}

void WorkbookWriter::Discard()
{
    if (workbook_)
        lib_->lxw_workbook_free(workbook_);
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
    splitRows_.clear();
    QString failure;
    lib_ = OpenXlsxLibrary(libraryFile_, &failure);
    if (!lib_) {
        throw HxError(texts_.collectWorkbookUnwritable.arg(
            path, texts_.collectWorkbookLibraryMissing.arg(QString::fromLocal8Bit(libraryFile_), failure)));
    }
    // The library writes the file by its name: it gets the temporary one, and
    // the durable replace puts it in place once the library has closed it.
    file_ = std::make_unique<DurableFile>(path, texts_.collectWorkbookUnwritable, texts_);
    file_->AllowOwnLink();  // the operator chose the workbook's path
    file_->Begin();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    workbook_ = lib_->workbook_new_opt(QFile::encodeName(file_->TemporaryPath()).constData(), &options);
    if (!workbook_) {
        Discard();
        return false;
    }
    textFormat_ = lib_->workbook_add_format(workbook_);
    if (!textFormat_) {
        Discard();
        return false;
    }
    lib_->format_set_num_format(textFormat_, "@");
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
    lxw_worksheet* sheet = lib_->workbook_add_worksheet(workbook_, name.toUtf8().constData());
    if (!sheet)
        return false;
    sheets_.push_back(sheet);
    row_ = 0;
    // Only column A: a format for every column declares a sheet 16,384 columns
    // wide and writes five times slower.
    return lib_->worksheet_set_column(sheet, 0, 0, LXW_DEF_COL_WIDTH, textFormat_) == LXW_NO_ERROR;
}

void WorkbookWriter::AddRow(const QString& line)
{
    if (row_ == kSheetRows && !AddSheet())
        throw HxError(texts_.collectWorkbookUnwritable.arg(path_, texts_.excelCannotStart));
    lxw_worksheet* sheet = sheets_.back();
    if (IsPlainCell(line)) {
        WriteCell(sheet, 0, line.toUtf8(), line);
    } else {
        const QStringList pieces = CellPieces(line);
        if (pieces.size() > kSheetColumns)
            throw HxError(texts_.collectLineTooLongForCell.arg(written_ + 1).arg(line.size()));
        for (int column = 0; column < pieces.size(); ++column)
            WriteCell(sheet, column, EscapedForCell(pieces[column]).toUtf8(), line);
        if (pieces.size() > 1)
            splitRows_.push_back(written_ + 1);
    }
    CheckRowFile(sheet);
    ++row_;
    ++written_;
}

void WorkbookWriter::WriteCell(lxw_worksheet* sheet, int column, const QByteArray& cellUtf8, const QString& line)
{
    errno = 0;
    const lxw_error result =
        lib_->worksheet_write_string(sheet, row_, lxw_col_t(column), cellUtf8.constData(), textFormat_);
    if (result == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw HxError(texts_.collectLineTooLongForCell.arg(written_ + 1).arg(line.size()));
    // The library skips a cell it cannot place and still closes the file
    // successfully, so every result counts.
    if (result != LXW_NO_ERROR)
        throw HxError(texts_.collectWorkbookUnwritable.arg(path_, QString::fromUtf8(lib_->lxw_strerror(result))));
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
                          path_, systemError != 0 ? FileErrorReason(systemError, texts_)
                                                  : texts_.collectWorkbookIncomplete),
                      systemError);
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
        lib_->lxw_worksheet_write_single_row(sheet);
        if (sheet->optimize_tmpfile)
            std::fflush(sheet->optimize_tmpfile);
        CheckRowFile(sheet);
        rowBytes.push_back(sheet->optimize_tmpfile ? qint64(ftello(sheet->optimize_tmpfile)) : 0);
    }
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;  // workbook_close frees it whatever the result
    sheets_.clear();
    errno = 0;
    const lxw_error result = lib_->workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        // The library's own text names zip internals; the system's reason
        // (a full disk) says what to do.
        const int systemError = errno;
        if (systemError == 0 || file_->WriteFailed())
            file_->Fail(QString::fromUtf8(lib_->lxw_strerror(result)));
        file_->Discard();
        throw HxError(texts_.collectWorkbookUnwritable.arg(path_, FileErrorReason(systemError, texts_)), systemError);
    }
    VerifyWrittenSheets(rowBytes);
    file_->Commit();
    file_.reset();
}

std::vector<qint64> WriteWorkbook(const QString& path, const QString& sheetName, const QStringList& lines,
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
    return writer.SplitRows();
}
