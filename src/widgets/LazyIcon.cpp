/*
 * Hands out icons that hold only a style and a picture number until they are used. Qt calls the
 * engine to paint or measure, and each such call goes through Icon(), which asks the style once
 * and keeps the answer.
 */
#include "LazyIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

class LazyStandardIconEngine final : public QIconEngine {
public:
    LazyStandardIconEngine(const QWidget* owner, QStyle::StandardPixmap which) : owner_(owner), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // Answered without Icon(), so that a mere null check does not trigger the fetch.
    bool isNull() override { return false; }  // every style draws every standard picture
    QString key() const override { return QStringLiteral("LazyStandardIconEngine"); }
    // The copy takes along a picture already fetched; otherwise it fetches its own later.
    QIconEngine* clone() const override { return new LazyStandardIconEngine(*this); }

private:
    const QIcon& Icon()
    {
        // A flag rather than a test of the icon, so a style that returns an empty picture is not
        // asked again.
        if (!fetched_) {
            // The owner's style, as a button would have asked it; the
            // application's when the owner is gone.
            const QStyle* style = owner_ ? owner_->style() : QApplication::style();
            icon_ = style->standardIcon(which_);
            fetched_ = true;
        }
        return icon_;
    }

    // Clears itself when the widget is destroyed, as an icon can outlive its owner.
    QPointer<const QWidget> owner_;
    QStyle::StandardPixmap which_;
    bool fetched_ = false;
    QIcon icon_;
};

}  // namespace

QIcon LazyStandardIcon(const QWidget* owner, QStyle::StandardPixmap which)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new LazyStandardIconEngine(owner, which));
}
