/*
 * Runs the serial-number fields, the label request and the password lock of the scanner page
 * against fakes. SerialWindow builds one page with a settable clock, queued password answers and a
 * FakeFactory, and records the labels the page asks for. Enter in the counter field counts on and
 * may request a label; a press on either box asks for the day's password and sets or clears both.
 * TPrinterStrip is tested on its own, from label text to what reaches the printer.
 */
#include "ErrorOf.h"
#include "FactorySettings.h"
#include "ImageProbe.h"
#include "PageRoles.h"
#include "PrinterStrip.h"
#include "ScannerPage.h"
#include "TestContext.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A weekday table of plain texts that remembers which day it was asked for.
class FakeFactory : public FactorySettings {
public:
    bool CheckPassword(int dayOfWeek, const QString& password) const override
    {
        // The ask is noted before the check, so refused passwords count too. The range test must
        // come before the lookup, which would otherwise index outside the list.
        askedDays.push_back(dayOfWeek);
        return dayOfWeek >= 1 && dayOfWeek <= 7 && password == passwords[dayOfWeek - 1];
    }
    QString MakerWebAddress() const override { return QStringLiteral("www.example.com"); }
    FactoryFileProblem Problem() const override { return problem; }

    // Day 1 is Sunday, so Friday is day 6 and finds "fridayss" at index 5. QDate::dayOfWeek counts
    // from Monday = 1, so its value cannot be passed on as it is.
    QStringList passwords{"sundayss", "mondayyyy", "tuesdayy", "wednesd", "thursday", "fridayss", "saturda"};
    FactoryFileProblem problem;
    mutable std::vector<int> askedDays;
};

// Dialogs that can let time pass while the password dialog is open.
class SlowDialogs : public FakeDialogs {
public:
    std::optional<QString> AskPassword() override
    {
        // Time passes after the dialog opens and before its answer is returned. Calling an empty
        // std::function would throw, hence the test.
        if (whileOpen)
            whileOpen();
        return FakeDialogs::AskPassword();
    }
    std::function<void()> whileOpen;
};

// 3 October 2025 was a Friday; 14 December 2025 a Sunday.
const QDateTime kFriday(QDate(2025, 10, 3), QTime(9, 30));

// The Scanner setting page of one build on its own, started as the window
// starts it, with a factory table of plain texts; the labels it asks for are
// recorded.
class SerialWindow {
public:
    explicit SerialWindow(bool korean, QDateTime now = kFriday) : harness_(korean)
    {
        // The clock must be set before MakeSerialPrefix, which builds the prefix from the current
        // date.
        harness_.clock.Set(now);
        harness_.UseDialogs(&dialogs);
        harness_.UseFactory(&factory);
        window = &harness_.page();
        window->MakeSerialPrefix();
        QObject::connect(window, &TScannerPage::SerialLabelRequested,
                         [this](const QString& labelText) { requestedLabels << labelText; });
    }

    // Enter in the counter field, as the operator presses it.
    void PressEnterIn(const QString& counter)
    {
        // setText gets in values that typing cannot: the field takes four typed characters, yet
        // counts past 9999 need five.
        SerialCounterField(*window)->setText(counter);
        QTest::keyClick(SerialCounterField(*window), Qt::Key_Return);
    }

    // Ticked and Unticked are both false when the boxes disagree, so one is not the negation of
    // the other.
    bool Ticked() const { return ShipDateBox(*window)->isChecked() && SerialBox(*window)->isChecked(); }
    bool Unticked() const { return !ShipDateBox(*window)->isChecked() && !SerialBox(*window)->isChecked(); }

    // Whether the sheet shows a symbol holding this text.
    bool SheetShows(const QString& text) const
    {
        return !DecodedTexts(SheetPicture(*window)->Picture()).filter(text).isEmpty();
    }

    SlowDialogs dialogs;
    FakeFactory factory;
    QStringList requestedLabels;

private:
    // Declared after dialogs and factory so that it is destroyed before them, since it is given
    // their addresses. clock refers into it and so has to come later.
    PageHarness<TScannerPage> harness_;

public:
    FakeClock& clock = harness_.clock;
    TScannerPage* window = nullptr;
};

TEST(SerialPrefixField, KoreanBuildProposesThePrefixOfTheStartDate)
{
    // October gives 'A', and 2026 moves the year letter from 'P' to 'Q'. The temporary window
    // lives until the end of the statement, long enough for its field to be read.
    EXPECT_EQ(SerialPrefixField(*SerialWindow(true).window)->text(), QLatin1String("HX4K9PA"));
    EXPECT_EQ(SerialPrefixField(*SerialWindow(true, QDateTime(QDate(2026, 1, 1), QTime(0, 0))).window)->text(),
              QLatin1String("HX4K9Q1"));
    EXPECT_TRUE(SerialPrefixField(*SerialWindow(false).window)->text().isEmpty());
}

