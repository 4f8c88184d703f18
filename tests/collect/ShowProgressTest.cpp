/*
 * Drives the progress window through its public calls and reads the result back from its widgets.
 * Totals and counts go in through SetMaxValue and SetCurValue, and percentage, counts and elapsed
 * time come out as label and bar texts. The order of calls matters: a count has no effect until a
 * total is set, and later calls are judged against the state the earlier ones left. Further tests
 * cover the layout, the paint rate under a flood of updates, and the wait for a file that the
 * operator can give up.
 */
#include "ShowProgress.h"

#include "FakeServices.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// Counts in the tests use a comma as the thousands separator.
class ProgressWindow : public ::testing::Test {
protected:
    // The default locale belongs to the whole process, so TearDown puts the C locale back for
    // tests outside this fixture.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Handed to the form under test, so that a test moves the elapsed time with Advance instead of
    // sleeping.
    FakeClock clock;
};

TEST_F(ProgressWindow, FollowsTheMaxValueAndCurValueRules)
{
    struct Step {
        bool max;  // MaxValue := value, else CurValue := value
        int value;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int curValue;
        QString bar, total, processed, remaining;
    };
    // The percentage is cut, not rounded: 2 of 3 gives 66%. It may also pass 100: 4 of 3 gives
    // 133% and a remainder of 3 - 4 = -1. A new total leaves the processed and remaining labels as
    // they were until the next count, hence "1" remaining beside a total of 10.
    const Case cases[] = {
        {"1 of 3", {{true, 3}, {false, 1}}, 1, "33%", "3", "1", "2"},
        {"2 of 3", {{true, 3}, {false, 1}, {false, 2}}, 2, "66%", "3", "2", "1"},
        {"3 of 3", {{true, 3}, {false, 3}}, 3, "100%", "3", "3", "0"},
        {"MaxValue 0 ignores CurValue", {{false, 5}}, 0, "0%", "", "", ""},
        {"past the total", {{true, 3}, {false, 4}}, 4, "133%", "3", "4", "-1"},
        {"a new MaxValue restarts the bar, not CurValue", {{true, 3}, {false, 2}, {true, 10}}, 2, "0%", "10", "2",
         "1"},
        {"the same MaxValue again changes nothing", {{true, 3}, {false, 2}, {true, 3}}, 2, "66%", "3", "2", "1"},
        {"millions get two separators", {{true, 1234567}, {false, 1000}}, 1000, "0%", "1,234,567", "1,000",
         "1,233,567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, since the rules depend on the values set before.
        TShowProgressForm form(EnglishTexts(), clock);
        for (const Step& step : c.steps) {
            if (step.max)
                form.SetMaxValue(step.value);
            else
                form.SetCurValue(step.value);
        }
        EXPECT_EQ(form.CurValue(), c.curValue);
        EXPECT_EQ(form.suiProgressBar1->text(), c.bar);
        // The bar's text may exceed 100% but its value may not: "133%" loses its percent sign,
        // becomes 133 and is capped at 100.
        EXPECT_EQ(form.suiProgressBar1->value(), qMin(c.bar.chopped(1).toInt(), 100));
        EXPECT_EQ(form.lbl_TotQty->text(), c.total);
        EXPECT_EQ(form.lbl_ProQty->text(), c.processed);
        EXPECT_EQ(form.lbl_RemQty->text(), c.remaining);
    }
}

TEST_F(ProgressWindow, RunsTheMessageLoopOnlyOnAnEffectiveUpdate)
{
    TShowProgressForm form(EnglishTexts(), clock);
    int delivered = 0;
    // A queued call runs only when the event loop gets control, so the counter tells whether an
    // update of the form processed events.
    const auto post = [&] { QMetaObject::invokeMethod(&form, [&] { ++delivered; }, Qt::QueuedConnection); };

    post();
    // The call posted above stays in the queue here and is delivered by the effective updates
    // below, which is why the count then becomes 1 without another post.
    form.SetCurValue(1);  // MaxValue is still 0
    EXPECT_EQ(delivered, 0);
    form.SetMaxValue(3);
    form.SetCurValue(1);
    EXPECT_EQ(delivered, 1);
    // This call outlives the repeated value and arrives with the next different one.
    post();
    form.SetCurValue(1);  // the same value
    EXPECT_EQ(delivered, 1);
    form.SetCurValue(2);
    EXPECT_EQ(delivered, 2);
}

TEST_F(ProgressWindow, ShowsTheTimeSinceMaxValueWasSet)
{
    TShowProgressForm form(EnglishTexts(), clock);
    form.SetMaxValue(5);
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5, shown as 01:02:05.
    clock.Advance(3725);
    form.SetCurValue(1);
    EXPECT_EQ(form.RzLabel8->text(), "01:02:05");
    // The span is now 86400 + 3725 seconds; the whole day drops out and the text stays the same.
    clock.Advance(24 * 3600);
    form.SetCurValue(2);
    EXPECT_EQ(form.RzLabel8->text(), "01:02:05") << "only the time of day of the span";
    // A different total clears the time and starts a new span, so the 9 seconds that follow are
    // shown alone.
    form.SetMaxValue(6);
    EXPECT_EQ(form.RzLabel8->text(), "");
    clock.Advance(9);
    form.SetCurValue(3);
    EXPECT_EQ(form.RzLabel8->text(), "00:00:09");
}

TEST_F(ProgressWindow, CarriesTheTextsAndLayoutOfBothBuilds)
{
    struct Case {
        const Texts* texts;
        QString caption, panel, total, processed, remaining;
    };
    const Case cases[] = {
        {&EnglishTexts(), "Scan Data Save", "Data EXCEL Save", "Total", "Process", "Remain"},
        {&KoreanTexts(), QString::fromUtf8("스캔내역저장"), QString::fromUtf8("데이터 EXCEL 저장"),
         QString::fromUtf8("총데이타건수"), QString::fromUtf8("처리건수"), QString::fromUtf8("남은건수")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        TShowProgressForm form(*c.texts, clock);
        EXPECT_EQ(form.windowTitle(), c.caption);
        EXPECT_EQ(form.Label1->text(), c.total);
        EXPECT_EQ(form.Label2->text(), c.processed);
        EXPECT_EQ(form.Label3->text(), c.remaining);
        EXPECT_EQ(form.size(), QSize(367, 144));
        EXPECT_EQ(form.suiProgressBar1->geometry(), QRect(16, 37, 337, 34));
        EXPECT_EQ(form.lbl_ProQty->geometry(), QRect(149, 104, 56, 12));
        // The alignment also carries vertical flags; the mask leaves just the horizontal part to
        // compare.
        EXPECT_EQ(form.lbl_ProQty->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(form.lbl_TotQty->text().isEmpty());
        EXPECT_EQ(form.suiPanel1->property("caption").toString(), c.panel);
        // The title goes to the panel inside the window, which keeps its text in a "caption"
        // property.
        form.SetTitle("txt file Saving");
        EXPECT_EQ(form.suiPanel1->property("caption").toString(), "txt file Saving");
        EXPECT_EQ(form.windowTitle(), c.caption) << "the window caption never changes";
    }
}

// Counts the paint events of a label and keeps the text it painted last.
class PaintCounter : public QObject {
public:
    int paints = 0;
    QString lastPainted;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // The cast holds because the filter is installed on a QLabel; on another kind of
            // widget it would be undefined behaviour.
            lastPainted = static_cast<QLabel*>(watched)->text();
        }
        // Returning false passes the event on, so the label still paints itself.
        return false;
    }
};

TEST_F(ProgressWindow, RepaintsAtMostOnceAFrameYetShowsTheLastState)
{
    TShowProgressForm form(EnglishTexts(), clock);
    form.SetMaxValue(20000);
    form.show();
    // Without an exposed window no paint events would arrive, and the filter would count nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    PaintCounter counter;
    form.lbl_ProQty->installEventFilter(&counter);

    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 1; i <= 20000; ++i)
        form.SetCurValue(i);
    // Taken before the checks, so that the paint budget covers the loop alone: 160 ms would allow
    // 160 / 16 + 2 = 12 paints.
    const qint64 ms = elapsed.elapsed();

    EXPECT_EQ(form.lbl_ProQty->text(), "20,000");
    // One frame is 16 ms; the first update paints at once.
    EXPECT_LE(counter.paints, ms / 16 + 2) << "in " << ms << " ms";
    // The last update may fall within a frame that has already painted. Its paint then comes
    // later, so events are run for up to five seconds until it shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.lastPainted == "20,000"; }, 5000))
        << "the last state must reach the screen; painted " << counter.paints << " times, last " << counter.lastPainted.toStdString();
}

