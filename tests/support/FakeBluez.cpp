/*
 * Starts a private dbus-daemon and then a Python script that plays BlueZ on it, waiting for each
 * to report that it is up. The constructor keeps that order because the script needs the bus's
 * address, and a failing step leaves its reason in problem_, so callers check Ready() first. Use()
 * redirects this process through an environment variable, which the destructor puts back once it
 * has stopped the processes.
 */
#include "FakeBluez.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

constexpr int kStartMs = 10000;

QString Script() { return QStringLiteral(HX_TEST_SUPPORT_SOURCE_DIR "/fake_bluez.py"); }

// The system's Python, which has python3-dbus, rather than one earlier on PATH.
QString Python() { return QStringLiteral("/usr/bin/python3"); }

}  // namespace

QString FakeBluez::Missing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return QStringLiteral("dbus-daemon is not installed");
    QProcess probe;
    // Importing the modules is the check itself: a missing interpreter, a timeout, a crash or an
    // import error all give the same reason.
    probe.start(Python(), {QStringLiteral("-c"), QStringLiteral("import dbus, gi.repository.GLib")});
    if (!probe.waitForFinished(kStartMs) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("python3-dbus or python3-gi is not installed");
    return QString();
}

FakeBluez::FakeBluez(const QJsonObject& config)
{
    problem_ = Missing();
    if (problem_.isEmpty() && StartBus() && StartService(config))
        ready_ = true;
}

FakeBluez::~FakeBluez()
{
    // The service goes before the bus it is connected to. Each has 2 seconds to end by itself
    // before it is killed.
    for (QProcess* process : {&service_, &bus_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(2000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    if (used_) {
        if (hadAddress_)
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", previousAddress_);
        else
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
}

bool FakeBluez::StartBus()
{
    const QString socket = dir_.filePath(QStringLiteral("bus"));
    // With --nofork the daemon stays this object's direct child, so that terminate() reaches it.
    bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                               QStringLiteral("--print-address=1"),
                                               QStringLiteral("--address=unix:path=") + socket});
    const QDeadlineTimer deadline(kStartMs);
    // One deadline covers all the waits, so output arriving in pieces cannot stretch them past
    // kStartMs in total.
    while (!bus_.canReadLine()) {
        if (deadline.hasExpired() || !bus_.waitForReadyRead(int(deadline.remainingTime()))) {
            problem_ = QStringLiteral("dbus-daemon did not start: ") + QString::fromLocal8Bit(bus_.readAllStandardError());
            return false;
        }
    }
    address_ = QString::fromLocal8Bit(bus_.readLine()).trimmed();
    return true;
}

bool FakeBluez::StartService(const QJsonObject& config)
{
    QFile file(dir_.filePath(QStringLiteral("bluez.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config).toJson()) < 0) {
        problem_ = QStringLiteral("cannot write ") + file.fileName();
        return false;
    }
    // Closing flushes the configuration to disk before the script opens it.
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    service_.setProcessEnvironment(environment);
    // Python's error output lands in log_ as well, so a failed start shows its traceback in
    // problem_.
    service_.setProcessChannelMode(QProcess::MergedChannels);
    service_.setWorkingDirectory(dir_.path());
    service_.start(Python(), {Script(), file.fileName()});
    const QDeadlineTimer deadline(kStartMs);
    // The output is gathered in log_ before searching, so "rea" in one read and "dy\n" in the next
    // still count.
    while (!log_.contains("ready\n")) {
        if (deadline.hasExpired() || !service_.waitForReadyRead(int(deadline.remainingTime()))) {
            problem_ = QStringLiteral("the BlueZ stand-in did not start: ") + Log();
            return false;
        }
        log_ += service_.readAll();
    }
    return true;
}

void FakeBluez::Use()
{
    if (!used_) {
        hadAddress_ = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
        previousAddress_ = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        used_ = true;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toLocal8Bit());
}

QProcessEnvironment FakeBluez::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    return environment;
}

QString FakeBluez::Log()
{
    log_ += service_.readAll();
    return QString::fromLocal8Bit(log_);
}
