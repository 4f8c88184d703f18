#include "PageRoles.h"
#include "WindowHarness.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct SmallScreen {
    const char* name;
    QRect available;  // in the window's pixels
};

// Screens that Qt scales by their pixel ratio: the available area shrinks by
// the ratio, the window keeps its designed 865 x 636 pixels.
const SmallScreen kSmallScreens[] = {
    {"1280x900 at 150 %", QRect(0, 0, 853, 600)},
    {"1280x900 at 150 % below a top panel", QRect(0, 18, 853, 582)},
    {"1366x768 at 125 % above a task bar", QRect(0, 0, 1093, 590)},
    {"800x600", QRect(0, 0, 800, 600)},
    {"a screen right of the primary one", QRect(1920, 0, 1024, 600)},
};

// Whether a control of the client area can be scrolled into full view (or,
// larger than the view, to fill it): the scroll bars are moved to bring its
// top-left corner to the view's as far as they go.
bool Reachable(QScrollArea& scroll, QWidget* control)
{
    const QPoint place = control->mapTo(scroll.widget(), QPoint(0, 0));
    scroll.horizontalScrollBar()->setValue(place.x());
    scroll.verticalScrollBar()->setValue(place.y());
    const QRect view = scroll.viewport()->rect();
    const QRect shown(control->mapTo(scroll.viewport(), QPoint(0, 0)), control->size());
    if (control->width() <= view.width() && control->height() <= view.height())
        return view.contains(shown);
    return shown.intersected(view).size() == view.size().boundedTo(control->size());
}

TEST(WindowFit, OnASmallScreenTheWindowFitsAndEveryControlCanBeReached)
{
    for (bool korean : {true, false}) {
        for (const SmallScreen& screen : kSmallScreens) {
            SCOPED_TRACE(std::string(korean ? "Korean, " : "English, ") + screen.name);
            WindowHarness harness(korean);
            TfHX7300& window = harness.Window();
            window.FitInto(screen.available);
            window.show();
            QCoreApplication::processEvents();

            EXPECT_TRUE(screen.available.contains(window.frameGeometry()))
                << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
                << window.frameGeometry().width() << "x" << window.frameGeometry().height();
            EXPECT_NE(window.minimumSize(), window.maximumSize());
            EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
            QScrollArea* scroll = window.ClientScroll();
            ASSERT_NE(scroll, nullptr);
            QWidget* client = scroll->widget();
            ASSERT_NE(client, nullptr);
            EXPECT_EQ(client->size(), QSize(865, 636));
            // The scroll bars reach every edge of the client area.
            const QSize view = scroll->viewport()->size();
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), std::max(0, client->width() - view.width()));
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, client->height() - view.height()));

            for (int page = 0; page < window.PageControl1->count(); ++page) {
                window.SetActivePage(page);
                for (QWidget* control : client->findChildren<QWidget*>()) {
                    if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(&window))
                        continue;
                    EXPECT_TRUE(Reachable(*scroll, control)) << control->objectName().toStdString();
                }
            }
        }
    }
}

// Tab brings the control that takes the focus into view: here the setting
// type, last in the tab order and below the part shown first.
TEST(WindowFit, TabScrollsToTheControlThatTakesTheFocus)
{
    WindowHarness harness(true);
    TfHX7300& window = harness.Window();
    window.FitInto(QRect(0, 0, 853, 600));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QScrollArea* scroll = window.ClientScroll();
    ASSERT_NE(scroll, nullptr);
    QWidget* tabs = window.PageControl1->tabBar();
    tabs->setFocus(Qt::TabFocusReason);
    scroll->ensureWidgetVisible(tabs, 0, 0);
    const QRect view = scroll->viewport()->rect();
    ASSERT_FALSE(view.contains(QRect(window.rbType->mapTo(scroll->viewport(), QPoint(0, 0)), window.rbType->size())));

    QTest::keyClick(tabs, Qt::Key_Backtab);

    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(window.rbType->isAncestorOf(focused));
    EXPECT_TRUE(view.contains(QRect(window.rbType->mapTo(scroll->viewport(), QPoint(0, 0)), window.rbType->size())));
}

// Placed again where there is room, the window is as designed once more.
TEST(WindowFit, WithRoomAgainTheWindowIsAsDesigned)
{
    WindowHarness harness(true);
    TfHX7300& window = harness.Window();
    window.FitInto(QRect(0, 0, 800, 600));
    ASSERT_NE(window.ClientScroll(), nullptr);

    window.FitInto(QRect(0, 0, 1920, 1040));

    EXPECT_EQ(window.ClientScroll(), nullptr);
    EXPECT_EQ(window.size(), QSize(865, 636));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window.pos(), QPoint(249, 140));
    EXPECT_EQ(CloseWindowButton(window)->mapTo(&window, QPoint(0, 0)), QPoint(748, 577));
    EXPECT_TRUE(CloseWindowButton(window)->isVisibleTo(&window));
}

}  // namespace
