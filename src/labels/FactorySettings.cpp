/*
 * Starts from a built-in weekday password table and web address, then lays the entries of a JSON
 * file over them. The file comes from an environment variable when it and the folders above it
 * pass an ownership check, otherwise from a fixed path. Loading does not throw on a bad file: the
 * first problem found is stored in the table, which then refuses every password, and separate
 * functions turn that problem into text or an exception. Day numbers run from 1 for Sunday in
 * arguments and results, and the arrays are indexed by that number minus one.
 */
#include "FactorySettings.h"

#include "FileError.h"
#include "HxError.h"
#include "PasswordHash.h"
#include "SafeOpen.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <array>
#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr int kDays = 7;
// Sunday first, in step with kPasswordLengths and kDefaultPasswordHashes: one index picks the same
// day in all three.
const std::array<const char*, kDays> kDayKeys = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
const std::array<int, kDays> kPasswordLengths = {8, 9, 8, 7, 8, 8, 7};

const QString kDefaultPath = QStringLiteral("/etc/xdg/Tarnwell/QV7300-factory.json");
// Far above the few entries it holds; a larger file is a wrong one.
constexpr qint64 kMaxFactoryFileSize = 1024 * 1024;
const QString kDefaultMakerWebAddress = QStringLiteral("www.tarnwell.co.kr");

// The passwords that apply without a factory file, Sunday first. The README's
// factory section names them and tells how to replace them.
const std::array<QString, kDays> kDefaultPasswordHashes = {
    QStringLiteral("pbkdf2-sha256$20000$SYyslsJiR/75phxV4zVi7A==$vYWGSpsatW0L+yvr13B03IqPIfNH3FhfaJPfX98YeGk="),
    QStringLiteral("pbkdf2-sha256$20000$ZvzIEU1qEe96TDfZp3K+1A==$5U1q+6exGtZknYcVq4QJOM6aDgwhAo+IQzu5UFa4/eM="),
    QStringLiteral("pbkdf2-sha256$20000$UYRp7d8MlKUUJThQ2Xs1tw==$c58dfm7zKBlGGzxbeGw/uZQdMFT21IPgg51xsUSPoW8="),
    QStringLiteral("pbkdf2-sha256$20000$g1jmwv5io7Y1cGIzLYrT9g==$YBBnBJfxJ+aCGzHC7XcrwD1o2mSoTRDG028jcGC6wuU="),
    QStringLiteral("pbkdf2-sha256$20000$xY4naMcVSmsLENCgoqvhfg==$uZPAeIIi3oNqtIsToveGlCcUcFkLWtDhynYUBlSfeyY="),
    QStringLiteral("pbkdf2-sha256$20000$DTMUBrS/IwUonnUcFKikAw==$nBC+o6q4jFeD8FOUpFXe6MG2E14l7BsztL0hNJjtMAo="),
    QStringLiteral("pbkdf2-sha256$20000$tbbr1KXSVtXM8ncc9JxlaQ==$6wOhnVxg4y2/5b482I0KX2c5PMEB/qDDdi75rXxFS/o="),
};

// Guards each use of dayOfWeek - 1 as an index: the 0 that WeekdayFromKey returns for an unknown
// key would otherwise read before the start of an array.
bool IsDay(int dayOfWeek) { return dayOfWeek >= 1 && dayOfWeek <= kDays; }

// Complete from construction on; ReadFile replaces just the entries its file holds. Entries taken
// before a failure stay in the members, so CheckPassword has to look at problem_ first.
class FactoryTable : public FactorySettings {
public:
    FactoryTable()
    {
        // The result is dereferenced unchecked, so each built-in text must keep the format that
        // ParsePasswordHash accepts.
        for (int i = 0; i < kDays; ++i)
            passwords_[i] = *ParsePasswordHash(kDefaultPasswordHashes[i]);
    }

    bool CheckPassword(int dayOfWeek, const QString& password) const override
    {
        // One problem shuts all seven days: a bad "wed" entry refuses Sunday's password too.
        if (problem_.kind != FactoryFileProblem::kNone || !IsDay(dayOfWeek))
            return false;
        return VerifyPassword(passwords_[dayOfWeek - 1], password);
    }

    QString MakerWebAddress() const override { return webAddress_; }
    FactoryFileProblem Problem() const override { return problem_; }

