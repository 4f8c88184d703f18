#include "LabelCommand.h"

#include "CommandLine.h"

#include "FactorySettings.h"
#include "HxError.h"
#include "LabelPrinting.h"
#include "SettingsStore.h"

#include <limits>
#include <optional>

namespace {

constexpr int kDefaultPdfDpi = 300;
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 2400;

// An empty optional means the option was not given, which differs from an explicit 0 or an empty
// name; ApplyStoredChoices fills only the empty ones.
struct LabelRequest {
    QString text;
    std::optional<QString> printer;
    std::optional<QString> pdf;
    std::optional<int> dpi;
    std::optional<qint32> x, y;
};

LabelRequest ReadLabelRequest(const QStringList& args, const Texts& texts)
{
    constexpr qint64 kLowest = std::numeric_limits<qint32>::min();
    constexpr qint64 kHighest = std::numeric_limits<qint32>::max();
    LabelRequest request;
    bool haveText = false;
    OptionReader reader(args, texts);
    while (reader.More()) {
        const QString arg = reader.Next();
        if (!reader.IsOption()) {
            if (haveText)
                throw UsageError{texts.labelExtraArgument.arg(arg)};
            request.text = arg;
            haveText = true;
        } else if (arg == QLatin1String("--printer")) {
            request.printer = reader.Value();
        } else if (arg == QLatin1String("--pdf")) {
            request.pdf = reader.Value();
        } else if (arg == QLatin1String("--dpi")) {
            request.dpi = int(reader.Number(kMinDpi, kMaxDpi));
        } else if (arg == QLatin1String("--x")) {
            request.x = qint32(reader.Number(kLowest, kHighest));
        } else if (arg == QLatin1String("--y")) {
            request.y = qint32(reader.Number(kLowest, kHighest));
        } else {
            reader.Unknown();
        }
    }
    if (!haveText)
        throw UsageError{texts.labelTextExpected};
    // Checked after the loop so that the order of options does not matter: --dpi 600 ahead of
    // --pdf is accepted.
    if (request.printer && request.pdf)
        throw UsageError{texts.labelPrinterOrPdf};
    if (request.dpi && !request.pdf)
        throw UsageError{texts.labelDpiWithoutPdf};
    return request;
}

// The installed printer of that name, letter case aside; empty when none.
QString InstalledPrinter(const QString& name, const Texts& texts)
{
    const QStringList installed = InstalledPrinterNames(texts);
    if (installed.contains(name))
        return name;
    for (const QString& candidate : installed) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

// Fills what the command line left open from the S/N printer key, as the
// window restores it at start: a stored printer that is no longer installed
// leaves the default printer.
void ApplyStoredChoices(LabelRequest& request, const Texts& texts)
{
    const bool needPrinter = !request.printer && !request.pdf;
    if (!needPrinter && request.x && request.y)
        return;
    SettingsStore store(SettingsStore::DefaultPath(), texts);
    if (!store.OpenKey(SettingsKeys::kSnPrinter)) {
        request.x = request.x.value_or(0);
        request.y = request.y.value_or(0);
        return;
    }
    if (needPrinter)
        request.printer = InstalledPrinter(store.ReadString(SettingsValues::kPrinter), texts);
    if (!request.x)
        request.x = store.ReadInteger(SettingsValues::kXPos);
    if (!request.y)
        request.y = store.ReadInteger(SettingsValues::kYPos);
    store.CloseKey();
}

QString ChosenPrinter(const QString& requested, const Texts& texts)
{
    const QString installed = InstalledPrinter(requested, texts);
    if (installed.isEmpty())
        throw HxError(texts.labelPrinterUnknown.arg(requested));
    return installed;
}

int Run(LabelRequest request, CommandIo& io)
{
    const QString refusal = DescribeFactoryRefusal(RefusedFactoryOverride(), io.texts);
    if (!refusal.isEmpty())
        io.err << refusal << '\n';
    const auto factory = LoadFactorySettings();
    ThrowIfFactoryProblem(factory.get(), io.texts);

    const bool printerNamed = request.printer.has_value();
    ApplyStoredChoices(request, io.texts);
    const SerialLabel label{request.text, factory->MakerWebAddress(), *request.x, *request.y};

    if (request.pdf) {
        WriteSerialLabelPdf(*request.pdf, label, request.dpi.value_or(kDefaultPdfDpi), io.texts);
        io.err << io.texts.labelPdfWritten.arg(label.text, *request.pdf) << '\n';
        return kExitDone;
    }
    const QString printer = printerNamed ? ChosenPrinter(*request.printer, io.texts) : request.printer.value_or(QString());
    PrintSerialLabelOn(printer, label, io.texts);
    io.err << io.texts.labelPrinted.arg(label.text, printer.isEmpty() ? DefaultPrinterName(io.texts) : printer)
           << '\n';
    return kExitDone;
}

}  // namespace

int RunLabelCommand(const QStringList& args, CommandIo& io)
{
    return RunWithUsage(io, io.texts.labelUsage, io.texts.labelOptions, [&] {
        // Parsing stays outside the try so that its errors go straight to RunWithUsage.
        const LabelRequest request = ReadLabelRequest(args, io.texts);
        try {
            return Run(request, io);
        } catch (const HxError& error) {
            io.err << error.text() << '\n';
            return int(kExitFailed);
        }
    });
}
