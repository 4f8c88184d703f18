#pragma once

#include "Services.h"

#include <QPointer>
#include <QWidget>

// The dialogs of the running program: Qt message boxes, file dialogs and the
// password dialog.
class QtDialogs : public IDialogs {
public:
    // The window the dialogs belong to; none before it exists.
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Message(const QString& text) override;
    void ErrorReport(const QString& text) override;
    bool AskOkNo(const QString& text) override;
    QString OpenFileName(const QString& filter, const QString& lastName) override;
    QString SaveFileName(const SaveFileRequest& request) override;
    std::optional<QString> AskPassword() override;

private:
    QPointer<QWidget> parent_;
};

class SystemClock : public IClock {
public:
    QDateTime Now() const override;
};
