#include "SheetCommand.h"
#include "SheetSymbols.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kDefaultSymbols = {"#A1", "#B0", "#C250", "#D0", "#E1", "#F05",
                                     "#G0", "#I1", "#K1",   "#L1", "#P02"};

struct CommandRun {
    int status;
    QString out;
    QString err;
};

CommandRun RunSheet(const QStringList& args)
{
    CommandRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    CommandIo io{EnglishTexts(), out, err};
    run.status = RunSheetCommand(args, io);
    out.flush();
    err.flush();
    return run;
}

class SheetCommand : public testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(SheetCommand, PngAtTheDefaultResolutionHoldsTheStartValues)
{
    const CommandRun run = RunSheet({Path("out.png")});
    ASSERT_EQ(run.status, kExitDone) << run.err.toStdString();
    const QImage image(Path("out.png"));
    EXPECT_EQ(image.size(), QSize(857, 531));
    EXPECT_EQ(DecodedTexts(image), kDefaultSymbols);
    EXPECT_TRUE(StandsAt(image, "#F05", PlaceOf(SettingCommandKind::LcdOff), 96));
}

// Every option changes its symbol; at 120 ppi positions and bar height scale
// while the module stays one pixel, exactly as the window paints the sheet.
TEST_F(SheetCommand, PngAtAnotherResolutionWithEveryOption)
{
    const CommandRun run = RunSheet({Path("out.png"), "--dpi", "120", "--type", "1", "--lcd-off", "60", "--bright",
                                     "10", "--power", "10", "--language", "0", "--profile", "1", "--scan-mode", "0",
                                     "--data-save", "1", "--stx", "1", "--etx", "0", "--free-text", "ab 12 "});
    ASSERT_EQ(run.status, kExitDone) << run.err.toStdString();
    const QImage image(Path("out.png"));
    ASSERT_EQ(image.size(), QSize(1071, 664));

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
    settings.FreeText = "AB 12 ";  // the field's capitals
    QStringList texts;
    for (const ExpectedSymbol& symbol : FullRedrawSymbols(settings)) {
        EXPECT_TRUE(StandsAt(image, symbol.text, symbol.place, 120));
        texts << symbol.text;
    }
    texts.sort();
    EXPECT_EQ(DecodedTexts(image), texts);
    EXPECT_TRUE(texts.contains("^C025") && texts.contains("AB 12 "));
}

struct PngScaleCase {
    int dpi;
    QSize size;
    int module;
};

class SheetPngScale : public testing::TestWithParam<PngScaleCase> {};

// --dpi N draws the sheet as a screen at N / 96 shows it: modules of
// floor(N / 96) whole pixels, every symbol read, none in another's quiet zone.
TEST_P(SheetPngScale, ModulesOfWholePixels)
{
    const auto [dpi, size, module] = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("out.png");
    const CommandRun run = RunSheet({path, "--dpi", QString::number(dpi), "--free-text", "ab 12"});
    ASSERT_EQ(run.status, kExitDone) << run.err.toStdString();
    const QImage image(path);
    ASSERT_EQ(image.size(), size);
    SheetSettings settings = StartSheetSettings(QDate::currentDate());
    settings.FreeText = "AB 12";
    ExpectLaidOut(image, FullRedrawSymbols(settings), dpi, module);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SheetPngScale,
                         testing::Values(PngScaleCase{144, {1286, 797}, 1}, PngScaleCase{192, {1714, 1062}, 2},
                                         PngScaleCase{288, {2571, 1593}, 3}),
                         [](const testing::TestParamInfo<PngScaleCase>& info) {
                             return std::to_string(info.param.dpi) + "dpi";
                         });

// The PDF is the 96-ppi sheet at its true size; rendered back at 96 and at 300
// dots per inch it reads the same.
TEST_F(SheetCommand, PdfIsTheSheetAtTrueSize)
{
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const CommandRun run = RunSheet({Path("out.pdf"), "--bright", "50"});
    ASSERT_EQ(run.status, kExitDone) << run.err.toStdString();

    QFile pdf(Path("out.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_FALSE(pdf.readAll().contains("/Subtype /Image")) << "bars are vector rectangles, not a bitmap";

    QStringList expected = kDefaultSymbols;
    expected.replace(expected.indexOf("#C250"), "#C125");
    for (const int dpi : {96, 192, 300}) {
        const QString base = Path(QStringLiteral("page%1").arg(dpi));
        ASSERT_EQ(QProcess::execute(pdftoppm, {"-r", QString::number(dpi), "-png", "-singlefile", Path("out.pdf"), base}),
                  0);
        const QImage page(base + ".png");
        // 226.8 x 140.5 mm, to the whole point that PDF page sizes come in here.
        EXPECT_NEAR(page.width() * 25.4 / dpi, 226.8, 0.5) << dpi;
        EXPECT_NEAR(page.height() * 25.4 / dpi, 140.5, 0.5) << dpi;
        EXPECT_EQ(DecodedTexts(page), expected) << dpi << " dpi";
    }
    // Modules of 1/96 inch: 2 pixels at 192 dpi, on the 96-ppi sheet's grid
    // (the LCD off symbol at 57, 57 with 27 rows of bars).
    const QImage page(Path("page192.png"));
    EXPECT_TRUE(HasModules(page, "#F05", SymbolArea("#F05", QPoint(2 * 57, 2 * 57), 2 * 27 - 1, 2), 2));
}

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
    args.replaceInStrings("OUT", dir.path() + "/out");
    const CommandRun run = RunSheet(args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_TRUE(run.err.startsWith("usage error: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("usage: sheet OUT.png|OUT.pdf"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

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
        UsageCase{"DpiZero", {"OUT.png", "--dpi", "0"}, "--dpi 0: give a whole number"},
        UsageCase{"DpiFraction", {"OUT.png", "--dpi", "96.5"}, "--dpi 96.5: give a whole number"},
        UsageCase{"ValueAfterLastFile", {"OUT.png", "--language", "0", "OUT2.png"}, "only one output file"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST_F(SheetCommand, UnwritablePlaceFailsWithTheReason)
{
    const QString path = Path("missing/folder/out.png");
    const CommandRun run = RunSheet({path});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_TRUE(run.err.startsWith("cannot write " + path + ": ")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
