#include "DailyFile.h"

#include "HxError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

QByteArray ReadDailyFile(const QString& path, const Texts& texts)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw HxError(texts.collectDailyFileUnreadable.arg(path, file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw HxError(texts.collectDailyFileUnreadable.arg(path, file.errorString()));
    return WithCrLfLineEnds(content);
}

QByteArray WithCrLfLineEnds(const QByteArray& content)
{
    QByteArray lines;
    lines.reserve(content.size() + content.size() / 16 + 2);
    const char* at = content.constData();
    const char* const end = at + content.size();
    while (at != end) {
        const char* lineEnd = at;
        while (lineEnd != end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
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

bool WriteDailyContent(QIODevice& out, const QByteArray& oldLines, const QStringList& lines,
                       const LineDone& lineDone)
{
    // Lines are gathered into blocks of about 64 KiB, so that a day of short
    // records does not mean one write call per record.
    constexpr qsizetype kBlockSize = 64 * 1024;
    if (out.write(oldLines) != oldLines.size())
        return false;
    QByteArray block;
    block.reserve(kBlockSize + 1024);
    for (const QString& line : lines) {
        block.append(line.toUtf8());
        block.append("\r\n", 2);
        if (block.size() >= kBlockSize) {
            if (out.write(block) != block.size())
                return false;
            block.clear();
        }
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw HxError(texts.collectDailyFileUnwritable.arg(path, file.errorString()));
    if (!write(file)) {
        // A short write (a full disk, a file size limit) sets no error of the
        // device; the system's own reason is in errno then.
        const int systemError = errno;
        const QString reason = file.error() == QFileDevice::NoError && systemError != 0
                                   ? QString::fromLocal8Bit(std::strerror(systemError))
                                   : file.errorString();
        file.cancelWriting();
        throw HxError(texts.collectDailyFileUnwritable.arg(path, reason));
    }
    if (!file.commit())
        throw HxError(texts.collectDailyFileUnwritable.arg(path, file.errorString()));
}

bool WriteAll(QIODevice& out, const QByteArray& bytes)
{
    return out.write(bytes) == bytes.size();
}

}  // namespace

void WriteDailyFile(const QString& path, const QByteArray& oldLines, const QStringList& lines,
                    const Texts& texts, const LineDone& lineDone)
{
    ReplaceDailyFile(path, texts,
                     [&](QIODevice& out) { return WriteDailyContent(out, oldLines, lines, lineDone); });
}

void WriteDailyFile(const QString& path, const QByteArray& oldLines, const QByteArray& newLines,
                    const Texts& texts)
{
    ReplaceDailyFile(path, texts, [&](QIODevice& out) { return WriteAll(out, oldLines) && WriteAll(out, newLines); });
}

QString AppendToDailyFile(const QString& dataFolder, const QDate& date, DailyFileForm form,
                          const QStringList& lines, const Texts& texts, const LineDone& lineDone)
{
    MakeDailyFolders(dataFolder, date);
    const QString path = DailyFilePath(dataFolder, date, form);
    const QByteArray oldLines = ReadDailyFile(path, texts);
    WriteDailyFile(path, oldLines, lines, texts, lineDone);
    return path;
}

QString AppendToDailyFile(const QString& dataFolder, const QDate& date, DailyFileForm form,
                          const QByteArray& newLines, const Texts& texts)
{
    MakeDailyFolders(dataFolder, date);
    const QString path = DailyFilePath(dataFolder, date, form);
    const QByteArray oldLines = ReadDailyFile(path, texts);
    WriteDailyFile(path, oldLines, newLines, texts);
    return path;
}
