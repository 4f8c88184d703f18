/*
 * Checks the password hashing, the weekday rules, and the loading of the factory file that holds
 * both the lock's passwords and the maker's web address. Hashing is tested on its own first,
 * because the file tests build their entries with HashPassword and FormatPasswordHash. The file
 * tests then write a file, load it with LoadFactorySettings and try passwords against the result.
 * Three outcomes are kept apart: a missing file gives the built-in defaults, a broken or
 * unreadable one opens for no default password, and one that others could have changed is passed
 * over for the system's file.
 */
#include "FactoryFixture.h"
#include "OtherUser.h"
#include "FactorySettings.h"
#include "PasswordHash.h"
#include "NonRegularFiles.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <sys/stat.h>

namespace {

// The built-in passwords, as the README's factory section gives them; Sunday first.
const char* const kDefaultPasswords[] = {"sunlight", "moonstone", "tangible", "weather",
                                         "thunders", "friendly", "satchel"};

// One known result: length counts the bytes asked for, and hex holds twice as many digits, in
// lower case as toHex writes them.
struct Pbkdf2Case {
    const char* password;
    const char* salt;
    int iterations;
    int length;
    const char* hex;
};

TEST(PasswordHash, Pbkdf2Sha256MatchesPublishedVectors)
{
    // One and two iterations show the first step and the chaining of a second, 4096 a long chain.
    // A request for 64 bytes needs two SHA-256 results of 32 bytes each, so it also covers the
    // block counter.
    const Pbkdf2Case cases[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        // RFC 7914: two blocks of output.
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex))
            << c.password << " x" << c.iterations;
}

TEST(PasswordHash, StoredFormRoundTripsWithAFreshSalt)
{
    // The same password is hashed twice. Different salts must give different hashes, so equal
    // passwords cannot be recognised in a file by comparing entries.
    const PasswordHash first = HashPassword(QStringLiteral("moonlight"));
    const PasswordHash second = HashPassword(QStringLiteral("moonlight"));
    EXPECT_NE(first.salt, second.salt);
    EXPECT_NE(first.hash, second.hash);

    const QString stored = FormatPasswordHash(first);
    EXPECT_FALSE(stored.contains(QLatin1String("moonlight")));
    const auto parsed = ParsePasswordHash(stored);
    // Stops the test here if parsing failed, since the lines below dereference the result.
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(VerifyPassword(*parsed, QStringLiteral("moonlight")));
    // Near misses: one letter in the wrong case, one letter missing, and no password at all.
    EXPECT_FALSE(VerifyPassword(*parsed, QStringLiteral("moonlighT")));
    EXPECT_FALSE(VerifyPassword(*parsed, QStringLiteral("moonligh")));
    EXPECT_FALSE(VerifyPassword(*parsed, QString()));
}

TEST(PasswordHash, RefusesWhatIsNotAHash)
{
    // A SHA-256 hash has 32 bytes. The second text is valid base64 too but decodes to 31, so only
    // a check of the decoded length can refuse it.
    const QString hash32 = QString::fromLatin1(QByteArray(32, 'h').toBase64());
    const QString hash31 = QString::fromLatin1(QByteArray(31, 'h').toBase64());
    // The stored form has four fields parted by dollar signs: method, iterations, salt and hash.
    // After an empty text and a bare password, each case spoils one thing: another method, a count
    // that is zero, no number or too large, a salt that is empty or not base64, a short hash, and
    // a fifth field.
    const QString cases[] = {
        QString(),
        QStringLiteral("moonlight"),
        QStringLiteral("pbkdf2-sha1$1000$c2FsdA==$") + hash32,
        QStringLiteral("pbkdf2-sha256$0$c2FsdA==$") + hash32,
        QStringLiteral("pbkdf2-sha256$x$c2FsdA==$") + hash32,
        QStringLiteral("pbkdf2-sha256$99999999$c2FsdA==$") + hash32,
        QStringLiteral("pbkdf2-sha256$1000$$") + hash32,
        QStringLiteral("pbkdf2-sha256$1000$c2F*dA==$") + hash32,
        QStringLiteral("pbkdf2-sha256$1000$c2FsdA==$") + hash31,
        QStringLiteral("pbkdf2-sha256$1000$c2FsdA==$") + hash32 + QStringLiteral("$"),
    };
    for (const QString& text : cases)
        EXPECT_FALSE(ParsePasswordHash(text)) << text.toStdString();
}

