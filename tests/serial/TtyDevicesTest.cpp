/*
 * Checks ReadTtyDevices against a small copy of the kernel's tty folders and udev's database,
 * built in a temporary folder, and then against Qt's listing of the real machine. FakeDeviceTree
 * writes the folders and links, and its Tree() hands their paths to the reader with a callback
 * that answers whether a port has a UART. Both listings are sorted before they are compared.
 */
#include "TtyDevices.h"

#include <QDir>
#include <QFile>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A device tree laid out as the kernel lays it out: each class entry a link
// to the device's folder, a bus device's "device" a link to its parent, whose
// "driver" links to the driver; udev's database beside it.
class FakeDeviceTree {
public:
    // The class folder exists even with no device added, which the reader can tell from having no
    // device tree at all.
    FakeDeviceTree() { QDir(root_.path()).mkpath("sys/class/tty"); }

    // Such a device has no "device" link, so the reader has no driver to go by.
    void Virtual(const QString& name, const QString& uevent)
    {
        AddDevice(name, "sys/devices/virtual/tty/" + name, uevent);
    }

    // Several ports may share a parent, as ttyS1 and ttyS2 do. QFile::link does not replace an
    // existing file, so the second call leaves the parent's "driver" link as the first one made
    // it.
    void OnBus(const QString& name, const QString& parent, const QString& driver, const QString& uevent)
    {
        const QString folder = parent + "/tty/" + name;
        // Has to come first: it creates the parent's folder on the way, and the links below are
        // placed inside it.
        AddDevice(name, folder, uevent);
        Dir(parent);
        Dir("sys/bus/drivers/" + driver);
        Link(root_.filePath("sys/bus/drivers/" + driver), parent + "/driver");
        Link(root_.filePath(parent), folder + "/device");
    }

    // The number is "major:minor" and has to match the MAJOR and MINOR of the device's uevent:
    // "188:0" is written to c188:0 and belongs to ttyUSB0.
    void UdevEntry(const QString& number, const QByteArray& lines) { Write("run/udev/data/c" + number, lines); }

