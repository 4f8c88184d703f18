/*
 * Connects a paired scanner through BlueZ and carries its bytes over the socket that BlueZ hands
 * back. Connect checks the device, registers the shared serial profile if it is the first user,
 * leaves a taker for the device path and runs an event loop until NewConnection delivers a
 * descriptor or the attempt fails. The resulting link owns that descriptor and one count in the
 * profile's users, and gives up both in its destructor. Input gathers in buffer_ up to a limit,
 * with the notifier switched off while it is full. A loss found by reading, writing or a BlueZ
 * request goes through Lose, which reports it once.
 */
#include "BluetoothLink.h"

#include "BluetoothPorts.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kBluez = QStringLiteral("org.bluez");
// BlueZ calls the profile back at this object path, so registerObject, RegisterProfile and
// UnregisterProfile must all use the same one.
const QString kProfilePath = QStringLiteral("/com/tarnwell/hx7300/serial");
constexpr int kServiceTimeoutMs = 3000;

QDBusMessage BluezCall(const QString& path, const QString& interface, const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kBluez, path, interface, method);
    // Without this a call could start the Bluetooth service. As it is, a stopped service answers
    // with an error, which ProblemOfConnectError turns into BluetoothServiceMissing.
    call.setAutoStartService(false);
    return call;
}

// BlueZ's error names for a refused connect.
PortProblem ProblemOfConnectError(const QString& errorName)
{
    if (errorName == QLatin1String("org.bluez.Error.NotReady"))
        return PortProblem::BluetoothOff;
    // A device that was removed has no object at its path any more, so the bus may answer with an
    // unknown object or method instead of BlueZ's own error.
    if (errorName == QLatin1String("org.bluez.Error.DoesNotExist") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        return PortProblem::NotPaired;
    if (errorName == QLatin1String("org.bluez.Error.AlreadyConnected") ||
        errorName == QLatin1String("org.bluez.Error.InProgress"))
        return PortProblem::ProfileInUse;
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return PortProblem::ConnectTimedOut;
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        return PortProblem::BluetoothServiceMissing;
    // Register also takes this value to mean an error name not known here.
    return PortProblem::ConnectFailed;
}

// The connect under way, which Close of its port ends. Only one runs at a
// time: the operator's input waits while it does.
struct ConnectWait {
    QEventLoop loop;
    bool cancelled = false;
};
ConnectWait* currentConnect = nullptr;

// What the operator knows the scanner by, and whether the service lets it be
// connected: the failure when not.
std::optional<PortFailure> CheckDevice(const BluezObjects& objects, const QString& address, QString& name,
                                       QString& devicePath)
{
    const BluezDevice* device = objects.DeviceByAddress(address);
    // Set before the checks because each failure below carries it. Without an alias the bare
    // address serves as the name.
    name = device && !device->alias.isEmpty() ? BluetoothEntry(device->alias, address) : address;
    // Comes before the adapter check, so that an empty adapter list means no adapter only when the
    // service has answered.
    if (!objects.reachable)
        return MakePortFailure(PortProblem::BluetoothServiceMissing, name);
    if (objects.adapters.isEmpty())
        return MakePortFailure(PortProblem::BluetoothNoAdapter, name);
    if (!device || !device->paired) {
        PortFailure failure = MakePortFailure(PortProblem::NotPaired, name);
        failure.address = address;
        return failure;
    }
    const BluezAdapter* adapter = objects.Adapter(device->adapterPath);
    if (!adapter || !adapter->powered)
        return MakePortFailure(PortProblem::BluetoothOff, name);
    devicePath = device->path;
    return std::nullopt;
}

}  // namespace

// The profile

BluezSerialProfile& BluezSerialProfile::Instance()
{
    // Never deleted, so a link destroyed late in the program's shutdown can still call RemoveUser.
    static BluezSerialProfile* profile = new BluezSerialProfile;  // lives as long as the process
    return *profile;
}

bool BluezSerialProfile::AddUser(PortFailure& failure)
{
    // Only the first user registers. A failed registration leaves the count at zero, so the next
    // AddUser tries again and the caller must not call RemoveUser.
    if (users_ == 0 && !Register(failure))
        return false;
    ++users_;
    return true;
}

