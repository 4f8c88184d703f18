// The Data receive page, shown on the offscreen platform with its journal on,
// receiving RECORDS records of 12 bytes (11 characters and ETX, then an EOT)
// through a socat pseudo-terminal pair. Prints the rate at which the list
// took them, the resident memory against the data's size, and the longest
// time the event loop was held up meanwhile (goals: at least 200,000 records
// a second, at most 4 times the data, no frame over 100 ms).
// With PICTURE, the page as it looks at the end is saved there (a PNG).
// With "long", RECORDS records of the most bytes a record may hold (1 MiB of
// letters, then ETX) instead: the list's longest pause for one long record.
// With "endless", RECORDS MiB of letters with no record end, then one short
// record: the page cuts them into pieces set aside, and counts one record.
//   bench_receive_page [long|endless] [RECORDS [PICTURE]]
#include "LineList.h"
#include "LineStore.h"
#include "PtyPair.h"
#include "ReceivePage.h"
#include "RecordFramer.h"
#include "TestContext.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <time.h>

namespace {

// A line of /proc/self/status, in bytes.
qint64 StatusBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Made piece by piece as it is sent, so that the stream takes no room of
// its own in the memory measured.
void SendRecords(const QString& path, int records)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    QByteArray piece;
    for (int i = 0; i < records; ++i) {
        piece += QByteArray("R") + QByteArray::number(i).rightJustified(10, '0') + '\x03';
        if (piece.size() >= 65536 || i + 1 == records) {
            out.write(piece);
            piece.clear();
        }
    }
    out.write("\x04");
}

void SendLongRecords(const QString& path, int records)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    for (int i = 0; i < records; ++i)
        out.write(QByteArray(kRecordCap, char('a' + i % 26)) + '\x03');
    out.write("\x04");
}

void SendEndlessRecord(const QString& path, int mebibytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray mebibyte(1 << 20, 'e');
    for (int i = 0; i < mebibytes; ++i)
        out.write(mebibyte);
    out.write("\x03" "N\x03\x04");
}

void RunEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The processor time this thread has used: unlike the wall clock, it leaves
// out the time other programs of a busy machine held the processor.
qint64 ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

double Mb(qint64 bytes) { return double(bytes) / (1024 * 1024); }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool longRecords = argc > 1 && qstrcmp(argv[1], "long") == 0;
    const bool endless = argc > 1 && qstrcmp(argv[1], "endless") == 0;
    if (longRecords || endless) {
        --argc;
        ++argv;
    }
    const int records = argc > 1 ? std::max(1, atoi(argv[1])) : longRecords ? 20 : endless ? 50 : 1000000;
    const qint64 data = endless ? qint64(records) * kRecordCap + 4
                                : qint64(records) * (longRecords ? kRecordCap + 1 : 12) + 1;

    PtyPair pair;
    if (!pair.Ready()) {
        std::fprintf(stderr, "socat made no pseudo-terminal pair\n");
        return 1;
    }
    TestContext context(false);
    context.portEntries = QStringList{pair.ProgramEnd() + QStringLiteral(" : pty")};
    TReceivePage page(context.Context());
    page.resize(872, 670);
    page.show();
    page.OpenJournal();
    page.FillPortList();
    page.cmb_Port2->setCurrentIndex(0);
    page.BitBtn3->click();
    if (page.BitBtn3->isEnabled()) {
        std::fprintf(stderr, "the page could not open %s\n", qPrintable(pair.ProgramEnd()));
        return 1;
    }
    RunEventsFor(200);
    const qint64 rssBefore = StatusBytes("VmRSS:");

    // The event loop's longest pause between two ticks of a 5 ms timer: on
    // the clock (what the operator sees, other programs' load included) and
    // in this thread's processor time (the page's own work: a receive event,
    // a layout or a paint).
    QElapsedTimer sinceTick;
    qint64 worstGapMs = 0;
    qint64 lastCpuMs = 0;
    qint64 worstCpuGapMs = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        worstGapMs = std::max(worstGapMs, sinceTick.restart());
        const qint64 cpuMs = ThreadCpuMs();
        worstCpuGapMs = std::max(worstCpuGapMs, cpuMs - lastCpuMs);
        lastCpuMs = cpuMs;
    });

    const QString done = QString::number(endless ? 1 : records) + context.T().receivedCountSuffix;
    QElapsedTimer clock;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (page.Panel1->text() == done)
            app.quit();
    });
    clock.start();
    sinceTick.start();
    lastCpuMs = ThreadCpuMs();
    probe.start(5);
    watch.start(20);
    std::thread scanner([&pair, records, longRecords, endless] {
        if (endless)
            SendEndlessRecord(pair.TestEnd(), records);
        else if (longRecords)
            SendLongRecords(pair.TestEnd(), records);
        else
            SendRecords(pair.TestEnd(), records);
    });
    app.exec();
    const qint64 elapsedMs = clock.elapsed();
    probe.stop();
    scanner.join();
    RunEventsFor(2 * LineStore::kPublishInterval);
    const qint64 rssAfter = StatusBytes("VmRSS:");

    if (endless)
        std::printf("%d MiB with no record end, then one record, into the page: %.2f s\n", records,
                    elapsedMs / 1000.0);
    else
        std::printf("%d records (%.1f MiB) into the page: %.2f s, %.0f records/s (goal >= 200000)\n", records,
                    Mb(data), elapsedMs / 1000.0, records / (elapsedMs / 1000.0));
    std::printf("resident: %.1f MiB before, %.1f MiB after, peak %.1f MiB; grown %.1f MiB = %.2f x the data, "
                "all %.2f x the data (goal <= 4)\n",
                Mb(rssBefore), Mb(rssAfter), Mb(StatusBytes("VmHWM:")), Mb(rssAfter - rssBefore),
                double(rssAfter - rssBefore) / data, double(rssAfter) / data);
    std::printf("longest event-loop pause: %lld ms on the clock (goal <= 100), %lld ms of the page's own work\n",
                static_cast<long long>(worstGapMs), static_cast<long long>(worstCpuGapMs));
    std::printf("list: %lld lines\n", static_cast<long long>(page.Memo2->Store().Count()));
    if (argc > 2)
        page.grab().save(QString::fromLocal8Bit(argv[2]));
    page.CloseJournal();
    return 0;
}
