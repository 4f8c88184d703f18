#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A serial port as the system's device tree describes it.
struct TtyDevice {
    QString portName;     // "ttyUSB0"
    QString devicePath;   // "/dev/ttyUSB0"
    QString description;  // the udev model name with '_' as ' ', or empty

    bool operator==(const TtyDevice& other) const
    {
        return portName == other.portName && devicePath == other.devicePath && description == other.description;
    }
};

// Where the device tree is read; a test points these at a tree of its own.
struct DeviceTree {
    QString ttyClass = QStringLiteral("/sys/class/tty");
    QString udevData = QStringLiteral("/run/udev/data");
    // Whether a port of the 8250 platform driver has a UART behind it (the
    // driver registers ports that may have none); by default asked of the
    // port itself.
    std::function<bool(const QString& devicePath)> hasUart;
};

// The serial ports among the terminal devices: those on a bus (USB, PCI, a
// board's UART), less 8250 platform ports without a UART, plus the virtual
// Bluetooth (rfcommN, N up to 255), gadget (ttyGS) and null-modem (tnt)
// ports; the same ports and descriptions as the udev listing of Qt's port
// layer. Looks at each terminal device once and at the files of the serial
// ones only, where the udev listing walks every path of every terminal
// device piece by piece. None when the tree cannot be read.
std::optional<QList<TtyDevice>> ReadTtyDevices(const DeviceTree& tree = {});
