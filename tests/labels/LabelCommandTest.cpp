/*
 * Runs the label command against a temporary folder and checks its exit status, its messages and
 * the PDF it leaves. The fixture first points the settings and factory paths into that folder
 * through environment variables, and puts the old values back afterwards. Tests then call the
 * command in-process through Run, which captures both streams as strings, and measure the finished
 * PDF by turning it back into pixels. The last test instead starts the built program as a child
 * process, because it is about how the program finds its printing module.
 */
#include "FactorySettings.h"
#include "ImageProbe.h"
#include "LabelCommand.h"
#include "LabelPrinting.h"
#include "ProgramPath.h"
#include "SettingsStore.h"
#include "TrustedTempDir.h"
#include "ZbarDecode.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The command with a fresh settings store and the built-in factory settings.
class LabelCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        Pin("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")));
        Pin("HX7300_FACTORY_FILE", dir_.filePath(QStringLiteral("factory.json")));
        pdf_ = dir_.filePath(QStringLiteral("label.pdf"));
    }
    // GoogleTest calls this even when the assertion in SetUp fails; saved_ is then still empty and
    // nothing is restored.
    void TearDown() override
    {
        // A null value marks a variable that was not set before, so it is removed again instead of
        // being left behind as an empty one.
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    // Pin a name only once per test: values go back in the order they were saved, so a second
    // entry for the same name would restore the temporary value last. The name is kept as a bare
    // pointer until TearDown, which suits string literals.
    void Pin(const char* name, const QString& value)
    {
        saved_.emplace_back(name, qgetenv(name));
        qputenv(name, value.toLocal8Bit());
    }

    // Returns the command's exit status and leaves its output in out_ and err_. Both are cleared
    // first, so a test that calls this repeatedly compares the messages of the latest call only.
    int Run(const QStringList& args)
    {
        out_.clear();
        err_.clear();
        QTextStream out(&out_), err(&err_);
        CommandIo io{KoreanTexts(), out, err};
        const int status = RunLabelCommand(args, io);
        out.flush();
        err.flush();
        return status;
    }

    // An offset passed as nullopt is not written at all, so the key exists without that value. A
    // failed assertion here leaves only this helper, not the calling test.
    void StoreSnPrinter(const QString& printer, std::optional<qint32> x, std::optional<qint32> y)
    {
        SettingsStore store(SettingsStore::DefaultPath(), EnglishTexts());
        store.CreateKey(SettingsKeys::kSnPrinter);
        ASSERT_TRUE(store.OpenKey(SettingsKeys::kSnPrinter));
        store.WriteString(QStringLiteral("PRINTER"), printer);
        if (x)
            store.WriteInteger(QStringLiteral("XPOS"), *x);
        if (y)
            store.WriteInteger(QStringLiteral("YPOS"), *y);
        store.CloseKey();
    }

    // Where the symbol's first bar begins on the PDF, read back at dpi.
    QPoint SymbolOrigin(int dpi, int barcodeRow)
    {
        // barcodeRow is a pixel row at the same dpi and has to cross the bars, so callers choose
        // one a little below the expected top: row 55 for a symbol starting at 45.
        const QImage page = RasterisePdf(pdf_, dpi);
        // An unreadable PDF gives a point that matches none of the expected origins, so the
        // comparison fails.
        if (page.isNull())
            return {-1, -1};
        return FirstBarStart(page, barcodeRow);
    }

    QTemporaryDir dir_{TrustedTempTemplate()};
    QString pdf_;
    QString out_, err_;

private:
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

TEST_F(LabelCommand, WritesThePdfAtTheResolutionAsked)
{
    ASSERT_EQ(Run({QStringLiteral("HX4K9PA0041"), QStringLiteral("--pdf"), pdf_}), kExitDone) << err_.toStdString();
    // Standard output carries data only: the notice goes to standard error.
    EXPECT_TRUE(out_.isEmpty());
    EXPECT_EQ(err_, KoreanTexts().labelPdfWritten.arg(QStringLiteral("HX4K9PA0041"), pdf_) + QLatin1Char('\n'));
    // The skip comes after the checks on status and messages, which therefore run on machines
    // without Ghostscript too.
    if (!HaveGhostscript())
        GTEST_SKIP() << "gs not installed: the PDF is not read back";
    // 300 dpi by default: the symbol at 54, 80.
    EXPECT_EQ(SymbolOrigin(300, 100), QPoint(54, 80));
    const auto found = DecodeBarcodes(RasterisePdf(pdf_, 300));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data, QByteArray("HX4K9PA0041"));
    EXPECT_TRUE(PdfText(pdf_).contains(QLatin1String("www.tarnwell.co.kr")));

    // The same path is used again, so this also needs the earlier PDF to be replaced. The -1
    // stands as an argument of its own and must be read as the value of --y, not as an option.
    ASSERT_EQ(Run({QStringLiteral("HX4K9PA0042"), QStringLiteral("--pdf"), pdf_, QStringLiteral("--dpi"),
                   QStringLiteral("203"), QStringLiteral("--x"), QStringLiteral("2"), QStringLiteral("--y"),
                   QStringLiteral("-1")}),
              kExitDone)
        << err_.toStdString();
    // X + 4 = 6 units = 54 dots, Y + 6 = 5 units = 45 dots.
    EXPECT_EQ(SymbolOrigin(203, 55), QPoint(54, 45));
}

