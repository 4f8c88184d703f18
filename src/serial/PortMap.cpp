/*
 * Builds the list of ports a user can choose from. ReadPortMap takes the system's ports, adds the
 * environment's extra paths that are not yet listed, and sorts the result; it reads everything
 * afresh on each call. The text entries are made from that map, with the Bluetooth entries put
 * after the sorted ports.
 */
#include "PortMap.h"

#include "BluetoothPorts.h"
#include "TtyDevices.h"

#include <QCollator>
#include <QSerialPortInfo>
#include <algorithm>

namespace {

const QString kDevPrefix = QStringLiteral("/dev/");

PortMapEntry EntryFor(const QString& portName, const QString& devicePath, const QString& description)
{
    return {portName, description.isEmpty() ? DeviceNameFromPath(devicePath) : description, devicePath};
}

QList<PortMapEntry> SystemPorts()
{
    QList<PortMapEntry> map;
#ifdef Q_OS_LINUX
    // An empty list is a valid answer and is returned; only a device tree that could not be read
    // falls through to Qt's own listing.
    if (const std::optional<QList<TtyDevice>> devices = ReadTtyDevices()) {
        for (const TtyDevice& device : *devices)
            map.append(EntryFor(device.portName, device.devicePath, device.description));
        return map;
    }
#endif
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        map.append(EntryFor(info.portName(), info.systemLocation(), info.description()));
    return map;
}

// Compares the path text exactly: a link and the device it points to count as two ports.
bool ListsPath(const QList<PortMapEntry>& map, const QString& devicePath)
{
    return std::any_of(map.begin(), map.end(),
                       [&](const PortMapEntry& entry) { return entry.devicePath == devicePath; });
}

}  // namespace

QString DeviceNameFromPath(const QString& devicePath)
{
    return devicePath.startsWith(kDevPrefix) ? devicePath.mid(kDevPrefix.size()) : devicePath;
}

QList<PortMapEntry> ExtraPortEntries(const QString& extraPorts)
{
    QList<PortMapEntry> map;
    // "/dev/a;;/dev/a;/tmp/p" gives two entries, named "a" and "/tmp/p".
    for (const QString& path : extraPorts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (path.contains(QLatin1Char(':')) || ListsPath(map, path))
            continue;
        // QSerialPort opens a name with a slash as the path it is.
        map.append({path, DeviceNameFromPath(path), path});
    }
    return map;
}

void SortPortMap(QList<PortMapEntry>& map)
{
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
        // For a path listed twice the system's entry wins, which keeps its short port name and its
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
