// How long the configuration sheet takes to paint: a full redraw (after every
// change of a value) and one clock tick (every second), at 96 and 120 ppi and
// as 200 % and 300 % screens paint it (192 and 288 ppi, modules of 2 and 3
// pixels); the window's handlers at the scale QT_SCALE_FACTOR gives. A full
// redraw should stay well under one frame.
#include "Fonts.h"
#include "SheetPainter.h"
#include "ScannerPage.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

class FixedClock : public IClock {
public:
    QDateTime Now() const override { return QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)); }
};

// The sheet's handlers ask nothing; any question would be a fault.
class SilentDialogs : public IDialogs {
public:
    void Message(const QString&) override {}
    void ErrorReport(const QString& text) override { qFatal("error report: %s", qPrintable(text)); }
    bool AskOkNo(const QString&) override { return false; }
    QString OpenFileName(const QString&, const QString&) override { return {}; }
    QString SaveFileName(const SaveFileRequest&) override { return {}; }
    std::optional<QString> AskPassword() override { return std::nullopt; }
};

SheetSettings BusySheet()
{
    SheetSettings settings = StartSheetSettings(QDate(2026, 12, 15));
    settings.SerialOn = true;
    settings.ShipDateOn = true;
    settings.SerialPrefix = QStringLiteral("HX26C15");
    settings.SerialCounter = QStringLiteral("0001");
    settings.FreeText = QStringLiteral("FREE TEXT");
    return settings;
}

// The painting alone: a new white bitmap and every symbol of a full redraw.
void BM_SheetFullRedraw(benchmark::State& state)
{
    const double ppi = double(state.range(0));
    const SheetSettings settings = BusySheet();
    for (auto _ : state) {
        QImage image(SheetPixelSize(ppi), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        SheetPainter(painter, ppi).DrawSettingSheet(settings);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SheetFullRedraw)->Arg(96)->Arg(120)->Arg(192)->Arg(288)->Unit(benchmark::kMicrosecond);

void BM_SheetClockTick(benchmark::State& state)
{
    const double ppi = double(state.range(0));
    const SheetSettings settings = BusySheet();
    QImage image(SheetPixelSize(ppi), QImage::Format_RGB32);
    image.fill(Qt::white);
    QDateTime now(QDate(2026, 12, 15), QTime(10, 20, 30));
    for (auto _ : state) {
        QPainter painter(&image);
        SheetPainter(painter, ppi).DrawClock(settings, now);
        painter.end();
        now = now.addSecs(1);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SheetClockTick)->Arg(96)->Arg(120)->Arg(192)->Arg(288)->Unit(benchmark::kMicrosecond);

// The Scanner setting page's handlers: reading its controls, painting, and
// asking the picture to repaint.
class WindowBench {
public:
    WindowBench()
    {
        WindowContext context;
        context.texts = &EnglishTexts();
        context.dialogs = &dialogs_;
        context.clock = &clock_;
        context.settingsPath = dir_.filePath(QStringLiteral("QV7300.json"));
        context.dataFolder = dir_.filePath(QStringLiteral("data"));
        context.portEntries = [] { return QStringList(); };
        window = std::make_unique<TScannerPage>(context);
        window->Timer1->stop();
        window->show();
    }
    std::unique_ptr<TScannerPage> window;

private:
    QTemporaryDir dir_;
    SilentDialogs dialogs_;
    FixedClock clock_;
};

void BM_WindowDrawSettingSheet(benchmark::State& state)
{
    WindowBench bench;
    for (auto _ : state)
        bench.window->DrawSettingSheet();
}
BENCHMARK(BM_WindowDrawSettingSheet)->Unit(benchmark::kMicrosecond);

void BM_WindowTimer1Timer(benchmark::State& state)
{
    WindowBench bench;
    for (auto _ : state)
        bench.window->Timer1Timer();
}
BENCHMARK(BM_WindowTimer1Timer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
