#pragma once

#include <QListView>

class LineStore;

// Memo2: the list of received lines, a view over a LineStore that holds them.
// One row per line, all of one height, both scroll bars; it follows the
// newest line while it is scrolled to the end. The operator selects lines
// (Ctrl+A, Shift and Ctrl with the mouse) and copies them (Ctrl+C), and may
// edit a line (double-click, F2 or typing).
class TLineList : public QListView {
    Q_OBJECT
public:
    explicit TLineList(QWidget* parent = nullptr);

    LineStore& Store() const { return *store_; }
    // The selected lines in list order, each followed by a line break.
    QString SelectedText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    LineStore* store_;
    bool followNewest_ = true;
};
