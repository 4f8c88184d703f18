/*
 * Walks an argument list one item at a time and turns misuse into an exception that ends the
 * command. Next records an option's name and any text after '='; Value, Number, OneOf and NoValue
 * work on that record, so they belong after the Next that read the option. RunWithUsage wraps the
 * body and turns a help request or a UsageError into printed text and an exit status.
 */
#include "CommandLine.h"

namespace {

// Thrown by the reader when the command's usage is asked for.
struct HelpRequested {};

}  // namespace

OptionReader::OptionReader(const QStringList& args, const Texts& texts) : args_(args), texts_(texts) {}

QString OptionReader::Next()
{
    // The caller checks More() first: at() needs a valid index.
    const QString arg = args_.at(next_++);
    hasAttached_ = false;
    attached_.clear();
    isOption_ = false;
    name_ = arg;
    // After "--" even "--help" or "--port" comes back as a plain word.
    if (optionsEnded_)
        return name_;
    if (arg == QLatin1String("--")) {
        optionsEnded_ = true;
        return More() ? Next() : QString();
    }
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
        throw HelpRequested{};
    if (!arg.startsWith(QLatin1String("--")))
        return name_;
    isOption_ = true;
    // Only the first '=' splits: "--port=a=b" gives "--port" and "a=b". "--port=" attaches an
    // empty value, which hasAttached_ tells apart from no value.
    const qsizetype equals = arg.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        name_ = arg.left(equals);
        attached_ = arg.mid(equals + 1);
        hasAttached_ = true;
    }
    return name_;
}

QString OptionReader::Value()
{
    if (hasAttached_) {
        hasAttached_ = false;
        return attached_;
    }
    if (!More())
        throw UsageError{texts_.optionMissingValue.arg(name_)};
    // Taken whatever it looks like, so "--port --help" makes "--help" the value and Next does not
    // see it.
    return args_.at(next_++);
}

qint64 OptionReader::Number(qint64 lowest, qint64 highest)
{
    const QString text = Value();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Empty text and numbers too large for 64 bits also clear ok.
    if (!ok || value < lowest || value > highest)
        throw UsageError{texts_.optionBadNumber.arg(name_, text).arg(lowest).arg(highest)};
    return value;
}

QString OptionReader::OneOf(const QStringList& offered, Qt::CaseSensitivity sensitivity)
{
    const QString text = Value();
    for (const QString& candidate : offered) {
        if (candidate.compare(text, sensitivity) == 0)
            return candidate;
    }
    throw ValueNotOffered(texts_, name_, text, offered);
}

void OptionReader::NoValue()
{
    if (hasAttached_)
        throw UsageError{texts_.optionTakesNoValue.arg(name_)};
}

void OptionReader::Unknown() const { throw UsageError{texts_.unknownOption.arg(name_)}; }

void OptionReader::Unexpected() const { throw UsageError{texts_.unexpectedArgument.arg(name_)}; }

UsageError ValueNotOffered(const Texts& texts, const QString& option, const QString& value,
                           const QStringList& offered)
{
    return UsageError{texts.valueNotOffered.arg(option, value, offered.join(QStringLiteral(", ")))};
}

int RunWithUsage(CommandIo& io, const QString& usage, const std::function<int()>& body)
{
    return RunWithUsage(io, usage, QString(), body);
}

int RunWithUsage(CommandIo& io, const QString& usage, const QString& options, const std::function<int()>& body)
{
    try {
        return body();
    } catch (const HelpRequested&) {
        io.out << usage << '\n';
        if (!options.isEmpty())
            io.out << '\n' << options;
        io.out.flush();
        return kExitDone;
    } catch (const UsageError& error) {
        io.err << io.texts.usageErrorPrefix << ' ' << error.detail << '\n' << usage << Qt::endl;
        return kExitUsage;
    }
}
