/*
 * Two widgets of the configuration sheet: a label that places its text word by word with widened
 * blanks, and a picture backed by a bitmap in device pixels. The label measures and paints with
 * the same blank width, so its size hint fits what it draws. The picture gets its bitmap at the
 * first Canvas() after a Clear(); callers paint on that, and paintEvent copies it out.
 */
#include "SheetControls.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <algorithm>

qreal TSheetLabel::BlankWidth() const
{
    // For a 12 pixel font the floor is 4 pixels: a blank of 3 becomes 4, one of 5 stays.
    const QFontMetricsF metrics(font());
    return std::max(metrics.horizontalAdvance(QLatin1Char(' ')), QFontInfo(font()).pixelSize() / 3.0);
}

qreal TSheetLabel::TextAdvance(const QString& text) const
{
    const QFontMetricsF metrics(font());
    qreal width = 0;
    // The split keeps empty pieces, so three blanks in a row add two words of no width and still
    // count as three blanks.
    for (const QString& word : text.split(QLatin1Char(' ')))
        width += metrics.horizontalAdvance(word);
    return width + text.count(QLatin1Char(' ')) * BlankWidth();
}

QSize TSheetLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(qCeil(TextAdvance(text())) + margins.left() + margins.right(),
                 qCeil(QFontMetricsF(font()).height()) + margins.top() + margins.bottom());
}

void TSheetLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRectF area = contentsRect();
    const QFontMetricsF metrics(font());
    // drawText takes the baseline, so the ascent moves the line down to start at the contents' top
    // edge.
    const qreal baseline = area.top() + metrics.ascent();
    qreal x = area.left();
    const QStringList words = text().split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        if (i > 0)
            x += BlankWidth();
        painter.drawText(QPointF(x, baseline), words[i]);
        x += metrics.horizontalAdvance(words[i]);
    }
}

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the background for this widget, so paintEvent must cover its whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::Clear()
{
    image_ = QImage();
    update();
}

QImage& TImage::Canvas()
{
    if (image_.isNull()) {
        const qreal ratio = devicePixelRatioF();
        // The size is fixed here until the next Clear(). At ratio 1.5 a width of 857 gives 1285.5,
        // rounded to 1286.
        image_ = QImage(qRound(width() * ratio), qRound(height() * ratio), QImage::Format_RGB32);
        image_.fill(Qt::white);
        image_.setDevicePixelRatio(1.0);
        const int dotsPerMeter = qRound(PixelsPerInch() / 0.0254);
        image_.setDotsPerMeterX(dotsPerMeter);
        image_.setDotsPerMeterY(dotsPerMeter);
    }
    return image_;
}

double TImage::PixelsPerInch() const
{
    double ppi = logicalDpiY();
    if (ppi <= 0)
        ppi = 96;
    return ppi * devicePixelRatioF();
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (image_.isNull())
        return;
    // Draw in device pixels: undo the scale the toolkit applies for the
    // screen's pixel ratio so that one bitmap pixel is one device pixel.
    const qreal ratio = devicePixelRatioF();
    painter.save();
    painter.scale(1.0 / ratio, 1.0 / ratio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(0, 0), image_);
    painter.restore();
}
