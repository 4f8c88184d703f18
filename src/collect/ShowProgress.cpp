/*
 * Builds the progress window from widgets at fixed pixel positions and turns the caller's counts
 * into a bar, labels and an elapsed time. The maximum has to be set before the current value: it
 * starts the clock, and while it is zero current values are ignored. Updating the current value
 * and waiting both process pending events, so other handlers can run inside those calls. Giving up
 * only raises a flag that the caller has to poll. Repaint requests pass through the event
 * override, which spaces them out without delaying the labels' text.
 */
#include "ShowProgress.h"

#include "Fonts.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kClientWidth = 367;
constexpr int kClientHeight = 144;
constexpr int kBarHeight = 34;
constexpr int kCaptionHeight = 24;  // the panel's caption strip, above the bar at y 37
// The waiting text and its button below the counts.
constexpr int kMargin = 16;
// The waiting area begins exactly where the normal window ends, so it comes into view only when
// the window grows.
constexpr int kWaitingTop = kClientHeight;
constexpr int kGiveUpWidth = 100;
constexpr int kGiveUpHeight = 26;
// About one frame of a 60 Hz screen: updates closer together than this share
// one repaint.
constexpr int kFrameMs = 16;

// The two builds' looks of the themed panel.
struct PanelLook {
    QColor border;
    QColor captionText;
    QColor captionTop, captionBottom;
};

PanelLook LookFor(const Texts& texts)
{
    if (texts.korean)
        return {QColor(181, 181, 181), Qt::black, QColor(250, 250, 250), QColor(214, 214, 214)};
    return {Qt::black, Qt::white, QColor(58, 96, 168), QColor(16, 42, 102)};
}

// A white panel with a border and a caption strip across its top.
class CaptionPanel : public QFrame {
public:
    CaptionPanel(const PanelLook& look, QWidget* parent) : QFrame(parent), look_(look) {}
    void SetCaption(const QString& caption)
    {
        caption_ = caption;
        setProperty("caption", caption);
        // The caption is painted by hand, so nothing redraws it unless a repaint is asked for
        // here.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const QRect strip(0, 0, width(), kCaptionHeight);
        QLinearGradient shade(strip.topLeft(), strip.bottomLeft());
        shade.setColorAt(0, look_.captionTop);
        shade.setColorAt(1, look_.captionBottom);
        painter.fillRect(strip, shade);
        painter.setPen(look_.captionText);
        painter.drawText(strip.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, caption_);
        painter.setPen(look_.border);
        // Drawn last, so the border lies over the strip. A one-pixel outline covers one pixel more
        // than the rectangle's size: at 367 by 144 the rectangle is 366 by 143, which keeps the
        // right and bottom lines inside the panel.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    PanelLook look_;
    QString caption_;
};

// An 8 by 8 circle: maroon, with a silver outline.
class Bullet : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(192, 192, 192));
        painter.setBrush(QColor(128, 0, 0));
        // The pen is centred on the outline, so the half-pixel inset keeps all of it inside: for a
        // width of 8 the ellipse runs from 0.5 to 7.5 and its stroke from 0 to 8.
        painter.drawEllipse(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
    }
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Without this, QLabel would guess the format, and text that looks like markup would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setGeometry(geometry);
    return label;
}

QWidget* MakeBullet(QWidget* parent, const char* name, int x, int y)
{
    auto* bullet = new Bullet(parent);
    bullet->setObjectName(QLatin1String(name));
    bullet->setGeometry(x, y, 8, 8);
    return bullet;
}

}  // namespace

QString ProgressCount(qint64 value)
{
    return QLocale().toString(value);
}

QString ElapsedTimeText(const QDateTime& start, const QDateTime& now)
{
    constexpr qint64 kSecondsPerDay = 24 * 60 * 60;
    const qint64 ms = start.msecsTo(now);
    // Rounds down also for a negative span, when the clock was set back: -1 ms gives -1 second,
    // where plain division would give 0.
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -1 becomes 86399 (23:59:59), and 90000 becomes 3600 (01:00:00).
    const qint64 timeOfDay = ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(timeOfDay * 1000)).toString(QStringLiteral("hh:mm:ss"));
}

