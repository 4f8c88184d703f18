/*
 * Gathers the serial ports and turns them into the texts of the port lists. ReadPortMap joins the
 * ports Qt reports with the extra paths of an environment variable, keeps one entry per added path
 * and sorts the result. SystemPortEntries formats that map and puts the Bluetooth entries after
 * it, outside the sort.
 */
#include "PortMap.h"

#include "BluetoothPorts.h"

#include <QCollator>
#include <QSerialPortInfo>
#include <algorithm>

namespace {

const QString kDevPrefix = QStringLiteral("/dev/");

QList<PortMapEntry> SystemPorts()
{
    QList<PortMapEntry> map;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortMapEntry entry;
        entry.portName = info.portName();
        entry.devicePath = info.systemLocation();
        entry.deviceName = info.description().isEmpty() ? DeviceNameFromPath(entry.devicePath) : info.description();
        map.append(entry);
    }
    return map;
}

bool ListsPath(const QList<PortMapEntry>& map, const QString& devicePath)
{
    return std::any_of(map.begin(), map.end(),
                       [&](const PortMapEntry& entry) { return entry.devicePath == devicePath; });
}

}  // namespace

QString DeviceNameFromPath(const QString& devicePath)
{
    // "/dev/ttyUSB0" gives "ttyUSB0"; a path outside "/dev/" comes back whole.
    return devicePath.startsWith(kDevPrefix) ? devicePath.mid(kDevPrefix.size()) : devicePath;
}

QList<PortMapEntry> ExtraPortEntries(const QString& extraPorts)
{
    QList<PortMapEntry> map;
    for (const QString& path : extraPorts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The check against the map built so far keeps the first of two equal paths:
        // "/dev/a;;/dev/a" gives one entry.
        if (path.contains(QLatin1Char(':')) || ListsPath(map, path))
            continue;
        // QSerialPort opens a name with a slash as the path it is.
        map.append({path, DeviceNameFromPath(path), path});
    }
    return map;
}

void SortPortMap(QList<PortMapEntry>& map)
{
    // Numeric mode stays off, so digits compare one by one: "/dev/ttyS10" comes before
    // "/dev/ttyS2".
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(map.begin(), map.end(), [&](const PortMapEntry& a, const PortMapEntry& b) {
        return collator.compare(a.devicePath, b.devicePath) < 0;
    });
}

QList<PortMapEntry> ReadPortMap()
{
    QList<PortMapEntry> map = SystemPorts();
    for (const PortMapEntry& extra : ExtraPortEntries(qEnvironmentVariable("HX7300_EXTRA_PORTS"))) {
        // On equal paths the system's entry stays, and with it the short port name and the
        // description.
        if (!ListsPath(map, extra.devicePath))
            map.append(extra);
    }
    SortPortMap(map);
    return map;
}

QStringList PortListEntries(const QList<PortMapEntry>& map)
{
    QStringList entries;
    for (const PortMapEntry& entry : map)
        entries.append(entry.portName + QStringLiteral(" : ") + entry.deviceName);
    return entries;
}

QStringList SystemPortEntries() { return SystemPortEntries(ReadPortMap()); }

QStringList SystemPortEntries(const QList<PortMapEntry>& map) { return PortListEntries(map) + BluetoothPortEntries(); }
