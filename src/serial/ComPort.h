#pragma once

#include "HxError.h"
#include "LineSettings.h"
#include "PortError.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <memory>

class BluetoothLink;
class StopSignals;

// A Write whose bytes reached the system but whose wait for them to leave the
// port failed (the line hung up meanwhile): unlike any other failed Write, the
// bytes may have gone out.
class PortDrainError : public PortError {
public:
    using PortError::PortError;
};

// A serial port with the fixed options of this program: no flow control, DTR
// and RTS held inactive, reads that return what has arrived, and writes that
// block until the bytes have left the port. Errors are thrown as PortError,
// whose text gives the reason and the remedy in the language of `texts`.
// A port name that is a Bluetooth address opens the paired scanner's serial
// port profile through BlueZ instead; the line settings do not apply to it.
class ComPort : public QObject {
    Q_OBJECT
public:
    ComPort(qint64 inputQueueSize, const Texts& texts, QObject* parent = nullptr);
    ~ComPort() override;

    // Takes effect at the next Open; the port must be closed.
    void SetSettings(const PortSettings& settings);
    const PortSettings& Settings() const { return settings_; }

    // Throws when the port cannot be opened or a setting is refused. A
    // Bluetooth scanner is connected with the event loop running, for at most
    // kBluetoothConnectMs; Close meanwhile ends the attempt.
    void Open();
    static constexpr int kBluetoothConnectMs = 10000;
    void Close();  // harmless when closed
    bool IsOpen() const;
    bool IsBluetooth() const { return link_ != nullptr; }  // a scanner's link is open

    qint64 Waiting() const;             // bytes received and not yet read
    QByteArray Read(qint64 maxCount);   // at most maxCount of the waiting bytes
    void Write(const QByteArray& data); // blocks until written and drained; see PortDrainError
    void ClearBuffer(bool input, bool output);

signals:
    // Bytes have arrived; count is the number waiting (always above 0).
    void RxChar(int count);
    // The device failed while open (cable pulled, device gone); the text says
    // why and what to do, as a PortError's does.
    void DeviceError(const QString& reason);

private:
    void OpenBluetooth();
    void WriteBluetooth(const QByteArray& data);
    void OnLinkLost(int systemError);
    QString DeviceName() const;  // for messages
    void OnReadyRead();
    void OnErrorOccurred(QSerialPort::SerialPortError error);
    void NotifyWaiting();
    void PostPendingNotification();
    bool Busy() const { return opening_ || writing_ || notifying_; }
    void HoldLinesInactive();
    void WaitUntilWritten(const QByteArray& data);
    [[noreturn]] void ThrowOpenFailure(int systemError);
    // What failed, from the port's error and the errno seen right after it.
    PortFailure FailureWhileOpen(int systemError) const;
    [[noreturn]] void Throw(const PortFailure& failure) const;
    QString Describe(const PortFailure& failure) const;

    QSerialPort port_;  // a child, so that it moves to another thread with the port
    std::unique_ptr<BluetoothLink> link_;  // while a Bluetooth scanner is open
    const Texts& texts_;
    PortSettings settings_;
    qint64 inputQueueSize_;
    // A receive notification never runs inside another one or inside Open or
    // Write; one that arrives then is delivered once they have returned.
    bool opening_ = false;
    bool writing_ = false;
    bool notifying_ = false;
    bool notificationPending_ = false;
    bool deviceErrorReported_ = false;
};

// Open for a command: a stop signal during a Bluetooth scanner's connect (up
// to kBluetoothConnectMs) ends the connect at once. False when a stop ended
// it; Open's other failures are thrown as ever.
bool OpenUnlessStopped(ComPort& port, StopSignals& stops);
