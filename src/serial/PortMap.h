#pragma once

#include <QString>
#include <QStringList>

// One serial port of the machine as the port lists show it.
struct PortMapEntry {
    QString portName;    // what the port is opened by: "ttyUSB0", "rfcomm0", or an extra port's full path
    QString deviceName;  // the port's description, or its path less "/dev/" when it has none
    QString devicePath;  // the sort key

    bool operator==(const PortMapEntry& other) const
    {
        return portName == other.portName && deviceName == other.deviceName && devicePath == other.devicePath;
    }
};

// The system's serial ports plus every path listed in HX7300_EXTRA_PORTS
// (separated by ';'), sorted by device path without regard to letter case.
QList<PortMapEntry> ReadPortMap();

// "port name : device name" for each entry, in list order.
QStringList PortListEntries(const QList<PortMapEntry>& map);
// The entries of ReadPortMap (or of a map read earlier), then those of the
// paired Bluetooth scanners.
QStringList SystemPortEntries();
QStringList SystemPortEntries(const QList<PortMapEntry>& map);

// The parts ReadPortMap is made of.
//
// Entries for the paths of an HX7300_EXTRA_PORTS value. Empty parts are
// skipped, and so is a path holding a colon: the port-name rule could not cut
// it back out of its list entry.
QList<PortMapEntry> ExtraPortEntries(const QString& extraPorts);
// A device name for a port without a description.
QString DeviceNameFromPath(const QString& devicePath);
// Sorts by device path, letter case ignored, in the order of the current
// locale; entries that compare equal keep their order.
void SortPortMap(QList<PortMapEntry>& map);
