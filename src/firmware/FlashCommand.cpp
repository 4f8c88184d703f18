#include "FlashCommand.h"

#include "CommandLine.h"
#include "ComPort.h"
#include "FirmwareImage.h"
#include "FirmwarePort.h"
#include "FirmwareTransfer.h"
#include "FlashHistory.h"
#include "HxError.h"
#include "Paths.h"
#include "SettingsStore.h"
#include "StopSignals.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kBarWidth = 30;
// Log lines reach standard error at most this long after they are written:
// writing each of a megabyte's 8192 lines at once would slow the transfer.
constexpr std::chrono::milliseconds kOutputDelay{50};

struct FlashOptions {
    QString imagePath;
    // The texts the Firmware page's boxes start with; they go through the same
    // fallbacks as the page's.
    LineTexts line = DefaultLineTexts();
    std::optional<double> silenceSeconds;  // the stored one when not given
    QString dataFolder;  // where the flash history is kept; DefaultDataFolder() when not given
    bool quiet = false;  // errors only: no log lines, no bar
};

double ParseSilenceSeconds(const QString& text, const Texts& texts)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !IsSilenceSeconds(seconds))
        throw UsageError{texts.flashBadTimeout.arg(text, QString::number(kLongestSilenceSeconds, 'f', 0))};
    return seconds;
}

FlashOptions ParseFlashOptions(const QStringList& args, const Texts& texts)
{
    FlashOptions options;
    bool imageGiven = false;
    OptionReader reader(args, texts);
    while (reader.More()) {
        const QString arg = reader.Next();
        if (!reader.IsOption()) {
            if (imageGiven)
                reader.Unexpected();
            options.imagePath = arg;
            imageGiven = true;
        } else if (TakeLineOption(reader, arg, options.line)) {
        } else if (arg == QLatin1String("--timeout")) {
            options.silenceSeconds = ParseSilenceSeconds(reader.Value(), texts);
        } else if (arg == QLatin1String("--data-dir")) {
            options.dataFolder = reader.Value();
        } else if (arg == QLatin1String("--quiet")) {
            reader.NoValue();
            options.quiet = true;
        } else {
            reader.Unknown();
        }
    }
    if (options.imagePath.isEmpty())
        throw UsageError{texts.flashMissingImage};
    if (options.line.portName.isEmpty())
        throw UsageError{texts.flashMissingPort};
    return options;
}

// A settings file that cannot be read leaves the default.
double StoredSilence(const Texts& texts)
{
    try {
        SettingsStore store(SettingsStore::DefaultPath(), texts);
        return StoredSilenceSeconds(store);
    } catch (const HxError&) {
        return kDefaultSilenceSeconds;
    }
}

bool WritesToTerminal(const QTextStream& stream)
{
    const auto* file = qobject_cast<const QFile*>(stream.device());
    return file && file->handle() >= 0 && isatty(file->handle());
}

// "[#########---------------------]  30%  3/10"
QString ProgressBarText(qint32 acknowledged, qint32 total)
{
    const double share = total > 0 ? qBound(0.0, double(acknowledged) / total, 1.0) : 1.0;
    const int filled = int(share * kBarWidth);
    return QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('-')) +
           QStringLiteral("] %1%  %2/%3").arg(int(share * 100), 3).arg(acknowledged).arg(total);
}

// One download from the command line: the Firmware page's transfer, with the
// log on standard error and an end as soon as the EOT is acknowledged. Every
// run that gets as far as the port ends with its row in the flash history.
class FlashSession {
public:
    FlashSession(const QByteArray& image, const FlashOptions& options, CommandIo& io)
        : io_(io),
          options_(options),
          port_(kFirmwareReceiveBufferSize, io.texts),
          transfer_(image, FirmwareBlockCount(image.size()), io.texts),
          history_(StartFlashHistoryRow(QDateTime::currentDateTime(), options.line.portName, options.imagePath,
                                        image)),
          showBar_(!options.quiet && WritesToTerminal(io.err))
    {
        duration_.start();
        output_.setSingleShot(true);
        output_.setInterval(kOutputDelay);
        QObject::connect(&output_, &QTimer::timeout, [this] { io_.err.flush(); });
    }

    int Run()
    {
        port_.SetSettings(ApplyPortSettings(options_.line));
        try {
            if (!OpenUnlessStopped(port_, stopSignals_))
                return EndBeforeOpen(FlashResult::Stopped, io_.texts.connectStopped);
        } catch (const HxError& error) {
            return EndBeforeOpen(FlashResult::Failed, PortFailedMessage(io_.texts, error.text()));
        }
        QObject::connect(&port_, &ComPort::RxChar, [this](int count) { OnReceived(count); });
        // Queued: the port may report the failure from inside a read or a write
        // that OnReceived is still unwinding.
        QObject::connect(
            &port_, &ComPort::DeviceError, &port_, [this](const QString& reason) { OnHangUp(reason); },
            Qt::QueuedConnection);
        QObject::connect(&stopSignals_, &StopSignals::Raised, [this] {
            Finish(kExitFailed, FlashResult::Stopped, io_.texts.flashStopped,
                   FirmwareStoppedLine(transfer_, io_.texts) + QLatin1Char('\n') + io_.texts.flashStopped);
        });
        silence_.setSingleShot(true);
        QObject::connect(&silence_, &QTimer::timeout, [this] { CheckSilence(); });
        sinceLastAnswer_.start();
        silence_.start(SilenceLimit());
        DrawBar();
        const int status = loop_.exec();
        port_.Close();
        return status;
    }

private:
    int EndBeforeOpen(FlashResult result, const QString& message)
    {
        io_.err << message << '\n';
        RecordHistory(result, message);
        io_.err.flush();
        return kExitFailed;
    }

