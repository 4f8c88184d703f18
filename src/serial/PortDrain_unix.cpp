/*
 * Waits in tcdrain, starting again when a signal interrupts it; other errors come back in
 * systemError.
 */
#include "PortDrain.h"

#include <cerrno>
#include <termios.h>

bool WaitUntilSent(QSerialPort& port, int& systemError)
{
    int result = 0;
    do {
        result = ::tcdrain(int(port.handle()));
    } while (result == -1 && errno == EINTR);
    if (result == 0)
        return true;
    systemError = errno;
    return false;
}
