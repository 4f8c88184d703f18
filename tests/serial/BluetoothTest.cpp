// Bluetooth scanners through ComPort and the port list, against a BlueZ
// stand-in on a private bus.

#include "BluetoothPorts.h"
#include "BluetoothTestSupport.h"
#include "ComPort.h"
#include "LineSettings.h"
#include "Texts.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;

// The address goes where a serial port's name would go, and it is the one field the tests vary.
PortSettings Bluetooth(const QString& address = kScannerAddress)
{
    PortSettings settings;
    settings.portName = address;
    settings.baudRate = 2400;  // ignored: RFCOMM has no line settings
    settings.parity = QSerialPort::MarkParity;
    return settings;
}

// Takes what waits now and returns, empty if nothing does. It does not wait for later bytes, so a
// caller that needs a certain number has to run the event loop and call it again.
QByteArray ReadAllOf(ComPort& port)
{
    QByteArray bytes;
    while (port.Waiting() > 0)
        bytes += port.Read(port.Waiting());
    return bytes;
}

// A file that cannot be opened yet reads as empty, so a test can poll for a file that another
// process is still to create.
QByteArray FileIn(const QString& folder, const char* name)
{
    QFile file(folder + '/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(BluetoothEntry, NamesTheAddressAndIsCutBackToIt)
{
    struct Case {
        const char* entry;
        const char* portName;
    };
    // An entry with both alias and address has to be recognised before the serial rule is tried:
    // that rule cuts one character before the first colon and would leave nothing of "a:b : c
    // (...)". Where the address form does not match, the rule shows through: in
    // "(00:11:22:33:44:55)" the first colon is at index 3, so two characters, "(0", remain.
    const Case cases[] = {
        {"HX7300 Scanner (00:11:22:33:44:55)", "00:11:22:33:44:55"},
        {"a:b : c (00:11:22:aa:bb:cc)", "00:11:22:AA:BB:CC"},  // colons in the alias; the address in capitals
        {"(00:11:22:33:44:55)", "(0"},                          // no alias: not an entry of ours
        {"Scanner (00:11:22:33:44:5G)", "Scanner (0"},          // no address: the serial rule
        {"rfcomm0 : Scanner", "rfcomm0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(PortNameFromEntry(QString::fromUtf8(c.entry)), QString::fromUtf8(c.portName));
    }
    // A bare address is accepted as well as a whole entry, and comes back in capitals too.
    EXPECT_EQ(BluetoothAddressOf("00:11:22:aa:bb:cc"), "00:11:22:AA:BB:CC");
    EXPECT_EQ(BluetoothEntry("HX7300 Scanner", kScannerAddress), kScannerEntry);
}

TEST(BluetoothPortEntries, ListsPairedSerialDevicesOnAPoweredAdapterByAlias)
{
    // B has the lower address and is configured first, so A before B in the result can come only
    // from sorting by alias. The headset is paired but offers a different service UUID, which is
    // why it is left out.
    FakeBluez bluez(BluezWith({
        Scanner("00:11:22:33:44:01", "hx7300 B"),
        Scanner("00:11:22:33:44:02", "HX7300 A"),
        Scanner("00:11:22:33:44:03", "Not paired", {{"paired", false}}),
        Scanner("00:11:22:33:44:04", "Headset", {{"uuids", QJsonArray{"0000110b-0000-1000-8000-00805f9b34fb"}}}),
    }));
    HX_REQUIRE_STAND_IN(bluez);
    bluez.Use();
    EXPECT_EQ(BluetoothPortEntries(), (QStringList{"HX7300 A (00:11:22:33:44:02)", "hx7300 B (00:11:22:33:44:01)"}));
}

TEST(BluetoothPortEntries, NoneWithoutTheServiceAnAdapterOrPower)
{
    struct Case {
        const char* name;
        QJsonObject extra;
    };
    const Case cases[] = {
        {"no service on the bus", {{"service", false}}},
        {"no adapter", {{"adapter", false}}},
        {"adapter off", {{"powered", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBluez bluez(BluezWith({Scanner()}, c.extra));
        HX_REQUIRE_STAND_IN(bluez);
        bluez.Use();
        EXPECT_EQ(BluetoothPortEntries(), QStringList());
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", NoBusAddress().toLocal8Bit());
    EXPECT_EQ(BluetoothPortEntries(), QStringList()) << "no bus at all";
}

// Records come in as from a serial port; what is written reaches the scanner;
// Close lets the profile go for other programs.
TEST(BluetoothComPort, ReceivesAndWritesOverTheConnection)
{
    FakeBluez bluez(BluezWith({Scanner(kScannerAddress, "HX7300 Scanner",
                                       {{"run", "printf 'HELLO'; exec cat > got.bin"}})}));
    HX_REQUIRE_STAND_IN(bluez);
    bluez.Use();
    ComPort port(1024, EnglishTexts());
    QSignalSpy received(&port, &ComPort::RxChar);
    port.SetSettings(Bluetooth());
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    ASSERT_TRUE(received.wait(kWaitMs));
    QByteArray bytes = ReadAllOf(port);
    // A stream keeps no message borders, so HELLO may come in several pieces. They are gathered
    // until five bytes are there or a wait runs out.
    while (bytes.size() < 5 && received.wait(kWaitMs))
        bytes += ReadAllOf(port);
    EXPECT_EQ(bytes, "HELLO");

    // The length is given because the array would otherwise end at the zero byte, after PING. The
    // bytes 00 and FF show that the data passes unchanged, not as text.
    port.Write(QByteArray("PING\x00\xFF", 6));
    // Close follows the write at once, so the six bytes must still reach the scanner although the
    // port is already closed.
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // Another process writes the file, so its size is polled first and the content compared once
    // all six bytes are in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return FileIn(bluez.Folder(), "got.bin").size() == 6; }, kWaitMs));
    EXPECT_EQ(FileIn(bluez.Folder(), "got.bin"), QByteArray("PING\x00\xFF", 6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bluez.Log().contains("unregistered"); }, kWaitMs)) << bluez.Log().toStdString();
}

// Both pages may hold a scanner at once: one registration of the profile
// serves both.
TEST(BluetoothComPort, TwoPortsShareTheProfile)
{
    // Each scanner sends a digit of its own, so connections handed to the wrong port would show in
    // the reads below.
    FakeBluez bluez(BluezWith({Scanner("00:11:22:33:44:01", "One", {{"send", "1"}}),
                               Scanner("00:11:22:33:44:02", "Two", {{"send", "2"}})}));
    HX_REQUIRE_STAND_IN(bluez);
    bluez.Use();
    ComPort one(1024, EnglishTexts());
    ComPort two(1024, EnglishTexts());
    one.SetSettings(Bluetooth("00:11:22:33:44:01"));
    two.SetSettings(Bluetooth("00:11:22:33:44:02"));
    one.Open();
    two.Open();
    // Nothing is read while waiting, so each count stays at 1 once its byte is in, whichever
    // scanner is first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return one.Waiting() == 1 && two.Waiting() == 1; }, kWaitMs));
    EXPECT_EQ(one.Read(1), "1");
    EXPECT_EQ(two.Read(1), "2");
    one.Close();
    // The profile must outlive the first Close because the second port still uses it; only the
    // last Close may release it.
    EXPECT_FALSE(bluez.Log().contains("unregistered"));
    two.Close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bluez.Log().contains("unregistered"); }, kWaitMs));
}

// The bytes before the loss are read first; the loss is told once, as a hang-up.
TEST(BluetoothComPort, AConnectionLostDuringUseIsToldAfterWhatArrived)
{
    // The scanner sends one whole record and the start of a second, then drops the connection. The
    // unfinished CD must be delivered too, since the port passes on bytes, not records.
    FakeBluez bluez(BluezWith({Scanner(kScannerAddress, "HX7300 Scanner",
                                       {{"send", "\u0002AB\u0003\u0002CD"}, {"close", true}})}));
    HX_REQUIRE_STAND_IN(bluez);
    bluez.Use();
    for (const Texts* texts : {&EnglishTexts(), &KoreanTexts()}) {
        ComPort port(1024, *texts);
        QByteArray bytes;
        QByteArray readBeforeLoss;
        QStringList errors;
        QObject::connect(&port, &ComPort::RxChar, [&](int) { bytes += ReadAllOf(port); });
        QObject::connect(&port, &ComPort::DeviceError, [&](const QString& reason) {
            // Keeps a copy of what had been read when the error came. Looking at the bytes only at
            // the end would not show whether the error overtook them.
            readBeforeLoss = bytes;
            errors << reason;
        });
        port.SetSettings(Bluetooth());
        port.Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, kWaitMs));
        QTest::qWait(50);  // a second report would come from the event loop
        // The literals are split because a hex escape takes in every hex digit after it: A, B, C
        // and D would otherwise become part of the escape.
        EXPECT_EQ(readBeforeLoss, "\x02" "AB\x03\x02" "CD");
        // Comparing the whole list checks the text and also that there was just one report.
        EXPECT_EQ(errors, QStringList{texts->portHungUp.arg(kScannerEntry)});
        // The port has not been closed by the test here; the loss alone must make a write fail.
        EXPECT_THROW(port.Write("x"), PortError);
    }
}

struct ConnectFailure {
    const char* name;
    QJsonObject bluez;  // keys of the stand-in's configuration
    QJsonObject scanner;  // keys of the scanner's
    QString address;      // the address opened
    // Builds the expected message from the texts passed in, so one case serves both languages.
    std::function<QString(const Texts&)> text;
};

class BluetoothConnectFailure : public testing::TestWithParam<ConnectFailure> {};

TEST_P(BluetoothConnectFailure, SaysWhyInBothLanguages)
{
    const ConnectFailure& c = GetParam();
    FakeBluez bluez(BluezWith({Scanner(kScannerAddress, "HX7300 Scanner", c.scanner)}, c.bluez));
    HX_REQUIRE_STAND_IN(bluez);
    bluez.Use();
    // This key is for the test itself, and its presence alone counts. The variable is set after
    // Use so that the address without a bus is the one in force.
    if (c.bluez.contains("no bus"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", NoBusAddress().toLocal8Bit());
    for (const Texts* texts : {&EnglishTexts(), &KoreanTexts()}) {
        ComPort port(1024, *texts);
        port.SetSettings(Bluetooth(c.address));
        try {
            port.Open();
            ADD_FAILURE() << "opened";
        } catch (const PortError& error) {
            EXPECT_EQ(error.text(), c.text(*texts));
        }
        EXPECT_FALSE(port.IsOpen());
    }
}

// No scanner is configured with this address, so there is no alias and the message can show only
// the address.
const QString kUnknown = QStringLiteral("00:11:22:33:44:99");

// The message names the device as well as it can be known: without a service or an adapter no
// alias can be looked up, so the bare address appears, while the later failures show the full
// entry. A scanner in use elsewhere and a profile held by another program give the same text. The
// first field becomes part of the test's name, so it must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Bluetooth, BluetoothConnectFailure,
    testing::Values(
        ConnectFailure{"NoBus", {{"no bus", true}}, {}, kScannerAddress,
                       [](const Texts& t) { return t.btServiceMissing.arg(kScannerAddress); }},
        ConnectFailure{"NoService", {{"service", false}}, {}, kScannerAddress,
                       [](const Texts& t) { return t.btServiceMissing.arg(kScannerAddress); }},
        ConnectFailure{"NoAdapter", {{"adapter", false}}, {}, kScannerAddress,
                       [](const Texts& t) { return t.btNoAdapter.arg(kScannerAddress); }},
        ConnectFailure{"AdapterOff", {{"powered", false}}, {}, kScannerAddress,
                       [](const Texts& t) { return t.btAdapterOff.arg(kScannerEntry); }},
        ConnectFailure{"Removed", {}, {}, kUnknown,
                       [](const Texts& t) { return t.btNotPaired.arg(kUnknown, kUnknown); }},
        ConnectFailure{"NotPaired", {}, {{"paired", false}}, kScannerAddress,
                       [](const Texts& t) { return t.btNotPaired.arg(kScannerEntry, kScannerAddress); }},
        ConnectFailure{"OutOfRange", {}, {{"connect", "fail"}}, kScannerAddress,
                       [](const Texts& t) { return t.btConnectFailed.arg(kScannerEntry); }},
        ConnectFailure{"ConnectedElsewhere", {}, {{"connect", "busy"}}, kScannerAddress,
                       [](const Texts& t) { return t.btProfileInUse.arg(kScannerEntry); }},
        ConnectFailure{"ProfileHeldByAnotherProgram", {{"profile taken", true}}, {}, kScannerAddress,
                       [](const Texts& t) { return t.btProfileInUse.arg(kScannerEntry); }}),
    [](const testing::TestParamInfo<ConnectFailure>& info) { return std::string(info.param.name); });

// The event loop runs while a connect waits, and Close of the port ends it.
TEST(BluetoothComPort, CloseEndsAConnectUnderWay)
{
    FakeBluez bluez(BluezWith({Scanner(kScannerAddress, "HX7300 Scanner", {{"connect", "silent"}})}));
    HX_REQUIRE_STAND_IN(bluez);
    bluez.Use();
    ComPort port(1024, EnglishTexts());
    port.SetSettings(Bluetooth());
    // Open has not returned when this fires, so the timer can run only from the event loop inside
    // Open. With the port as context, it is dropped if the port goes first.
    QTimer::singleShot(100, &port, [&] { port.Close(); });
    try {
        port.Open();
        ADD_FAILURE() << "opened";
    } catch (const PortError& error) {
        EXPECT_EQ(error.failure().problem, PortProblem::NotOpen) << "ended by Close, not by the connect time";
    }
    EXPECT_FALSE(port.IsOpen());
    // A connect that was broken off must release the profile just as a finished one does.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bluez.Log().contains("unregistered"); }, kWaitMs)) << bluez.Log().toStdString();
}

// The one case that waits out the connect time.
TEST(BluetoothComPort, AConnectWithoutAnswerEndsAfterTenSeconds)
{
    FakeBluez bluez(BluezWith({Scanner(kScannerAddress, "HX7300 Scanner", {{"connect", "silent"}})}));
    HX_REQUIRE_STAND_IN(bluez);
    bluez.Use();
    ComPort port(1024, KoreanTexts());
    port.SetSettings(Bluetooth());
    try {
        port.Open();
        ADD_FAILURE() << "opened";
    } catch (const PortError& error) {
        // The message gives seconds while the failure holds milliseconds: 10000 becomes "10".
        EXPECT_EQ(error.text(), KoreanTexts().btConnectTimedOut.arg(kScannerEntry, "10"));
    }
    // The English text is checked on a failure built by hand, which spares a second wait of ten
    // seconds.
    PortFailure failure;
    failure.problem = PortProblem::ConnectTimedOut;
    failure.device = kScannerEntry;
    failure.milliseconds = 10000;
    EXPECT_EQ(DescribePortFailure(failure, EnglishTexts()), EnglishTexts().btConnectTimedOut.arg(kScannerEntry, "10"));
}

}  // namespace
