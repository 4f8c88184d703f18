#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A private bus (its own dbus-daemon) with a stand-in for BlueZ on it
// (support/fake_bluez.py, which says what `config` holds): the adapter, the
// devices, and the scanner on the far end of each connection. Use() points
// this process's system bus at it until the object goes; Environment() does
// the same for a program started by the test.
class FakeBluez {
public:
    explicit FakeBluez(const QJsonObject& config);
    ~FakeBluez();

    bool Ready() const { return ready_; }
    QString Problem() const { return problem_; }
    QString Folder() const { return dir_.path(); }  // the scanners' `dir`, unless their config names another
    QString Address() const { return address_; }
    void Use();
    QProcessEnvironment Environment() const;
    QString Log();  // what the stand-in printed so far

    // Whether the stand-in is missing from this machine; the reason, else empty.
    static QString Missing();

private:
    bool StartBus();
    bool StartService(const QJsonObject& config);

    QTemporaryDir dir_;
    QProcess bus_;
    QProcess service_;
    QString address_;
    QString problem_;
    QByteArray log_;
    bool ready_ = false;
    bool used_ = false;
    QByteArray previousAddress_;
    bool hadAddress_ = false;
};

// A system bus address where no bus listens: no Bluetooth service at all.
inline QString NoBusAddress() { return QStringLiteral("unix:path=/nonexistent/hx7300-no-bus"); }

// The serial port profile's UUID as the stand-in's devices list it.
inline QString SerialProfileUuid() { return QStringLiteral("00001101-0000-1000-8000-00805f9b34fb"); }
