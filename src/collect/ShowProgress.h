#pragma once

#include "Services.h"
#include "Texts.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of a save (unit ShowProgress): a title, a bar with the
// percentage, the total, processed and remaining line counts and the time
// since the save began. Every effective CurValue update runs the message loop
// once, so the program stays responsive during a save; the window itself is
// repainted at most once a frame, so a save of a million lines does not cost
// a million repaints, and its labels hold the right text after every update.
class TShowProgressForm : public QWidget {
    Q_OBJECT
public:
    // Created with no owner, as a window of its own.
    TShowProgressForm(const Texts& texts, const IClock& clock, QWidget* parent = nullptr);
    ~TShowProgressForm() override;

    void SetTitle(const QString& title);  // Title (write only): the panel's caption
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value);
    int CurValue() const { return curValue_; }
    void SetCurValue(int value);

    // While the save waits for another program saving into the same file:
    // the text under the counts and a button that gives the save up. The
    // window grows to hold them and shrinks back when the wait ends.
    void ShowWaiting(const QString& text);
    void EndWaiting();
    bool GivenUp() const { return givenUp_; }
    // Lets the program handle what has arrived (clicks, received records,
    // repaints) while the caller waits.
    void KeepResponsive();

    void FormCreate();
    void FormShow();
    void FormDestroy();

    QFrame* suiPanel1 = nullptr;
    QProgressBar* suiProgressBar1 = nullptr;
    QWidget* Shape3 = nullptr;
    QWidget* Shape1 = nullptr;
    QWidget* Shape2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lbl_TotQty = nullptr;
    QLabel* lbl_ProQty = nullptr;
    QLabel* lbl_RemQty = nullptr;
    QLabel* RzLabel8 = nullptr;
    QLabel* lbl_Waiting = nullptr;
    QPushButton* btn_GiveUp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ComposeWindow();
    void ShowPercent(int percent);

    const Texts& texts_;
    const IClock& clock_;
    int maxValue_ = 0;
    int curValue_ = 0;
    QDateTime FStartTime;
    QElapsedTimer lastFrame_;  // since the last repaint
    QTimer trailingFrame_;
    bool centred_ = false;
    bool givenUp_ = false;
};

// Counts as the progress window shows them: the locale's thousands separator,
// no decimals.
QString ProgressCount(qint64 value);
// Elapsed time as hh:nn:ss; only the time of day of the span, so 24 hours and
// more start again at 00:00:00.
QString ElapsedTimeText(const QDateTime& start, const QDateTime& now);
