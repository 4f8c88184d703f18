#include "ComPort.h"

#include "BluetoothLink.h"
#include "BluetoothPorts.h"
#include "HxError.h"
#include "PortDrain.h"
#include "StopSignals.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

namespace {

using std::chrono::milliseconds;

// A write may take 100 ms for every byte plus one second before it counts as
// failed: generous even at 2400 baud, where a byte needs about 4 ms.
constexpr milliseconds kWriteTimeoutPerByte{100};
constexpr milliseconds kWriteTimeoutBase{1000};

// Sets a flag for the length of a scope, also when the scope ends in an error.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

bool IsDeviceFailure(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
           error == QSerialPort::WriteError;
}

}  // namespace

ComPort::ComPort(qint64 inputQueueSize, const Texts& texts, QObject* parent)
    : QObject(parent), port_(this), texts_(texts), inputQueueSize_(inputQueueSize)
{
    connect(&port_, &QSerialPort::readyRead, this, &ComPort::OnReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &ComPort::OnErrorOccurred);
}

ComPort::~ComPort()
{
    Close();
}

void ComPort::SetSettings(const PortSettings& settings)
{
    settings_ = settings;
}

void ComPort::Open()
{
    if (IsOpen())
        return;
    // Only a Bluetooth connect lets events in while it opens.
    if (opening_)
        Throw(DiagnoseFailureWhileOpen(DeviceName(), QSerialPort::NotOpenError, 0));
    if (settings_.portName.isEmpty()) {
        Throw(DiagnoseOpenFailure(QString(), QSerialPort::NoError, 0));
    }
    if (IsBluetoothAddress(settings_.portName)) {
        OpenBluetooth();
        return;
    }
    FlagScope opening(opening_);
    // Set while closed, these are applied by open(), which fails and leaves
    // the port closed when the driver refuses one of them.
    port_.setPortName(settings_.portName);
    port_.setBaudRate(settings_.baudRate);
    port_.setDataBits(settings_.dataBits);
    port_.setParity(settings_.parity);
    port_.setStopBits(settings_.stopBits);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setReadBufferSize(inputQueueSize_);
    errno = 0;
    if (!port_.open(QIODevice::ReadWrite))
        ThrowOpenFailure(errno);
    HoldLinesInactive();
    port_.clearError();
    deviceErrorReported_ = false;
    notificationPending_ = false;
}

void ComPort::OpenBluetooth()
{
    std::unique_ptr<BluetoothLink> link;
    PortFailure failure;
    {
        FlagScope opening(opening_);
        link = BluetoothLink::Connect(settings_.portName.toUpper(), kBluetoothConnectMs, inputQueueSize_, failure);
    }
    if (!link)
        Throw(failure);
    link_ = std::move(link);
    connect(link_.get(), &BluetoothLink::ReadyRead, this, &ComPort::OnReadyRead);
    connect(link_.get(), &BluetoothLink::Lost, this, &ComPort::OnLinkLost);
    deviceErrorReported_ = false;
    notificationPending_ = false;
}

QString ComPort::DeviceName() const
{
    if (link_)
        return link_->Name();
    return IsBluetoothAddress(settings_.portName) ? settings_.portName : PortDevicePath(settings_.portName);
}

// The system raises DTR and RTS when it opens a port; the scanner expects
// them inactive. A port without modem lines (a pseudo-terminal) cannot set
// them and has nothing to hold down, so that refusal is no failure.
void ComPort::HoldLinesInactive()
{
    errno = 0;
    const bool dtr = port_.setDataTerminalReady(false);
    if (!dtr && port_.error() != QSerialPort::UnsupportedOperationError)
        ThrowOpenFailure(errno);
    errno = 0;
    const bool rts = port_.setRequestToSend(false);
    if (!rts && port_.error() != QSerialPort::UnsupportedOperationError)
        ThrowOpenFailure(errno);
}

// Leaves the port closed.
void ComPort::ThrowOpenFailure(int systemError)
{
    PortFailure failure = DiagnoseOpenFailure(PortDevicePath(settings_.portName), port_.error(), systemError);
    failure.systemReason = port_.errorString();
    if (port_.isOpen())
        port_.close();
    Throw(failure);
}

PortFailure ComPort::FailureWhileOpen(int systemError) const
{
    return DiagnoseFailureWhileOpen(PortDevicePath(settings_.portName), port_.error(), systemError);
}

void ComPort::Throw(const PortFailure& failure) const
{
    throw PortError(failure, Describe(failure));
}

QString ComPort::Describe(const PortFailure& failure) const
{
    return DescribePortFailure(failure, texts_);
}

void ComPort::Close()
{
    notificationPending_ = false;
    if (opening_ && !port_.isOpen())
        BluetoothLink::CancelConnect();
    link_.reset();
    if (port_.isOpen())
        port_.close();
}

bool ComPort::IsOpen() const
{
    return port_.isOpen() || link_;
}

qint64 ComPort::Waiting() const
{
    if (link_)
        return link_->Waiting();
    return port_.isOpen() ? port_.bytesAvailable() : 0;
}

QByteArray ComPort::Read(qint64 maxCount)
{
    if (!IsOpen() || maxCount <= 0)
        return QByteArray();
    return link_ ? link_->Read(maxCount) : port_.read(maxCount);
}

