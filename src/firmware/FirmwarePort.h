#pragma once

#include <QByteArray>

class ComPort;
class FirmwareTransfer;
class SettingsStore;

// What a download does with the firmware port beyond writing packets; the
// Firmware page and the `flash` command share it.

// The batch for one receive notification: at most the receive buffer's 1024
// bytes of those waiting; the rest waits for the next notification.
QByteArray ReadFirmwareBatch(ComPort& port, int waiting);

// Drops what waits in the input queue, then writes EOT. The purge comes first
// so that the loader's answer to the EOT cannot be thrown away with stale
// bytes, and it leaves the output queue alone so that the EOT itself cannot
// be (on Linux a purge of the output discards bytes not yet sent).
void SendFirmwareEot(ComPort& port);

// The same, and tells the transfer once the EOT has reached the line, so that
// a hang-up from then on (during the EOT's own drain too) completes the
// download. Throws HxError as ComPort::Write does; the owner then passes the
// failure to FirmwareTransfer::HandleHangUp.
void SendFirmwareEot(ComPort& port, FirmwareTransfer& transfer);

// A download gives up after this long without an answer from the loader.
constexpr double kDefaultSilenceSeconds = 60;
// The same for the page and for `flash` without --timeout: the seconds
// stored as TIMEOUT under the Firmware key, or kDefaultSilenceSeconds when
// none is stored or it is no number of seconds above 0.
double StoredSilenceSeconds(SettingsStore& store);
// A silence that a QTimer can wait for (it counts milliseconds in an int).
constexpr double kLongestSilenceSeconds = 2147483.0;
bool IsSilenceSeconds(double seconds);
