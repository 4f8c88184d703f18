#pragma once

#include <QString>
#include <QStringList>

// One serial port of the machine as the port lists show it.
struct PortMapEntry {
    QString portName;    // what the port is opened by: "ttyUSB0", "rfcomm0", or an extra port's full path
    QString deviceName;  // the port's description, or its path less "/dev/" when it has none
    QString devicePath;  // the sort key
};

// The system's serial ports plus every path listed in HX7300_EXTRA_PORTS
// (separated by ';'), sorted by device path without regard to letter case.
QList<PortMapEntry> ReadPortMap();

// "port name : device name" for each entry, in list order.
QStringList PortListEntries(const QList<PortMapEntry>& map);
QStringList SystemPortEntries();
