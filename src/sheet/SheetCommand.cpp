#include "SheetCommand.h"

#include "CommandLine.h"
#include "DurableFile.h"
#include "DurablePdf.h"
#include "HxError.h"
#include "SheetPaper.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

// Below this a printed symbol's bars run together; above it an RGB sheet
// picture grows past a few hundred megabytes.
constexpr int kSmallestDpi = 72;
constexpr int kLargestDpi = 1200;
constexpr int kDefaultDpi = 96;

struct SheetRequest {
    QString output;
    int dpi = kDefaultDpi;
    SheetSettings settings = StartSheetSettings(QDate::currentDate());
};

std::vector<int> Range(int first, int last, int step)
{
    std::vector<int> values;
    for (int v = first; v <= last; v += step)
        values.push_back(v);
    return values;
}

// An option that takes one of the values a list, group or box of the page offers.
struct ChoiceOption {
    std::vector<int> offered;
    std::function<void(SheetSettings&, int)> apply;
};

const std::map<QString, ChoiceOption>& ChoiceOptions()
{
    static const std::map<QString, ChoiceOption> options = {
        {QStringLiteral("--type"), {{0, 1}, [](SheetSettings& s, int v) { s.SettingType = v; }}},
        {QStringLiteral("--lcd-off"), {Range(5, 60, 5), [](SheetSettings& s, int v) { s.LcdOffSeconds = v; }}},
        {QStringLiteral("--bright"), {Range(10, 100, 10), [](SheetSettings& s, int v) { s.BrightnessPercent = v; }}},
        {QStringLiteral("--power"), {Range(1, 10, 1), [](SheetSettings& s, int v) { s.PowerOffMinutes = v; }}},
        {QStringLiteral("--language"), {{0, 1}, [](SheetSettings& s, int v) { s.Language = v; }}},
        {QStringLiteral("--profile"), {{0, 1}, [](SheetSettings& s, int v) { s.Profile = v; }}},
        {QStringLiteral("--scan-mode"), {{0, 1}, [](SheetSettings& s, int v) { s.ScanMode = v; }}},
        {QStringLiteral("--data-save"), {{0, 1}, [](SheetSettings& s, int v) { s.DataSave = v; }}},
        {QStringLiteral("--stx"), {{0, 1}, [](SheetSettings& s, int v) { s.StxOn = v == 1; }}},
        {QStringLiteral("--etx"), {{0, 1}, [](SheetSettings& s, int v) { s.EtxOn = v == 1; }}},
    };
    return options;
}

QStringList OfferedTexts(const std::vector<int>& offered)
{
    QStringList texts;
    for (const int v : offered)
        texts << QString::number(v);
    return texts;
}

void ApplyChoice(const QString& option, const QString& value, SheetRequest& request, const Texts& texts)
{
    const ChoiceOption& choice = ChoiceOptions().at(option);
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    if (!ok || std::find(choice.offered.begin(), choice.offered.end(), number) == choice.offered.end())
        throw ValueNotOffered(texts, option, value, OfferedTexts(choice.offered));
    choice.apply(request.settings, number);
}

bool IsPng(const QString& path) { return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive); }
bool IsPdf(const QString& path) { return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive); }

void TakeOutput(const QString& path, SheetRequest& request, const Texts& texts)
{
    if (!request.output.isEmpty())
        throw UsageError{texts.sheetExtraArgument.arg(path)};
    if (!IsPng(path) && !IsPdf(path))
        throw UsageError{texts.sheetBadSuffix.arg(path)};
    request.output = path;
}

SheetRequest ParseArguments(const QStringList& args, const Texts& texts)
{
    SheetRequest request;
    OptionReader reader(args, texts);
    while (reader.More()) {
        const QString arg = reader.Next();
        if (!reader.IsOption()) {
            TakeOutput(arg, request, texts);
        } else if (arg == QLatin1String("--dpi")) {
            request.dpi = int(reader.Number(kSmallestDpi, kLargestDpi));
        } else if (arg == QLatin1String("--free-text")) {
            // The field turns every typed letter into a capital; so does the option.
            request.settings.FreeText = reader.Value().toUpper();
        } else if (ChoiceOptions().count(arg) > 0) {
            ApplyChoice(arg, reader.Value(), request, texts);
        } else {
            reader.Unknown();
        }
    }
    if (request.output.isEmpty())
        throw UsageError{texts.sheetMissingOutput};
    return request;
}

// Both writers replace the file durably: on any failure the old file stays as
// it was, and the error names the file and the reason.
void WritePng(const SheetRequest& request, DurableFile& file, const Texts& texts)
{
    const PaperSheet sheet = LayOutPaperSheet(request.settings, texts, request.dpi);
    QImage image(PaperPixelSize(sheet, request.dpi), QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = qRound(request.dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        // N pixels per inch draw the symbols as a screen at N / 96 of the
        // designed size shows them: --dpi 192 gives modules of 2 pixels.
        QPainter painter(&image);
        DrawPaperSheet(painter, sheet, texts, request.dpi);
    }
    file.Begin();
    if (!image.save(&file, "PNG"))
        file.Fail(file.errorString());
    file.Commit();
}

// The sheet at its true size: one PDF unit of the painter is 1/96 inch, so
// every module is 1/96 inch wide, drawn as vector bars; the words are text
// that a PDF reader can find and copy.
void WritePdf(const SheetRequest& request, DurableFile& file, const Texts& texts)
{
    const PaperSheet sheet = LayOutPaperSheet(request.settings, texts, kDesignPixelsPerInch);
    const auto setUp = [&sheet](QPdfWriter& writer) {
        writer.setCreator(QStringLiteral("hx7300setup"));
        writer.setTitle(sheet.title);
        writer.setResolution(int(kDesignPixelsPerInch));
        writer.setPageLayout(QPageLayout(QPageSize(sheet.sizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
    };
    const auto paint = [&](QPainter& painter) {
        painter.fillRect(QRect(QPoint(0, 0), PaperPixelSize(sheet, kDesignPixelsPerInch)), Qt::white);
        DrawPaperSheet(painter, sheet, texts, kDesignPixelsPerInch);
    };
    WritePdfDurably(file, setUp, paint, texts);
}

// Writes the sheet the request names; the exit status.
int WriteSheet(const SheetRequest& request, CommandIo& io)
{
    DurableFile file(QFileInfo(request.output).absoluteFilePath(), io.texts.sheetCannotWrite, io.texts);
    file.AllowOwnLink();  // the operator named the output
    try {
        if (IsPng(request.output))
            WritePng(request, file, io.texts);
        else
            WritePdf(request, file, io.texts);
    } catch (const HxError& error) {
        io.err << error.text() << Qt::endl;
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace

int RunSheetCommand(const QStringList& args, CommandIo& io)
{
    return RunWithUsage(io, io.texts.sheetUsage, io.texts.sheetOptions, [&] {
        const SheetRequest request = ParseArguments(args, io.texts);
        return WriteSheet(request, io);
    });
}
