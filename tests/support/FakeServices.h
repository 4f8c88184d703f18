#pragma once

#include "Services.h"

#include <QStringList>
#include <deque>
#include <optional>

// A clock that shows the time a test sets.
class FakeClock : public IClock {
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30))) : now_(now) {}
    QDateTime Now() const override { return now_; }
    void Set(const QDateTime& now) { now_ = now; }
    void Advance(int seconds) { now_ = now_.addSecs(seconds); }

private:
    QDateTime now_;
};

// Dialogs answered by the test: every message is recorded, and every question
// takes the next prepared answer (a missing answer fails the test).
class FakeDialogs : public IDialogs {
public:
    void Message(const QString& text) override { messages.push_back(text); }
    void ErrorReport(const QString& text) override { errors.push_back(text); }
    bool AskOkNo(const QString& text) override;
    QString OpenFileName(const QString& filter, const QString& lastName) override;
    QString SaveFileName(const SaveFileRequest& request) override;
    std::optional<QString> AskPassword() override;

    QStringList messages;
    QStringList errors;
    QStringList questions;
    std::deque<bool> okNoAnswers;
    std::deque<QString> openAnswers;  // "" = cancel
    std::deque<QString> saveAnswers;  // "" = cancel
    std::deque<std::optional<QString>> passwordAnswers;
    SaveFileRequest lastSaveRequest;
    QString lastOpenFilter;
    QString lastOpenName;
    int passwordDialogs = 0;
};