// Fourteen days cover the step from Saturday back to Sunday twice: offset 6 gives 7, offset 7
// gives 1 again.
TEST(WeekdayTable, DayNumbersStartOnSunday)
{
    // 14 December 2025 was a Sunday.
    for (int offset = 0; offset < 14; ++offset)
        EXPECT_EQ(WeekdayNumber(QDate(2025, 12, 14).addDays(offset)), offset % 7 + 1) << offset;
    EXPECT_EQ(WeekdayKey(1), QLatin1String("sun"));
    EXPECT_EQ(WeekdayKey(7), QLatin1String("sat"));
    // Keys are matched without regard to case but only in their three-letter form. A full day name
    // gives 0, which stands for no day.
    EXPECT_EQ(WeekdayFromKey(QStringLiteral("Wed")), 4);
    EXPECT_EQ(WeekdayFromKey(QStringLiteral("wednesday")), 0);
}

TEST(WeekdayTable, RuleIsLowerCaseAsciiOfTheDaysLength)
{
    // Sunday first, the same lengths as the built-in passwords: sunlight has 8 letters, moonstone
    // 9, weather 7.
    const int lengths[] = {8, 9, 8, 7, 8, 8, 7};
    for (int day = 1; day <= 7; ++day) {
        const int length = lengths[day - 1];
        EXPECT_EQ(WeekdayPasswordLength(day), length);
        // Tries the exact length and one letter to either side, so a rule that only sets a minimum
        // or a maximum would fail.
        EXPECT_TRUE(FitsWeekdayPasswordRule(day, QString(length, QLatin1Char('q')))) << day;
        EXPECT_FALSE(FitsWeekdayPasswordRule(day, QString(length - 1, QLatin1Char('q')))) << day;
        EXPECT_FALSE(FitsWeekdayPasswordRule(day, QString(length + 1, QLatin1Char('q')))) << day;
    }
    // Each text has Sunday's 8 characters, so only a wrong character can refuse it. The accented
    // letter takes two bytes in UTF-8, hence fromUtf8, and it is a lower-case letter that is not
    // ASCII.
    const char* const wrongLetters[] = {"Sunlight", "sunl1ght", "sun ight", "sunligh-", "sunlíght"};
    for (const char* text : wrongLetters)
        EXPECT_FALSE(FitsWeekdayPasswordRule(1, QString::fromUtf8(text))) << text;
    // The text would fit Sunday. Day 0, the answer of WeekdayFromKey for an unknown key, must have
    // no rule that any text fits.
    EXPECT_FALSE(FitsWeekdayPasswordRule(0, QStringLiteral("sunlight")));
}

using FactorySettingsFile = FactoryFileTest;

// The fixture names a file but does not write it, and a file that is not there counts as no
// problem.
TEST_F(FactorySettingsFile, WithoutAFileTheBuiltInDefaultsApply)
{
    const auto factory = LoadFactorySettings();
    EXPECT_EQ(factory->Problem().kind, FactoryFileProblem::kNone);
    EXPECT_EQ(factory->MakerWebAddress(), QLatin1String("www.tarnwell.co.kr"));
    for (int day = 1; day <= 7; ++day) {
        const QString password = QString::fromLatin1(kDefaultPasswords[day - 1]);
        EXPECT_TRUE(factory->CheckPassword(day, password)) << day;
        // Tries the password on the day after: 1 gives 2, and 7 wraps round to 1. A password must
        // open its own day only.
        EXPECT_FALSE(factory->CheckPassword(day % 7 + 1, password)) << day;
    }
    // Numbers just outside 1 to 7 are refused even with a valid password, not wrapped round to a
    // real day.
    EXPECT_FALSE(factory->CheckPassword(0, QLatin1String(kDefaultPasswords[0])));
    EXPECT_FALSE(factory->CheckPassword(8, QLatin1String(kDefaultPasswords[0])));
}

