/*
 * Lists serial ports by reading the kernel's device tree and the udev database as plain files. The
 * class folder is opened once and its entries are looked up relative to that descriptor. A name is
 * kept when a bus device or a known virtual name vouches for it; its uevent file then gives the
 * node name and the numbers that lead to the udev entry. A file that cannot be read counts as
 * empty.
 */
#include "TtyDevices.h"

#include <QByteArray>
#include <QFile>

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The files read here are a few hundred bytes; a larger one is cut.
constexpr qsizetype kMostBytesRead = 64 * 1024;

// Closes its descriptor at the end of the scope. Copying is barred because two owners would close
// the same number twice. A negative number from a failed open may be held and is not closed.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QByteArray ReadFileAt(int dirFd, const QByteArray& path)
{
    const Fd file(::openat(dirFd, path.constData(), O_RDONLY | O_CLOEXEC));
    QByteArray content;
    if (file.get() < 0)
        return content;
    char buffer[4096];
    ssize_t count = 0;
    // A read may return less than asked, so this goes on until the end, an error or the limit. The
    // limit is tested before each read, so the content can pass it by less than one buffer.
    while (content.size() < kMostBytesRead && (count = ::read(file.get(), buffer, sizeof buffer)) > 0)
        content.append(buffer, count);
    return content;
}

// The value of the first "<key>value" line: "DEVNAME=" of a uevent file,
// "E:ID_MODEL=" of a udev database entry.
QByteArray LineValue(const QByteArray& lines, const char* key)
{
    // The newline put before both key and text ties the match to the start of a line, the first
    // line included. "MINOR=" in "MAJOR=188\nMINOR=0" gives "0".
    const QByteArray wanted = QByteArray("\n") + key;
    const QByteArray text = '\n' + lines;
    const qsizetype start = text.indexOf(wanted);
    if (start < 0)
        return {};
    const qsizetype valueStart = start + wanted.size();
    const qsizetype end = text.indexOf('\n', valueStart);
    return text.mid(valueStart, end < 0 ? -1 : end - valueStart);
}

QByteArray LinkName(int dirFd, const QByteArray& path)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(dirFd, path.constData(), target, sizeof target);
    // readlinkat cuts a long target without an error, so a completely filled buffer is treated as
    // no link.
    if (length <= 0 || length == ssize_t(sizeof target))
        return {};
    const QByteArray link(target, length);
    return link.mid(link.lastIndexOf('/') + 1);
}

bool IsRfcommPort(const QString& name)
{
    if (!name.startsWith(QLatin1String("rfcomm")))
        return false;
    bool ok = false;
    const int number = name.mid(6).toInt(&ok);
    return ok && number >= 0 && number <= 255;
}

// A port that no bus device stands behind: only these count as serial.
bool IsVirtualSerialPort(const QString& name)
{
    return IsRfcommPort(name) || name.startsWith(QLatin1String("tnt")) || name.startsWith(QLatin1String("ttyGS"));
}

bool UartAnswers(const QString& devicePath)
{
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the controlling terminal. A port that cannot be opened counts as one without a
    // UART.
    const Fd port(::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    serial_struct info{};
    return port.get() >= 0 && ::ioctl(port.get(), TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
}

// The udev model name of a character device, from the database entry that
// udev keeps under its number.
QString ModelName(const QString& udevData, const QByteArray& uevent)
{
    // Numbers 188 and 0 under /run/udev/data name the entry /run/udev/data/c188:0.
    const QByteArray entry = QFile::encodeName(udevData) + "/c" + LineValue(uevent, "MAJOR=") + ':' +
                             LineValue(uevent, "MINOR=");
    return QString::fromLatin1(LineValue(ReadFileAt(AT_FDCWD, entry), "E:ID_MODEL="))
        .replace(QLatin1Char('_'), QLatin1Char(' '));
}

}  // namespace

std::optional<QList<TtyDevice>> ReadTtyDevices(const DeviceTree& tree)
{
    const Fd classDir(::open(QFile::encodeName(tree.ttyClass).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (classDir.get() < 0)
        return std::nullopt;
    // The listing takes a descriptor of its own, closed with it.
    const int listingFd = ::fcntl(classDir.get(), F_DUPFD_CLOEXEC, 0);
    DIR* const listing = listingFd >= 0 ? ::fdopendir(listingFd) : nullptr;
    if (!listing) {
        // fdopendir takes over the descriptor only when it succeeds.
        if (listingFd >= 0)
            ::close(listingFd);
        return std::nullopt;
    }

    QList<TtyDevice> devices;
    // The loop must not return early, since closedir comes after it. Devices are collected in the
    // folder's order, unsorted.
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        const QString portName = QString::fromLocal8Bit(name);
        struct stat status {};
        const bool onBus = ::fstatat(classDir.get(), (name + "/device").constData(), &status, 0) == 0;
        if (!onBus && !IsVirtualSerialPort(portName))
            continue;
        const QByteArray uevent = ReadFileAt(classDir.get(), name + "/uevent");
        const QByteArray nodeName = LineValue(uevent, "DEVNAME=");
        TtyDevice device;
        device.portName = portName;
        device.devicePath = nodeName.isEmpty() ? QString() : QStringLiteral("/dev/") + QString::fromLocal8Bit(nodeName);
        if (onBus) {
            // Only ports of this driver are asked for a UART; the others are listed without being
            // opened.
            if (LinkName(classDir.get(), name + "/device/driver") == "serial8250" &&
                !(tree.hasUart ? tree.hasUart(device.devicePath) : UartAnswers(device.devicePath)))
                continue;
            device.description = ModelName(tree.udevData, uevent);
        }
        devices.append(device);
    }
    ::closedir(listing);
    return devices;
}