void BluezSerialProfile::RemoveUser()
{
    if (users_ > 0 && --users_ == 0)
        Unregister();
}

bool BluezSerialProfile::Register(PortFailure& failure)
{
    QDBusConnection bus = BluetoothBus();
    if (!bus.isConnected()) {
        failure.problem = PortProblem::BluetoothServiceMissing;
        return false;
    }
    // A new connection (the bus restarted) has no objects yet.
    if (bus.objectRegisteredAt(kProfilePath) != this &&
        !bus.registerObject(kProfilePath, this, QDBusConnection::ExportAllSlots)) {
        failure.problem = PortProblem::Other;
        failure.systemReason = bus.lastError().message();
        return false;
    }
    QDBusMessage call = BluezCall(QStringLiteral("/org/bluez"), QStringLiteral("org.bluez.ProfileManager1"),
                                  QStringLiteral("RegisterProfile"));
    const QVariantMap options{{QStringLiteral("Role"), QStringLiteral("client")},
                              {QStringLiteral("Name"), QStringLiteral("HX7300 serial port")},
                              {QStringLiteral("AutoConnect"), false}};
    call << QVariant::fromValue(QDBusObjectPath(kProfilePath)) << QString::fromLatin1(kSerialPortProfileUuid)
         << options;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kServiceTimeoutMs);
    // A timeout or a broken bus also arrives here, as an error message with its own name.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        failure.problem = reply.errorName() == QLatin1String("org.bluez.Error.AlreadyExists")
                              ? PortProblem::ProfileInUse
                              : ProblemOfConnectError(reply.errorName());
        // No connect has been tried yet, so ConnectFailed would mislead: an unknown error is
        // reported as Other with the service's own text.
        if (failure.problem == PortProblem::ConnectFailed) {
            failure.problem = PortProblem::Other;
            failure.systemReason = reply.errorMessage();
        }
        return false;
    }
    registered_ = true;
    return true;
}

void BluezSerialProfile::Unregister()
{
    if (!registered_)
        return;
    // Cleared before the call, whose answer is ignored: if it fails, the profile still counts as
    // unregistered here.
    registered_ = false;
    QDBusMessage call = BluezCall(QStringLiteral("/org/bluez"), QStringLiteral("org.bluez.ProfileManager1"),
                                  QStringLiteral("UnregisterProfile"));
    call << QVariant::fromValue(QDBusObjectPath(kProfilePath));
    BluetoothBus().call(call, QDBus::Block, kServiceTimeoutMs);
}

void BluezSerialProfile::Await(const QString& devicePath, std::function<void(int)> take)
{
    // One taker per device path: a second Await for the same path replaces the first.
    takers_[devicePath] = std::move(take);
}

void BluezSerialProfile::StopAwaiting(const QString& devicePath)
{
    takers_.erase(devicePath);
}

void BluezSerialProfile::NewConnection(const QDBusObjectPath& device, const QDBusUnixFileDescriptor& fd,
                                       const QVariantMap& properties)
{
    Q_UNUSED(properties);
    // The descriptor object closes its own copy.
    const int own = fd.isValid() ? ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
    const auto taker = takers_.find(device.path());
    // A connection nobody waits for, such as one that comes after the timeout, is dropped. The
    // duplicate made above belongs to this method until a taker gets it, so it must be closed
    // here.
    if (taker == takers_.end() || own < 0) {
        if (own >= 0)
            ::close(own);
        return;
    }
    // Moved out and erased before it is called, so each taker runs at most once and may itself
    // change takers_. From the call on, the taker owns the descriptor.
    const std::function<void(int)> take = std::move(taker->second);
    takers_.erase(taker);
    take(own);
}

void BluezSerialProfile::RequestDisconnection(const QDBusObjectPath& device)
{
    emit DisconnectRequested(device.path());
}

void BluezSerialProfile::Release()
{
    // BlueZ has already dropped the profile, so a later Unregister must not ask for it again. The
    // empty path sent below matches every link.
    registered_ = false;
    emit DisconnectRequested(QString());
}

// The link

