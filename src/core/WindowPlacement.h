#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// The main window as designed at 96 pixels per inch.
struct WindowDesign {
    QSize clientSize;  // the client area, before scaling
    QPoint position;   // the frame's top-left corner on the screen, not scaled
};

// Where the main window opens and how large.
struct WindowPlacement {
    QPoint position;        // the frame's top-left corner (QWidget::move)
    QSize clientSize;       // the client area (QWidget::resize, or setFixedSize when it does not scroll)
    bool scrolls = false;   // smaller than designed: resizable, with the pages in a scroll area

    bool operator==(const WindowPlacement& other) const
    {
        return position == other.position && clientSize == other.clientSize && scrolls == other.scrolls;
    }
};

// The designed size (times `scale`, the designed lengths' factor) at the
// designed position when the frame fits there in the available area; moved
// inside it when the frame fits but not at that place; otherwise cut down to
// the available area, scrolling. A side that is cut makes the other side a
// scroll bar wider, so that its own scroll bar does not cover the pages.
// `available` is the screen's area less panels and task bars, in the same
// pixels as the window's geometry; `frame` is what the window manager adds
// around the client area.
WindowPlacement PlaceWindow(const WindowDesign& design, double scale, const QRect& available, const QMargins& frame,
                            int scrollBarExtent);
