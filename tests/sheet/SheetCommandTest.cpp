/*
 * Runs the sheet command inside the test process and checks the file it writes. No expected
 * picture is stored: a test sets up the same SheetSettings by hand, lets LayOutPaperSheet give the
 * places, and then looks for each symbol's bars and white margins there. A PDF is first turned
 * into text and bitmaps by the poppler tools. The tests at the end cover refused arguments and a
 * path that cannot be written, where no file may appear.
 */
#include "SheetCommand.h"
#include "SheetSymbols.h"
#include "SheetPaper.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// In sorted order, as the lists from DecodedTexts are compared with it. There is no free text
// symbol, since the start value is empty.
const QStringList kDefaultSymbols = {"#A1", "#B0", "#C250", "#D0", "#E1", "#F05",
                                     "#G0", "#I1", "#K1",   "#L1", "#P02"};

struct CommandRun {
    int status;
    QString out;
    QString err;
};

// Each call has its own strings and streams, so a test can run the command several times without
// mixing the outputs.
CommandRun RunSheet(const QStringList& args, const Texts& texts = EnglishTexts())
{
    CommandRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    CommandIo io{texts, out, err};
    run.status = RunSheetCommand(args, io);
    out.flush();
    err.flush();
    return run;
}

// Where the paper layout puts each symbol.
std::vector<ExpectedSymbol> PaperSymbols(const PaperSheet& sheet)
{
    std::vector<ExpectedSymbol> symbols;
    for (const PaperRow& row : sheet.rows)
        symbols.push_back({row.symbol, row.place});
    return symbols;
}

