#pragma once

#include <QDate>
#include <QString>
#include <memory>

struct Texts;

// Why the factory file could not be used. A broken file is never replaced by
// the built-in defaults: the lock stays shut and labels are not printed until
// the file is corrected (or removed, to use the defaults on purpose).
struct FactoryFileProblem {
    enum Kind {
        kNone,
        kUnreadable,  // systemError: why (for FileErrorReason)
        kNotJson,     // detail: the parser's message
        kNoObject,    // valid JSON, but not an object at the top
        kBadEntry,    // detail: the name of the entry that is not valid
    };
    Kind kind = kNone;
    QString path;
    QString detail;
    int systemError = 0;
};

// Settings made by the factory's administrator, readable by every user: the
// weekday password table (kept as salted hashes) and the maker's web address.
class FactorySettings {
public:
    virtual ~FactorySettings() = default;
    // dayOfWeek: 1 = Sunday ... 7 = Saturday. Compares in constant time.
    virtual bool CheckPassword(int dayOfWeek, const QString& password) const = 0;
    virtual QString MakerWebAddress() const = 0;
    virtual FactoryFileProblem Problem() const { return {}; }
};

// Reads /etc/xdg/Tarnwell/QV7300-factory.json, or the file named by
// HX7300_FACTORY_FILE when that one is trusted; without the file the built-in
// defaults apply.
std::unique_ptr<FactorySettings> LoadFactorySettings();
std::unique_ptr<FactorySettings> LoadFactorySettingsFrom(const QString& path);
QString FactorySettingsPath();

// Whether a factory file can be trusted to hold the lock's passwords: it and
// every folder above it belong to root and no one else may write them, so
// that only root can have chosen its content.
struct FactoryFileTrust {
    enum Kind {
        kTrusted,
        kNotRootOwned,      // `culprit` belongs to another user
        kWritableByOthers,  // `culprit` may be written by its group or by anyone
    };
    Kind kind = kTrusted;
    QString culprit;
};
FactoryFileTrust CheckFactoryFileTrust(const QString& path);

// The file named by HX7300_FACTORY_FILE and why it is not used; an empty
// `requested` when the variable is not set or names a trusted file.
struct FactoryFileRefusal {
    QString requested;
    FactoryFileTrust trust;
};
FactoryFileRefusal RefusedFactoryOverride();
// Why a file is not trusted (kind other than kTrusted), for the operator.
QString DescribeDistrust(const FactoryFileTrust& trust, const Texts& texts);
// The operator-facing notice for a refusal, empty when nothing was refused.
QString DescribeFactoryRefusal(const FactoryFileRefusal& refusal, const Texts& texts);

// The operator-facing text for a problem, in the language of texts.
QString DescribeFactoryProblem(const FactoryFileProblem& problem, const Texts& texts);
// Throws that text as HxError when the settings were read from a file with a
// problem; does nothing without settings (null) or with sound ones.
void ThrowIfFactoryProblem(const FactorySettings* factory, const Texts& texts);

// The weekday password table's rule: lower-case ASCII letters, 8 on Sunday,
// 9 on Monday, 8, 7, 8, 8 and 7 on Saturday.
int WeekdayPasswordLength(int dayOfWeek);
bool FitsWeekdayPasswordRule(int dayOfWeek, const QString& password);
// 1 = Sunday ... 7 = Saturday.
int WeekdayNumber(const QDate& date);
// "sun" ... "sat": the names of the entries in the file and of factory-password's argument.
QString WeekdayKey(int dayOfWeek);
// 0 for a text that names no day (letter case is ignored).
int WeekdayFromKey(const QString& key);

// Members of the factory file.
namespace FactoryKeys {
inline const QString kPasswords = QStringLiteral("passwords");
inline const QString kMakerWebAddress = QStringLiteral("makerWebAddress");
}  // namespace FactoryKeys
