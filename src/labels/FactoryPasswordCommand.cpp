#include "FactoryPasswordCommand.h"

#include "CommandLine.h"
#include "DurableFile.h"
#include "FactorySettings.h"
#include "HxError.h"
#include "PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

// Longer lines cannot fit the rule anyway; the limit only bounds the read.
constexpr qint64 kMaxLineBytes = 4096;

// Turns the terminal's echo off while a password is typed.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd)
    {
        if (tcgetattr(fd_, &saved_) != 0)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (active_)
            tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

std::optional<QString> ReadLine(QIODevice& input)
{
    QByteArray line = input.readLine(kMaxLineBytes);
    if (line.isEmpty())
        return std::nullopt;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

std::optional<QString> AskHidden(QIODevice& input, CommandIo& io, const QString& prompt)
{
    io.err << prompt;
    io.err.flush();
    EchoOff echoOff(STDIN_FILENO);
    auto line = ReadLine(input);
    io.err << '\n';
    io.err.flush();
    return line;
}

// The one argument: a weekday's key, sun to sat; its number, Sunday 1.
int ReadWeekday(const QStringList& args, const Texts& texts)
{
    OptionReader reader(args, texts);
    int day = 0;
    while (reader.More()) {
        const QString arg = reader.Next();
        if (reader.IsOption())
            reader.Unknown();
        // A second word is most likely the password itself, which belongs on
        // standard input, never on the command line.
        const bool first = day == 0;
        day = WeekdayFromKey(arg);
        if (!first || day == 0)
            throw UsageError{texts.factoryPasswordDayExpected};
    }
    if (day == 0)
        throw UsageError{texts.factoryPasswordDayExpected};
    return day;
}

int Failure(CommandIo& io, const QString& message)
{
    io.err << message << '\n';
    return kExitFailed;
}

// The file as it stands, or an error text when it cannot be kept.
std::optional<QJsonObject> ReadExistingFile(const QString& path, const Texts& texts, QString* error)
{
    QFile file(path);
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        *error = texts.factoryFileUnreadable.arg(path, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        const QString detail =
            parseError.error != QJsonParseError::NoError ? parseError.errorString() : texts.factoryNoObject;
        *error = texts.factoryFileDamaged.arg(path, detail);
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (root.contains(FactoryKeys::kPasswords) && !root.value(FactoryKeys::kPasswords).isObject()) {
        *error = texts.factoryFileDamaged.arg(path, texts.factoryEntryInvalid.arg(FactoryKeys::kPasswords));
        return std::nullopt;
    }
    return root;
}

QString WriteFile(const QString& path, const QJsonObject& root, const Texts& texts)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        // Every user's program reads the file; only its owner may change it.
        ReplaceFileDurably(path, QJsonDocument(root).toJson(QJsonDocument::Indented), texts.factoryFileCannotWrite,
                           texts, 0644);
    } catch (const HxError& error) {
        return error.text();
    }
    return {};
}

}  // namespace

QString StoreFactoryPassword(const QString& path, int dayOfWeek, const QString& password, const Texts& texts)
{
    QString error;
    auto root = ReadExistingFile(path, texts, &error);
    if (!root)
        return error;
    QJsonObject passwords = root->value(FactoryKeys::kPasswords).toObject();
    passwords.insert(WeekdayKey(dayOfWeek), FormatPasswordHash(HashPassword(password)));
    root->insert(FactoryKeys::kPasswords, passwords);
    return WriteFile(path, *root, texts);
}

int RunFactoryPasswordCommand(const QStringList& args, CommandIo& io, QIODevice& input, bool interactive)
{
    int day = 0;
    const int usage = RunWithUsage(io, io.texts.factoryPasswordUsage, io.texts.factoryPasswordOptions, [&] {
        day = ReadWeekday(args, io.texts);
        return int(kExitDone);
    });
    if (day == 0)
        return usage;  // a wrong command line, or the usage asked for
    const QString dayName = io.texts.weekdayNames.value(day - 1);

    const auto password = interactive ? AskHidden(input, io, io.texts.factoryPasswordPrompt.arg(dayName))
                                      : ReadLine(input);
    if (!password || password->isEmpty())
        return Failure(io, io.texts.factoryPasswordNoInput);
    if (!FitsWeekdayPasswordRule(day, *password))
        return Failure(io, io.texts.factoryPasswordRule.arg(dayName).arg(WeekdayPasswordLength(day)));
    if (interactive && AskHidden(input, io, io.texts.factoryPasswordRepeat) != password)
        return Failure(io, io.texts.factoryPasswordMismatch);

    // Storing into a file the lock would not trust would only make a password
    // that never opens it; the operator asked for that file, so nothing is
    // written elsewhere either.
    const FactoryFileRefusal refusal = RefusedFactoryOverride();
    if (!refusal.requested.isEmpty())
        return Failure(io, io.texts.factoryPasswordUntrusted.arg(refusal.requested,
                                                                 DescribeDistrust(refusal.trust, io.texts)));
    const QString path = FactorySettingsPath();
    const QString error = StoreFactoryPassword(path, day, *password, io.texts);
    if (!error.isEmpty())
        return Failure(io, error);
    io.err << io.texts.factoryPasswordStored.arg(dayName, path) << '\n';
    return kExitDone;
}

int RunFactoryPasswordCommand(const QStringList& args, CommandIo& io)
{
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    return RunFactoryPasswordCommand(args, io, input, isatty(STDIN_FILENO) != 0);
}