TShowProgressForm::TShowProgressForm(const Texts& texts, const IClock& clock, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      texts_(texts), clock_(clock)
{
    setObjectName(QStringLiteral("ShowProgressForm"));
    ComposeWindow();
    trailingFrame_.setSingleShot(true);
    // Posts the held repaint request anew, at low priority so that events already waiting go
    // first. It passes through event() like any other, and is held again if the timer fired a
    // little early.
    connect(&trailingFrame_, &QTimer::timeout, this, [this] {
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
    // Needs the widgets that ComposeWindow has just made.
    FormCreate();
}

TShowProgressForm::~TShowProgressForm()
{
    FormDestroy();
}

void TShowProgressForm::ComposeWindow()
{
    setWindowTitle(texts_.progressCaption);
    setFixedSize(kClientWidth, kClientHeight);
    QFont font;
    font.setFamily(FontFamily(QString::fromUtf8("굴림")));
    // In pixels, because the labels are 12 pixels high whatever the screen's resolution.
    font.setPixelSize(12);
    setFont(font);

    auto* panel = new CaptionPanel(LookFor(texts_), this);
    panel->setObjectName(QStringLiteral("suiPanel1"));
    panel->setGeometry(0, 0, kClientWidth, kClientHeight);
    panel->SetCaption(texts_.progressPanelCaption);
    suiPanel1 = panel;

    suiProgressBar1 = new QProgressBar(panel);
    suiProgressBar1->setObjectName(QStringLiteral("suiProgressBar1"));
    suiProgressBar1->setGeometry(16, 37, 337, 24);
    suiProgressBar1->setOrientation(Qt::Horizontal);
    suiProgressBar1->setRange(0, 100);
    suiProgressBar1->setValue(0);
    suiProgressBar1->setTextVisible(true);
    suiProgressBar1->setAlignment(Qt::AlignCenter);
    suiProgressBar1->setFormat(QStringLiteral("0%"));
    suiProgressBar1->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid black; background-color: rgb(232, 232, 232); color: black; }"
        "QProgressBar::chunk { background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,"
        " stop: 0 rgb(92, 140, 220), stop: 0.5 rgb(30, 80, 170), stop: 1 rgb(14, 46, 120)); }"));

    // The rows from top to bottom are Shape3, Shape1, Shape2. Each bullet sits 2 pixels below its
    // label's top, which centres 8 pixels on 12.
    Shape3 = MakeBullet(panel, "Shape3", 30, 90);
    Shape1 = MakeBullet(panel, "Shape1", 30, 106);
    Shape2 = MakeBullet(panel, "Shape2", 30, 122);
    Label1 = MakeLabel(panel, "Label1", texts_.progressTotal, QRect(48, 88, 100, 12));
    Label2 = MakeLabel(panel, "Label2", texts_.progressProcessed, QRect(48, 104, 100, 12));
    Label3 = MakeLabel(panel, "Label3", texts_.progressRemaining, QRect(48, 120, 100, 12));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    lbl_TotQty = MakeLabel(panel, "lbl_TotQty", QString(), QRect(149, 88, 56, 12), right);
    lbl_ProQty = MakeLabel(panel, "lbl_ProQty", QString(), QRect(149, 104, 56, 12), right);
    lbl_RemQty = MakeLabel(panel, "lbl_RemQty", QString(), QRect(149, 120, 56, 12), right);
    RzLabel8 = MakeLabel(panel, "RzLabel8", QString(), QRect(240, 120, 52, 12));

    // The height stays 0 until ShowWaiting has measured the wrapped text.
    lbl_Waiting = MakeLabel(panel, "lbl_Waiting", QString(), QRect(kMargin, kWaitingTop, kClientWidth - 2 * kMargin, 0),
                            Qt::AlignLeft | Qt::AlignTop);
    lbl_Waiting->setWordWrap(true);
    lbl_Waiting->hide();
    btn_GiveUp = new QPushButton(texts_.progressGiveUp, panel);
    btn_GiveUp->setObjectName(QStringLiteral("btn_GiveUp"));
    btn_GiveUp->hide();
    connect(btn_GiveUp, &QPushButton::clicked, this, [this] {
        // Nothing in this class clears the flag or enables the button again, so the choice holds
        // for the life of the window.
        givenUp_ = true;
        btn_GiveUp->setEnabled(false);
    });
}

