/*
 * Passes bytes from the port to the reader's owner through held_, which one thread fills and the
 * other empties under mutex_. TakeFromPort fills it on the reading thread and keeps at most one
 * NotifyHeld posted, which becomes RxChar on the owner's side. Read empties it, and posts another
 * TakeFromPort when a full hold had stopped the intake. For a Bluetooth port none of this runs:
 * calls and signals go straight through.
 */
#include "BackgroundPortReader.h"

#include "ComPort.h"
#include "HxError.h"

#include <QMutexLocker>
#include <algorithm>
#include <limits>
#include <utility>

BackgroundPortReader::BackgroundPortReader(ComPort& port, qint64 holdLimit)
    : port_(port), holdLimit_(holdLimit), threaded_(!port.IsBluetooth())
{
    if (!threaded_) {
        connect(&port_, &ComPort::RxChar, this, &BackgroundPortReader::RxChar);
        connect(&port_, &ComPort::DeviceError, this, &BackgroundPortReader::DeviceError);
        return;
    }
    thread_.setObjectName(QStringLiteral("port reader"));
    // Run on the reading thread, where the port lives from here on; the
    // signals come here queued, after every byte taken before them.
    taking_ = connect(&port_, &ComPort::RxChar, &port_, [this](int) { TakeFromPort(); });
    connect(&port_, &ComPort::DeviceError, this, &BackgroundPortReader::DeviceError);
    port_.moveToThread(&thread_);
    thread_.start();
}

BackgroundPortReader::~BackgroundPortReader()
{
    Close();
}

bool BackgroundPortReader::IsOpen() const
{
    return threaded_ ? open_ : port_.IsOpen();
}

qint64 BackgroundPortReader::Waiting() const
{
    if (!threaded_)
        return port_.Waiting();
    const QMutexLocker lock(&mutex_);
    return Held();
}

QByteArray BackgroundPortReader::Read(qint64 maxCount)
{
    if (!threaded_)
        return port_.Read(maxCount);
    QMutexLocker lock(&mutex_);
    // A negative maxCount gives an empty array. With 10000 bytes in held_, readFrom_ at 4000 and
    // maxCount 8000, count is 6000.
    const qsizetype count = std::clamp<qsizetype>(maxCount, 0, Held());
    QByteArray bytes;
    if (readFrom_ == 0 && count == held_.size()) {
        bytes = std::exchange(held_, QByteArray());
    } else {
        // Read in passes: the bytes after these stay where they are.
        bytes = QByteArray(held_.constData() + readFrom_, count);
        readFrom_ += count;
        if (readFrom_ == held_.size()) {
            held_.resize(0);
            readFrom_ = 0;
        }
    }
    if (portFull_ && Held() < holdLimit_) {
        portFull_ = false;
        // The port signals only bytes that are new: what it kept is asked for.
        QMetaObject::invokeMethod(&port_, [this] { TakeFromPort(); }, Qt::QueuedConnection);
    }
    return bytes;
}

void BackgroundPortReader::Close()
{
    if (!threaded_) {
        port_.Close();
        return;
    }
    if (!thread_.isRunning())
        return;
    QThread* const home = thread();
    // A QObject can be moved away only by the thread it lives in, so the port is closed and sent
    // home from there. Called on the reading thread, this would deadlock.
    QMetaObject::invokeMethod(
        &port_,
        [this, home] {
            disconnect(taking_);
            port_.Close();
            port_.moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    open_ = false;
}

void BackgroundPortReader::TakeFromPort()
{
    QMutexLocker lock(&mutex_);
    if (Held() >= holdLimit_) {
        portFull_ = true;
        return;
    }
    const qint64 room = holdLimit_ - Held();
    // Unlocked, so that a slow port does not hold up Read. The room stays valid, since nothing
    // else appends to held_. With a limit of 65536, 60000 held and 9000 waiting, 5536 are taken
    // and the other 3464 set portFull_.
    lock.unlock();
    QByteArray bytes;
    try {
        bytes = port_.Read(std::min(room, port_.Waiting()));
    } catch (const HxError& error) {
        const QString reason = error.text();
        QMetaObject::invokeMethod(this, [this, reason] { emit DeviceError(reason); }, Qt::QueuedConnection);
        return;
    }
    lock.relock();
    if (readFrom_ > 0) {
        held_.remove(0, readFrom_);
        readFrom_ = 0;
    }
    held_.append(bytes);
    if (port_.Waiting() > 0)
        portFull_ = true;  // more than the hold has room for
    if (notifyPosted_ || Held() == 0)
        return;
    notifyPosted_ = true;
    QMetaObject::invokeMethod(this, &BackgroundPortReader::NotifyHeld, Qt::QueuedConnection);
}

void BackgroundPortReader::NotifyHeld()
{
    qint64 count = 0;
    {
        const QMutexLocker lock(&mutex_);
        // Cleared under the same lock as the count, so bytes appended later post a new notice. The
        // count is zero when Read was quicker.
        notifyPosted_ = false;
        count = Held();
    }
    if (count > 0 && open_)
        emit RxChar(int(std::min<qint64>(count, std::numeric_limits<int>::max())));
}
