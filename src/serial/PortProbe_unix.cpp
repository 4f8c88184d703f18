#include "PortError.h"

#include <QDir>
#include <QFile>
#include <optional>
#include <vector>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folders where serial programs, Qt's port layer among them, keep the
// UUCP lock file "LCK..<name>" of a port they have open; Qt tries them in
// this order.
const char* const kLockFolders[] = {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp",
                                    "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};

// getgrgid_r needs room for the member list; 16 KiB holds large groups.
constexpr size_t kGroupBufferSize = 16384;

QString GroupName(gid_t gid)
{
    std::vector<char> buffer(kGroupBufferSize);
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

std::optional<struct stat> StatOf(const QByteArray& path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return std::nullopt;
    return status;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode))
        return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool ProcessExists(qint64 pid)
{
    return pid > 0 && QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

QString ProgramName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    QString name;
    if (comm.open(QIODevice::ReadOnly))
        name = QString::fromLocal8Bit(comm.readAll()).trimmed();
    return name.isEmpty() ? QStringLiteral("pid %1").arg(pid) : QStringLiteral("%1 (pid %2)").arg(name).arg(pid);
}

// The lock file names the port as Qt does: the path less "/dev/", every
// slash made an underscore.
QString LockFileName(const QString& device)
{
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

// Qt writes "pid\nprogram\nhost\n", UUCP programs the pid as ten ASCII digits
// padded with blanks; both begin with the pid as text.
qint64 LockOwner(const QString& device)
{
    const QString name = LockFileName(device);
    for (const char* folder : kLockFolders) {
        QFile lock(QDir(QString::fromLatin1(folder)).filePath(name));
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        const QByteArray firstLine = lock.readLine(64).trimmed();
        bool isNumber = false;
        const qint64 pid = firstLine.toLongLong(&isNumber);
        if (isNumber && ProcessExists(pid))
            return pid;
    }
    return 0;
}

// A process with the device open, among those whose descriptors this user
// may read (all of them for root).
qint64 ProcessHolding(const QString& device)
{
    const std::optional<struct stat> target = StatOf(QFile::encodeName(device));
    if (!target)
        return 0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const std::optional<struct stat> open = StatOf(QFile::encodeName(fds.filePath(fd)));
            if (open && SameFile(*open, *target))
                return pid;
        }
    }
    return 0;
}

}  // namespace

DeviceFacts ProbeDevice(const QString& device)
{
    DeviceFacts facts;
    const QByteArray path = QFile::encodeName(device);
    const std::optional<struct stat> status = StatOf(path);
    if (!status) {
        facts.statError = errno;
        return facts;
    }
    // Joining root's group is no remedy to offer.
    if (status->st_gid != 0)
        facts.group = GroupName(status->st_gid);
    if (::access(path.constData(), R_OK | W_OK) != 0)
        facts.accessError = errno;
    return facts;
}

QString FindPortHolder(const QString& device)
{
    qint64 pid = LockOwner(device);
    if (pid == 0)
        pid = ProcessHolding(device);
    return pid == 0 ? QString() : ProgramName(pid);
}