void ComPort::Write(const QByteArray& data)
{
    if (!IsOpen())
        Throw(DiagnoseFailureWhileOpen(DeviceName(), QSerialPort::NotOpenError, 0));
    if (data.isEmpty())
        return;
    {
        FlagScope writing(writing_);
        if (link_)
            WriteBluetooth(data);
        else
            WaitUntilWritten(data);
    }
    PostPendingNotification();
}

// A socket has no line to drain: what it has taken is on its way.
void ComPort::WriteBluetooth(const QByteArray& data)
{
    const milliseconds timeout = kWriteTimeoutPerByte * data.size() + kWriteTimeoutBase;
    const int systemError = link_->Write(data, timeout.count());
    if (systemError == 0)
        return;
    PortFailure failure = DiagnoseFailureWhileOpen(
        DeviceName(), systemError == ETIMEDOUT ? QSerialPort::TimeoutError : QSerialPort::WriteError, systemError);
    failure.milliseconds = timeout.count();
    // The throw tells a lost link; its own report would tell it twice.
    if (systemError != ETIMEDOUT)
        deviceErrorReported_ = true;
    Throw(failure);
}

void ComPort::OnLinkLost(int systemError)
{
    if (deviceErrorReported_)
        return;
    deviceErrorReported_ = true;
    emit DeviceError(Describe(DiagnoseFailureWhileOpen(DeviceName(), QSerialPort::ResourceError, systemError)));
}

void ComPort::WaitUntilWritten(const QByteArray& data)
{
    const milliseconds timeout = kWriteTimeoutPerByte * data.size() + kWriteTimeoutBase;
    const QDeadlineTimer deadline(timeout);
    port_.clearError();
    errno = 0;
    if (port_.write(data) != data.size())
        Throw(FailureWhileOpen(errno));
    // waitForBytesWritten also reads what arrives meanwhile, and returns
    // early without an error when the read buffer is full; only a time-out
    // or an error of the port ends the wait.
    while (port_.bytesToWrite() > 0) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0 || (!port_.waitForBytesWritten(int(std::min<qint64>(remaining, std::numeric_limits<int>::max()))) &&
                               port_.error() == QSerialPort::TimeoutError)) {
            // What did not go out must not go out later, after the failure.
            port_.clear(QSerialPort::Output);
            PortFailure failure =
                DiagnoseFailureWhileOpen(PortDevicePath(settings_.portName), QSerialPort::TimeoutError, 0);
            failure.milliseconds = timeout.count();
            Throw(failure);
        }
        if (port_.error() != QSerialPort::NoError) {
            const int systemError = errno;
            const PortFailure failure = FailureWhileOpen(systemError);
            // The wait also reads, so it may meet a hang-up after the last
            // byte was already handed to the system.
            if (port_.bytesToWrite() == 0)
                throw PortDrainError(failure, Describe(failure));
            port_.clear(QSerialPort::Output);
            Throw(failure);
        }
    }
    int systemError = 0;
    if (!WaitUntilSent(port_, systemError)) {
        const PortFailure failure = FailureWhileOpen(systemError);
        throw PortDrainError(failure, Describe(failure));
    }
}

void ComPort::ClearBuffer(bool input, bool output)
{
    if (link_) {
        if (input)
            link_->ClearInput();
        return;
    }
    if (!port_.isOpen())
        return;
    QSerialPort::Directions directions;
    if (input)
        directions |= QSerialPort::Input;
    if (output)
        directions |= QSerialPort::Output;
    if (directions)
        port_.clear(directions);
}

void ComPort::OnReadyRead()
{
    if (Busy()) {
        notificationPending_ = true;
        return;
    }
    NotifyWaiting();
}

void ComPort::NotifyWaiting()
{
    if (!IsOpen())
        return;
    if (Busy()) {
        notificationPending_ = true;
        return;
    }
    const qint64 waiting = Waiting();
    if (waiting <= 0)
        return;
    {
        FlagScope notifying(notifying_);
        emit RxChar(int(std::min<qint64>(waiting, std::numeric_limits<int>::max())));
    }
    PostPendingNotification();
}

// Delivered from the event loop rather than here, so that the caller of
// Write or the handler that just returned is not re-entered.
void ComPort::PostPendingNotification()
{
    if (!notificationPending_ || Busy() || !IsOpen())
        return;
    notificationPending_ = false;
    QMetaObject::invokeMethod(this, &ComPort::NotifyWaiting, Qt::QueuedConnection);
}

void ComPort::OnErrorOccurred(QSerialPort::SerialPortError error)
{
    const int systemError = errno;
    // Open and Write report their own failures by throwing.
    if (opening_ || writing_ || !port_.isOpen() || !IsDeviceFailure(error))
        return;
    // A vanished device keeps failing; the page needs to hear it once.
    if (deviceErrorReported_)
        return;
    deviceErrorReported_ = true;
    emit DeviceError(Describe(FailureWhileOpen(systemError)));
}

bool OpenUnlessStopped(ComPort& port, StopSignals& stops)
{
    bool stopped = false;
    const QMetaObject::Connection stopConnect = QObject::connect(&stops, &StopSignals::Raised, &port, [&] {
        stopped = true;
        port.Close();
    });
    try {
        port.Open();
    } catch (const HxError&) {
        QObject::disconnect(stopConnect);
        if (stopped)
            return false;
        throw;
    }
    QObject::disconnect(stopConnect);
    return true;
}
