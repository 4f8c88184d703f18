/*
 * Checks how serial ports are gathered, sorted and turned into list entries. Most tests feed
 * hand-made entries to the helpers and compare whole lists. The last one reads the machine's real
 * ports, so it can check just the order, the two ports it adds through HX7300_EXTRA_PORTS and the
 * way back from an entry to its port name.
 */
#include "LineSettings.h"
#include "PortMap.h"

#include <QCollator>
#include <gtest/gtest.h>

namespace {

// Uses the same name for port and device: "/dev/ttyS2" gives "ttyS2" twice, then the path.
PortMapEntry Port(const char* devicePath)
{
    const QString path = QString::fromUtf8(devicePath);
    return {DeviceNameFromPath(path), DeviceNameFromPath(path), path};
}

QStringList Paths(const QList<PortMapEntry>& map)
{
    QStringList paths;
    for (const PortMapEntry& entry : map)
        paths << entry.devicePath;
    return paths;
}

TEST(PortMap, SortsByDevicePathIgnoringLetterCaseAndNotByNumber)
{
    QList<PortMapEntry> map = {Port("/dev/ttyUSB0"), Port("/dev/ttyS2"), Port("/dev/rfcomm0"),
                               Port("/dev/TTYS10"), Port("/dev/ttyACM0")};
    SortPortMap(map);
    // "ttyS10" before "ttyS2": the paths compare as text, not as numbers.
    EXPECT_EQ(Paths(map), QStringList({"/dev/rfcomm0", "/dev/ttyACM0", "/dev/TTYS10", "/dev/ttyS2", "/dev/ttyUSB0"}));
}

TEST(PortMap, EntryIsPortNameAndDeviceName)
{
    const QList<PortMapEntry> map = {{"ttyUSB0", "FT232R USB UART", "/dev/ttyUSB0"},
                                     {"rfcomm0", "rfcomm0", "/dev/rfcomm0"}};
    EXPECT_EQ(PortListEntries(map), QStringList({"ttyUSB0 : FT232R USB UART", "rfcomm0 : rfcomm0"}));
    EXPECT_EQ(DeviceNameFromPath("/dev/ttyS0"), "ttyS0");
    EXPECT_EQ(DeviceNameFromPath("/tmp/pty/a"), "/tmp/pty/a");
}

TEST(PortMap, ExtraPortsKeepTheirPathAndSkipWhatTheListCannotCarry)
{
    // Of the five parts the empty one, the one with a colon and the repeated "/tmp/b" are dropped,
    // which leaves two entries in the order given.
    const QList<PortMapEntry> extra = ExtraPortEntries("/tmp/b;;/dev/ttyV0;/tmp/odd:name;/tmp/b");
    const QList<PortMapEntry> expected = {{"/tmp/b", "/tmp/b", "/tmp/b"}, {"/dev/ttyV0", "ttyV0", "/dev/ttyV0"}};
    EXPECT_EQ(extra, expected);
    EXPECT_TRUE(ExtraPortEntries("").isEmpty());
}

TEST(PortMap, SystemListHoldsTheExtraPortsInOrderAndEveryNameComesBackOut)
{
    qputenv("HX7300_EXTRA_PORTS", "/tmp/hx-zz;/tmp/HX-aa");
    const QList<PortMapEntry> map = ReadPortMap();
    // Both readings need the variable set, or the two lists would differ in length.
    const QStringList entries = SystemPortEntries();
    qunsetenv("HX7300_EXTRA_PORTS");

    const QStringList paths = Paths(map);
    // Asserted first, since indexOf gives -1 for a missing path and the comparison below would
    // then pass.
    ASSERT_TRUE(paths.contains("/tmp/hx-zz"));
    ASSERT_TRUE(paths.contains("/tmp/HX-aa"));
    EXPECT_LT(paths.indexOf("/tmp/HX-aa"), paths.indexOf("/tmp/hx-zz"));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int i = 1; i < paths.size(); ++i)
        EXPECT_LE(collator.compare(paths[i - 1], paths[i]), 0) << paths[i - 1].toStdString();

    ASSERT_EQ(entries.size(), map.size());
    for (int i = 0; i < map.size(); ++i)
        EXPECT_EQ(PortNameFromEntry(entries[i]), map[i].portName);
}

}  // namespace
