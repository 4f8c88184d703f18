/*
 * Shows modal dialogs over the window last given to SetParent and hands the answers back as plain
 * values. Each dialog call blocks in a nested event loop until the operator answers. A cancelled
 * file dialog yields an empty string, a cancelled password dialog nullopt.
 */
#include "QtServices.h"

#include "uPaww.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString BoxTitle() { return QCoreApplication::applicationName(); }

}  // namespace

void QtDialogs::Message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, BoxTitle(), text, QMessageBox::Ok, parent_);
    box.exec();
}

void QtDialogs::ErrorReport(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, BoxTitle(), text, QMessageBox::Ok, parent_);
    box.exec();
}

// The result compares the clicked button with OK, so Escape or closing the box, which count as No,
// give false. OK is preselected for Enter.
bool QtDialogs::AskOkNo(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, BoxTitle(), text, QMessageBox::NoButton, parent_);
    QPushButton* no = box.addButton(QMessageBox::No);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    // The platform's button order would put OK first on some desktops; this
    // layout keeps No ahead of OK everywhere.
    box.setStyleSheet(QStringLiteral("QDialogButtonBox { button-layout: 2; }"));
    box.setDefaultButton(ok);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == ok;
}

QString QtDialogs::OpenFileName(const QString& filter, const QString& lastName)
{
    return QFileDialog::getOpenFileName(parent_, QString(), lastName, filter);
}

QString QtDialogs::SaveFileName(const SaveFileRequest& request)
{
    // The static getSaveFileName takes no default suffix, so a dialog object is needed: with
    // suffix "txt", a typed name "a" comes back as "a.txt".
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is replaced without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDirectory(request.folder);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilter(request.filter);
    if (!request.lastName.isEmpty())
        dialog.selectFile(request.lastName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

std::optional<QString> QtDialogs::AskPassword()
{
    // Parentless, so that it comes up in the middle of the screen.
    TPasswordDlg dialog;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.FPasswordText;
}

// Local time, not UTC, read afresh at each call.
QDateTime SystemClock::Now() const { return QDateTime::currentDateTime(); }
