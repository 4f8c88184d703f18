/*
 * Turns what BlueZ reports over D-Bus into the port-list entries of scanners, and such an entry
 * back into its address. A listing runs from BluetoothPortEntries through ReadBluezObjects, which
 * makes one blocking call and flattens the nested reply, to BluetoothEntries, which filters, sorts
 * and formats. What changes between calls is the named bus connection and the address it was
 * opened with. A failed connection or call is not raised as an error: it gives an unreachable,
 * empty set and so an empty list.
 */
#include "BluetoothPorts.h"

#include <QCollator>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QRegularExpression>
#include <QVariantMap>
#include <algorithm>

const char* const kSerialPortProfileUuid = "00001101-0000-1000-8000-00805f9b34fb";

namespace {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

const QString kBluez = QStringLiteral("org.bluez");
// A name of its own keeps this connection apart from Qt's shared system bus connection, so
// BluetoothBus can drop and reopen it without touching other users.
const QString kBusName = QStringLiteral("hx7300-bluetooth");
// A listing is asked for whenever a port list opens: a hanging service must
// not hold the list up for long.
constexpr int kListingTimeoutMs = 500;

const QRegularExpression& AddressPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    return pattern;
}

void RegisterTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<InterfaceMap>();
        qDBusRegisterMetaType<ManagedObjects>();
        return true;
    }();
    Q_UNUSED(registered);
}

bool OffersSerialPort(const QVariantMap& device)
{
    const QStringList uuids = device.value(QStringLiteral("UUIDs")).toStringList();
    return std::any_of(uuids.begin(), uuids.end(), [](const QString& uuid) {
        return uuid.compare(QLatin1String(kSerialPortProfileUuid), Qt::CaseInsensitive) == 0;
    });
}

// An object is sorted by the interfaces it carries, not by its path; one with neither an adapter
// nor a device interface adds nothing.
BluezObjects FromManagedObjects(const ManagedObjects& objects)
{
    BluezObjects result;
    result.reachable = true;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QString path = it.key().path();
        const auto adapter = it.value().find(QStringLiteral("org.bluez.Adapter1"));
        if (adapter != it.value().end())
            result.adapters.append({path, adapter->value(QStringLiteral("Powered")).toBool()});
        const auto device = it.value().find(QStringLiteral("org.bluez.Device1"));
        if (device == it.value().end())
            continue;
        BluezDevice entry;
        entry.path = path;
        // The property is a D-Bus object path, not a string, hence the cast. BluetoothEntries
        // later looks the adapter up by this path.
        entry.adapterPath = qdbus_cast<QDBusObjectPath>(device->value(QStringLiteral("Adapter"))).path();
        entry.address = device->value(QStringLiteral("Address")).toString().toUpper();
        entry.alias = device->value(QStringLiteral("Alias")).toString();
        if (entry.alias.isEmpty())
            entry.alias = device->value(QStringLiteral("Name")).toString();
        entry.paired = device->value(QStringLiteral("Paired")).toBool();
        entry.offersSerialPort = OffersSerialPort(*device);
        result.devices.append(entry);
    }
    return result;
}

}  // namespace

bool IsBluetoothAddress(const QString& text)
{
    return AddressPattern().match(text).hasMatch();
}

QString BluetoothEntry(const QString& alias, const QString& address)
{
    return alias + QStringLiteral(" (") + address + QLatin1Char(')');
}

// Works from the end, so an alias may hold parentheses itself. "Scan (aa:bb:cc:dd:ee:ff)" has 24
// characters: the tail starts at 4, the address at 6, and AA:BB:CC:DD:EE:FF comes back.
QString BluetoothAddressOf(const QString& entryOrAddress)
{
    if (IsBluetoothAddress(entryOrAddress))
        return entryOrAddress.toUpper();
    // " (" + 17 characters + ")"
    constexpr int kTailSize = 20;
    // The size test keeps the tail's start from going negative; an entry with an empty alias has
    // exactly 20 characters and still passes.
    if (entryOrAddress.size() < kTailSize || !entryOrAddress.endsWith(QLatin1Char(')')))
        return QString();
    const int open = entryOrAddress.size() - kTailSize;
    if (entryOrAddress.mid(open, 2) != QLatin1String(" ("))
        return QString();
    const QString address = entryOrAddress.mid(open + 2, 17);
    return IsBluetoothAddress(address) ? address.toUpper() : QString();
}

// The result points into the list, so it holds only while this set lives and its list is
// unchanged; null when no path matches.
const BluezAdapter* BluezObjects::Adapter(const QString& path) const
{
    for (const BluezAdapter& adapter : adapters) {
        if (adapter.path == path)
            return &adapter;
    }
    return nullptr;
}

const BluezDevice* BluezObjects::DeviceByAddress(const QString& address) const
{
    for (const BluezDevice& device : devices) {
        if (device.address.compare(address, Qt::CaseInsensitive) == 0)
            return &device;
    }
    return nullptr;
}

QDBusConnection BluetoothBus()
{
    // Read here rather than by the D-Bus library, which reads it once a process.
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS",
                                                 QStringLiteral("unix:path=/var/run/dbus/system_bus_socket"));
    static QString connectedAddress;
    {
        // The inner scope matters: a connection closes only once its last QDBusConnection object
        // is gone, so this one must end before the disconnect below.
        QDBusConnection existing(kBusName);
        if (existing.isConnected() && address == connectedAddress)
            return existing;
    }
    // connectToBus hands back a connection already known by the name, even a dead one, so the name
    // is freed first.
    QDBusConnection::disconnectFromBus(kBusName);
    connectedAddress = address;
    return QDBusConnection::connectToBus(address, kBusName);
}

BluezObjects ReadBluezObjects(int timeoutMs)
{
    QDBusConnection bus = BluetoothBus();
    if (!bus.isConnected())
        return {};
    RegisterTypes();
    QDBusMessage call = QDBusMessage::createMethodCall(kBluez, QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects"));
    // A service that is not running answers at once; starting one is the
    // system's business, not a port list's.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return FromManagedObjects(qdbus_cast<ManagedObjects>(reply.arguments().first()));
}

QStringList BluetoothEntries(const BluezObjects& objects)
{
    QList<const BluezDevice*> listed;
    for (const BluezDevice& device : objects.devices) {
        const BluezAdapter* adapter = objects.Adapter(device.adapterPath);
        // The adapter is null when the device names one that the reply did not list. The address
        // test ensures that BluetoothAddressOf can read the finished entry back.
        if (device.paired && device.offersSerialPort && adapter && adapter->powered && IsBluetoothAddress(device.address))
            listed.append(&device);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so devices with equal aliases keep the order of the reply.
    std::stable_sort(listed.begin(), listed.end(), [&](const BluezDevice* a, const BluezDevice* b) {
        return collator.compare(a->alias, b->alias) < 0;
    });
    QStringList entries;
    for (const BluezDevice* device : listed)
        entries.append(BluetoothEntry(device->alias, device->address));
    return entries;
}

QStringList BluetoothPortEntries()
{
    return BluetoothEntries(ReadBluezObjects(kListingTimeoutMs));
}