TEST_F(FactorySettingsFile, FileEntriesReplaceOnlyTheirDefaults)
{
    const QString monday = FormatPasswordHash(HashPassword(QStringLiteral("moonlight")));
    // Sets Monday and the address and leaves the other days out. The note is a key the loader has
    // no use for, and it must not count as damage.
    WriteFactoryFile(QStringLiteral(R"({"passwords": {"mon": "%1"}, "makerWebAddress": "www.example.com",
                                        "note": "kept by hand"})")
                         .arg(monday)
                         .toUtf8());
    const auto factory = LoadFactorySettings();
    EXPECT_EQ(factory->Problem().kind, FactoryFileProblem::kNone);
    EXPECT_EQ(factory->MakerWebAddress(), QLatin1String("www.example.com"));
    EXPECT_TRUE(factory->CheckPassword(2, QStringLiteral("moonlight")));
    // The built-in password is replaced, not kept beside the new one. Sunday, which has no entry,
    // still goes by its default.
    EXPECT_FALSE(factory->CheckPassword(2, QLatin1String(kDefaultPasswords[1])));
    EXPECT_TRUE(factory->CheckPassword(1, QLatin1String(kDefaultPasswords[0])));
}

// One damaged file with the kind of problem expected for it.
struct BrokenFileCase {
    const char* name;
    const char* content;
    FactoryFileProblem::Kind kind;
    const char* named;  // what the English message must name besides the file
};

TEST_F(FactorySettingsFile, ABrokenFileShutsTheLockAndSaysWhy)
{
    // Text that does not parse is kNotJson, while an array parses but is kNoObject. A single wrong
    // entry is kBadEntry and is named by its dotted path, such as passwords.sun. Even the correct
    // Sunday password is refused as an entry when it stands there in the clear instead of as a
    // hash.
    const BrokenFileCase cases[] = {
        {"not JSON", "{\"passwords\": {", FactoryFileProblem::kNotJson, ""},
        {"empty", "", FactoryFileProblem::kNotJson, ""},
        {"an array", "[1, 2]", FactoryFileProblem::kNoObject, "no JSON object"},
        {"passwords not an object", "{\"passwords\": 5}", FactoryFileProblem::kBadEntry, "passwords"},
        {"a day in the clear", "{\"passwords\": {\"sun\": \"sunlight\"}}", FactoryFileProblem::kBadEntry,
         "passwords.sun"},
        {"a day not a text", "{\"passwords\": {\"tue\": 12}}", FactoryFileProblem::kBadEntry, "passwords.tue"},
        {"address not a text", "{\"makerWebAddress\": []}", FactoryFileProblem::kBadEntry, "makerWebAddress"},
    };
    // One bad entry shuts the lock for the whole week: with only tue wrong, Sunday's default is
    // refused as well. Falling back to the defaults would let anyone who knows them in after
    // damage to the file.
    for (const auto& c : cases) {
        WriteFactoryFile(c.content);
        const auto factory = LoadFactorySettings();
        EXPECT_EQ(factory->Problem().kind, c.kind) << c.name;
        // The defaults do not stand in for a broken file.
        for (int day = 1; day <= 7; ++day)
            EXPECT_FALSE(factory->CheckPassword(day, QLatin1String(kDefaultPasswords[day - 1]))) << c.name;
        // The message is built from the same problem in both languages, and both must name the
        // file.
        const QString korean = DescribeFactoryProblem(factory->Problem(), KoreanTexts());
        EXPECT_TRUE(korean.startsWith(QStringLiteral("공장 설정 파일 %1 ").arg(path_))) << c.name;
        const QString english = DescribeFactoryProblem(factory->Problem(), EnglishTexts());
        EXPECT_TRUE(english.startsWith(QStringLiteral("The factory settings file %1 is damaged (").arg(path_)))
            << c.name << ": " << english.toStdString();
        EXPECT_TRUE(english.contains(QLatin1String(c.named))) << c.name << ": " << english.toStdString();
    }
}

