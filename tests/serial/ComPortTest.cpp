#include "BackgroundPortReader.h"
#include "ComPort.h"
#include "HxError.h"
#include "PtyPair.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Limits for waiting on socat, which relays between the two ends on its own
// schedule; a passing run never waits them out.
constexpr int kRelayLimitMs = 5000;

PortSettings SettingsFor(const QString& portName, qint32 baudRate = 115200)
{
    PortSettings settings;
    settings.portName = portName;
    settings.baudRate = baudRate;
    return settings;
}

// The test's end of the pair.
class Peer {
public:
    explicit Peer(const QString& path)
    {
        port_.setPortName(path);
        opened_ = port_.open(QIODevice::ReadWrite);
    }
    bool Opened() const { return opened_; }

    void Send(const QByteArray& bytes)
    {
        port_.write(bytes);
        while (port_.bytesToWrite() > 0 && port_.waitForBytesWritten(kRelayLimitMs)) {
        }
    }

    QByteArray Receive(int count)
    {
        QByteArray bytes;
        const QDeadlineTimer deadline(kRelayLimitMs);
        while (bytes.size() < count && !deadline.hasExpired()) {
            if (port_.bytesAvailable() == 0)
                port_.waitForReadyRead(int(deadline.remainingTime()));
            bytes += port_.readAll();
        }
        return bytes;
    }

private:
    QSerialPort port_;
    bool opened_ = false;
};

class ComPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
            GTEST_SKIP() << "socat is not installed; the serial tests need it";
        pair_.emplace();
        ASSERT_TRUE(pair_->Ready()) << "socat did not make the pseudo-terminal pair";
    }

    // Runs the event loop until the condition holds.
    static bool RunUntil(const std::function<bool()>& done)
    {
        const QDeadlineTimer deadline(kRelayLimitMs);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return done();
    }

    std::optional<PtyPair> pair_;
};

TEST_F(ComPortTest, WritesAndNotifiesTheCountOfBytesWaiting)
{
    ComPort port(1024, EnglishTexts());
    port.SetSettings(SettingsFor(pair_->ProgramEnd()));
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    Peer peer(pair_->TestEnd());
    ASSERT_TRUE(peer.Opened());

    const QByteArray sent("\x15hello\x00\xff\r\n", 10);
    port.Write(sent);
    EXPECT_EQ(peer.Receive(sent.size()), sent);

    // The count is what waits, not what is new: nothing is read at first, so
    // it grows until all three bytes wait.
    QList<int> counts;
    QList<qint64> waiting;
    int depth = 0;
    int deepest = 0;
    QObject::connect(&port, &ComPort::RxChar, [&](int count) {
        deepest = std::max(deepest, ++depth);
        counts << count;
        waiting << port.Waiting();
        --depth;
    });
    peer.Send("abc");
    ASSERT_TRUE(RunUntil([&] { return !counts.isEmpty() && counts.last() == 3; })) << counts.size();
    for (int i = 0; i < counts.size(); ++i) {
        EXPECT_GT(counts[i], 0);
        EXPECT_EQ(counts[i], waiting[i]);
    }
    EXPECT_EQ(port.Read(2), "ab");
    EXPECT_EQ(port.Read(0), "");
    EXPECT_EQ(port.Waiting(), 1);

    peer.Send("de");
    ASSERT_TRUE(RunUntil([&] { return counts.last() == 3 && port.Waiting() == 3; }));
    EXPECT_EQ(port.Read(100), "cde");
    EXPECT_EQ(deepest, 1);

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    port.Close();  // harmless when closed
    EXPECT_EQ(port.Read(10), "");
}

// The firmware sender answers from inside the notification; the reply must go
// out and no notification may start inside another one.
TEST_F(ComPortTest, ReplyWrittenFromTheNotificationGoesOut)
{
    ComPort port(1024, EnglishTexts());
    port.SetSettings(SettingsFor(pair_->ProgramEnd()));
    port.Open();
    Peer peer(pair_->TestEnd());
    ASSERT_TRUE(peer.Opened());

    int depth = 0;
    int deepest = 0;
    QByteArray received;
    QObject::connect(&port, &ComPort::RxChar, [&](int count) {
        deepest = std::max(deepest, ++depth);
        const QByteArray bytes = port.Read(count);
        received += bytes;
        port.Write(QByteArray(512, 'R') + bytes);
        --depth;
    });
    for (char c : QByteArray("123")) {
        peer.Send(QByteArray(1, c));
        ASSERT_TRUE(RunUntil([&] { return received.endsWith(c); }));
        EXPECT_EQ(peer.Receive(513), QByteArray(512, 'R') + c);
    }
    EXPECT_EQ(received, "123");
    EXPECT_EQ(deepest, 1);
}

// Bytes that come in while Write waits are announced after it has returned,
// never from inside it. The peer runs on a thread of its own with plain file
// I/O: it answers after the first bytes of a reply far larger than every
// buffer on the way, so the answer arrives while the write still waits.
TEST_F(ComPortTest, BytesArrivingDuringAWriteAreAnnouncedAfterIt)
{
    ComPort port(1024, EnglishTexts());
    port.SetSettings(SettingsFor(pair_->ProgramEnd()));
    port.Open();
    const QByteArray reply(1 << 20, 'R');
    const QByteArray peerPath = QFile::encodeName(pair_->TestEnd());
    qint64 peerReceived = 0;
    std::thread peer([&] {
        const int fd = ::open(peerPath.constData(), O_RDWR | O_NOCTTY);
        if (fd < 0)
            return;
        char buffer[4096];
        bool answered = false;
        const QDeadlineTimer deadline(4 * kRelayLimitMs);
        while (peerReceived < reply.size() && !deadline.hasExpired()) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 100) > 0) {
                const ssize_t count = ::read(fd, buffer, sizeof buffer);
                if (count > 0)
                    peerReceived += count;
            }
            if (!answered && peerReceived > 0)
                answered = ::write(fd, "Z", 1) == 1;
        }
        ::close(fd);
    });

    bool writing = false;
    QList<int> counts;
    QList<bool> duringWrite;
    QObject::connect(&port, &ComPort::RxChar, [&](int count) {
        counts << count;
        duringWrite << writing;
    });
    writing = true;
    port.Write(reply);
    writing = false;
    peer.join();
    EXPECT_EQ(peerReceived, reply.size());
    EXPECT_TRUE(counts.isEmpty());

    ASSERT_TRUE(RunUntil([&] { return !counts.isEmpty(); }));
    EXPECT_EQ(counts, QList<int>({1}));
    EXPECT_EQ(duringWrite, QList<bool>({false}));
    EXPECT_EQ(port.Read(10), "Z");
}

