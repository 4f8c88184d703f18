#include "FactorySettings.h"
#include "FakeServices.h"
#include "LabelPrinter.h"
#include "ZbarDecode.h"
#include "uHX7300.h"

#include <QComboBox>
#include <QTemporaryDir>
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
        askedDays.push_back(dayOfWeek);
        return dayOfWeek >= 1 && dayOfWeek <= 7 && password == passwords[dayOfWeek - 1];
    }
    QString MakerWebAddress() const override { return QStringLiteral("www.example.com"); }
    FactoryFileProblem Problem() const override { return problem; }

    QStringList passwords{"sundayss", "mondayyyy", "tuesdayy", "wednesd", "thursday", "fridayss", "saturda"};
    FactoryFileProblem problem;
    mutable std::vector<int> askedDays;
};

class RecordingPrinter : public ILabelPrinter {
public:
    QStringList PrinterNames() const override { return names; }
    void PrintSerialLabel(const SerialLabel& label, int printerIndex) override
    {
        if (!failWith.isEmpty())
            throw HxError(failWith);
        labels.push_back(label);
        printerIndexes.push_back(printerIndex);
    }

    QStringList names{QStringLiteral("Label-30x16"), QStringLiteral("Office Laser")};
    QString failWith;
    std::vector<SerialLabel> labels;
    std::vector<int> printerIndexes;
};

// Dialogs that can let time pass while the password dialog is open.
class SlowDialogs : public FakeDialogs {
public:
    std::optional<QString> AskPassword() override
    {
        if (whileOpen)
            whileOpen();
        return FakeDialogs::AskPassword();
    }
    std::function<void()> whileOpen;
};

// 3 October 2025 was a Friday; 14 December 2025 a Sunday.
const QDateTime kFriday(QDate(2025, 10, 3), QTime(9, 30));

class SerialWindow {
public:
    explicit SerialWindow(bool korean, QDateTime now = kFriday) : clock(now)
    {
        WindowContext context;
        context.texts = korean ? &KoreanTexts() : &EnglishTexts();
        context.dialogs = &dialogs;
        context.clock = &clock;
        context.settingsPath = dir_.filePath(QStringLiteral("QV7300.json"));
        context.dataFolder = dir_.filePath(QStringLiteral("data"));
        context.portEntries = [] { return QStringList(); };
        context.factory = &factory;
        context.labelPrinter = korean ? &printer : nullptr;
        window = std::make_unique<TfHX7300>(context);
    }

    // Enter in the counter field, as the operator presses it.
    void PressEnterIn(const QString& counter)
    {
        window->Edit3->setText(counter);
        QTest::keyClick(window->Edit3, Qt::Key_Return);
    }

    bool Ticked() const { return window->CheckBox1->isChecked() && window->CheckBox2->isChecked(); }
    bool Unticked() const { return !window->CheckBox1->isChecked() && !window->CheckBox2->isChecked(); }

    // Whether the sheet shows a symbol holding this text.
    bool SheetShows(const QString& text) const
    {
        for (const auto& symbol : DecodeBarcodes(window->Image1->Picture()))
            if (QString::fromLatin1(symbol.data).contains(text))
                return true;
        return false;
    }

    FakeClock clock;
    SlowDialogs dialogs;
    FakeFactory factory;
    RecordingPrinter printer;
    std::unique_ptr<TfHX7300> window;

private:
    QTemporaryDir dir_;
};

TEST(SerialPrefixField, KoreanBuildProposesThePrefixOfTheStartDate)
{
    EXPECT_EQ(SerialWindow(true).window->Edit2->text(), QLatin1String("HX4K9PA"));
    EXPECT_EQ(SerialWindow(true, QDateTime(QDate(2026, 1, 1), QTime(0, 0))).window->Edit2->text(),
              QLatin1String("HX4K9Q1"));
    EXPECT_TRUE(SerialWindow(false).window->Edit2->text().isEmpty());
}

