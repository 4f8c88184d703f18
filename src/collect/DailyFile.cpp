#include "DailyFile.h"

#include "DurableFile.h"
#include "FileError.h"
#include "HxError.h"
#include "RecordFramer.h"
#include "SafeOpen.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

DailyFileForm DailyFileFormFor(QChar separator)
{
    return separator == QLatin1Char(',') ? DailyFileForm::Comma : DailyFileForm::Text;
}

QString DailyFilePath(const QString& dataFolder, const QDate& date, DailyFileForm form)
{
    const QString suffix = form == DailyFileForm::Comma ? QStringLiteral(".csv") : QStringLiteral(".txt");
    return QDir(dataFolder).filePath(QStringLiteral("SaveData/%1/%2/%3%4")
                                         .arg(date.toString(QStringLiteral("yyyy")),
                                              date.toString(QStringLiteral("MM")),
                                              date.toString(QStringLiteral("yyyy-MM-dd")), suffix));
}

void MakeDailyFolders(const QString& dataFolder, const QDate& date)
{
    // The data folder below $XDG_DATA_HOME may not exist on a fresh account.
    QDir().mkpath(dataFolder);
    QDir folder(dataFolder);
    for (const QString& level : {QStringLiteral("SaveData"), date.toString(QStringLiteral("yyyy")),
                                 date.toString(QStringLiteral("MM"))}) {
        if (!folder.exists(level))
            folder.mkdir(level);
        folder.setPath(folder.filePath(level));
    }
}

namespace {

// Where the last line that surely ended in `block` ends: after its last CR or
// LF, except a CR at the very end, whose LF may begin the next block.
qsizetype EndOfLastWholeLine(const QByteArray& block)
{
    qsizetype at = block.size();
    if (at > 0 && block.back() == '\r')
        --at;
    while (at > 0 && block[at - 1] != '\n' && block[at - 1] != '\r')
        --at;
    return at;
}

}  // namespace