TEST_F(ComPortTest, ClearBufferDropsWhatWaits)
{
    ComPort port(1024, EnglishTexts());
    port.SetSettings(SettingsFor(pair_->ProgramEnd()));
    port.Open();
    Peer peer(pair_->TestEnd());
    ASSERT_TRUE(peer.Opened());
    peer.Send("stale");
    ASSERT_TRUE(RunUntil([&] { return port.Waiting() == 5; }));
    port.ClearBuffer(true, true);
    EXPECT_EQ(port.Waiting(), 0);
}

// A pseudo-terminal takes every positive rate (the kernel ignores it there) and
// every data-bit, parity and stop-bit choice; only a rate of 0 or below is
// refused, by the port layer, so that is the refused setting tested here.
TEST_F(ComPortTest, OpenFailsWithTheReasonAndLeavesThePortClosed)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        PortSettings settings;
        PortProblem problem;
    };
    const Case cases[] = {
        {"device missing", SettingsFor(dir.filePath("ttyGone")), PortProblem::NotFound},
        {"no port chosen", SettingsFor(QString()), PortProblem::NoPortChosen},
        {"rate 0 refused", SettingsFor(pair_->ProgramEnd(), 0), PortProblem::Unsupported},
        {"negative rate refused", SettingsFor(pair_->ProgramEnd(), -9600), PortProblem::Unsupported},
    };
    ComPort port(1024, EnglishTexts());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.SetSettings(c.settings);
        try {
            port.Open();
            ADD_FAILURE() << "opened";
        } catch (const PortError& error) {
            EXPECT_EQ(error.failure().problem, c.problem);
            EXPECT_EQ(error.failure().device, c.settings.portName);
            EXPECT_EQ(error.text(), DescribePortFailure(error.failure(), EnglishTexts()));
        }
        EXPECT_FALSE(port.IsOpen());
    }
    // A refused open leaves nothing behind that would keep the port busy.
    port.SetSettings(SettingsFor(pair_->ProgramEnd(), 256000));
    port.Open();
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(ComPortTest, VanishedDeviceIsReportedOnceAndWritesFail)
{
    ComPort port(102400, KoreanTexts());
    port.SetSettings(SettingsFor(pair_->ProgramEnd()));
    port.Open();
    QSignalSpy errors(&port, &ComPort::DeviceError);

    pair_->Close();
    ASSERT_TRUE(RunUntil([&] { return errors.size() > 0; }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().first().toString(), KoreanTexts().portHungUp.arg(pair_->ProgramEnd()));

    try {
        port.Write("x");
        ADD_FAILURE() << "written";
    } catch (const PortError& error) {
        EXPECT_EQ(error.failure().problem, PortProblem::HungUp);
    }
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    try {
        port.Write("x");
        ADD_FAILURE() << "written";
    } catch (const PortError& error) {
        EXPECT_EQ(error.text(), KoreanTexts().portNotOpen.arg(pair_->ProgramEnd()));
    }
}

// The reader's thread takes what arrives while this one is busy; this thread
// gets it in order, never more than the limit held, the rest waiting in the
// port until there is room. A hang-up is told after the bytes before it, and
// the closed port comes back to this thread.
TEST_F(ComPortTest, ABackgroundReaderHandsOverEveryByteInOrderWithinItsLimit)
{
    ComPort port(1024, EnglishTexts());
    port.SetSettings(SettingsFor(pair_->ProgramEnd()));
    port.Open();
    Peer peer(pair_->TestEnd());
    ASSERT_TRUE(peer.Opened());
    constexpr qint64 kLimit = 64;
    BackgroundPortReader reader(port, kLimit);
    QSignalSpy errors(&reader, &BackgroundPortReader::DeviceError);
    qint64 mostHeld = 0;
    QObject::connect(&reader, &BackgroundPortReader::RxChar,
                     [&](int count) { mostHeld = std::max<qint64>(mostHeld, count); });

    QByteArray sent;
    for (int i = 0; i < 5000; ++i)
        sent += char('A' + i % 26);
    peer.Send(sent);
    QByteArray received;
    ASSERT_TRUE(RunUntil([&] {
        received += reader.Read(7);
        return received.size() >= sent.size();
    })) << received.size();
    EXPECT_EQ(received, sent);
    EXPECT_LE(mostHeld, kLimit);

    peer.Send("tail");
    ASSERT_TRUE(RunUntil([&] { return reader.Waiting() == 4; }));
    pair_->Close();
    ASSERT_TRUE(RunUntil([&] { return errors.size() > 0; }));
    EXPECT_EQ(errors.first().first().toString(), EnglishTexts().portHungUp.arg(pair_->ProgramEnd()));
    EXPECT_EQ(reader.Read(100), "tail");

    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.thread(), QThread::currentThread());
}

}  // namespace
