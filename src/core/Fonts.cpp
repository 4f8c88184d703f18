#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <vector>
#include <fontconfig/fontconfig.h>

namespace {

struct Substitution {
    const char* family;  // UTF-8
    QStringList substitutes;
};

// The first installed substitute wins; the later ones cover a system with only
// part of the Nanum family. A substitution names a family only, so the heavy
// "HY견고딕" needs a bold weight from whoever asks for it.
const std::vector<Substitution>& Substitutions()
{
    static const std::vector<Substitution> substitutions = {
        {"굴림체", {"NanumGothicCoding", "NanumGothic"}},  // fixed pitch, like the named face
        {"굴림", {"NanumGothic", "NanumBarunGothic"}},
        {"맑은 고딕", {"NanumBarunGothic", "NanumGothic"}},
        {"HY견고딕", {"NanumGothic", "NanumBarunGothic"}},
        {"Arial", {"Liberation Sans"}},  // same metrics as Arial
    };
    return substitutions;
}

}  // namespace

void InstallFontSubstitutions()
{
    for (const Substitution& substitution : Substitutions()) {
        const QString family = QString::fromUtf8(substitution.family);
        // insertSubstitutions appends, so repeated calls must not pile up.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, substitution.substitutes);
    }
}

QString FontFamily(const QString& designed, const std::function<bool(const QString&)>& installed)
{
    // Qt keeps the substitutes in lower case; the table has them as the fonts
    // spell them, which is what a font then reports as its family.
    for (const Substitution& substitution : Substitutions()) {
        if (designed.compare(QString::fromUtf8(substitution.family), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& substitute : substitution.substitutes) {
            if (installed(substitute))
                return substitute;
        }
        break;
    }
    return designed;
}

QString FontFamily(const QString& designed)
{
    static QMutex mutex;
    static QHash<QString, QString> chosen;
    const QMutexLocker lock(&mutex);
    const auto known = chosen.constFind(designed);
    if (known != chosen.constEnd())
        return *known;
    // The names as fontconfig lists them; QFontDatabase::hasFamily would run
    // fontconfig's substitution rules for every name asked about.
    const QStringList families = QFontDatabase::families();
    const QString family = FontFamily(designed, [&families](const QString& name) {
        return families.contains(name, Qt::CaseInsensitive);
    });
    chosen.insert(designed, family);
    return family;
}

void LoadFontConfiguration() { FcInit(); }
