#pragma once

#include "Commands.h"

#include <QString>
#include <QStringList>
#include <functional>

// A command line that a command cannot take. The detail says what is wrong,
// in the build's language; it is printed after the usage-error prefix, with
// the command's usage under it.
struct UsageError {
    QString detail;
};

// Reads a command's arguments in order. An argument that begins with "--" is
// an option, its value either attached ("--port=ttyUSB0") or the next
// argument ("--port ttyUSB0"); "--" alone ends the options; anything else is
// a word. "--help" and "-h" ask for the command's usage.
//
//   OptionReader reader(args, texts);
//   while (reader.More()) {
//       const QString arg = reader.Next();
//       if (!reader.IsOption())      ... a word ...
//       else if (arg == "--port")    port = reader.Value();
//       else if (arg == "--until-eot") { reader.NoValue(); untilEot = true; }
//       else                         reader.Unknown();
//   }
class OptionReader {
public:
    OptionReader(const QStringList& args, const Texts& texts);

    bool More() const { return next_ < args_.size(); }
    // The next argument: an option's name without its attached value, or a word.
    QString Next();
    bool IsOption() const { return isOption_; }

    // The value of the option just read; a usage error when there is none.
    QString Value();
    // A whole number from lowest to highest as the option's value.
    qint64 Number(qint64 lowest, qint64 highest);
    // One of the offered texts as the option's value, in the offered
    // spelling; any other value is a usage error that lists them. Values
    // are checked, never corrected: a script must learn of its typing error.
    QString OneOf(const QStringList& offered, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
    // The option just read takes no value: a usage error when one is attached.
    void NoValue();

    [[noreturn]] void Unknown() const;     // the option just read is not the command's
    [[noreturn]] void Unexpected() const;  // the word just read is one too many

private:
    const QStringList& args_;
    const Texts& texts_;
    int next_ = 0;
    bool optionsEnded_ = false;
    bool isOption_ = false;
    QString name_;      // the option or word just read
    QString attached_;  // its value after '='
    bool hasAttached_ = false;
};

// The usage error for a value that is not among those offered: names the
// option, the value and the values offered.
UsageError ValueNotOffered(const Texts& texts, const QString& option, const QString& value,
                           const QStringList& offered);

// Runs a command's body, reporting a usage error the one way: the prefix and
// the detail, the command's usage under it, exit status 2. A request for help
// prints the usage and under it the options (one line each, with its
// default) on standard output and ends with status 0.
int RunWithUsage(CommandIo& io, const QString& usage, const QString& options, const std::function<int()>& body);
int RunWithUsage(CommandIo& io, const QString& usage, const std::function<int()>& body);