std::unique_ptr<BluetoothLink> BluetoothLink::Connect(const QString& address, int timeoutMs, qint64 bufferLimit,
                                                      PortFailure& failure)
{
    QString name;
    QString devicePath;
    if (const auto refused = CheckDevice(ReadBluezObjects(kServiceTimeoutMs), address, name, devicePath)) {
        failure = *refused;
        return nullptr;
    }
    // Later steps change the problem and add details, but the name set here stays for whichever
    // failure is returned.
    failure = MakePortFailure(PortProblem::Other, name);
    BluezSerialProfile& profile = BluezSerialProfile::Instance();
    if (!profile.AddUser(failure))
        return nullptr;

    ConnectWait wait;
    QEventLoop& loop = wait.loop;
    int fd = -1;
    std::optional<PortProblem> refused;
    // The taker refers to locals of this call, so StopAwaiting has to run before the method
    // returns.
    profile.Await(devicePath, [&](int connected) {
        fd = connected;
        loop.quit();
    });
    QDBusMessage call = BluezCall(devicePath, QStringLiteral("org.bluez.Device1"), QStringLiteral("ConnectProfile"));
    call << QString::fromLatin1(kSerialPortProfileUuid);
    auto* watcher = new QDBusPendingCallWatcher(BluetoothBus().asyncCall(call, timeoutMs), &loop);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &loop, [&](QDBusPendingCallWatcher* finished) {
        // A success is answered after the connection was handed over.
        if (finished->isError()) {
            refused = ProblemOfConnectError(finished->error().name());
            failure.systemReason = finished->error().message();
            loop.quit();
        }
    });
    // Also ends the wait when the call succeeds but no descriptor ever comes, since a successful
    // answer does not quit the loop.
    QTimer::singleShot(timeoutMs, &loop, [&] {
        refused = PortProblem::ConnectTimedOut;
        loop.quit();
    });
    // CancelConnect sees this wait only while the loop runs, so its quit cannot come too early and
    // be lost. The previous value is put back afterwards.
    ConnectWait* const outer = std::exchange(currentConnect, &wait);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    currentConnect = outer;
    const bool cancelled = wait.cancelled;
    profile.StopAwaiting(devicePath);
    // A descriptor wins over a refusal or timeout noted in the same wait, but not over a cancel.
    // The link takes over the count added by AddUser, while the failure path below gives it back.
    if (fd >= 0 && !cancelled)
        return std::unique_ptr<BluetoothLink>(new BluetoothLink(fd, devicePath, name, bufferLimit));
    if (fd >= 0)
        ::close(fd);
    profile.RemoveUser();
    failure.problem = cancelled ? PortProblem::NotOpen : refused.value_or(PortProblem::ConnectFailed);
    if (failure.problem == PortProblem::ConnectTimedOut)
        failure.milliseconds = timeoutMs;
    if (failure.problem == PortProblem::NotPaired)
        failure.address = address;
    return nullptr;
}

void BluetoothLink::CancelConnect()
{
    if (currentConnect) {
        currentConnect->cancelled = true;
        currentConnect->loop.quit();
    }
}

// Takes ownership of fd. The descriptor is made non-blocking because ReadFromSocket and ClearInput
// read until nothing is left, and would otherwise hang on the last read.
BluetoothLink::BluetoothLink(int fd, const QString& devicePath, const QString& name, qint64 bufferLimit)
    : fd_(fd), devicePath_(devicePath), name_(name), bufferLimit_(bufferLimit),
      notifier_(fd, QSocketNotifier::Read)
{
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    connect(&notifier_, &QSocketNotifier::activated, this, &BluetoothLink::OnReadable);
    connect(&BluezSerialProfile::Instance(), &BluezSerialProfile::DisconnectRequested, this,
            [this](const QString& path) {
                if (path.isEmpty() || path == devicePath_)
                    Lose(ECONNRESET);
            });
}

BluetoothLink::~BluetoothLink()
{
    // Off before the descriptor is closed, so the notifier never watches a closed number or one
    // reused for something else.
    notifier_.setEnabled(false);
    ::close(fd_);
    // BlueZ keeps the connection until the device or the program ends it.
    QDBusMessage call =
        BluezCall(devicePath_, QStringLiteral("org.bluez.Device1"), QStringLiteral("DisconnectProfile"));
    call << QString::fromLatin1(kSerialPortProfileUuid);
    // Sent without waiting for an answer, and before RemoveUser, which may unregister the profile
    // if this was the last link.
    BluetoothBus().call(call, QDBus::NoBlock);
    BluezSerialProfile::Instance().RemoveUser();
}

