#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the program. Its text is what the operator reads in
// the error report, so it is written in the build's language where it can be.
class HxError : public std::runtime_error {
public:
    explicit HxError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};
