#include "FakeServices.h"
#include "SheetPainter.h"
#include "ZbarDecode.h"
#include "uHX7300.h"

#include <QComboBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QStringList kDefaults = {"#A1", "#B0", "#C250", "#D0", "#E1", "#F05", "#G0", "#I1", "#K1", "#L1", "#P02"};

QStringList With(QStringList texts, const QStringList& more)
{
    texts << more;
    texts.sort();
    return texts;
}

// The main window of one build with a fake clock and dialogs, shown on the
// offscreen platform; the sheet is read back from its picture with zbar.
class SheetWindow : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        WindowContext context;
        context.texts = GetParam() ? &KoreanTexts() : &EnglishTexts();
        context.dialogs = &dialogs;
        context.clock = &clock;
        context.settingsPath = dir.filePath(QStringLiteral("QV7300.json"));
        context.dataFolder = dir.filePath(QStringLiteral("data"));
        context.portEntries = [] { return QStringList(); };
        window = std::make_unique<TfHX7300>(context);
        window->Timer1->stop();  // the test ticks the clock itself
        window->show();
    }

    QStringList Sheet() const
    {
        QStringList texts;
        for (const DecodedSymbol& symbol : DecodeBarcodes(window->Image1->Picture()))
            texts << QString::fromLatin1(symbol.data);
        texts.sort();
        return texts;
    }

    // Serial texts are proposed from the date in the Korean build.
    QString SerialCommand(const QString& counter) const { return "#S" + window->Edit2->text() + counter; }

    QTemporaryDir dir;
    FakeDialogs dialogs;
    FakeClock clock{QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))};
    std::unique_ptr<TfHX7300> window;
};

TEST_P(SheetWindow, FirstShowDrawsTheStartValuesAndTheTickAddsTheClock)
{
    EXPECT_EQ(Sheet(), kDefaults);
    EXPECT_EQ(window->Image1->Picture().size(), QSize(857, 531));
    EXPECT_EQ(window->MmToPixels(15), 57);

    window->Timer1Timer();
    EXPECT_EQ(Sheet(), With(kDefaults, {"#T20261231235959"}));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

// A full redraw drops the clock until the next tick; a change of the setting
// type brings it back at once, with the new prefix like every other symbol.
TEST_P(SheetWindow, ClockVanishesOnAFullRedrawAndReturns)
{
    window->Timer1Timer();
    window->cmb_Bright->setCurrentText("50");
    emit window->cmb_Bright->activated(window->cmb_Bright->currentIndex());
    QStringList expected = kDefaults;
    expected.replace(expected.indexOf("#C250"), "#C125");
    expected.sort();
    EXPECT_EQ(Sheet(), expected);

    clock.Advance(1);
    window->Timer1Timer();
    EXPECT_EQ(Sheet(), With(expected, {"#T20270101000000"}));

    clock.Advance(1);
    window->rbType->SetItemIndex(1);
    emit window->rbType->Click();
    QStringList caret = With(expected, {"#T20270101000001"});
    caret.replaceInStrings(QRegularExpression("^#"), "^");
    caret.sort();
    EXPECT_EQ(Sheet(), caret);
}

// The serial symbol is drawn only while its box is ticked; a shorter serial
// replaces the longer one whole; unticking leaves it until the next full redraw.
TEST_P(SheetWindow, SerialSymbolOnlyWhileItsBoxIsTicked)
{
    window->Edit3->setText("0001");
    EXPECT_EQ(Sheet(), kDefaults);

    window->CheckBox2->setChecked(true);
    window->Edit3->setText("0012");
    EXPECT_EQ(Sheet(), With(kDefaults, {SerialCommand("0012")}));
    window->Edit3->setText("1");
    EXPECT_EQ(Sheet(), With(kDefaults, {SerialCommand("1")}));

    window->CheckBox2->setChecked(false);
    window->Edit3->setText("2");
    EXPECT_EQ(Sheet(), With(kDefaults, {SerialCommand("1")}));
    window->RadioGroup1Click();
    EXPECT_EQ(Sheet(), kDefaults);
}

TEST_P(SheetWindow, ShipDateSymbolOnlyWhileItsBoxIsTicked)
{
    window->CheckBox1->setChecked(true);
    window->DateTimePicker1->setDate(QDate(2027, 1, 5));
    EXPECT_EQ(Sheet(), With(kDefaults, {"#M20270105"}));

    window->CheckBox1->setChecked(false);
    window->DateTimePicker1->setDate(QDate(2027, 1, 6));
    EXPECT_EQ(Sheet(), kDefaults);
}

TEST_P(SheetWindow, FreeTextNeedsMoreThanBlanks)
{
    window->Edit4->setText("   ");
    EXPECT_EQ(Sheet(), kDefaults);
    window->Edit4->setText("AB ");
    EXPECT_EQ(Sheet(), With(kDefaults, {"AB "}));
    window->Edit4->clear();
    EXPECT_EQ(Sheet(), kDefaults);
}

TEST_P(SheetWindow, FramingBoxesRedrawTheirSymbolsInPlace)
{
    window->CheckBox3->click();
    window->CheckBox4->click();
    QStringList expected = kDefaults;
    expected.replace(expected.indexOf("#D0"), "#D1");
    expected.replace(expected.indexOf("#E1"), "#E0");
    expected.sort();
    EXPECT_EQ(Sheet(), expected);
}

INSTANTIATE_TEST_SUITE_P(Builds, SheetWindow, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Korean" : "English");
                         });

}  // namespace
