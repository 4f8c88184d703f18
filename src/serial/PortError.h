#pragma once

#include "HxError.h"
#include "Texts.h"

#include <QSerialPort>
#include <QString>

// Why a serial port could not be opened, or stopped working while open.
enum class PortProblem {
    NoPortChosen,  // the port name is empty
    NotFound,      // no such device: unplugged, or a Bluetooth scanner not bound to an RFCOMM device
    Permission,    // the user may not open the device
    InUse,         // another program holds the port
    NoAnswer,      // the device exists but does not answer: switched off, out of range, no cable
    Unsupported,   // the device refused a line setting, or is no serial port
    HungUp,        // failed while open: switched off, out of range, cable pulled
    WriteTimedOut, // written bytes did not leave in time
    NotOpen,       // used while closed
    // A Bluetooth scanner (the device is "ALIAS (ADDRESS)", or the address):
    BluetoothServiceMissing,  // no system bus, or BlueZ not running
    BluetoothNoAdapter,       // the computer has no Bluetooth adapter
    BluetoothOff,             // the adapter is switched off
    NotPaired,                // not paired, or removed from the paired devices
    ProfileInUse,             // another program holds the serial port profile or the connection
    ConnectFailed,            // switched off or out of range
    ConnectTimedOut,          // no answer within the connect time
    Other,         // none of these: the system's own reason
};

struct PortFailure {
    PortProblem problem = PortProblem::Other;
    QString device;          // the device path, such as /dev/ttyUSB0
    QString group;           // Permission: the device's group as the system names it
    QString holder;          // InUse: the program holding the port, empty when the system does not tell
    qint64 milliseconds = 0; // WriteTimedOut: the time the bytes had; ConnectTimedOut: the time the connect had
    QString address;         // NotPaired: the Bluetooth address
    int systemError = 0;     // the errno behind the failure, 0 when unknown
    QString systemReason;    // the port layer's own words, shown only for a failure of no known kind
};

// A failure of the kind at the device; the facts that only some kinds carry
// are filled in afterwards.
PortFailure MakePortFailure(PortProblem problem, const QString& device, int systemError = 0);

// What the system knows about a device path, gathered when a port failed.
struct DeviceFacts {
    int statError = 0;    // errno of stat() on the path, 0 when it exists
    int accessError = 0;  // errno of the read-write access check, 0 when allowed
    QString group;        // the device's group by name (its number when it has none); empty for root's
};

// The failure as ComPort throws it: the text says why in the build's language.
class PortError : public HxError {
public:
    PortError(const PortFailure& failure, const QString& text) : HxError(text), failure_(failure) {}
    const PortFailure& failure() const { return failure_; }

private:
    PortFailure failure_;
};

// The path a port name opens: "ttyUSB0" is /dev/ttyUSB0; a path stays as it is.
QString PortDevicePath(const QString& portName);

// Classifies a failed open from the port's error, the errno seen right after
// it and what the system says about the device.
PortFailure ClassifyOpenFailure(const QString& device, QSerialPort::SerialPortError error, int systemError,
                                const DeviceFacts& facts);
// The same, asking the system; for a port in use it also looks for the program
// that holds it.
PortFailure DiagnoseOpenFailure(const QString& device, QSerialPort::SerialPortError error, int systemError);
// A port that failed while open.
PortFailure DiagnoseFailureWhileOpen(const QString& device, QSerialPort::SerialPortError error, int systemError);

// The reason and what to do about it, in the build's language, naming the device.
QString DescribePortFailure(const PortFailure& failure, const Texts& texts);
// What the operator is shown when a port cannot be opened or fails while in
// use: the request to check scanner and port, the reason under it.
QString PortFailedMessage(const Texts& texts, const QString& reason);

// Asks the system about a device path (follows links).
DeviceFacts ProbeDevice(const QString& device);
// The program that holds the device: the owner of its lock file, or else a
// process with the device open that this user may see. "name (pid N)", or
// empty when none is found.
QString FindPortHolder(const QString& device);