// A folder cannot be read, also by root; a FIFO would block the program: none
// of them is read. (A device is refused before, as a file others may write.)
TEST_F(FactorySettingsFile, AnUnreadableFileIsAProblem)
{
    for (const PathMaker& c : {kAFolder, kAFifo}) {
        SCOPED_TRACE(c.name);
        // Must succeed for the test to mean anything: with nothing at path_, the file would count
        // as missing and the defaults would apply.
        ASSERT_TRUE(MakeInstead(c, path_));
        const auto factory = LoadFactorySettings();
        // Something that exists but cannot be read is kept apart from a missing file, and so the
        // defaults do not open the lock.
        EXPECT_EQ(factory->Problem().kind, FactoryFileProblem::kUnreadable);
        EXPECT_FALSE(factory->CheckPassword(1, QLatin1String(kDefaultPasswords[0])));
        EXPECT_TRUE(DescribeFactoryProblem(factory->Problem(), EnglishTexts()).startsWith(QLatin1String("Cannot read")));
    }
}

TEST(FactorySettingsPath, WithoutTheVariableTheSystemFileIsUsed)
{
    // This test runs without the fixture, so it saves and restores the variable itself. The checks
    // are EXPECT, not ASSERT, so that a failure still reaches the restoring lines.
    const QByteArray saved = qgetenv("HX7300_FACTORY_FILE");
    qunsetenv("HX7300_FACTORY_FILE");
    EXPECT_EQ(FactorySettingsPath(), QLatin1String("/etc/xdg/Tarnwell/QV7300-factory.json"));
    // No file was named, so there is no refusal to report.
    EXPECT_TRUE(RefusedFactoryOverride().requested.isEmpty());
    // A null value means that the variable was not set, and it is then left unset.
    if (!saved.isNull())
        qputenv("HX7300_FACTORY_FILE", saved);
}

