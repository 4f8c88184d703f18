#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the program. Its text is what the operator reads in
// the error report, so it is written in the build's language where it can be.
class HxError : public std::runtime_error {
public:
    explicit HxError(const QString& text, int systemError = 0)
        : std::runtime_error(text.toStdString()), text_(text), systemError_(systemError)
    {
    }
    const QString& text() const { return text_; }
    // The system's error number behind it (errno), 0 when there is none.
    int systemError() const { return systemError_; }

private:
    QString text_;
    int systemError_;
};
