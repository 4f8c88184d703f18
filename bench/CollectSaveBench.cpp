// Saving received lines, against the simplest thing that does the same job:
//  (b) appending N lines to a day's file that holds N lines, against
//      `cat old new > tmp && mv tmp old` (goal: at most 2 times as long);
//  (c) a workbook of N rows, against a bare libxlsxwriter program writing the
//      same strings (goal: at most 1.25 times as long), with the memory each
//      writer takes on top of the lines it is given.
// Every measurement runs in a child process of its own, so that its peak
// memory is its own; the median of a few runs is reported.
//
//   bench_collect_save [LINES]        (default 1,000,000)

#include "DailyFile.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;
const QDate kDay(2010, 7, 23);

QString Record(int i)
{
    return QStringLiteral("R%1").arg(i, 10, 10, QLatin1Char('0'));  // 11 characters, as a 12-byte upload record
}

QStringList Records(int count, int first)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(Record(first + i));
    return lines;
}

// Peak resident memory of this process so far, in KiB (VmHWM).
long PeakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void Report(qint64 ms, long peakBefore)
{
    std::printf("%lld %ld\n", static_cast<long long>(ms), PeakKib() - peakBefore);
}

int DailyOurs(const QString& folder, int count)
{
    QList<QByteArray> lines;
    for (const QString& record : Records(count, count))
        lines.append(record.toUtf8());
    const long peak = PeakKib();
    long done = 0;
    QElapsedTimer timer;
    timer.start();
    AppendToDailyFile(folder, kDay, DailyFileForm::Text, lines, EnglishTexts(), [&done] { ++done; });
    Report(timer.elapsed(), peak);
    return done == count ? 0 : 1;
}

int WorkbookOurs(const QString& path, int count)
{
    const QStringList lines = Records(count, 0);
    const long peak = PeakKib();
    QElapsedTimer timer;
    timer.start();
    WriteWorkbook(path, WorkbookSheetName(EnglishTexts().sheetNamePrefix, kDay), lines, EnglishTexts());
    Report(timer.elapsed(), peak);
    return 0;
}

int WorkbookBare(const QString& path, int count)
{
    std::vector<std::string> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.push_back(Record(i).toStdString());
    const long peak = PeakKib();
    QElapsedTimer timer;
    timer.start();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    for (int row = 0; row < count; ++row)
        worksheet_write_string(sheet, row, 0, lines[row].c_str(), nullptr);
    const lxw_error result = workbook_close(workbook);
    Report(timer.elapsed(), peak);
    return result == LXW_NO_ERROR ? 0 : 1;
}

// One child run: its time in ms and the memory it added, in KiB.
struct Run {
    qint64 ms = -1;
    long kib = -1;
};

Run RunChild(const QStringList& args)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || figures.size() != 2) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.join(' ')), child.readAllStandardError().constData());
        return {};
    }
    return {figures[0].toLongLong(), figures[1].toLong()};
}

qint64 TimeShell(const QString& command)
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    return timer.elapsed();
}

void WriteLinesFile(const QString& path, int count, int first)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += Record(first + i).toLatin1() + "\r\n";
    file.write(bytes);
}

template <typename T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void CompareDailyFile(const QString& scratch, int count)
{
    const QString folder = scratch + "/daily";
    const QString day = DailyFilePath(folder, kDay, DailyFileForm::Text);
    const QString pristine = scratch + "/old.txt";
    const QString fresh = scratch + "/new.txt";
    WriteLinesFile(pristine, count, 0);
    WriteLinesFile(fresh, count, count);
    std::vector<qint64> ours, shell, synced;
    const auto reset = [&] {
        MakeDailyFolders(folder, kDay);
        QFile::remove(day);
        QFile::copy(pristine, day);
    };
    for (int run = 0; run < kRuns; ++run) {
        reset();
        ours.push_back(RunChild({"--daily-ours", folder, QString::number(count)}).ms);
        reset();
        shell.push_back(TimeShell(QStringLiteral("cat '%1' '%2' > '%1.tmp' && mv '%1.tmp' '%1'").arg(day, fresh)));
        // Ours puts the new file on the disk before it replaces the old one,
        // so that a power cut cannot leave an empty day; so does this one.
        reset();
        synced.push_back(
            TimeShell(QStringLiteral("cat '%1' '%2' > '%1.tmp' && sync '%1.tmp' && mv '%1.tmp' '%1'").arg(day, fresh)));
    }
    const qint64 o = Median(ours), s = Median(shell), y = Median(synced);
    std::printf("(b) %d lines onto a day's file of %d: ours %lld ms, cat+mv %lld ms, ratio %.2f (goal <= 2);\n"
                "    cat+sync+mv %lld ms, ratio %.2f\n",
                count, count, static_cast<long long>(o), static_cast<long long>(s), double(o) / double(s),
                static_cast<long long>(y), double(o) / double(y));
}

void CompareWorkbook(const QString& scratch, int count)
{
    std::vector<qint64> oursMs, bareMs;
    std::vector<long> oursKib, bareKib;
    for (int run = 0; run < kRuns; ++run) {
        const Run ours = RunChild({"--book-ours", scratch + "/ours.xlsx", QString::number(count)});
        const Run bare = RunChild({"--book-bare", scratch + "/bare.xlsx", QString::number(count)});
        oursMs.push_back(ours.ms);
        oursKib.push_back(ours.kib);
        bareMs.push_back(bare.ms);
        bareKib.push_back(bare.kib);
    }
    const qint64 o = Median(oursMs), b = Median(bareMs);
    std::printf("(c) workbook of %d rows: ours %lld ms, bare libxlsxwriter %lld ms, ratio %.2f (goal <= 1.25)\n", count,
                static_cast<long long>(o), static_cast<long long>(b), double(o) / double(b));
    std::printf("    peak memory added by the writer: ours %ld KiB, bare %ld KiB; file sizes %lld / %lld bytes\n",
                Median(oursKib), Median(bareKib), static_cast<long long>(QFile(scratch + "/ours.xlsx").size()),
                static_cast<long long>(QFile(scratch + "/bare.xlsx").size()));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3) {
        const int count = args[2].toInt();
        if (args[0] == "--daily-ours")
            return DailyOurs(args[1], count);
        if (args[0] == "--book-ours")
            return WorkbookOurs(args[1], count);
        if (args[0] == "--book-bare")
            return WorkbookBare(args[1], count);
        return 2;
    }
    const int count = args.isEmpty() ? 1000000 : args[0].toInt();
    QTemporaryDir scratch;
    CompareDailyFile(scratch.path(), count);
    CompareWorkbook(scratch.path(), count);
    return 0;
}