// The words beside a symbol must leave its quiet zones white.
::testing::AssertionResult QuietZonesAreWhite(const QImage& image, const ExpectedSymbol& symbol, double ppi,
                                              int module)
{
    // The zones must lie inside the image. QRect counts its right edge as part of the area, so the
    // left zone ends at area.left() - 1 and the right one begins at area.right() + 1.
    const QRect area = SymbolArea(symbol.text, symbol.place, ppi, module);
    const int quiet = kQuietModules * module;
    for (const QRect& zone : {QRect(area.left() - quiet, area.top(), quiet, area.height()),
                              QRect(area.right() + 1, area.top(), quiet, area.height())}) {
        // bottom() and right() are the last row and column inside the zone, hence the <= in both
        // loops.
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return ::testing::AssertionFailure()
                           << "ink at " << x << "," << y << " in the quiet zone of " << symbol.text.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// ppi decides where the symbols lie and module how many pixels wide their narrowest bar is; the
// two are given apart because the module does not grow with every step in resolution.
void ExpectPaperLaidOut(const QImage& image, const PaperSheet& sheet, double ppi, int module)
{
    const std::vector<ExpectedSymbol> symbols = PaperSymbols(sheet);
    ExpectLaidOut(image, symbols, ppi, module);
    for (const ExpectedSymbol& symbol : symbols)
        EXPECT_TRUE(QuietZonesAreWhite(image, symbol, ppi, module));
}

class SheetCommand : public testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // A new folder for each test, removed with its files when the test ends.
    QTemporaryDir dir_;
};

TEST_F(SheetCommand, PngAtTheDefaultResolutionHoldsTheStartValues)
{
    const CommandRun run = RunSheet({Path("out.png")});
    // Asserted before the image is read; after a failed run the checks below would only report an
    // empty picture.
    ASSERT_EQ(run.status, kExitDone) << run.err.toStdString();
    const QImage image(Path("out.png"));
    // The date shows nowhere on this page: none of the expected symbols is a ship date or clock
    // command, so a run across midnight does no harm.
    const PaperSheet sheet = LayOutPaperSheet(StartSheetSettings(QDate::currentDate()), EnglishTexts(), 96);
    EXPECT_EQ(image.size(), PaperPixelSize(sheet, 96));
    // The whole image is decoded, so a symbol too many is noticed as well as a missing one.
    EXPECT_EQ(DecodedTexts(image), kDefaultSymbols);
    ExpectPaperLaidOut(image, sheet, 96, 1);
}

// Every option changes its symbol and its words; at 120 ppi places and bar
// height scale while the module stays one pixel, as the window paints it.
TEST_F(SheetCommand, PngAtAnotherResolutionWithEveryOption)
{
    const CommandRun run = RunSheet({Path("out.png"), "--dpi", "120", "--type", "1", "--lcd-off", "60", "--bright",
                                     "10", "--power", "10", "--language", "0", "--profile", "1", "--scan-mode", "0",
                                     "--data-save", "1", "--stx", "1", "--etx", "0", "--free-text", "ab 12 "});
    ASSERT_EQ(run.status, kExitDone) << run.err.toStdString();
    const QImage image(Path("out.png"));

    // Set field by field rather than read back from the command, so an option that lands in the
    // wrong field shows up as a difference.
    SheetSettings settings = StartSheetSettings(QDate::currentDate());
    settings.SettingType = 1;
    settings.LcdOffSeconds = 60;
    settings.BrightnessPercent = 10;
    settings.PowerOffMinutes = 10;
    settings.Language = 0;
    settings.Profile = 1;
    settings.ScanMode = 0;
    settings.DataSave = 1;
    settings.StxOn = true;
    settings.EtxOn = false;
    // The command line gave "ab 12 "; the letters become capitals and the blank at the end is
    // kept.
    settings.FreeText = "AB 12 ";  // the field's capitals
    const PaperSheet sheet = LayOutPaperSheet(settings, EnglishTexts(), 120);
    ASSERT_EQ(image.size(), PaperPixelSize(sheet, 120));
    ExpectPaperLaidOut(image, sheet, 120, 1);
    QStringList words;
    for (const PaperRow& row : sheet.rows)
        words << row.words;
    // The rows are compared in order too, so this list also fixes the order of the settings on the
    // page.
    EXPECT_EQ(words, (QStringList{"LCD off time: 60 s", "Brightness: 10 %", "Power-off time: 10 min",
                                  "Menu language: English", "Bluetooth profile: HID (keyboard)", "Scan mode: automatic",
                                  "Data saving: keep in the scanner (SAVE)", "STX before each record: on",
                                  "ETX after each record: off", "Bluetooth pairing", "Free text: AB 12 ",
                                  "Factory defaults"}));
    EXPECT_EQ(sheet.title, "HX7300 setting sheet (setting type '^')");
}

// A free text too long for the page's usual width widens the page: its
// symbol keeps its modules and both quiet zones.
TEST_F(SheetCommand, ALongFreeTextWidensThePage)
{
    // Sixty letters make a symbol wider than the usual page of about 200 mm has room for.
    const QString text(60, QLatin1Char('W'));
    ASSERT_EQ(RunSheet({Path("out.png"), "--free-text", text}).status, kExitDone);
    const QImage image(Path("out.png"));
    SheetSettings settings = StartSheetSettings(QDate::currentDate());
    settings.FreeText = text;
    const PaperSheet sheet = LayOutPaperSheet(settings, EnglishTexts(), 96);
    EXPECT_GT(sheet.sizeMm.width(), 200);
    ExpectPaperLaidOut(image, sheet, 96, 1);
}

// A resolution and the module width expected for it, in pixels.
struct PngScaleCase {
    int dpi;
    int module;
};

class SheetPngScale : public testing::TestWithParam<PngScaleCase> {};

// --dpi N draws the symbols as a screen at N / 96 shows them: modules of
// floor(N / 96) whole pixels, every symbol read, none in another's quiet
// zone, in both programs' words.
TEST_P(SheetPngScale, ModulesOfWholePixels)
{
    const auto [dpi, module] = GetParam();
    for (const Texts* texts : {&EnglishTexts(), &KoreanTexts()}) {
        SCOPED_TRACE(texts->korean ? "Korean" : "English");
        // Each language gets its own folder, so the second run cannot pass on the file of the
        // first.
        QTemporaryDir dir;
        const QString path = dir.filePath("out.png");
        const CommandRun run = RunSheet({path, "--dpi", QString::number(dpi), "--free-text", "ab 12"}, *texts);
        ASSERT_EQ(run.status, kExitDone) << run.err.toStdString();
        const QImage image(path);
        SheetSettings settings = StartSheetSettings(QDate::currentDate());
        settings.FreeText = "AB 12";
        const PaperSheet sheet = LayOutPaperSheet(settings, *texts, dpi);
        ASSERT_EQ(image.size(), PaperPixelSize(sheet, dpi));
        // Turns pixels back into millimetres: at 144 dpi a width of 1134 pixels is 1134 * 25.4 /
        // 144, about 200 mm. The half millimetre allows for rounding to whole pixels, as one pixel
        // at 72 dpi is 0.35 mm.
        EXPECT_NEAR(image.width() * 25.4 / dpi, 200, 0.5);
        ExpectPaperLaidOut(image, sheet, dpi, module);
    }
}

// At 72 dpi floor(72 / 96) is 0, yet a module cannot be narrower than one pixel, so 1 is expected.
// 144 is one and a half times 96 and still gives 1; 192 and 288 give 2 and 3.
INSTANTIATE_TEST_SUITE_P(Resolutions, SheetPngScale,
                         testing::Values(PngScaleCase{72, 1}, PngScaleCase{144, 1}, PngScaleCase{192, 2},
                                         PngScaleCase{288, 3}),
                         [](const testing::TestParamInfo<PngScaleCase>& info) {
                             return std::to_string(info.param.dpi) + "dpi";
                         });

// findExecutable gives an empty string when the tool is not on the path, and the PDF test is then
// skipped.
QString ToolOrEmpty(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// The PDF holds every symbol at its true size (modules of 1/96 inch) and the
// words as text a reader finds, in the program's language.
TEST_F(SheetCommand, PdfReadsLikeThePageInBothLanguages)
{
    const QString pdftoppm = ToolOrEmpty("pdftoppm");
    const QString pdftotext = ToolOrEmpty("pdftotext");
    if (pdftoppm.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
    struct Case {
        const Texts* texts;
        QStringList words;
    };
    const Case cases[] = {
        {&EnglishTexts(),
         {"HX7300 setting sheet (setting type '#')", "LCD off time: 30 s", "Brightness: 50 %", "Bluetooth pairing",
          "Factory defaults"}},
        {&KoreanTexts(),
         {QString::fromUtf8("HX7300 설정 시트 (설정 타입 '#')"), QString::fromUtf8("LCD 꺼짐 시간: 30초"),
          QString::fromUtf8("밝기: 50%"), QString::fromUtf8("블루투스 페어링"), QString::fromUtf8("공장 초기화")}},
    };
    // Two of the start symbols change with the options: 50 % times 2.5 is "#C125", and 30 seconds
    // is "#F30". The list is sorted again for the comparison with DecodedTexts.
    QStringList expected = kDefaultSymbols;
    expected.replace(expected.indexOf("#C250"), "#C125");
    expected.replace(expected.indexOf("#F05"), "#F30");
    expected.sort();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts->korean ? "Korean" : "English");
        const QString pdfPath = Path("out.pdf");
        const CommandRun run = RunSheet({pdfPath, "--bright", "50", "--lcd-off", "30"}, *c.texts);
        ASSERT_EQ(run.status, kExitDone) << run.err.toStdString();
        QFile pdf(pdfPath);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_FALSE(pdf.readAll().contains("/Subtype /Image")) << "bars are vector rectangles, not a bitmap";

        QProcess reader;
        // The "-" sends the text to standard output, and -layout keeps words that share a line
        // together, so the phrases can be searched whole.
        reader.start(pdftotext, {"-layout", pdfPath, "-"});
        ASSERT_TRUE(reader.waitForFinished(30000));
        const QString text = QString::fromUtf8(reader.readAllStandardOutput());
        for (const QString& words : c.words)
            EXPECT_TRUE(text.contains(words)) << words.toStdString() << " not in:\n" << text.toStdString();

        // Must match the options passed to RunSheet above, or the page size and the places would
        // be those of another sheet.
        SheetSettings settings = StartSheetSettings(QDate::currentDate());
        settings.BrightnessPercent = 50;
        settings.LcdOffSeconds = 30;
        const PaperSheet sheet = LayOutPaperSheet(settings, *c.texts, 96);
        // The page must measure the same at both resolutions. At 300 dpi a module is 300 / 96 =
        // 3.125 pixels, not a whole number, so here the symbols are decoded and not compared pixel
        // by pixel.
        for (const int dpi : {96, 300}) {
            const QString base = Path(QStringLiteral("page%1").arg(dpi));
            ASSERT_EQ(QProcess::execute(pdftoppm, {"-r", QString::number(dpi), "-png", "-singlefile", pdfPath, base}),
                      0);
            // pdftoppm adds the ".png" itself; with -singlefile it puts no page number before it.
            const QImage page(base + ".png");
            EXPECT_NEAR(page.width() * 25.4 / dpi, sheet.sizeMm.width(), 0.5) << dpi;
            EXPECT_NEAR(page.height() * 25.4 / dpi, sheet.sizeMm.height(), 0.5) << dpi;
            EXPECT_EQ(DecodedTexts(page), expected) << dpi << " dpi";
        }
        // Rendered at 192 dpi: modules of 2 pixels, on the 96-ppi grid.
        ASSERT_EQ(QProcess::execute(pdftoppm, {"-r", "192", "-png", "-singlefile", pdfPath, Path("page192")}), 0);
        const QImage page(Path("page192.png"));
        const PaperRow& first = sheet.rows.front();
        // The place is converted to whole pixels at 96 ppi and then doubled. Converted at 192
        // directly, it could be rounded to a neighbouring pixel and miss the bars.
        const QPoint at(2 * MmToPixels(first.place.leftMm, 96), 2 * MmToPixels(first.place.topMm, 96));
        EXPECT_TRUE(HasModules(page, first.symbol, SymbolArea(first.symbol, at, 2 * MmToPixels(kBarHeightMm, 96) + 1, 2), 2));
    }
}

// "OUT" in the arguments is replaced by a path in the test's folder.
struct UsageCase {
    const char* name;
    QStringList args;
    const char* message;  // part of the usage error
};

class SheetUsage : public testing::TestWithParam<UsageCase> {};

// A value the page does not offer, or a malformed command, is a usage error
// that names the problem and writes nothing.
TEST_P(SheetUsage, ExitsTwoAndWritesNothing)
{
    QTemporaryDir dir;
    QStringList args = GetParam().args;
    // Every "OUT" is replaced, so "OUT.png" and "OUT2.png" become two files in the same folder.
    // The search minds letter case and leaves the options alone.
    args.replaceInStrings("OUT", dir.path() + "/out");
    const CommandRun run = RunSheet(args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_TRUE(run.err.startsWith("usage error: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("usage: sheet OUT.png|OUT.pdf"));
    // An empty folder shows that the arguments were refused before any output file was created.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// The messages are the first part of what is printed, so a list of offered values is given by its
// start. "--lcd-off=7" covers the form with an equals sign, which the error repeats with a blank.
// In the last row the "0" belongs to --language, so OUT2.png is the second file and is refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SheetUsage,
    testing::Values(
        UsageCase{"NoOutput", {"--type", "1"}, "name the output file"},
        UsageCase{"TwoOutputs", {"OUT.png", "OUT.pdf"}, "only one output file"},
        UsageCase{"OtherSuffix", {"OUT.jpg"}, "must end in .png or .pdf"},
        UsageCase{"UnknownOption", {"OUT.png", "--colour", "red"}, "unknown option: --colour"},
        UsageCase{"MissingValue", {"OUT.png", "--bright"}, "--bright needs a value"},
        UsageCase{"LcdOffNotInList", {"OUT.png", "--lcd-off=7"}, "--lcd-off 7: the page offers only 5, 10, 15"},
        UsageCase{"BrightAboveList", {"OUT.png", "--bright", "110"}, "--bright 110: the page offers only 10, 20"},
        UsageCase{"PowerZero", {"OUT.png", "--power", "0"}, "--power 0: the page offers only 1, 2"},
        UsageCase{"TypeTwo", {"OUT.pdf", "--type", "2"}, "--type 2: the page offers only 0, 1"},
        UsageCase{"StxWord", {"OUT.png", "--stx", "on"}, "--stx on: the page offers only 0, 1"},
        UsageCase{"DpiZero", {"OUT.png", "--dpi", "0"}, "--dpi 0: give a whole number from 72 to 1200"},
        UsageCase{"DpiFraction", {"OUT.png", "--dpi", "96.5"}, "--dpi 96.5: give a whole number"},
        UsageCase{"ValueAfterLastFile", {"OUT.png", "--language", "0", "OUT2.png"}, "only one output file"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST_F(SheetCommand, UnwritablePlaceFailsWithTheReason)
{
    // The folders do not exist and the command is not expected to make them. The arguments are
    // valid, so the status is kExitFailed and not kExitUsage.
    const QString path = Path("missing/folder/out.png");
    const CommandRun run = RunSheet({path});
    EXPECT_EQ(run.status, kExitFailed);
    // Just the start is compared, up to the colon; the reason after it is left open.
    EXPECT_TRUE(run.err.startsWith("cannot write " + path + ": ")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