// Returns whether the mode was set, so that a case can report a change that failed instead of
// testing an unchanged file.
bool Chmod(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// The lock holds only as long as no one but root can have chosen the file's
// passwords: the file and every folder it is reached through.
TEST_F(FactorySettingsFile, TheVariableIsHonouredOnlyForAFileOnlyRootCanChange)
{
    // One change to a sound file and the verdict expected. The change returns the culprit because
    // some paths are known only while the test runs.
    struct Case {
        const char* name;
        // Changes the sound file at `path` below `root`; returns the path that
        // is to be named as the culprit (empty: the file stays trusted).
        std::function<QString(const QString& path, const QString& root)> change;
        FactoryFileTrust::Kind expected;
    };
    // Declared before the cases because one of them holds a reference to it, and it must last
    // until the loop is done.
    QTemporaryDir elsewhere;  // below the system's temporary folder, which anyone may write
    const QString tarnwell = QStringLiteral("/xdg/Tarnwell");
    // The first case changes nothing and shows that the starting state is trusted. Each of the
    // others spoils one thing, so the culprit is known exactly.
    const Case cases[] = {
        {"root's file, 0644, in 0755 folders", [](const QString&, const QString&) { return QString(); },
         FactoryFileTrust::kTrusted},
        {"the file writable by its group",
         [](const QString& path, const QString&) { return Chmod(path, 0664) ? path : QString(); },
         FactoryFileTrust::kWritableByOthers},
        {"the file writable by anyone",
         [](const QString& path, const QString&) { return Chmod(path, 0646) ? path : QString(); },
         FactoryFileTrust::kWritableByOthers},
        {"a folder above writable by anyone",
         [&](const QString&, const QString& root) {
             // The file keeps mode 0644, but whoever can write its folder can put another file in
             // its place.
             return Chmod(root + tarnwell, 0777) ? root + tarnwell : QString();
         },
         FactoryFileTrust::kWritableByOthers},
        {"a folder above writable by anyone, sticky as /tmp",
         [&](const QString&, const QString& root) {
             // The sticky bit keeps users from removing each other's files but still lets them
             // create new ones, so the folder is refused all the same. It lies two levels above
             // the file, which shows that the check does not stop at the nearest folder.
             return Chmod(root + QStringLiteral("/xdg"), 01777) ? root + QStringLiteral("/xdg") : QString();
         },
         FactoryFileTrust::kWritableByOthers},
        {"a link to a file below /tmp",
         [&](const QString& path, const QString&) {
             // Puts a copy elsewhere and a link in place of the file. The old file has to go
             // first, because link does not replace an existing name. The culprit is the folder
             // that holds the temporary one, for example /tmp, so the check must follow the link
             // and climb the folders of its target.
             const QString target = elsewhere.filePath(QStringLiteral("factory.json"));
             QFile::copy(path, target);
             QFile::remove(path);
             return QFile::link(target, path) ? QFileInfo(elsewhere.path()).absolutePath() : QString();
         },
         FactoryFileTrust::kWritableByOthers},
        {"a link to a device anyone may write",
         [](const QString& path, const QString&) {
             QFile::remove(path);
             // Here the target itself is at fault and not a folder on the way, so the device is
             // the culprit.
             return QFile::link(QStringLiteral("/dev/zero"), path) ? QStringLiteral("/dev/zero") : QString();
         },
         FactoryFileTrust::kWritableByOthers},
        {"the file owned by another user",
         [](const QString& path, const QString&) {
             // Needs root and another user's number. If either is lacking the result is empty and
             // the loop skips the case.
             const auto uid = OtherUserId();
             return uid && ::chown(QFile::encodeName(path).constData(), *uid, 0) == 0 ? path : QString();
         },
         FactoryFileTrust::kNotRootOwned},
    };
    const QString monday = FormatPasswordHash(HashPassword(QStringLiteral("moonlight")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from nothing, as modes, owners and links from the last one would carry
        // over. With a link still at path_, writing the file would go through to the link's
        // target.
        QDir(dir_.filePath(QStringLiteral("xdg"))).removeRecursively();
        WriteFactoryFile(QStringLiteral(R"({"passwords": {"mon": "%1"}})").arg(monday).toUtf8());
        const QString culprit = c.change(path_, dir_.path());
        // An empty culprit is right for the trusted case. For any other it means the change
        // failed, which is accepted only for the change of owner.
        if (c.expected != FactoryFileTrust::kTrusted && culprit.isEmpty()) {
            ASSERT_EQ(c.expected, FactoryFileTrust::kNotRootOwned) << "the change could not be made";
            continue;  // only root can give a file away
        }
        // The verdict is checked directly first, then by its effects: the path chosen, the
        // password that opens, and the notice shown.
        const FactoryFileTrust trust = CheckFactoryFileTrust(path_);
        EXPECT_EQ(trust.kind, c.expected);
        EXPECT_EQ(trust.culprit, culprit);

        const bool trusted = c.expected == FactoryFileTrust::kTrusted;
        // A refused file is not an error that stops the program; the system's path is used in its
        // place.
        EXPECT_EQ(FactorySettingsPath(), trusted ? path_ : QStringLiteral("/etc/xdg/Tarnwell/QV7300-factory.json"));
        // A refused file's password does not open the lock; the system file's (here: the built-in) ones do.
        EXPECT_EQ(LoadFactorySettings()->CheckPassword(2, QStringLiteral("moonlight")), trusted);
        const QString notice = DescribeFactoryRefusal(RefusedFactoryOverride(), EnglishTexts());
        EXPECT_EQ(notice.isEmpty(), trusted);
        if (!trusted) {
            // The notice has to name both the file that was asked for and the path that spoils it,
            // which can be far apart, as with the link.
            EXPECT_TRUE(notice.startsWith(QStringLiteral("The factory settings file %1 named by").arg(path_)))
                << notice.toStdString();
            EXPECT_TRUE(notice.contains(culprit)) << notice.toStdString();
            EXPECT_FALSE(DescribeFactoryRefusal(RefusedFactoryOverride(), KoreanTexts()).isEmpty());
        }
        Chmod(dir_.filePath(QStringLiteral("xdg")), 0755);
    }
}

}  // namespace
