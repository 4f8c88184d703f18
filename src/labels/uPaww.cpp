/*
 * Builds the modal password dialog from fixed positions and keeps the typed text for its caller.
 * OK copies the field into FPasswordText and then accepts; Cancel and Escape reject and leave
 * FPasswordText empty. A caller therefore reads FPasswordText after the dialog has been accepted.
 */
#include "uPaww.h"

#include "texts_common.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// The dialog's texts are the same in both programs.
const Texts& DialogTexts()
{
    // Filled once, at the first call; only the common texts are set, the rest stay empty.
    static const Texts texts = [] {
        Texts t;
        FillCommonTexts(t);
        return t;
    }();
    return texts;
}

}  // namespace

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent)
{
    const Texts& t = DialogTexts();
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(t.passwordCaption);
    setModal(true);
    setFixedSize(233, 93);

    Label1 = new QLabel(t.passwordPrompt, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 9);
    Label1->adjustSize();

    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setGeometry(8, 27, 217, 21);
    Password->setEchoMode(QLineEdit::Password);
    // Styles differ in their mask character; the dialog shows '*' (code 42).
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42; lineedit-password-mask-delay: 0;"));

    OKBtn = new QPushButton(t.passwordOk, this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(70, 59, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // The text must be taken before accept() ends the dialog's run.
        OKBtnClick();
        accept();
    });

    // Escape rejects the dialog as the cancel button does.
    CancelBtn = new QPushButton(t.passwordCancel, this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(150, 59, 75, 25);
    // Without auto-default, focus on Cancel does not take the default role from OK.
    CancelBtn->setAutoDefault(false);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(Password, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    Password->setFocus();

    // Centres on the available area: rect().center() is (116, 46), so a screen centre of (959,
    // 539) puts the corner at (843, 493).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TPasswordDlg::OKBtnClick() { FPasswordText = Password->text(); }