TEST_F(LabelCommand, OffsetsComeFromTheStoreUnlessGiven)
{
    if (!HaveGhostscript())
        GTEST_SKIP() << "gs not installed: the PDF is not read back";
    StoreSnPrinter(QString(), 2, 1);
    const QStringList pdfAt203 = {QStringLiteral("HX4K9PA0041"), QStringLiteral("--pdf"), pdf_,
                                  QStringLiteral("--dpi"), QStringLiteral("203")};
    ASSERT_EQ(Run(pdfAt203), kExitDone) << err_.toStdString();
    // X + 4 = 6 units = 54 dots, Y + 6 = 7 units = 63 dots.
    EXPECT_EQ(SymbolOrigin(203, 70), QPoint(54, 63));
    // Only X is overridden: 0 + 4 = 4 units = 36 dots, while Y keeps the stored 1 and stays at 63.
    ASSERT_EQ(Run(pdfAt203 + QStringList{QStringLiteral("--x"), QStringLiteral("0")}), kExitDone);
    EXPECT_EQ(SymbolOrigin(203, 70), QPoint(36, 63));
}

TEST_F(LabelCommand, AStoredOffsetOfTheWrongKindIsAnErrorNamingIt)
{
    // The key is created with PRINTER and YPOS but no XPOS. That differs from the tests that store
    // nothing, where the command succeeds without any offsets.
    StoreSnPrinter(QString(), std::nullopt, 0);
    EXPECT_EQ(Run({QStringLiteral("HX4K9PA0041"), QStringLiteral("--pdf"), pdf_}), kExitFailed);
    EXPECT_TRUE(err_.contains(QLatin1String("XPOS"))) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(pdf_));
    // Offsets given on the command line need nothing from the store.
    EXPECT_EQ(Run({QStringLiteral("HX4K9PA0041"), QStringLiteral("--pdf"), pdf_, QStringLiteral("--x"),
                   QStringLiteral("0"), QStringLiteral("--y"), QStringLiteral("0")}),
              kExitDone)
        << err_.toStdString();
}

struct UsageCase {
    const char* name;
    QStringList args;
    // The message expected between the usage prefix and the usage text.
    QString detail;
};

TEST_F(LabelCommand, WrongUsageIsRefused)
{
    const Texts& t = KoreanTexts();
    // A bad number is reported with the option, the text given and the accepted range: 72 to 2400
    // for --dpi, the whole 32-bit signed range for --x.
    const UsageCase cases[] = {
        {"no text", {}, t.labelTextExpected},
        {"two texts", {"A1", "A2"}, t.labelExtraArgument.arg("A2")},
        {"unknown option", {"A1", "--copies", "2"}, t.unknownOption.arg("--copies")},
        {"missing value", {"A1", "--pdf"}, t.optionMissingValue.arg("--pdf")},
        {"printer and pdf", {"A1", "--printer", "P", "--pdf", "x.pdf"}, t.labelPrinterOrPdf},
        {"dpi without pdf", {"A1", "--dpi", "300"}, t.labelDpiWithoutPdf},
        {"dpi zero", {"A1", "--pdf", "x.pdf", "--dpi", "0"}, t.optionBadNumber.arg("--dpi", "0").arg(72).arg(2400)},
        {"x not a number, value attached", {"A1", "--x=1.5"},
         t.optionBadNumber.arg("--x", "1.5").arg(std::numeric_limits<qint32>::min()).arg(
             std::numeric_limits<qint32>::max())},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), kExitUsage) << c.name;
        // The whole of standard error is compared, so an additional line or warning would fail the
        // case.
        EXPECT_EQ(err_, t.usageErrorPrefix + QLatin1Char(' ') + c.detail + QLatin1Char('\n') + t.labelUsage +
                            QLatin1Char('\n'))
            << c.name;
        EXPECT_TRUE(out_.isEmpty()) << c.name;
    }
}

