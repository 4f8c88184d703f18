#pragma once

#include "PortError.h"

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QDBusObjectPath;
class QDBusUnixFileDescriptor;

// The serial port profile as this program registers it with BlueZ. BlueZ
// takes one registration of a profile at a time, so every port of the
// process shares this one; it is registered while a port connects or is
// connected, and given up after the last, so that another program (another
// copy of this one) may connect once this one is done.
class BluezSerialProfile : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bluez.Profile1")
public:
    static BluezSerialProfile& Instance();

    // Registers for the first user; false, with the failure, when BlueZ
    // refuses.
    bool AddUser(PortFailure& failure);
    void RemoveUser();

    // The next connection BlueZ hands over for the device goes to `take`;
    // without a taker a connection is closed at once.
    void Await(const QString& devicePath, std::function<void(int)> take);
    void StopAwaiting(const QString& devicePath);

public slots:
    // Called by BlueZ.
    void NewConnection(const QDBusObjectPath& device, const QDBusUnixFileDescriptor& fd, const QVariantMap& properties);
    void RequestDisconnection(const QDBusObjectPath& device);
    void Release();

signals:
    // BlueZ asks the connection to the device to end, or has given the
    // profile up.
    void DisconnectRequested(const QString& devicePath);

private:
    BluezSerialProfile() = default;
    bool Register(PortFailure& failure);
    void Unregister();

    int users_ = 0;
    bool registered_ = false;
    std::map<QString, std::function<void(int)>> takers_;
};

// A connected scanner: the RFCOMM socket BlueZ handed over, read as it
// becomes readable into a buffer of at most `bufferLimit` bytes.
class BluetoothLink : public QObject {
    Q_OBJECT
public:
    // Connects the serial port profile of the paired device `address`,
    // waiting at most `timeoutMs` with the event loop running (the operator's
    // input is held back meanwhile, so that no other command starts on a half
    // opened port). Null with the failure filled in when it cannot.
    static std::unique_ptr<BluetoothLink> Connect(const QString& address, int timeoutMs, qint64 bufferLimit,
                                                  PortFailure& failure);
    // Ends a Connect under way (the port is closed meanwhile); it fails.
    static void CancelConnect();

    ~BluetoothLink() override;

    QString Name() const { return name_; }  // "ALIAS (ADDRESS)"
    qint64 Waiting() const { return buffer_.size(); }
    QByteArray Read(qint64 maxCount);
    // Writes all of `data` within `timeoutMs`: 0, else the errno of the
    // failure (ETIMEDOUT when the time ran out).
    int Write(const QByteArray& data, qint64 timeoutMs);
    // Drops what has arrived and not been read.
    void ClearInput();

signals:
    void ReadyRead();
    // The connection ended (the scanner was switched off or went out of
    // range); what arrived before stays readable.
    void Lost(int systemError);

private:
    BluetoothLink(int fd, const QString& devicePath, const QString& name, qint64 bufferLimit);
    void OnReadable();
    void ReadFromSocket();
    void Lose(int systemError);

    int fd_;
    QString devicePath_;
    QString name_;
    qint64 bufferLimit_;
    QByteArray buffer_;
    QSocketNotifier notifier_;
    bool lost_ = false;
};