    DeviceTree Tree(std::function<bool(const QString&)> hasUart) const
    {
        return {root_.filePath("sys/class/tty"), root_.filePath("run/udev/data"), std::move(hasUart)};
    }

private:
    void AddDevice(const QString& name, const QString& folder, const QString& uevent)
    {
        Write(folder + "/uevent", uevent.toLatin1());
        Link(root_.filePath(folder), "sys/class/tty/" + name);
    }
    void Dir(const QString& path) { QDir(root_.path()).mkpath(path); }
    void Link(const QString& target, const QString& at) { QFile::link(target, root_.filePath(at)); }
    void Write(const QString& path, const QByteArray& content)
    {
        Dir(QFileInfo(path).path());
        QFile file(root_.filePath(path));
        // A failed ASSERT leaves only this function: the test is marked as failed but goes on with
        // an incomplete tree.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Deletes the tree when it is destroyed, so the paths from Tree() are good only while this
    // object lives.
    QTemporaryDir root_;
};

QList<TtyDevice> Sorted(QList<TtyDevice> devices)
{
    std::sort(devices.begin(), devices.end(),
              [](const TtyDevice& a, const TtyDevice& b) { return a.portName < b.portName; });
    return devices;
}

TEST(TtyDevices, ListsTheSerialPortsWithTheirUdevModelNames)
{
    FakeDeviceTree fake;
    // tty0, console, rfcomm256 and rfcommX must all be left out. tnt0, ttyGS0 and rfcomm0 are just
    // as virtual and yet are listed, so the name decides, and for rfcomm the number too.
    fake.Virtual("tty0", "MAJOR=4\nMINOR=0\nDEVNAME=tty0\n");
    fake.Virtual("console", "MAJOR=5\nMINOR=1\nDEVNAME=console\n");
    fake.Virtual("rfcomm0", "MAJOR=216\nMINOR=0\nDEVNAME=rfcomm0\n");
    fake.Virtual("rfcomm256", "MAJOR=216\nMINOR=256\nDEVNAME=rfcomm256\n");
    fake.Virtual("rfcommX", "MAJOR=216\nMINOR=9\nDEVNAME=rfcommX\n");
    fake.Virtual("tnt0", "MAJOR=240\nMINOR=0\nDEVNAME=tnt0\n");
    fake.Virtual("ttyGS0", "MAJOR=241\nMINOR=0\nDEVNAME=ttyGS0\n");
    fake.OnBus("ttyUSB0", "sys/devices/pci0/usb1/1-1/1-1:1.0/ttyUSB0", "ftdi_sio",
               "MAJOR=188\nMINOR=0\nDEVNAME=ttyUSB0\n");
    // The model name is shown with spaces for its underscores. ID_MODEL_ID starts with the same
    // letters and must not be taken for ID_MODEL.
    fake.UdevEntry("188:0", "S:serial/by-id/x\nE:ID_VENDOR=FTDI\nE:ID_MODEL=FT232R_USB_UART\nE:ID_MODEL_ID=6001\n");
    fake.OnBus("ttyACM0", "sys/devices/pci0/usb1/1-2/1-2:1.0", "cdc_acm", "MAJOR=166\nMINOR=0\nDEVNAME=ttyACM0\n");
    fake.OnBus("ttyS0", "sys/devices/pnp0/00:00", "serial", "MAJOR=4\nMINOR=64\nDEVNAME=ttyS0\n");
    fake.OnBus("ttyS1", "sys/devices/platform/serial8250", "serial8250", "MAJOR=4\nMINOR=65\nDEVNAME=ttyS1\n");
    fake.OnBus("ttyS2", "sys/devices/platform/serial8250", "serial8250", "MAJOR=4\nMINOR=66\nDEVNAME=ttyS2\n");

    QStringList asked;
    const auto devices = ReadTtyDevices(fake.Tree([&asked](const QString& path) {
        asked << path;
        // Of the two serial8250 ports only ttyS2 has a UART, so ttyS1 is dropped. ttyS0 has
        // another driver and is listed without being asked about.
        return path == "/dev/ttyS2";
    }));

    ASSERT_TRUE(devices);
    const QList<TtyDevice> expected = {
        {"rfcomm0", "/dev/rfcomm0", ""},      {"tnt0", "/dev/tnt0", ""},
        {"ttyACM0", "/dev/ttyACM0", ""},      {"ttyGS0", "/dev/ttyGS0", ""},
        {"ttyS0", "/dev/ttyS0", ""},          {"ttyS2", "/dev/ttyS2", ""},
        {"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART"},
    };
    EXPECT_EQ(Sorted(*devices), expected);
    // Only the 8250 platform ports are opened to see whether a UART answers.
    asked.sort();
    // Comparing the whole list also shows that neither port was asked about twice.
    EXPECT_EQ(asked, QStringList({"/dev/ttyS1", "/dev/ttyS2"}));
}

TEST(TtyDevices, NoneWithoutADeviceTree)
{
    const QTemporaryDir empty;
    // The result must be empty, not a list of no devices. The callback is an empty std::function,
    // which would throw if it were called.
    EXPECT_FALSE(ReadTtyDevices({empty.filePath("sys/class/tty"), empty.filePath("run/udev/data"), {}}));
}

// On the machine the tests run on: the ports and descriptions of Qt's own
// listing, which reads the same tree through libudev.
TEST(TtyDevices, ListsWhatQtsListingListsOnThisMachine)
{
    const auto ours = ReadTtyDevices();
    ASSERT_TRUE(ours) << "no readable /sys/class/tty";
    QList<TtyDevice> qts;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        qts.append({info.portName(), info.systemLocation(), info.description()});
    // Two empty lists are equal, so a machine without serial ports passes too.
    EXPECT_EQ(Sorted(*ours), Sorted(qts));
}

}  // namespace