QByteArray BluetoothLink::Read(qint64 maxCount)
{
    // Works after a loss too: bytes that arrived before it stay readable.
    const QByteArray bytes = buffer_.left(maxCount);
    buffer_.remove(0, bytes.size());
    // A full buffer stopped the reading; the socket holds what came since.
    if (!lost_ && !notifier_.isEnabled() && buffer_.size() < bufferLimit_)
        notifier_.setEnabled(true);
    return bytes;
}

void BluetoothLink::OnReadable()
{
    ReadFromSocket();
    if (!buffer_.isEmpty())
        emit ReadyRead();
}

void BluetoothLink::ReadFromSocket()
{
    // Drains the socket in one go, but never beyond the limit. With a limit of 10000 and an empty
    // buffer, full reads take 4096, 4096 and then 1808 bytes.
    while (!lost_ && buffer_.size() < bufferLimit_) {
        char chunk[4096];
        const qint64 room = std::min<qint64>(sizeof chunk, bufferLimit_ - buffer_.size());
        const ssize_t count = ::read(fd_, chunk, size_t(room));
        if (count > 0) {
            buffer_.append(chunk, int(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // A count of zero means the other side closed the connection. That sets no errno, so it is
        // reported as a reset.
        Lose(count == 0 ? ECONNRESET : errno);
        return;
    }
    // The socket stays readable while it holds bytes, so the notifier would keep firing with no
    // room to take them. Read or ClearInput switches it on again.
    if (buffer_.size() >= bufferLimit_)
        notifier_.setEnabled(false);
}

// Told from the event loop, after the reader has had what arrived before.
void BluetoothLink::Lose(int systemError)
{
    // The first error is the one reported. A failed write is often followed by a read that finds
    // the end, and the owner should hear of one loss.
    if (lost_)
        return;
    lost_ = true;
    // A closed socket counts as readable for good, so an enabled notifier would fire without end.
    notifier_.setEnabled(false);
    QMetaObject::invokeMethod(this, [this, systemError] { emit Lost(systemError); }, Qt::QueuedConnection);
}

int BluetoothLink::Write(const QByteArray& data, qint64 timeoutMs)
{
    if (lost_)
        return ECONNRESET;
    // One deadline for the whole of data, not for each send. After ETIMEDOUT a first part may
    // already be sent, so writing the same data again could repeat it. The link is not marked
    // lost.
    const QDeadlineTimer deadline(timeoutMs);
    qint64 written = 0;
    while (written < data.size()) {
        // MSG_NOSIGNAL makes a closed connection return EPIPE, where a SIGPIPE could end the
        // program.
        const ssize_t count =
            ::send(fd_, data.constData() + written, size_t(data.size() - written), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            written += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // Kept at once, since the calls inside Lose may change errno.
            const int error = errno;
            Lose(error);
            return error;
        }
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            return ETIMEDOUT;
        // Waits for room in slices of at most a second: with 2500 ms left and no room, 1000, 1000
        // and about 500. The result of poll is not needed, as the next send shows how things
        // stand.
        pollfd ready{fd_, POLLOUT, 0};
        ::poll(&ready, 1, int(std::min<qint64>(remaining, 1000)));
    }
    return 0;
}

void BluetoothLink::ClearInput()
{
    // Old input can be in two places, here and in the socket, so both are emptied.
    buffer_.clear();
    if (lost_)
        return;
    for (;;) {
        char chunk[4096];
        const ssize_t count = ::read(fd_, chunk, sizeof chunk);
        if (count > 0 || (count < 0 && errno == EINTR))
            continue;
        if (count == 0)
            Lose(ECONNRESET);
        break;
    }
    // The buffer may have been full with the notifier off. It is empty now, and without this no
    // new input would be noticed.
    if (!lost_)
        notifier_.setEnabled(true);
}