    void OnReceived(int count)
    {
        if (finished_)
            return;
        const qint64 answersBefore = transfer_.Answers();
        try {
            const QByteArray batch = ReadFirmwareBatch(port_, count);
            const FirmwareActions actions = transfer_.HandleBatch(batch);
            // Bytes the transfer skips (a loader's 'C' among them) are no
            // answer: a loader that only asks for CRC must not hold the run
            // for ever.
            if (transfer_.Answers() != answersBefore)
                sinceLastAnswer_.restart();
            Perform(actions);
        } catch (const HxError& error) {
            OnHangUp(error.text());
            return;
        }
        // The image is whole once the loader has acknowledged the EOT; only a
        // window waits for its last byte.
        if (transfer_.EotAcknowledged())
            Finish(kExitDone, FlashResult::Completed, QString(), io_.texts.firmwareComplete);
    }

    // Once every block is acknowledged and the EOT written, a line that goes
    // away is the loader restarting into the new firmware.
    void OnHangUp(const QString& reason)
    {
        if (finished_)
            return;
        if (const std::optional<FirmwareActions> actions = transfer_.HandleHangUp()) {
            Perform(*actions);
            Finish(kExitDone, FlashResult::Completed, QString());
            return;
        }
        const QString message = PortFailedMessage(io_.texts, reason);
        Finish(kExitFailed, FlashResult::Failed, message, FirmwareFailedLine(transfer_, message, io_.texts));
    }

    void Perform(const FirmwareActions& actions)
    {
        for (const FirmwareAction& action : actions) {
            if (finished_)
                return;
            Perform(action);
        }
    }

    double SilenceSeconds() const { return options_.silenceSeconds.value_or(kDefaultSilenceSeconds); }

    std::chrono::milliseconds SilenceLimit() const
    {
        return std::chrono::milliseconds(std::llround(SilenceSeconds() * 1000));
    }

    // The timer is not restarted for every answer (8192 times a megabyte);
    // when it fires early it waits out the rest of the silence.
    void CheckSilence()
    {
        const std::chrono::milliseconds silent(sinceLastAnswer_.elapsed());
        if (silent < SilenceLimit()) {
            silence_.start(SilenceLimit() - silent);
            return;
        }
        const QString message = FirmwareSilenceMessage(transfer_, SilenceSeconds(), io_.texts);
        Finish(kExitFailed, FlashResult::Failed, message, FirmwareFailedLine(transfer_, message, io_.texts));
    }

    void Perform(const FirmwareAction& action)
    {
        switch (action.kind) {
        case FirmwareAction::Kind::CountAck:
            break;  // the bar reads the count at the Refresh that follows
        case FirmwareAction::Kind::Log:
            if (!options_.quiet)
                PrintLine(action.line);
            break;
        case FirmwareAction::Kind::Refresh:
            DrawBar();
            break;
        case FirmwareAction::Kind::SendPacket:
            port_.Write(action.packet);
            break;
        case FirmwareAction::Kind::SendEot:
            SendFirmwareEot(port_, transfer_);
            break;
        case FirmwareAction::Kind::Complete:
            Finish(kExitDone, FlashResult::Completed, QString());
            break;
        }
    }

    // message: what the history keeps; lastLine: what is printed last.
    void Finish(int status, FlashResult result, const QString& message, const QString& lastLine = QString())
    {
        if (finished_)
            return;
        finished_ = true;
        silence_.stop();
        if (!lastLine.isEmpty() && (status != kExitDone || !options_.quiet))
            PrintLine(lastLine);
        if (showBar_)
            io_.err << '\n';
        output_.stop();
        RecordHistory(result, message);
        io_.err.flush();
        loop_.exit(status);
    }

    // A history that cannot be written is told, and leaves the result alone.
    void RecordHistory(FlashResult result, const QString& message)
    {
        const QString failure = RecordFlashDownload(options_.dataFolder, history_, transfer_, result, message,
                                                    duration_.elapsed() / 1000.0, io_.texts);
        if (!failure.isEmpty())
            io_.err << failure << '\n';
    }

    void PrintLine(const QString& line)
    {
        if (showBar_)
            io_.err << "\r\x1b[K";
        io_.err << line << '\n';
        DrawBar();
    }

    void DrawBar()
    {
        if (showBar_)
            io_.err << '\r' << ProgressBarText(transfer_.AckCount(), transfer_.TotalPackets());
        if (!output_.isActive())
            output_.start();
    }

    CommandIo& io_;
    FlashOptions options_;
    ComPort port_;
    FirmwareTransfer transfer_;
    QEventLoop loop_;
    QTimer silence_;
    QElapsedTimer sinceLastAnswer_;
    QTimer output_;
    StopSignals stopSignals_;
    FlashHistoryRow history_;
    QElapsedTimer duration_;
    bool showBar_;
    bool finished_ = false;
};

}  // namespace

int RunFlashCommand(const QStringList& args, CommandIo& io)
{
    return RunWithUsage(io, io.texts.flashUsage, io.texts.flashOptions, [&] {
        FlashOptions options = ParseFlashOptions(args, io.texts);
        QByteArray image;
        try {
            image = LoadFirmwareImage(options.imagePath, io.texts);
        } catch (const HxError& error) {
            io.err << error.text() << '\n';
            io.err.flush();
            return int(kExitFailed);
        }
        if (image.isEmpty()) {
            io.err << io.texts.firmwareEmpty.arg(options.imagePath) << '\n';
            io.err.flush();
            return int(kExitFailed);
        }
        if (options.dataFolder.isEmpty())
            options.dataFolder = DefaultDataFolder();
        if (!options.silenceSeconds)
            options.silenceSeconds = StoredSilence(io.texts);
        FlashSession session(image, options, io);
        return session.Run();
    });
}
