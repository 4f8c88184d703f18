#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The window reaches the clock and every dialog through these interfaces, so
// that tests can set the time and answer the dialogs.

class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() const = 0;  // local date and time
};

struct SaveFileRequest {
    QString folder;         // initial folder
    QString defaultSuffix;  // appended to a name typed without one
    QString filter;         // e.g. "xlsx (*.xlsx)"
    QString lastName;       // the name chosen last time, offered again
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // A plain message box with an OK button.
    virtual void Message(const QString& text) = 0;
    // The application's error report: a message box with the error's own text.
    virtual void ErrorReport(const QString& text) = 0;
    // A warning box with No and OK; OK is the default, Escape answers No.
    // True for OK.
    virtual bool AskOkNo(const QString& text) = 0;
    // An open-file dialog; returns the chosen path, or an empty text on cancel.
    virtual QString OpenFileName(const QString& filter, const QString& lastName) = 0;
    // A save-file dialog; returns the chosen path, or an empty text on cancel.
    virtual QString SaveFileName(const SaveFileRequest& request) = 0;
    // The password dialog, fresh for every call; the typed text when closed
    // with OK, nothing for Cancel, Escape or the close box.
    virtual std::optional<QString> AskPassword() = 0;
};
