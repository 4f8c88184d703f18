#include "PortDrain.h"

#include <cerrno>
#include <cstring>
#include <termios.h>

bool WaitUntilSent(QSerialPort& port, QString& reason)
{
    int result = 0;
    do {
        result = ::tcdrain(int(port.handle()));
    } while (result == -1 && errno == EINTR);
    if (result == 0)
        return true;
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}
