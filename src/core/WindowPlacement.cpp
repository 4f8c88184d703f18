/*
 * Tries the full scaled size first, then one cut to the area; the same clamp positions either
 * result.
 */
#include "WindowPlacement.h"

#include <QtGlobal>
#include <algorithm>

namespace {

// The top-left corner nearest to `wanted` at which `outer` lies in `area`
// (at the area's top-left when it is larger than the area).
QPoint KeepInside(const QPoint& wanted, const QSize& outer, const QRect& area)
{
    // The max is applied last, so an oversized window starts at the left edge; QRect::right()
    // would be one pixel short.
    const int x = std::max(area.left(), std::min(wanted.x(), area.left() + area.width() - outer.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.top() + area.height() - outer.height()));
    return QPoint(x, y);
}

}  // namespace

WindowPlacement PlaceWindow(const WindowDesign& design, double scale, const QRect& available, const QMargins& frame,
                            int scrollBarExtent)
{
    const QSize designed(qRound(design.clientSize.width() * scale), qRound(design.clientSize.height() * scale));
    const QSize room = available.size().shrunkBy(frame);
    if (designed.width() <= room.width() && designed.height() <= room.height())
        return {KeepInside(design.position, designed.grownBy(frame), available), designed, false};

    // Designed 800x600 in a room of 1000x500 with a 16 pixel bar gives 816x500.
    QSize client = designed;
    if (designed.height() > room.height())
        client.rwidth() += scrollBarExtent;
    if (designed.width() > room.width())
        client.rheight() += scrollBarExtent;
    // The floor of 1x1 comes last, as a frame larger than the area leaves no room.
    client = client.boundedTo(room).expandedTo(QSize(1, 1));
    return {KeepInside(design.position, client.grownBy(frame), available), client, true};
}