OldDailyLines::OldDailyLines(const QString& path, const Texts& texts, const LockWait& wait)
    : lock_(path, texts.collectDailyFileUnwritable, texts, wait), file_(path), texts_(texts)
{
    // Read only as the regular file of this user that the save will replace:
    // not through a link or from a FIFO (whose open would never return).
    int error = 0;
    struct stat status = {};
    const int fd = OpenRegularFileForReading(path, true, &error, &status);
    if (fd < 0 && error == ENOENT)
        return;
    if (fd >= 0)
        error = CheckOwnRegularFile(status);
    if (error != 0) {
        if (fd >= 0)
            ::close(fd);
        throw HxError(texts.collectDailyFileUnwritable.arg(path, FileErrorReason(error, texts)));
    }
    exists_ = true;
    if (!file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw HxError(texts.collectDailyFileUnreadable.arg(path, file_.errorString()));
}

// Reads blocks of 1 MiB. A block is written up to its last line end; the
// rest (a line cut by the block, or a CR whose LF may start the next block)
// goes before the next block, so a block is copied once whatever the line
// ends.
bool OldDailyLines::CopyTo(QIODevice& out)
{
    constexpr qint64 kBlockSize = 1024 * 1024;
    if (!exists_)
        return true;
    QByteArray carried;
    QByteArray block;
    for (;;) {
        block = carried;
        const qsizetype kept = block.size();
        block.resize(kept + kBlockSize);
        const qint64 read = file_.read(block.data() + kept, kBlockSize);
        if (read < 0)
            throw HxError(texts_.collectDailyFileUnreadable.arg(file_.fileName(), file_.errorString()));
        block.resize(kept + read);
        if (read == 0)
            break;
        const qsizetype cut = EndOfLastWholeLine(block);
        carried = block.mid(cut);
        block.truncate(cut);
        const QByteArray lines = WithCrLfLineEnds(block);
        if (out.write(lines) != lines.size())
            return false;
    }
    const QByteArray lines = WithCrLfLineEnds(carried);
    return out.write(lines) == lines.size();
}

namespace {

// True when every line already ends with CR LF: no lone CR, no lone LF, and
// CR LF at the end. This is how the day's files are written, so a file read
// back is almost always in this form and needs no copy.
bool EndsEveryLineWithCrLf(const QByteArray& content)
{
    if (content.isEmpty())
        return true;
    if (!content.endsWith("\r\n"))
        return false;
    const char* const begin = content.constData();
    const char* const end = begin + content.size();
    const char* at = begin;
    while ((at = static_cast<const char*>(std::memchr(at, '\r', end - at))) != nullptr) {
        if (at + 1 == end || at[1] != '\n')
            return false;
        at += 2;
    }
    return std::count(begin, end, '\n') == std::count(begin, end, '\r');
}

}  // namespace

QByteArray WithCrLfLineEnds(const QByteArray& content)
{
    if (EndsEveryLineWithCrLf(content))
        return content;
    QByteArray lines;
    lines.reserve(content.size() + content.size() / 16 + 2);
    const char* at = content.constData();
    const char* const end = at + content.size();
    while (at != end) {
        const char* lineEnd = std::find_if(at, end, [](char byte) { return byte == '\r' || byte == '\n'; });
        lines.append(at, lineEnd - at);
        lines.append("\r\n", 2);
        if (lineEnd == end)
            break;
        at = lineEnd + 1;
        if (*lineEnd == '\r' && at != end && *at == '\n')
            ++at;
    }
    return lines;
}

bool WriteDailyLines(QIODevice& out, const QList<QByteArray>& lines, const LineDone& lineDone)
{
    // Lines are gathered into blocks of about 64 KiB, so that a day of short
    // records costs neither an allocation nor a write call per record.
    constexpr qsizetype kBlockSize = 64 * 1024;
    QByteArray block;
    block.reserve(kBlockSize);
    for (const QByteArray& line : lines) {
        if (block.size() + line.size() + 2 > kBlockSize && !block.isEmpty()) {
            if (out.write(block) != block.size())
                return false;
            block.resize(0);
        }
        block.append(line).append("\r\n", 2);
        if (lineDone)
            lineDone();
    }
    return out.write(block) == block.size();
}


namespace {

// Writes through `write` into a new file beside `path` that replaces it once
// complete.
void ReplaceDailyFile(const QString& path, const Texts& texts, const std::function<bool(QIODevice&)>& write)
{
    DurableFile file(path, texts.collectDailyFileUnwritable, texts);
    file.Begin();
    if (!write(file))
        file.Fail(file.errorString());
    file.Commit();
}

bool WriteAll(QIODevice& out, const QByteArray& bytes)
{
    return out.write(bytes) == bytes.size();
}

}  // namespace

void WriteDailyFile(const QString& path, OldDailyLines& oldLines, const QList<QByteArray>& lines,
                    const Texts& texts, const LineDone& lineDone)
{
    ReplaceDailyFile(path, texts,
                     [&](QIODevice& out) { return oldLines.CopyTo(out) && WriteDailyLines(out, lines, lineDone); });
}

void WriteEncodedDailyFile(const QString& path, OldDailyLines& oldLines, const QByteArray& encodedLines,
                           const Texts& texts)
{
    ReplaceDailyFile(path, texts,
                     [&](QIODevice& out) { return oldLines.CopyTo(out) && WriteAll(out, encodedLines); });
}

QString AppendToDailyFile(const QString& dataFolder, const QDate& date, DailyFileForm form,
                          const QList<QByteArray>& lines, const Texts& texts, const LineDone& lineDone,
                          const LockWait& wait)
{
    MakeDailyFolders(dataFolder, date);
    const QString path = DailyFilePath(dataFolder, date, form);
    OldDailyLines oldLines(path, texts, wait);
    WriteDailyFile(path, oldLines, lines, texts, lineDone);
    return path;
}

QString AppendEncodedToDailyFile(const QString& dataFolder, const QDate& date, DailyFileForm form,
                                 const QByteArray& encodedLines, const Texts& texts, const LockWait& wait)
{
    MakeDailyFolders(dataFolder, date);
    const QString path = DailyFilePath(dataFolder, date, form);
    OldDailyLines oldLines(path, texts, wait);
    WriteEncodedDailyFile(path, oldLines, encodedLines, texts);
    return path;
}

QString UnfinishedFilePath(const QString& dataFolder, const QDate& date)
{
    QString path = DailyFilePath(dataFolder, date, DailyFileForm::Text);
    path.insert(path.size() - int(sizeof(".txt") - 1), QStringLiteral("-unfinished"));
    return path;
}

QString AppendCutRecords(const QString& dataFolder, const QDate& date, const std::vector<QByteArray>& cuts,
                         const Texts& texts, const LockWait& wait)
{
    if (cuts.empty())
        return QString();
    MakeDailyFolders(dataFolder, date);
    const QString path = UnfinishedFilePath(dataFolder, date);
    OldDailyLines oldLines(path, texts, wait);
    // Piece by piece: an endless record leaves many pieces of the cap, which
    // are not copied once more into one array.
    ReplaceDailyFile(path, texts, [&](QIODevice& out) {
        if (!oldLines.CopyTo(out))
            return false;
        for (const QByteArray& cut : cuts) {
            // the bytes as they came, as the day's file keeps records
            if (!WriteAll(out, cut) || out.write("\r\n", 2) != 2)
                return false;
        }
        return true;
    });
    return path;
}
