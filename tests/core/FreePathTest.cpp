/*
 * Checks that FirstFreePath asks for names numbered from 1 and returns the first that neither
 * exists on disk nor is claimed by the caller, or an empty string when the attempts run out.
 */
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FirstFreePath, TakesTheFirstNameNothingHasOrClaims)
{
    struct Case {
        const char* name;
        QStringList existing;  // made as files, "x.2/" as a folder
        int attempts;
        QString claimed;  // taken without a file
        QString expected;  // empty: none free
    };
    // In the last case two attempts cover only "x" and "x.2", so the free "x.3" is not reached.
    const Case cases[] = {
        {"none there", {}, 100, {}, "x"},
        {"files and a folder in the way", {"x", "x.2/", "x.3"}, 100, {}, "x.4"},
        {"a gap is taken", {"x", "x.3"}, 100, {}, "x.2"},
        {"a claimed name is passed over", {"x"}, 100, "x.2", "x.3"},
        {"no free name among the attempts", {"x", "x.2"}, 2, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        for (const QString& name : c.existing) {
            // The slash only marks a folder and is cut off before making it.
            if (name.endsWith('/'))
                ASSERT_TRUE(folder.mkdir(name.chopped(1)));
            else
                ASSERT_TRUE(QFile(folder.filePath(name)).open(QIODevice::WriteOnly));
        }
        // Number 1 gives the plain name, so the second name tried is "x.2".
        const auto nameOf = [&folder](int n) { return folder.filePath(n == 1 ? "x" : QStringLiteral("x.%1").arg(n)); };
        const QString claimed = c.claimed.isEmpty() ? QString() : folder.filePath(c.claimed);
        const QString found =
            FirstFreePath(nameOf, c.attempts, [&claimed](const QString& path) { return path == claimed; });
        EXPECT_EQ(found, c.expected.isEmpty() ? QString() : folder.filePath(c.expected));
    }
}

}  // namespace
