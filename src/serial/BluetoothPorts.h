#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>

// Paired Bluetooth scanners as entries of the port lists: "ALIAS (AA:BB:CC:DD:EE:FF)".
// Their port name is the address; a serial port's name never holds a colon,
// so the two kinds cannot be taken for one another.

// The serial port profile, which the scanner offers.
extern const char* const kSerialPortProfileUuid;

// Six pairs of hexadecimal digits separated by colons.
bool IsBluetoothAddress(const QString& text);
QString BluetoothEntry(const QString& alias, const QString& address);
// The address (in capitals) of a Bluetooth entry or of a bare address; empty
// for anything else.
QString BluetoothAddressOf(const QString& entryOrAddress);

// What the Bluetooth service tells about one adapter and one device.
struct BluezAdapter {
    QString path;
    bool powered = false;
};
struct BluezDevice {
    QString path;
    QString adapterPath;
    QString address;  // in capitals
    QString alias;
    bool paired = false;
    bool offersSerialPort = false;
};
struct BluezObjects {
    bool reachable = false;  // the system bus and the service answered
    QList<BluezAdapter> adapters;
    QList<BluezDevice> devices;

    const BluezAdapter* Adapter(const QString& path) const;
    const BluezDevice* DeviceByAddress(const QString& address) const;
};

// The system bus, connected anew when an earlier connection was lost or never
// made; DBUS_SYSTEM_BUS_ADDRESS names another bus, as for any D-Bus program.
QDBusConnection BluetoothBus();
// Asks the Bluetooth service for its adapters and devices, waiting at most
// `timeoutMs` for its answer. Without a bus or a service the answer is an
// unreachable, empty set.
BluezObjects ReadBluezObjects(int timeoutMs);

// The entries of the paired devices that offer the serial port profile and
// sit on a powered adapter, sorted by alias (letter case aside).
QStringList BluetoothEntries(const BluezObjects& objects);
// The same, from the service; empty, quickly, when there is none.
QStringList BluetoothPortEntries();