    void ReadFile(const QString& path)
    {
        QByteArray content;
        const int readError = ReadRegularFile(path, kMaxFactoryFileSize, &content);
        // No file, or a path that runs through something that is not a folder, leaves the defaults
        // in force without a problem. Other errors, such as EACCES, are recorded below, so that a
        // file that exists but cannot be read is not taken for an absent one.
        if (readError == ENOENT || readError == ENOTDIR)
            return;
        if (readError != 0) {
            // Keeps the error number, not a text: the language is known only when
            // DescribeFactoryProblem gets its Texts.
            problem_ = {FactoryFileProblem::kUnreadable, path, QString(), readError};
            return;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(content, &error);
        if (error.error != QJsonParseError::NoError)
            return Fail(FactoryFileProblem::kNotJson, path,
                        QStringLiteral("%1 (offset %2)").arg(error.errorString()).arg(error.offset));
        if (!document.isObject())
            return Fail(FactoryFileProblem::kNoObject, path, QString());
        ReadMembers(document.object(), path);
    }

private:
    // Stops at the first bad entry: with both "tue" and "fri" malformed, the problem names
    // passwords.tue alone. Members with other names are ignored.
    void ReadMembers(const QJsonObject& root, const QString& path)
    {
        if (root.contains(FactoryKeys::kMakerWebAddress)) {
            const QJsonValue address = root.value(FactoryKeys::kMakerWebAddress);
            if (!address.isString())
                return Fail(FactoryFileProblem::kBadEntry, path, FactoryKeys::kMakerWebAddress);
            webAddress_ = address.toString();
        }
        if (!root.contains(FactoryKeys::kPasswords))
            return;
        if (!root.value(FactoryKeys::kPasswords).isObject())
            return Fail(FactoryFileProblem::kBadEntry, path, FactoryKeys::kPasswords);
        const QJsonObject passwords = root.value(FactoryKeys::kPasswords).toObject();
        // A day without an entry keeps its default, so that the days can be
        // set one at a time.
        for (int i = 0; i < kDays; ++i) {
            const QString key = QLatin1String(kDayKeys[i]);
            if (!passwords.contains(key))
                continue;
            // A value that is not a string becomes an empty text and still goes to the parser,
            // instead of being skipped like a missing day.
            const auto hash = ParsePasswordHash(passwords.value(key).toString());
            if (!hash)
                return Fail(FactoryFileProblem::kBadEntry, path, FactoryKeys::kPasswords + QLatin1Char('.') + key);
            passwords_[i] = *hash;
        }
    }

    void Fail(FactoryFileProblem::Kind kind, const QString& path, const QString& detail)
    {
        problem_ = {kind, path, detail};
    }

    std::array<PasswordHash, kDays> passwords_;
    QString webAddress_ = kDefaultMakerWebAddress;
    FactoryFileProblem problem_;
};

QString OverriddenPath() { return qEnvironmentVariable("HX7300_FACTORY_FILE"); }

FactoryFileTrust TrustOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};  // nothing there yet: its folders decide
    if (status.st_uid != 0)
        return {FactoryFileTrust::kNotRootOwned, path};
    // Either bit is enough: mode 0664 is refused for its group, 0644 passes. A sticky folder of
    // mode 1777 is refused as well.
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return {FactoryFileTrust::kWritableByOthers, path};
    return {};
}

}  // namespace

// Walks from the file up to the root and returns the first culprit, the one nearest the file. For
// /srv/a/f.json it looks at the file, /srv/a, /srv and /.
FactoryFileTrust CheckFactoryFileTrust(const QString& path)
{
    // Links are resolved first, so that every folder the file is really
    // reached through is checked, not the ones the name shows.
    QString real = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist; the absolute path lets the walk
    // check its folders all the same.
    if (real.isEmpty())
        real = QFileInfo(path).absoluteFilePath();
    QString current = QDir::cleanPath(real);
    for (;;) {
        const FactoryFileTrust trust = TrustOf(current);
        if (trust.kind != FactoryFileTrust::kTrusted)
            return trust;
        const QString parent = QFileInfo(current).absolutePath();
        // The root is its own parent, so the walk ends once the root itself has been checked.
        if (parent == current)
            return {};
        current = parent;
    }
}

