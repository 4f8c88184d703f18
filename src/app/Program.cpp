#include "Program.h"

#include "CommandLine.h"
#include "FactoryPasswordCommand.h"
#include "FactorySettings.h"
#include "FlashCommand.h"
#include "Fonts.h"
#include "HxError.h"
#include "LabelPrinter.h"
#include "Paths.h"
#include "PortMap.h"
#include "PortsCommand.h"
#include "QtServices.h"
#include "ReceiveCommand.h"
#include "SettingsStore.h"
#include "SheetCommand.h"
#include "uHX7300.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace {

using CommandFunction = int (*)(const QStringList&, CommandIo&);

// Painting commands need the GUI part of Qt (fonts, images, PDF) but never a
// display; the others need only the core.
enum class Needs { Core, OffscreenGui };

struct Subcommand {
    QString name;
    CommandFunction run;
    Needs needs;
};

std::optional<Subcommand> FindSubcommand(const QString& name, const ProgramProfile& profile)
{
    const Subcommand commands[] = {
        {QStringLiteral("ports"), &RunPortsCommand, Needs::Core},
        {QStringLiteral("sheet"), &RunSheetCommand, Needs::OffscreenGui},
        {QStringLiteral("flash"), &RunFlashCommand, Needs::Core},
        {QStringLiteral("receive"), &RunReceiveCommand, Needs::Core},
        {QStringLiteral("factory-password"), &RunFactoryPasswordCommand, Needs::Core},
        {QStringLiteral("label"), profile.labelCommand, Needs::OffscreenGui},
    };
    for (const Subcommand& command : commands) {
        if (command.name == name && command.run)
            return command;
    }
    return std::nullopt;
}

QString ProgramName(char** argv) { return QFileInfo(QString::fromLocal8Bit(argv[0])).fileName(); }

// The port lists' entries. The first reading starts on a thread of its own as
// the program starts: it walks every terminal device of the system, a good
// part of the window's start, and so runs beside the application object's
// start and the window's construction. The same thread first loads the font
// configuration, which the window's first text needs before the ports are:
// one thread rather than two, which on a machine with two cores would compete
// with the window's own. Every later reading is made afresh when asked for.
std::function<QStringList()> PortEntriesReadEarly()
{
    std::shared_future<QList<PortMapEntry>> firstMap = std::async(std::launch::async, [] {
                                                           LoadFontConfiguration();
                                                           return ReadPortMap();
                                                       }).share();
    return [firstMap, firstTaken = false]() mutable {
        if (firstTaken)
            return SystemPortEntries();
        firstTaken = true;
        return SystemPortEntries(firstMap.get());
    };
}

int RunWindow(int& argc, char** argv, const ProgramProfile& profile)
{
    // The locale is set first, as the application object sets it, since the
    // libraries of the readings may consult it.
    std::setlocale(LC_ALL, "");
    std::function<QStringList()> portEntries = PortEntriesReadEarly();
    QApplication app(argc, argv);
    app.setDesktopFileName(ProgramName(argv));
    InstallFontSubstitutions();
    // Qt's own buttons and file dialogs in the program's language.
    QTranslator qtTexts;
    if (profile.texts->korean &&
        qtTexts.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    QtDialogs dialogs;
    SystemClock clock;
    // A damaged factory file keeps the lock shut; the lock itself says why.
    const std::unique_ptr<FactorySettings> factory = LoadFactorySettings();
    const QString refusal = DescribeFactoryRefusal(RefusedFactoryOverride(), *profile.texts);
    const std::unique_ptr<ILabelPrinter> printer = profile.makeLabelPrinter ? profile.makeLabelPrinter() : nullptr;

    WindowContext context;
    context.texts = profile.texts;
    context.dialogs = &dialogs;
    context.clock = &clock;
    context.settingsPath = SettingsStore::DefaultPath();
    context.dataFolder = DefaultDataFolder();
    context.journalFolder = DefaultJournalFolder();
    context.portEntries = std::move(portEntries);
    context.factory = factory.get();
    context.labelPrinter = printer.get();

    TfHX7300 window(context);
    dialogs.SetParent(&window);
    window.show();
    if (!refusal.isEmpty()) {
        QTextStream(stderr) << refusal << '\n';
        QTimer::singleShot(0, &window, [&dialogs, refusal] { dialogs.Message(refusal); });
    }
    return app.exec();
}

int RunSubcommand(char** argv, const Subcommand& command, const QStringList& args, const Texts& texts)
{
    // The application object sees the program name only: the arguments are
    // the command's, and Qt must not take any of them for its own options.
    static int appArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (command.needs == Needs::OffscreenGui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(appArgc, argv);
        InstallFontSubstitutions();
    } else {
        // The plain event loop: these commands wait on a port, a socket and
        // timers only, and GLib's loop costs a good part of a fast upload's
        // receiving time.
        qputenv("QT_NO_GLIB", "1");
        app = std::make_unique<QCoreApplication>(appArgc, argv);
    }

    QTextStream out(stdout);
    QTextStream err(stderr);
    CommandIo io{texts, out, err};
    try {
        return command.run(args, io);
    } catch (const HxError& error) {
        err << error.text() << '\n';
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << '\n';
    }
    return kExitFailed;
}

// A first argument that is no command: the commands are listed by --help.
int ProgramUsageError(const UsageError& error, const QString& programName, const Texts& texts)
{
    QTextStream err(stderr);
    err << texts.usageErrorPrefix << ' ' << error.detail << '\n' << texts.helpHint.arg(programName) << '\n';
    return kExitUsage;
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramProfile& profile)
{
    // A file size limit (ulimit -f) would kill the program at the first write
    // past it and lose what it was saving; ignored, that write fails with
    // EFBIG and the writer reports it, keeping the old file.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc <= 1)
        return RunWindow(argc, argv, profile);

    const Texts& texts = *profile.texts;
    const QString programName = ProgramName(argv);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString first = args.takeFirst();

    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        QTextStream(stdout) << texts.usage.arg(programName);
        return kExitDone;
    }
    if (first == QLatin1String("--version")) {
        QTextStream(stdout) << QStringLiteral(HX_VERSION) << '\n';
        return kExitDone;
    }
    if (const auto command = FindSubcommand(first, profile))
        return RunSubcommand(argv, *command, args, texts);
    if (first.startsWith(QLatin1Char('-')))
        return ProgramUsageError({texts.unknownOption.arg(first)}, programName, texts);
    return ProgramUsageError({texts.unknownCommand.arg(first)}, programName, texts);
}