void TShowProgressForm::ShowWaiting(const QString& text)
{
    lbl_Waiting->setText(text);
    // The layout follows from the wrapped height: 24 pixels of text put the button at 144 + 24 + 8
    // = 176 and make the window 176 + 26 + 16 = 218 high. It starts from constants, so a repeated
    // call with new text does not add up.
    const int textHeight = lbl_Waiting->heightForWidth(lbl_Waiting->width());
    lbl_Waiting->resize(lbl_Waiting->width(), textHeight);
    const int buttonTop = kWaitingTop + textHeight + 8;
    btn_GiveUp->setGeometry(kClientWidth - kMargin - kGiveUpWidth, buttonTop, kGiveUpWidth, kGiveUpHeight);
    const int height = buttonTop + kGiveUpHeight + kMargin;
    setFixedSize(kClientWidth, height);
    // No layout manages the panel, so it has to follow the window's size by hand.
    suiPanel1->resize(kClientWidth, height);
    lbl_Waiting->show();
    btn_GiveUp->show();
}

void TShowProgressForm::EndWaiting()
{
    lbl_Waiting->hide();
    btn_GiveUp->hide();
    setFixedSize(kClientWidth, kClientHeight);
    suiPanel1->resize(kClientWidth, kClientHeight);
}

void TShowProgressForm::KeepResponsive()
{
    // Handles what is pending and returns without waiting for more; a caller that loops on it has
    // to pause by itself.
    QCoreApplication::processEvents();
}

void TShowProgressForm::FormCreate()
{
    lbl_TotQty->clear();
    lbl_ProQty->clear();
    lbl_RemQty->clear();
    // Replaces the height of 24 given in ComposeWindow; the width stays.
    suiProgressBar1->resize(suiProgressBar1->width(), kBarHeight);
}

void TShowProgressForm::FormShow()
{
    raise();
}

void TShowProgressForm::FormDestroy() {}

void TShowProgressForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing centres the window, so one that was moved stays where it was put when
    // shown again.
    if (!centred_ && screen()) {
        centred_ = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
    FormShow();
}

void TShowProgressForm::SetTitle(const QString& title)
{
    // The cast holds because ComposeWindow makes suiPanel1 a CaptionPanel; the header can name
    // only QFrame, since the class is local here.
    static_cast<CaptionPanel*>(suiPanel1)->SetCaption(title);
}

void TShowProgressForm::SetMaxValue(int value)
{
    // Setting the same maximum again neither resets the bar nor restarts the elapsed time.
    if (value == maxValue_)
        return;
    maxValue_ = value;
    ShowPercent(0);
    lbl_TotQty->setText(ProgressCount(value));
    RzLabel8->clear();
    FStartTime = clock_.Now();
}

void TShowProgressForm::SetCurValue(int value)
{
    // A zero maximum would mean a division by zero and a start time never set. A repeated value
    // also skips the event processing below.
    if (value == curValue_ || maxValue_ == 0)
        return;
    curValue_ = value;
    // The quotient first, in floating point, then truncated toward zero.
    ShowPercent(int(double(value) / double(maxValue_) * 100.0));
    lbl_ProQty->setText(ProgressCount(value));
    // Widened before the subtraction, so that it cannot overflow an int.
    lbl_RemQty->setText(ProgressCount(qint64(maxValue_) - value));
    RzLabel8->setText(ElapsedTimeText(FStartTime, clock_.Now()));
    // Comes last, so that handlers run from here, even one that calls back into this window, find
    // the value and labels already up to date.
    QCoreApplication::processEvents();
}

// The bar's position stays within its range; its caption tells the true
// percentage, also past 100.
void TShowProgressForm::ShowPercent(int percent)
{
    // QProgressBar ignores a value outside its range, so without the bound 120 would leave the bar
    // at its old position; with it the bar stands at 100 and the caption reads 120%.
    suiProgressBar1->setValue(qBound(0, percent, 100));
    suiProgressBar1->setFormat(QString::number(percent) + QLatin1Char('%'));
}

// The window's repaint requests (the labels' and the bar's changes gathered
// into one) are held back until a frame has passed since the last repaint; the
// held one comes again at the next frame and paints everything changed
// meanwhile. Exposures repaint at once; they do not come this way.
bool TShowProgressForm::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        // Before the first repaint the timer is not valid, so that one passes at once. Later, a
        // request 5 ms after a repaint starts the trailing timer for 11 ms.
        if (lastFrame_.isValid() && lastFrame_.elapsed() < kFrameMs) {
            // Requests that come while the timer runs share its one repaint; restarting it each
            // time could put the repaint off again and again.
            if (!trailingFrame_.isActive())
                trailingFrame_.start(int(kFrameMs - lastFrame_.elapsed()));
            // Swallows the request. The running timer is what makes sure the changes still get
            // painted.
            return true;
        }
        lastFrame_.restart();
    }
    return QWidget::event(event);
}