// The width of the widest line of a word-wrapped label's text as laid out in
// its width: wider than the label when a word cannot be broken.
qreal WidestLine(const QLabel& label)
{
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal widest = 0;
    layout.beginLayout();
    // createLine returns an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.width());
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

// Waiting for another program's save: the whole text and the button fit in
// the grown window, a long path wraps, and the window is its designed size
// again once the wait ends.
TEST_F(ProgressWindow, TheWaitFitsInTheWindowAndCanBeGivenUp)
{
    for (const Texts* texts : {&EnglishTexts(), &KoreanTexts()}) {
        SCOPED_TRACE(texts->korean ? "Korean" : "English");
        TShowProgressForm form(*texts, clock);
        // The path has no spaces, so wrapping at words alone would leave it as one line wider than
        // the label.
        const QString path = "/home/operator/.local/share/Tarnwell/QV7300/SaveData/2026/12/2026-12-16.txt";
        form.ShowWaiting(texts->collectDailyFileWaiting.arg(path));
        form.show();
        const QRect text = form.lbl_Waiting->geometry();
        const QRect button = form.btn_GiveUp->geometry();
        EXPECT_TRUE(form.lbl_Waiting->isVisible() && form.btn_GiveUp->isVisible());
        EXPECT_EQ(form.btn_GiveUp->text(), texts->progressGiveUp);
        // 144 is the window's height without the wait, so the text has to lie in the part that was
        // added.
        EXPECT_GE(text.top(), 144) << "below the counts";
        EXPECT_GE(text.height(), form.lbl_Waiting->heightForWidth(text.width()));
        EXPECT_LE(WidestLine(*form.lbl_Waiting), text.width()) << "the path wraps";
        EXPECT_GT(button.top(), text.bottom());
        EXPECT_TRUE(QRect(QPoint(), form.size()).contains(button));
        EXPECT_FALSE(form.GivenUp());
        // Giving up sets the flag and disables the button but does not close the wait; that takes
        // EndWaiting.
        form.btn_GiveUp->click();
        EXPECT_TRUE(form.GivenUp());
        EXPECT_FALSE(form.btn_GiveUp->isEnabled());

        form.EndWaiting();
        EXPECT_EQ(form.size(), QSize(367, 144));
        EXPECT_FALSE(form.lbl_Waiting->isVisible() || form.btn_GiveUp->isVisible());
    }
}

}  // namespace
