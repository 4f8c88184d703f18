/*
 * Drives the password dialog with simulated keys and mouse clicks and compares its layout, masking
 * and result with fixed values. FPasswordText is what can be read after exec(): it holds the typed
 * text when the dialog was accepted and stays empty when it was rejected.
 */
#include "uPaww.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(PasswordDialog, LaidOutAsDesigned)
{
    TPasswordDlg dialog;
    EXPECT_EQ(dialog.objectName(), QLatin1String("PasswordDlg"));
    EXPECT_EQ(dialog.windowTitle(), QLatin1String("Password Dialog"));
    EXPECT_EQ(dialog.size(), QSize(233, 93));
    EXPECT_EQ(dialog.Label1->pos(), QPoint(8, 9));
    EXPECT_EQ(dialog.Label1->text(), QLatin1String("Enter password:"));
    EXPECT_EQ(dialog.Password->geometry(), QRect(8, 27, 217, 21));
    EXPECT_EQ(dialog.OKBtn->geometry(), QRect(70, 59, 75, 25));
    EXPECT_EQ(dialog.OKBtn->text(), QLatin1String("OK"));
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_EQ(dialog.CancelBtn->geometry(), QRect(150, 59, 75, 25));
    EXPECT_EQ(dialog.CancelBtn->text(), QLatin1String("Cancel"));
    EXPECT_TRUE(dialog.FPasswordText.isEmpty());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Whole-pixel centres round when a side is even, so the dialog may be off the screen's centre
    // by 2 pixels in total.
    EXPECT_LE((dialog.geometry().center() - screen.center()).manhattanLength(), 2);
}

TEST(PasswordDialog, ShowsAStarForEachCharacter)
{
    TPasswordDlg dialog;
    dialog.show();
    QTest::keyClicks(dialog.Password, QStringLiteral("sun"));
    EXPECT_EQ(dialog.Password->text(), QLatin1String("sun"));
    EXPECT_EQ(dialog.Password->displayText(), QLatin1String("***"));
}

struct CloseCase {
    const char* name;
    std::function<void(TPasswordDlg&)> close;
    int result;
    const char* taken;
};

TEST(PasswordDialog, TheTextIsTakenOnlyWithOk)
{
    const CloseCase cases[] = {
        {"OK button", [](TPasswordDlg& d) { QTest::mouseClick(d.OKBtn, Qt::LeftButton); }, QDialog::Accepted,
         "sunlight"},
        {"Enter", [](TPasswordDlg& d) { QTest::keyClick(d.Password, Qt::Key_Return); }, QDialog::Accepted,
         "sunlight"},
        {"Cancel button", [](TPasswordDlg& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); },
         QDialog::Rejected, ""},
        {"Escape", [](TPasswordDlg& d) { QTest::keyClick(d.Password, Qt::Key_Escape); }, QDialog::Rejected, ""},
        {"close box", [](TPasswordDlg& d) { d.close(); }, QDialog::Rejected, ""},
    };
    for (const auto& c : cases) {
        TPasswordDlg dialog;
        QWidget* focusAtStart = nullptr;
        // exec() blocks in its own event loop, so the keys and the closing action are queued first
        // and run once that loop turns. Focus is noted before typing, because keyClicks sends to
        // Password whether or not it has the focus. The references stay valid since exec() returns
        // before they go out of scope.
        QTimer::singleShot(0, &dialog, [&] {
            focusAtStart = dialog.focusWidget();
            QTest::keyClicks(dialog.Password, QStringLiteral("sunlight"));
            c.close(dialog);
        });
        EXPECT_EQ(dialog.exec(), c.result) << c.name;
        EXPECT_EQ(dialog.FPasswordText, QLatin1String(c.taken)) << c.name;
        EXPECT_EQ(focusAtStart, dialog.Password) << c.name;
    }

    // OK with nothing typed is still Accepted, so an empty text does not tell it from Cancel; the
    // result does.
    TPasswordDlg empty;
    QTimer::singleShot(0, &empty, [&] { QTest::mouseClick(empty.OKBtn, Qt::LeftButton); });
    EXPECT_EQ(empty.exec(), QDialog::Accepted);
    EXPECT_TRUE(empty.FPasswordText.isEmpty());
}

}  // namespace
