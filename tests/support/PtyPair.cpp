#include "PtyPair.h"
#include "ProcessWatch.h"

#include <QFileInfo>

namespace {

// socat needs a few milliseconds; a loaded machine running the suite in
// parallel may need far more.
constexpr int kStartLimitMs = 10000;

// With -d -d socat reports this once both ends are open and linked.
const QByteArray kReadyNotice = "starting data transfer loop";

}  // namespace

PtyPair::PtyPair()
{
    if (!dir_.isValid())
        return;
    socat_.setProgram(QStringLiteral("socat"));
    socat_.setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                         QStringLiteral("pty,raw,echo=0,link=%1").arg(ProgramEnd()),
                         QStringLiteral("pty,raw,echo=0,link=%1").arg(TestEnd())});
    socat_.setProcessChannelMode(QProcess::SeparateChannels);
    socat_.setStandardOutputFile(QProcess::nullDevice());
    socat_.start();

    QByteArray notices;
    ready_ = ReadUntilItHolds(socat_, QProcess::StandardError, notices, kReadyNotice, kStartLimitMs) &&
             QFileInfo::exists(ProgramEnd()) && QFileInfo::exists(TestEnd());
}

PtyPair::~PtyPair() { Close(); }

void PtyPair::Close()
{
    if (socat_.state() == QProcess::NotRunning)
        return;
    socat_.terminate();
    if (!socat_.waitForFinished(5000)) {
        socat_.kill();
        socat_.waitForFinished(5000);
    }
}

QString PtyPair::ProgramEnd() const { return dir_.filePath(QStringLiteral("a")); }

QString PtyPair::TestEnd() const { return dir_.filePath(QStringLiteral("b")); }
