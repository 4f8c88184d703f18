// The two things a download does with the firmware port besides writing
// packets, against a real port: a socat pseudo-terminal pair.

#include "ComPort.h"
#include "FirmwarePort.h"
#include "FirmwareTransfer.h"
#include "PtyPair.h"
#include "TestPorts.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kWaitMilliseconds = 10000;

class FirmwarePortTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!pair_.Ready())
            GTEST_SKIP() << "socat could not make a pseudo-terminal pair";
        OpenPortAt(port_, pair_.ProgramEnd());
        peer_ = open(pair_.TestEnd().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(peer_, 0);
    }
    void TearDown() override
    {
        if (peer_ >= 0)
            close(peer_);
    }

    void PeerSends(const QByteArray& bytes) { ASSERT_EQ(write(peer_, bytes.constData(), bytes.size()), bytes.size()); }

    QByteArray PeerReceives(int count)
    {
        QByteArray bytes;
        char buffer[256];
        while (bytes.size() < count) {
            const ssize_t n = read(peer_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, int(n));
        }
        return bytes;
    }

    // Runs the event loop until the port has this many bytes waiting.
    bool PortHasWaiting(qint64 count)
    {
        const QDeadlineTimer deadline(kWaitMilliseconds);
        while (port_.Waiting() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return port_.Waiting() >= count;
    }

    PtyPair pair_;
    ComPort port_{kFirmwareReceiveBufferSize, EnglishTexts()};
    int peer_ = -1;
};

TEST_F(FirmwarePortTest, ABatchIsAtMost1024BytesAndTheRestWaits)
{
    PeerSends(QByteArray(1500, 'x'));
    ASSERT_TRUE(PortHasWaiting(1024));
    EXPECT_EQ(ReadFirmwareBatch(port_, 1500).size(), 1024);
    ASSERT_TRUE(PortHasWaiting(476));
    EXPECT_EQ(ReadFirmwareBatch(port_, int(port_.Waiting())), QByteArray(476, 'x'));
}

// Stale bytes go before the EOT; the EOT itself and the answer to it survive.
TEST_F(FirmwarePortTest, EotGoesOutAfterStaleInputIsDropped)
{
    PeerSends(QByteArray("\x15\x15stale"));
    ASSERT_TRUE(PortHasWaiting(7));
    SendFirmwareEot(port_);
    EXPECT_EQ(port_.Waiting(), 0);
    EXPECT_EQ(PeerReceives(1), QByteArray(1, FirmwareBytes::kEot));

    PeerSends(QByteArray(1, FirmwareBytes::kAck));
    ASSERT_TRUE(PortHasWaiting(1));
    EXPECT_EQ(ReadFirmwareBatch(port_, 1024), QByteArray(1, FirmwareBytes::kAck));
}

}  // namespace
