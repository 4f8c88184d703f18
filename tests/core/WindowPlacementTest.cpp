#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

const WindowDesign kKorean{QSize(865, 636), QPoint(249, 140)};
const WindowDesign kEnglish{QSize(865, 636), QPoint(25, 129)};
// A title bar of 28 pixels and borders of 4; scroll bars 16 wide.
const QMargins kFrame(4, 28, 4, 4);
constexpr int kScrollBar = 16;

std::string Show(const WindowPlacement& p)
{
    return "(" + std::to_string(p.position.x()) + "," + std::to_string(p.position.y()) + ") " +
           std::to_string(p.clientSize.width()) + "x" + std::to_string(p.clientSize.height()) +
           (p.scrolls ? " scrolls" : " fixed");
}

TEST(PlaceWindow, AsDesignedWhenThereIsRoomElseInsideTheAvailableArea)
{
    struct Case {
        const char* name;
        WindowDesign design;
        double scale;
        QRect available;  // the screen less a task bar, in the window's pixels
        WindowPlacement expected;
    };
    const Case cases[] = {
        {"1920x1080 at 100 %", kKorean, 1.0, QRect(0, 0, 1920, 1040), {QPoint(249, 140), QSize(865, 636), false}},
        {"1920x1080 at 100 %, English position", kEnglish, 1.0, QRect(0, 0, 1920, 1040),
         {QPoint(25, 129), QSize(865, 636), false}},
        {"1920x1080 below a top panel", kKorean, 1.0, QRect(0, 32, 1920, 1048),
         {QPoint(249, 140), QSize(865, 636), false}},
        // Qt scales by the device pixel ratio: the designed lengths stay, the
        // screen shrinks to 1280 / 1.5 by 900 / 1.5 less the task bar.
        {"1280x900 at 150 % by the pixel ratio", kKorean, 1.0, QRect(0, 0, 853, 573),
         {QPoint(0, 0), QSize(845, 541), true}},
        // Scaled by the logical resolution: the window grows to 1298 x 954.
        {"1280x900 at 150 % by the logical resolution", kKorean, 1.5, QRect(0, 0, 1280, 860),
         {QPoint(0, 0), QSize(1272, 828), true}},
        // 1081 x 795 is narrow enough: only the height is cut, and the width
        // takes the vertical scroll bar.
        {"1366x768 at 125 %", kKorean, 1.25, QRect(0, 0, 1366, 728), {QPoint(249, 0), QSize(1097, 696), true}},
        {"1024x768 at 100 %: room for the size, not at the designed place", kKorean, 1.0, QRect(0, 0, 1024, 738),
         {QPoint(151, 70), QSize(865, 636), false}},
        {"2560x1440 at 200 %", kKorean, 2.0, QRect(0, 0, 2560, 1400), {QPoint(249, 96), QSize(1730, 1272), false}},
        {"800x600 at 100 %", kEnglish, 1.0, QRect(0, 0, 800, 600), {QPoint(0, 0), QSize(792, 568), true}},
        {"a screen right of the primary one", kKorean, 1.0, QRect(1920, 0, 1280, 1024),
         {QPoint(1920, 140), QSize(865, 636), false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlacement placement = PlaceWindow(c.design, c.scale, c.available, kFrame, kScrollBar);
        EXPECT_EQ(placement, c.expected) << Show(placement);
        const QRect outer(placement.position, placement.clientSize.grownBy(kFrame));
        EXPECT_TRUE(c.available.contains(outer)) << "the frame leaves the available area";
    }
}

}  // namespace