TEST(SerialFields, CapitalsAndTypingLimits)
{
    SerialWindow w(true);
    SerialPrefixField(*w.window)->clear();
    QTest::keyClicks(SerialPrefixField(*w.window), QStringLiteral("hx4k9pcz9"));
    // Nine characters were typed, and the prefix field keeps the first seven, in capitals.
    EXPECT_EQ(SerialPrefixField(*w.window)->text(), QLatin1String("HX4K9PC"));
    QTest::keyClicks(SerialCounterField(*w.window), QStringLiteral("12a45"));
    EXPECT_EQ(SerialCounterField(*w.window)->text(), QLatin1String("12A4"));
    // Tab reaches the counter but passes the prefix by.
    EXPECT_FALSE(SerialPrefixField(*w.window)->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(SerialCounterField(*w.window)->focusPolicy() & Qt::TabFocus);
    for (QLineEdit* field : {static_cast<QLineEdit*>(SerialPrefixField(*w.window)), static_cast<QLineEdit*>(SerialCounterField(*w.window))})
        EXPECT_TRUE(field->inputMethodHints() & Qt::ImhLatinOnly);
}

struct EnterCase {
    const char* typed;
    const char* shown;
    const char* label;
};

TEST(SerialCounterField, EnterCountsOnAndAsksForTheConfirmedNumbersLabel)
{
    // The field shows the next number and the label gets the one confirmed: 9999 prints as 9999
    // and leaves 10000. An empty or unreadable entry counts as 1.
    const EnterCase cases[] = {
        {"", "0002", "HX4K9PA0001"},       {"0041", "0042", "HX4K9PA0041"}, {"41", "0042", "HX4K9PA0041"},
        {"9999", "10000", "HX4K9PA9999"},  {"10000", "10001", "HX4K9PA10000"},
        {"AB", "0002", "HX4K9PA0001"},     {"-5", "-0004", "HX4K9PA-0005"},
    };
    SerialWindow w(true);
    PrintLabelBox(*w.window)->setChecked(true);
    QStringList expected;
    for (const auto& c : cases) {
        w.PressEnterIn(QString::fromLatin1(c.typed));
        EXPECT_EQ(SerialCounterField(*w.window)->text(), QLatin1String(c.shown)) << "typed " << c.typed;
        expected << QString::fromLatin1(c.label);
    }
    // One label for each Enter, in order, with none extra.
    EXPECT_EQ(w.requestedLabels, expected);
    EXPECT_TRUE(w.dialogs.errors.isEmpty());
}

TEST(SerialCounterField, OnlyEnterCountsAndOnlyATickedLabelBoxPrints)
{
    SerialWindow w(true);
    SerialCounterField(*w.window)->setText(QStringLiteral("00"));
    QTest::keyClicks(SerialCounterField(*w.window), QStringLiteral("7a"));
    EXPECT_EQ(SerialCounterField(*w.window)->text(), QLatin1String("007A"));
    QTest::keyClick(SerialCounterField(*w.window), Qt::Key_Enter);  // the keypad's Enter
    // 007A is not a number, so Enter confirms 0001 and shows 0002. The label box is not ticked
    // here, so nothing is requested.
    EXPECT_EQ(SerialCounterField(*w.window)->text(), QLatin1String("0002"));
    EXPECT_TRUE(w.requestedLabels.isEmpty());

    SerialWindow english(false);
    PrintLabelBox(*english.window)->setChecked(true);
    english.PressEnterIn(QStringLiteral("0041"));
    EXPECT_EQ(SerialCounterField(*english.window)->text(), QLatin1String("0042"));
    // The English build counts on but requests no label, even with the box ticked.
    EXPECT_TRUE(english.requestedLabels.isEmpty());
}

// The printer strip prints a serial label on the S/N printer chosen, with the
// offsets loaded at start or stored at close.
TEST(SerialLabelPrinting, PrinterChoiceOffsetsAndErrors)
{
    TestContext context(true);
    FakeFactory factory;
    context.UseFactory(&factory);
    TPrinterStrip strip(context.Context());
    strip.FillPrinterLists();
    EXPECT_EQ(strip.cmbLPrinter->count(), 2);
    EXPECT_EQ(strip.cmbLPrinter2->itemText(1), QLatin1String("Office Laser"));
    EXPECT_EQ(strip.cmbLPrinter->currentIndex(), -1);

    strip.FSnXPos = 2;
    strip.FSnYPos = -1;
    strip.edtXNo->setValue(7);  // not stored yet: not used
    strip.PrintSerialLabel(QStringLiteral("HX4K9PA0041"));
    strip.cmbLPrinter->setCurrentIndex(1);
    strip.PrintSerialLabel(QStringLiteral("HX4K9PA0042"));
    // With nothing chosen the strip passes on -1 instead of refusing the label itself.
    EXPECT_EQ(context.printer.printerIndexes, (std::vector<int>{-1, 1}));
    ASSERT_EQ(context.printer.printed.size(), 2u);
    const SerialLabel& label = context.printer.printed.back();
    EXPECT_EQ(label.text, QLatin1String("HX4K9PA0042"));
    EXPECT_EQ(label.webAddress, QLatin1String("www.example.com"));
    EXPECT_EQ(label.x, 2);
    EXPECT_EQ(label.y, -1);

    context.printer.failWith = QStringLiteral("printer on fire");
    // The strip lets the printer's error through to its caller.
    EXPECT_THROW(strip.PrintSerialLabel(QStringLiteral("HX4K9PA0043")), HxError);

    // A damaged factory file stops the label, with its reason.
    context.printer.failWith.clear();
    // The printer works again, so the error below comes from the factory file alone, and the count
    // of printed labels stays at 2.
    factory.problem = {FactoryFileProblem::kBadEntry, QStringLiteral("/etc/f.json"),
                       QStringLiteral("makerWebAddress")};
    EXPECT_EQ(ErrorOf([&] { strip.PrintSerialLabel(QStringLiteral("HX4K9PA0044")); }),
              DescribeFactoryProblem(factory.problem, KoreanTexts()))
        << "a damaged factory file stops the label";
    EXPECT_EQ(context.printer.printed.size(), 2u);
}

// An empty answer is OK pressed with no text; nullopt is a dialog that was cancelled.
struct LockCase {
    const char* name;
    std::optional<QString> answer;
    bool unlocks;
};

TEST(FactoryLock, OnlyTheDaysPasswordTicksBothBoxes)
{
    const LockCase cases[] = {
        {"right", QStringLiteral("fridayss"), true},
        {"wrong", QStringLiteral("fridayxx"), false},
        {"another day's", QStringLiteral("thursday"), false},
        {"letter case", QStringLiteral("FRIDAYSS"), false},
        {"empty", QString(), false},
        {"cancel or escape", std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Both starting states matter: a failed password must clear boxes that were ticked, not
        // leave them as they were. setChecked opens no dialog, as the count of 1 shows.
        for (bool tickedBefore : {false, true}) {
            SerialWindow w(true);
            ShipDateBox(*w.window)->setChecked(tickedBefore);
            SerialBox(*w.window)->setChecked(tickedBefore);
            w.dialogs.passwordAnswers.push_back(c.answer);
            QTest::mouseClick(SerialBox(*w.window), Qt::LeftButton);
            EXPECT_EQ(w.dialogs.passwordDialogs, 1) << c.name;
            EXPECT_EQ(c.unlocks ? w.Ticked() : w.Unticked(), true) << c.name << ", ticked before: " << tickedBefore;
            EXPECT_TRUE(w.dialogs.errors.isEmpty()) << c.name;
        }
    }
}

TEST(FactoryLock, EveryWayToTheBoxesRunsTheCheck)
{
    SerialWindow w(true);
    w.window->show();
    // Right button on the serial box, left on the ship-date box, Space on the serial box.
    w.dialogs.passwordAnswers = {QStringLiteral("nope"), QStringLiteral("fridayss"), std::nullopt};
    // A press without a release is enough, so the check runs on mouse down.
    QTest::mousePress(SerialBox(*w.window), Qt::RightButton);
    EXPECT_TRUE(w.Unticked());
    QTest::mouseClick(ShipDateBox(*w.window), Qt::LeftButton);
    EXPECT_TRUE(w.Ticked());
    SerialBox(*w.window)->setFocus();
    QTest::keyClick(SerialBox(*w.window), Qt::Key_Space);
    EXPECT_TRUE(w.Unticked());
    EXPECT_EQ(w.dialogs.passwordDialogs, 3);
}

TEST(FactoryLock, UnlockingRedrawsTheSheetAndLockingDoesNot)
{
    SerialWindow w(true);
    w.window->show();
    SerialCounterField(*w.window)->setText(QStringLiteral("0041"));
    ASSERT_FALSE(w.SheetShows(QStringLiteral("HX4K9PA0041")));

    w.dialogs.passwordAnswers = {QStringLiteral("fridayss")};
    QTest::mouseClick(SerialBox(*w.window), Qt::LeftButton);
    ASSERT_TRUE(w.Ticked());
    EXPECT_TRUE(w.SheetShows(QStringLiteral("HX4K9PA0041")));

    // While unlocked the serial symbol follows the fields.
    w.PressEnterIn(QStringLiteral("0041"));
    // The sheet shows the next number, 0042, not the 0041 just confirmed.
    EXPECT_TRUE(w.SheetShows(QStringLiteral("HX4K9PA0042")));
    SerialPrefixField(*w.window)->setText(QStringLiteral("HX4K9PB"));
    EXPECT_TRUE(w.SheetShows(QStringLiteral("HX4K9PB0042")));

    // Cancel on a ticked box locks again; the symbols stay until the next full redraw.
    w.dialogs.passwordAnswers = {std::nullopt};
    QTest::mouseClick(SerialBox(*w.window), Qt::LeftButton);
    EXPECT_TRUE(w.Unticked());
    EXPECT_TRUE(w.SheetShows(QStringLiteral("HX4K9PB0042")));
}

TEST(FactoryLock, TheDayIsTakenAtThePress)
{
    // Sunday 14 December 2025, one second before midnight.
    SerialWindow w(true, QDateTime(QDate(2025, 12, 14), QTime(23, 59, 59)));
    w.dialogs.passwordAnswers = {QStringLiteral("sundayss")};
    QTest::mouseClick(SerialBox(*w.window), Qt::LeftButton);
    EXPECT_TRUE(w.Ticked());

    // One second later it is Monday: the Sunday password now fails and clears the boxes, and
    // Monday's opens them. That gives the asked days 1, 2, 2.
    w.clock.Advance(1);
    w.dialogs.passwordAnswers = {QStringLiteral("sundayss"), QStringLiteral("mondayyyy")};
    QTest::mouseClick(SerialBox(*w.window), Qt::LeftButton);
    EXPECT_TRUE(w.Unticked());
    QTest::mouseClick(SerialBox(*w.window), Qt::LeftButton);
    EXPECT_TRUE(w.Ticked());
    EXPECT_EQ(w.factory.askedDays, (std::vector<int>{1, 2, 2}));
}

TEST(FactoryLock, ADialogOpenAcrossMidnightKeepsTheDayOfThePress)
{
    SerialWindow w(true, QDateTime(QDate(2025, 12, 14), QTime(23, 59, 50)));
    // The dialog opens at 23:59:50 and the answer comes at 00:00:10 on Monday, yet day 1 is asked
    // for, so the page must read the day before it opens the dialog.
    w.dialogs.whileOpen = [&] { w.clock.Advance(20); };
    w.dialogs.passwordAnswers = {QStringLiteral("sundayss")};
    QTest::mouseClick(SerialBox(*w.window), Qt::LeftButton);
    EXPECT_TRUE(w.Ticked());
    EXPECT_EQ(w.factory.askedDays, std::vector<int>{1});
}

TEST(FactoryLock, ADamagedFactoryFileKeepsItShutAndSaysWhy)
{
    SerialWindow w(true);
    // Both boxes are ticked to begin with, so that the damaged file is seen to lock them. No
    // password is asked for in that state.
    ShipDateBox(*w.window)->setChecked(true);
    SerialBox(*w.window)->setChecked(true);
    w.factory.problem = {FactoryFileProblem::kNotJson, QStringLiteral("/etc/f.json"), QStringLiteral("garbage")};
    QTest::mouseClick(SerialBox(*w.window), Qt::LeftButton);
    EXPECT_EQ(w.dialogs.passwordDialogs, 0);
    EXPECT_TRUE(w.Unticked());
    EXPECT_EQ(w.dialogs.errors, QStringList{DescribeFactoryProblem(w.factory.problem, KoreanTexts())});
}

TEST(FactoryLock, EnglishBuildTicksTheHiddenShipDateBoxToo)
{
    SerialWindow w(false);
    // isVisibleTo tells what would show if the window were shown, so the window can stay hidden.
    EXPECT_FALSE(ShipDateBox(*w.window)->isVisibleTo(w.window));
    w.dialogs.passwordAnswers = {QStringLiteral("fridayss")};
    QTest::mouseClick(SerialBox(*w.window), Qt::LeftButton);
    EXPECT_TRUE(w.Ticked());
}

}  // namespace
