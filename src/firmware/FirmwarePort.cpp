/*
 * Reads loader bytes, ends a transfer with EOT and supplies the silence limit, replacing an
 * unusable stored one with the default.
 */
#include "FirmwarePort.h"

#include "ComPort.h"
#include "FirmwareTransfer.h"
#include "SettingsStore.h"

#include <cmath>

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
        // The EOT was already written when the drain failed, so it is noted before the error goes
        // on; another error leaves the transfer unmarked.
        transfer.NoteEotWritten();
        throw;
    }
    transfer.NoteEotWritten();
}

bool IsSilenceSeconds(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 && seconds <= kLongestSilenceSeconds;
}

double StoredSilenceSeconds(SettingsStore& store)
{
    if (!store.OpenKey(SettingsKeys::kFirmwareComport))
        return kDefaultSilenceSeconds;
    const QString text = store.ReadString(SettingsValues::kTimeout);
    store.CloseKey();
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // Text that is no number clears ok; "0" or "inf" parses but fails the range.
    return ok && IsSilenceSeconds(seconds) ? seconds : kDefaultSilenceSeconds;
}
