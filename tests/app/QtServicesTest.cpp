/*
 * Opens the real question box and answers it from the keyboard, checking the answer, the icon and
 * the order of the buttons on the screen.
 */
#include "QtServices.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct QuestionCase {
    const char* name;
    Qt::Key key;
    bool answer;
};

// The question after a save: a warning with No before OK, OK the default
// (Enter), Escape answering No.
TEST(QtDialogs, QuestionOffersNoThenOk)
{
    const QuestionCase cases[] = {
        {"Enter takes the default", Qt::Key_Return, true},
        {"Escape answers No", Qt::Key_Escape, false},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        QtDialogs dialogs;
        QStringList buttonsLeftToRight;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Has to be set before the question is asked: that call blocks until the box is answered,
        // and the timer fires inside its event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            QList<QAbstractButton*> buttons = box->buttons();
            // The box need not list its buttons in screen order, so they are sorted by their
            // horizontal position within the box.
            std::sort(buttons.begin(), buttons.end(),
                      [box](QAbstractButton* a, QAbstractButton* b) {
                          return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
                      });
            for (QAbstractButton* button : buttons)
                buttonsLeftToRight << QString::number(box->standardButton(button), 16);
            // Comes last, since the key closes the box that is read above.
            QTest::keyClick(box, c.key);
        });
        EXPECT_EQ(dialogs.AskOkNo("delete all receive data?"), c.answer);
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(buttonsLeftToRight,
                  QStringList({QString::number(QMessageBox::No, 16), QString::number(QMessageBox::Ok, 16)}));
    }
}

}  // namespace
