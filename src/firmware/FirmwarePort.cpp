#include "FirmwarePort.h"

#include "ComPort.h"
#include "FirmwareTransfer.h"

QByteArray ReadFirmwareBatch(ComPort& port, int waiting)
{
    return port.Read(qMin(waiting, kFirmwareReceiveBufferSize));
}

void SendFirmwareEot(ComPort& port)
{
    port.ClearBuffer(true, false);
    port.Write(QByteArray(1, FirmwareBytes::kEot));
}

void SendFirmwareEot(ComPort& port, FirmwareTransfer& transfer)
{
    try {
        SendFirmwareEot(port);
    } catch (const PortDrainError&) {
        transfer.NoteEotWritten();
        throw;
    }
    transfer.NoteEotWritten();
}
