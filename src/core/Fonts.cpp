#include "Fonts.h"

#include <QFont>
#include <QStringList>
#include <fontconfig/fontconfig.h>

void InstallFontSubstitutions()
{
    struct Substitution {
        const char* family;  // UTF-8
        QStringList substitutes;
    };
    // The first installed substitute wins; the later ones cover a system with
    // only part of the Nanum family. A substitution names a family only, so
    // the heavy "HY견고딕" needs a bold weight from whoever asks for it.
    const Substitution substitutions[] = {
        {"굴림체", {"NanumGothicCoding", "NanumGothic"}},  // fixed pitch, like the named face
        {"굴림", {"NanumGothic", "NanumBarunGothic"}},
        {"맑은 고딕", {"NanumBarunGothic", "NanumGothic"}},
        {"HY견고딕", {"NanumGothic", "NanumBarunGothic"}},
        {"Arial", {"Liberation Sans"}},  // same metrics as Arial
    };
    for (const auto& substitution : substitutions) {
        const QString family = QString::fromUtf8(substitution.family);
        // insertSubstitutions appends, so repeated calls must not pile up.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, substitution.substitutes);
    }
}

void LoadFontConfiguration() { FcInit(); }