TEST_F(LabelCommand, FailuresSayWhyAndWriteNothing)
{
    const Texts& t = KoreanTexts();
    // The # makes the text unfit for the barcode. This counts as a failure, not as wrong usage, so
    // the message comes without the usage text.
    EXPECT_EQ(Run({QStringLiteral("HX4K9PA#041"), QStringLiteral("--pdf"), pdf_}), kExitFailed);
    EXPECT_EQ(err_, t.labelBadBarcodeText.arg(QStringLiteral("HX4K9PA#041")) + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(pdf_));

    EXPECT_EQ(Run({QStringLiteral("HX4K9PA0041"), QStringLiteral("--printer"), QStringLiteral("No Such Printer")}),
              kExitFailed);
    EXPECT_EQ(err_, t.labelPrinterUnknown.arg(QStringLiteral("No Such Printer")) + QLatin1Char('\n'));

    // Valid JSON, but with a number as the web address. This step stays last, since the file
    // remains in place and makes even a correct command fail.
    QFile factory(qEnvironmentVariable("HX7300_FACTORY_FILE"));
    ASSERT_TRUE(factory.open(QIODevice::WriteOnly));
    factory.write("{\"makerWebAddress\": 1}");
    factory.close();
    EXPECT_EQ(Run({QStringLiteral("HX4K9PA0041"), QStringLiteral("--pdf"), pdf_}), kExitFailed);
    // The expected text comes from loading the same file here, so the test checks that the problem
    // is passed on, not how it is worded.
    EXPECT_EQ(err_, DescribeFactoryProblem(LoadFactorySettings()->Problem(), t) + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(LabelCommand, WithoutAnyPrinterTheLabelIsNotPrinted)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    // Neither --printer nor --pdf is given and the fresh store names no printer, so the command
    // has nowhere to send the label.
    EXPECT_EQ(Run({QStringLiteral("HX4K9PA0041")}), kExitFailed);
    EXPECT_EQ(err_, KoreanTexts().labelNoPrinter + QLatin1Char('\n'));
}

// The Korean program reaches its printers through the printing module built
// beside it; a copy of the program without the module says that it is missing.
TEST_F(LabelCommand, TheProgramPrintsThroughItsPrintingModule)
{
    // The module is looked up relative to the program's own folder, so a copy in the temporary
    // folder finds none. QFile::copy keeps the permissions, which leaves the copy executable.
    const QString copied = dir_.filePath(QStringLiteral("hx7300setup"));
    ASSERT_TRUE(QFile::copy(ProgramPath(QStringLiteral("hx7300setup")), copied));
    const QString missingModule =
        QDir::cleanPath(dir_.filePath(QStringLiteral(HX_PRINT_MODULE_FROM_PROGRAM "/" HX_PRINT_MODULE_FILE)));
    // The loader's own words stand between the two parts of the message.
    const QString reason = QStringLiteral("<reason>");
    // A marker takes the place of the loader's words, and splitting at it yields the fixed text
    // before and after them.
    const QStringList missing = KoreanTexts().labelPrintingMissing.arg(missingModule, reason).split(reason);
    // Guards the two list accesses in the table below.
    ASSERT_EQ(missing.size(), 2);
    struct Case {
        const char* name;
        QString program;
        QString errorStart;  // of the last line
        QString errorEnd;
    } const cases[] = {
        {"built", ProgramPath(QStringLiteral("hx7300setup")),
         KoreanTexts().labelPrinterUnknown.arg(QStringLiteral("No Such Printer")), QString()},
        {"without its module", copied, missing[0], missing[1]},
    };
    for (const Case& c : cases) {
        QProcess program;
        // Taken from this process, so the child also sees the paths pinned in SetUp.
        program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        program.start(c.program, {QStringLiteral("label"), QStringLiteral("HX4K9PA0041"), QStringLiteral("--printer"),
                                  QStringLiteral("No Such Printer")});
        ASSERT_TRUE(program.waitForFinished(60000)) << c.name;
        const QString error = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), kExitFailed) << c.name;
        // Drops the final newline and keeps what follows the last remaining one, so "a\nb\n" gives
        // "b". Lines printed earlier by the program or its libraries do not matter.
        const QString lastLine = error.chopped(1).section(QLatin1Char('\n'), -1);
        EXPECT_TRUE(lastLine.startsWith(c.errorStart) && lastLine.endsWith(c.errorEnd) && error.endsWith('\n'))
            << c.name << ": " << error.toStdString();
    }
}

}  // namespace