FactoryFileRefusal RefusedFactoryOverride()
{
    const QString overridden = OverriddenPath();
    if (overridden.isEmpty())
        return {};
    const FactoryFileTrust trust = CheckFactoryFileTrust(overridden);
    if (trust.kind == FactoryFileTrust::kTrusted)
        return {};
    return {overridden, trust};
}

QString DescribeDistrust(const FactoryFileTrust& trust, const Texts& texts)
{
    // Any kind but kNotRootOwned gets the second text, so the caller must have ruled out kTrusted.
    return trust.kind == FactoryFileTrust::kNotRootOwned ? texts.factoryTrustNotRoot.arg(trust.culprit)
                                                         : texts.factoryTrustWritable.arg(trust.culprit);
}

QString DescribeFactoryRefusal(const FactoryFileRefusal& refusal, const Texts& texts)
{
    if (refusal.requested.isEmpty())
        return {};
    return texts.factoryFileUntrusted.arg(refusal.requested, DescribeDistrust(refusal.trust, texts), kDefaultPath);
}

QString FactorySettingsPath()
{
    // A refused override falls back to the default path silently; a caller that wants to report it
    // asks RefusedFactoryOverride.
    const QString overridden = OverriddenPath();
    if (overridden.isEmpty() || !RefusedFactoryOverride().requested.isEmpty())
        return kDefaultPath;
    return overridden;
}

std::unique_ptr<FactorySettings> LoadFactorySettings() { return LoadFactorySettingsFrom(FactorySettingsPath()); }

// Takes the path as given, without the ownership check. The result is never null, even after a
// failed read, so success shows only in Problem().
std::unique_ptr<FactorySettings> LoadFactorySettingsFrom(const QString& path)
{
    auto table = std::make_unique<FactoryTable>();
    table->ReadFile(path);
    return table;
}

void ThrowIfFactoryProblem(const FactorySettings* factory, const Texts& texts)
{
    if (factory && factory->Problem().kind != FactoryFileProblem::kNone)
        throw HxError(DescribeFactoryProblem(factory->Problem(), texts));
}

QString DescribeFactoryProblem(const FactoryFileProblem& problem, const Texts& texts)
{
    switch (problem.kind) {
    case FactoryFileProblem::kNone:
        return {};
    case FactoryFileProblem::kUnreadable:
        return texts.factoryFileUnreadable.arg(problem.path, FileErrorReason(problem.systemError, texts));
    case FactoryFileProblem::kNotJson:
        return texts.factoryFileDamaged.arg(problem.path, problem.detail);
    case FactoryFileProblem::kNoObject:
        return texts.factoryFileDamaged.arg(problem.path, texts.factoryNoObject);
    case FactoryFileProblem::kBadEntry:
        return texts.factoryFileDamaged.arg(problem.path, texts.factoryEntryInvalid.arg(problem.detail));
    }
    return {};
}

int WeekdayPasswordLength(int dayOfWeek) { return IsDay(dayOfWeek) ? kPasswordLengths[dayOfWeek - 1] : 0; }

bool FitsWeekdayPasswordRule(int dayOfWeek, const QString& password)
{
    // The day is tested first because the length for an unknown day is 0, which an empty password
    // would match.
    if (!IsDay(dayOfWeek) || password.size() != WeekdayPasswordLength(dayOfWeek))
        return false;
    for (QChar c : password) {
        // A plain range test keeps to ASCII; QChar::isLower() would let letters such as é through.
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return false;
    }
    return true;
}

// The remainder wraps Sunday round: 7 % 7 + 1 = 1, while Monday gives 2 and Saturday 7. An invalid
// date has day 0 and so gives 1 too.
int WeekdayNumber(const QDate& date)
{
    // QDate counts Monday 1 ... Sunday 7; the table counts Sunday 1 ... Saturday 7.
    return date.dayOfWeek() % kDays + 1;
}

QString WeekdayKey(int dayOfWeek) { return IsDay(dayOfWeek) ? QLatin1String(kDayKeys[dayOfWeek - 1]) : QString(); }

int WeekdayFromKey(const QString& key)
{
    for (int i = 0; i < kDays; ++i) {
        // Case is ignored here only: "Mon" is found as 2, but ReadMembers looks for the exact key
        // "mon" in the file.
        if (key.compare(QLatin1String(kDayKeys[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}