TEST(SerialFields, CapitalsAndTypingLimits)
{
    SerialWindow w(true);
    w.window->Edit2->clear();
    QTest::keyClicks(w.window->Edit2, QStringLiteral("hx4k9pcz9"));
    EXPECT_EQ(w.window->Edit2->text(), QLatin1String("HX4K9PC"));
    QTest::keyClicks(w.window->Edit3, QStringLiteral("12a45"));
    EXPECT_EQ(w.window->Edit3->text(), QLatin1String("12A4"));
    // Tab reaches the counter but passes the prefix by.
    EXPECT_FALSE(w.window->Edit2->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(w.window->Edit3->focusPolicy() & Qt::TabFocus);
    for (QLineEdit* field : {static_cast<QLineEdit*>(w.window->Edit2), static_cast<QLineEdit*>(w.window->Edit3)})
        EXPECT_TRUE(field->inputMethodHints() & Qt::ImhLatinOnly);
}

struct EnterCase {
    const char* typed;
    const char* shown;
    const char* label;
};

TEST(SerialCounterField, EnterCountsOnAndPrintsTheConfirmedNumber)
{
    const EnterCase cases[] = {
        {"", "0002", "HX4K9PA0001"},       {"0041", "0042", "HX4K9PA0041"}, {"41", "0042", "HX4K9PA0041"},
        {"9999", "10000", "HX4K9PA9999"},  {"10000", "10001", "HX4K9PA10000"},
        {"AB", "0002", "HX4K9PA0001"},     {"-5", "-0004", "HX4K9PA-0005"},
    };
    SerialWindow w(true);
    w.window->CheckBox5->setChecked(true);
    w.window->FSnXPos = 2;
    w.window->FSnYPos = -1;
    for (const auto& c : cases) {
        w.PressEnterIn(QString::fromLatin1(c.typed));
        EXPECT_EQ(w.window->Edit3->text(), QLatin1String(c.shown)) << "typed " << c.typed;
        ASSERT_FALSE(w.printer.labels.empty()) << "typed " << c.typed;
        const SerialLabel& label = w.printer.labels.back();
        EXPECT_EQ(label.text, QLatin1String(c.label)) << "typed " << c.typed;
        EXPECT_EQ(label.webAddress, QLatin1String("www.example.com"));
        EXPECT_EQ(label.x, 2);
        EXPECT_EQ(label.y, -1);
    }
    EXPECT_EQ(w.printer.labels.size(), std::size(cases));
    EXPECT_TRUE(w.dialogs.errors.isEmpty());
}

TEST(SerialCounterField, OnlyEnterCountsAndOnlyATickedLabelBoxPrints)
{
    SerialWindow w(true);
    w.window->Edit3->setText(QStringLiteral("00"));
    QTest::keyClicks(w.window->Edit3, QStringLiteral("7a"));
    EXPECT_EQ(w.window->Edit3->text(), QLatin1String("007A"));
    QTest::keyClick(w.window->Edit3, Qt::Key_Enter);  // the keypad's Enter
    EXPECT_EQ(w.window->Edit3->text(), QLatin1String("0002"));
    EXPECT_TRUE(w.printer.labels.empty());

    SerialWindow english(false);
    english.window->CheckBox5->setChecked(true);
    english.PressEnterIn(QStringLiteral("0041"));
    EXPECT_EQ(english.window->Edit3->text(), QLatin1String("0042"));
    EXPECT_TRUE(english.printer.labels.empty());
}

TEST(SerialLabelPrinting, PrinterChoiceAndErrors)
{
    SerialWindow w(true);
    EXPECT_EQ(w.window->cmbLPrinter->count(), 2);
    EXPECT_EQ(w.window->cmbLPrinter2->itemText(1), QLatin1String("Office Laser"));
    EXPECT_EQ(w.window->cmbLPrinter->currentIndex(), -1);

    w.window->CheckBox5->setChecked(true);
    w.PressEnterIn(QStringLiteral("0041"));
    w.window->cmbLPrinter->setCurrentIndex(1);
    w.PressEnterIn(QStringLiteral("0042"));
    EXPECT_EQ(w.printer.printerIndexes, (std::vector<int>{-1, 1}));

    // A failing printer reaches the error report; the counter has moved on.
    w.printer.failWith = QStringLiteral("printer on fire");
    w.PressEnterIn(QStringLiteral("0043"));
    EXPECT_EQ(w.window->Edit3->text(), QLatin1String("0044"));
    EXPECT_EQ(w.dialogs.errors, QStringList{QStringLiteral("printer on fire")});

    // A damaged factory file stops the label, with its reason.
    w.printer.failWith.clear();
    w.factory.problem = {FactoryFileProblem::kBadEntry, QStringLiteral("/etc/f.json"),
                         QStringLiteral("makerWebAddress")};
    w.PressEnterIn(QStringLiteral("0044"));
    EXPECT_EQ(w.dialogs.errors.last(), DescribeFactoryProblem(w.factory.problem, KoreanTexts()));
    EXPECT_EQ(w.printer.labels.size(), 2u);
}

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
        for (bool tickedBefore : {false, true}) {
            SerialWindow w(true);
            w.window->CheckBox1->setChecked(tickedBefore);
            w.window->CheckBox2->setChecked(tickedBefore);
            w.dialogs.passwordAnswers.push_back(c.answer);
            QTest::mouseClick(w.window->CheckBox2, Qt::LeftButton);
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
    QTest::mousePress(w.window->CheckBox2, Qt::RightButton);
    EXPECT_TRUE(w.Unticked());
    QTest::mouseClick(w.window->CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(w.Ticked());
    w.window->CheckBox2->setFocus();
    QTest::keyClick(w.window->CheckBox2, Qt::Key_Space);
    EXPECT_TRUE(w.Unticked());
    EXPECT_EQ(w.dialogs.passwordDialogs, 3);
}

TEST(FactoryLock, UnlockingRedrawsTheSheetAndLockingDoesNot)
{
    SerialWindow w(true);
    w.window->show();
    w.window->Edit3->setText(QStringLiteral("0041"));
    ASSERT_FALSE(w.SheetShows(QStringLiteral("HX4K9PA0041")));

    w.dialogs.passwordAnswers = {QStringLiteral("fridayss")};
    QTest::mouseClick(w.window->CheckBox2, Qt::LeftButton);
    ASSERT_TRUE(w.Ticked());
    EXPECT_TRUE(w.SheetShows(QStringLiteral("HX4K9PA0041")));

    // While unlocked the serial symbol follows the fields.
    w.PressEnterIn(QStringLiteral("0041"));
    EXPECT_TRUE(w.SheetShows(QStringLiteral("HX4K9PA0042")));
    w.window->Edit2->setText(QStringLiteral("HX4K9PB"));
    EXPECT_TRUE(w.SheetShows(QStringLiteral("HX4K9PB0042")));

    // Cancel on a ticked box locks again; the symbols stay until the next full redraw.
    w.dialogs.passwordAnswers = {std::nullopt};
    QTest::mouseClick(w.window->CheckBox2, Qt::LeftButton);
    EXPECT_TRUE(w.Unticked());
    EXPECT_TRUE(w.SheetShows(QStringLiteral("HX4K9PB0042")));
}

TEST(FactoryLock, TheDayIsTakenAtThePress)
{
    // Sunday 14 December 2025, one second before midnight.
    SerialWindow w(true, QDateTime(QDate(2025, 12, 14), QTime(23, 59, 59)));
    w.dialogs.passwordAnswers = {QStringLiteral("sundayss")};
    QTest::mouseClick(w.window->CheckBox2, Qt::LeftButton);
    EXPECT_TRUE(w.Ticked());

    w.clock.Advance(1);
    w.dialogs.passwordAnswers = {QStringLiteral("sundayss"), QStringLiteral("mondayyyy")};
    QTest::mouseClick(w.window->CheckBox2, Qt::LeftButton);
    EXPECT_TRUE(w.Unticked());
    QTest::mouseClick(w.window->CheckBox2, Qt::LeftButton);
    EXPECT_TRUE(w.Ticked());
    EXPECT_EQ(w.factory.askedDays, (std::vector<int>{1, 2, 2}));
}

TEST(FactoryLock, ADialogOpenAcrossMidnightKeepsTheDayOfThePress)
{
    SerialWindow w(true, QDateTime(QDate(2025, 12, 14), QTime(23, 59, 50)));
    w.dialogs.whileOpen = [&] { w.clock.Advance(20); };
    w.dialogs.passwordAnswers = {QStringLiteral("sundayss")};
    QTest::mouseClick(w.window->CheckBox2, Qt::LeftButton);
    EXPECT_TRUE(w.Ticked());
    EXPECT_EQ(w.factory.askedDays, std::vector<int>{1});
}

TEST(FactoryLock, ADamagedFactoryFileKeepsItShutAndSaysWhy)
{
    SerialWindow w(true);
    w.window->CheckBox1->setChecked(true);
    w.window->CheckBox2->setChecked(true);
    w.factory.problem = {FactoryFileProblem::kNotJson, QStringLiteral("/etc/f.json"), QStringLiteral("garbage")};
    QTest::mouseClick(w.window->CheckBox2, Qt::LeftButton);
    EXPECT_EQ(w.dialogs.passwordDialogs, 0);
    EXPECT_TRUE(w.Unticked());
    EXPECT_EQ(w.dialogs.errors, QStringList{DescribeFactoryProblem(w.factory.problem, KoreanTexts())});
}

TEST(FactoryLock, EnglishBuildTicksTheHiddenShipDateBoxToo)
{
    SerialWindow w(false);
    EXPECT_FALSE(w.window->CheckBox1->isVisibleTo(w.window.get()));
    w.dialogs.passwordAnswers = {QStringLiteral("fridayss")};
    QTest::mouseClick(w.window->CheckBox2, Qt::LeftButton);
    EXPECT_TRUE(w.Ticked());
}

}  // namespace
