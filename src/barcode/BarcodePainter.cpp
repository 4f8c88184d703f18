#include "BarcodePainter.h"

#include <QPainter>
#include <QRect>
#include <numeric>

int ElementsWidth(const BarcodeElements& elements)
{
    return std::accumulate(elements.begin(), elements.end(), 0);
}

void PaintBarcode(QPainter& painter, const BarcodeElements& elements, QPoint topLeft, int module, int height)
{
    // Rows top to top + height, both included, are height + 1 rows.
    const int rows = height + 1;
    painter.save();
    // Edges on whole device units: a smoothed edge is a grey column that a
    // scanner reads as part of a bar or of a space at random.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A see-through bar is a grey bar.
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(topLeft.x(), topLeft.y(), ElementsWidth(elements) * module, rows), Qt::white);
    int x = topLeft.x();
    bool bar = true;
    for (const int modules : elements) {
        const int width = modules * module;
        if (bar)
            painter.fillRect(QRect(x, topLeft.y(), width, rows), Qt::black);
        x += width;
        bar = !bar;
    }
    painter.restore();
}
