/*
 * Answers each dialog from a queue the test filled beforehand and records what was asked. Answers
 * are taken from the front; an empty queue adds a non-fatal test failure and gives a refusal or a
 * cancel, so the calling code runs on.
 */
#include "FakeServices.h"

#include <gtest/gtest.h>

namespace {

template <typename T>
T TakeAnswer(std::deque<T>& answers, const char* what, T fallback)
{
    if (answers.empty()) {
        ADD_FAILURE() << "no answer prepared for " << what;
        return fallback;
    }
    T answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

bool FakeDialogs::AskOkNo(const QString& text)
{
    questions.push_back(text);
    return TakeAnswer(okNoAnswers, "a question", false);
}

QString FakeDialogs::OpenFileName(const QString& filter, const QString& lastName)
{
    lastOpenFilter = filter;
    lastOpenName = lastName;
    return TakeAnswer(openAnswers, "an open dialog", QString());
}

QString FakeDialogs::SaveFileName(const SaveFileRequest& request)
{
    lastSaveRequest = request;
    return TakeAnswer(saveAnswers, "a save dialog", QString());
}

std::optional<QString> FakeDialogs::AskPassword()
{
    ++passwordDialogs;
    if (passwordAnswers.empty()) {
        ADD_FAILURE() << "no answer prepared for the password dialog";
        return std::nullopt;
    }
    // The front entry is itself optional: without a value it means cancel, while an empty string
    // is a password entered as empty.
    const bool cancelled = !passwordAnswers.front().has_value();
    const QString text = passwordAnswers.front().value_or(QString());
    passwordAnswers.pop_front();
    if (cancelled)
        return std::nullopt;
    return text;
}
