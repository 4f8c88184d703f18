/*
 * Tests a store that keeps text and integer values in one JSON file, where a key path such as
 * \software\Tarnwell is a chain of nested objects. A store is built on a path, a key is created if
 * missing and opened, and single values go through the open key, while WriteValues names its key
 * itself. The tests put raw bytes or stored values in the file, act through a store, and compare
 * the raw file afterwards. A damaged file is reported once, then reads as empty, and the next
 * write moves it to a .corrupt name. Failed writes must leave the old bytes.
 */
#include "SettingsStore.h"

#include "ErrorOf.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "NonRegularFiles.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString kKey = SettingsKeys::kFirmwareComport;

// Reads the raw JSON without the store's help. Lookups here are exact in letter case, so a path
// must be spelled as in the file. A missing key, a value that is no object and unreadable JSON all
// give an empty object, so an empty result alone does not prove that a key exists.
QJsonObject KeyIn(const QByteArray& json, const QString& path)
{
    QJsonObject key = QJsonDocument::fromJson(json).object();
    // The leading backslash would give an empty first element, which SkipEmptyParts drops.
    for (const QString& element : path.split('\\', Qt::SkipEmptyParts))
        key = key.value(element).toObject();
    return key;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // The subfolder does not exist at first; tests that begin by writing through the store rely on
    // it being made.
    QString Path() const { return dir_.filePath(QStringLiteral("Tarnwell/QV7300.json")); }

    // Gives a fresh handle with the key open, making the key if needed. On a store without that
    // key this writes the file, so tests about reading alone build their store directly.
    SettingsStore Open(const QString& key = kKey)
    {
        SettingsStore store(Path(), EnglishTexts());
        if (!store.OpenKey(key)) {
            store.CreateKey(key);
            // CreateKey does not open what it makes, so the key has to be opened again.
            store.OpenKey(key);
        }
        return store;
    }

    QTemporaryDir dir_;
};

TEST_F(SettingsStoreTest, ReadingAStoreThatDoesNotExistCreatesNothing)
{
    SettingsStore store(Path(), EnglishTexts());
    // A missing file is no damage: an error thrown here would fail the test.
    store.CheckFile();
    EXPECT_FALSE(store.OpenKey(kKey));
    EXPECT_FALSE(store.OpenKey(QStringLiteral("\\")  + QStringLiteral("software")));
    EXPECT_FALSE(QFileInfo::exists(Path()));
}

// The file is the chain of objects of the key path, values as members; other
// programs and the other build read exactly this.
TEST_F(SettingsStoreTest, KeysAreNestedObjectsAndValuesTheirMembers)
{
    SettingsStore store(Path(), EnglishTexts());
    store.CreateKey(SettingsKeys::kSettingType);
    // Creating one key makes the parents both share, but not its sibling.
    EXPECT_FALSE(store.OpenKey(kKey));
    store.CreateKey(kKey);
    ASSERT_TRUE(store.OpenKey(kKey));
    store.WriteString("PORT", "ttyUSB0");
    store.CreateKey(SettingsKeys::kDataComport);  // the open key stays
    // Goes into the key opened above, not into the one just created.
    store.WriteInteger("XPOS", -7);
    store.CloseKey();

    const QByteArray json = ReadBytes(Path(), {});
    EXPECT_EQ(KeyIn(json, "\\software\\Tarnwell\\QV7300\\Firmware\\Comport"),
              QJsonObject({{"PORT", "ttyUSB0"}, {"XPOS", -7}}));
    const QJsonObject qv = KeyIn(json, "\\software\\Tarnwell\\QV7300");
    // QJsonObject returns its keys sorted, so "Data" comes first although it was made last.
    EXPECT_EQ(qv.keys(), QStringList({"Data", "Firmware"}));
    EXPECT_EQ(KeyIn(json, "\\software\\Tarnwell\\QV7300\\Firmware").keys(), QStringList({"Comport", "Gb"}));
    // KeyIn would also give an empty object for a missing key; the list of names just above is
    // what shows that "Gb" exists.
    EXPECT_EQ(KeyIn(json, SettingsKeys::kSettingType), QJsonObject());
    EXPECT_EQ(KeyIn(json, SettingsKeys::kDataComport), QJsonObject());
    EXPECT_EQ(QJsonDocument::fromJson(json).object().keys(), QStringList({"software"}));
}

TEST_F(SettingsStoreTest, NamesCompareWithoutLetterCaseAndKeepTheirFirstSpelling)
{
    WriteBytes(Path(), R"({"Software":{"TARNWELL":{"qv7300":{"firmware":{"ComPort":{"Port":"COM3"}}}}}})");
    SettingsStore store(Path(), EnglishTexts());
    ASSERT_TRUE(store.OpenKey(kKey));
    EXPECT_EQ(store.ReadString("PORT"), "COM3");
    store.WriteString("PORT", "COM4");
    store.WriteString("BaudRate", "9600");

    // "PORT" updated the stored "Port" instead of adding a second member, while "BaudRate", new to
    // the file, keeps the spelling it was written with.
    EXPECT_EQ(KeyIn(ReadBytes(Path(), {}), "\\Software\\TARNWELL\\qv7300\\firmware\\ComPort"), QJsonObject({{"Port", "COM4"}, {"BaudRate", "9600"}}));
}

TEST_F(SettingsStoreTest, ValuesOfAnotherTypeAreErrorsThatNameTheValue)
{
    // One member for each kind of JSON value, so that both readers can be tried on the wrong
    // kinds.
    WriteBytes(Path(), R"({"software":{"Tarnwell":{"QV7300":{"Firmware":{"Comport":{
        "TEXT":"abc", "INT":5, "NEG":-3, "HALF":2.5, "BIG":3000000000, "BOOL":true, "NULL":null,
        "LIST":[1], "KEY":{}}}}}}})");
    const QString key = kKey;
    const Texts& en = EnglishTexts();
    struct Case {
        const char* name;
        bool integer;
        QString value;  // the value read, or the exact error text
    };
    // A missing text reads as empty, but a missing integer is an error. A stored null is not
    // missing: it is a value of the wrong type. 3000000000 is a whole number but above 2147483647,
    // the largest 32-bit int. "text" finds "TEXT" because names ignore letter case.
    const Case cases[] = {
        {"TEXT", false, "abc"},
        {"text", false, "abc"},
        {"MISSING", false, ""},
        {"KEY", false, ""},  // a key is no value
        {"INT", false, en.settingNotText.arg("INT", key)},
        {"BOOL", false, en.settingNotText.arg("BOOL", key)},
        {"NULL", false, en.settingNotText.arg("NULL", key)},
        {"INT", true, "5"},
        {"NEG", true, "-3"},
        {"TEXT", true, en.settingNotInteger.arg("TEXT", key)},
        {"HALF", true, en.settingNotInteger.arg("HALF", key)},
        {"BIG", true, en.settingNotInteger.arg("BIG", key)},
        {"LIST", true, en.settingNotInteger.arg("LIST", key)},
        {"MISSING", true, en.settingMissing.arg("MISSING", key)},
        {"KEY", true, en.settingMissing.arg("KEY", key)},
    };
    SettingsStore store(Path(), en);
    ASSERT_TRUE(store.OpenKey(kKey));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.integer ? " as integer" : " as text"));
        QString result;
        const QString error = ErrorOf([&] {
            result = c.integer ? QString::number(store.ReadInteger(c.name)) : store.ReadString(c.name);
        });
        // A read gives either a value or an error, so one expected string serves for both.
        EXPECT_EQ(error.isNull() ? result : error, c.value);
    }
    // The same in the Korean program's words.
    SettingsStore korean(Path(), KoreanTexts());
    ASSERT_TRUE(korean.OpenKey(kKey));
    EXPECT_EQ(ErrorOf([&] { korean.ReadInteger("TEXT"); }), KoreanTexts().settingNotInteger.arg("TEXT", key));
}

TEST_F(SettingsStoreTest, EveryTextComesBackAsStored)
{
    // Texts that are easily lost on the way through JSON: control characters must be escaped, a
    // lone surrogate has no valid UTF-8 form, and outer spaces must not be trimmed. The null
    // string comes back empty, which QString compares as equal.
    const QString cases[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral(" 9600 "),
        QStringLiteral("quote \" backslash \\ slash / tab \t new line \n"),
        QString::fromUtf8("라벨 프린터 (2층)"),
        QString(QChar(0)) + QStringLiteral("after a NUL") + QChar(0x1f),
        QString(QChar(0xD800)) + QStringLiteral("unpaired surrogate"),
        QString(100000, QLatin1Char('x')),
    };
    int i = 0;
    for (const QString& text : cases) {
        SCOPED_TRACE(i);
        // The increment comes after the trace, so the number in a failure message is also the
        // number in the value's name.
        const QString name = QStringLiteral("V%1").arg(i++);
        Open().WriteString(name, text);
        // A second handle reads the file anew.
        EXPECT_EQ(Open().ReadString(name), text);
    }
    // V1 is the second text, three spaces; six more writes have replaced the file since.
    EXPECT_EQ(Open().ReadString("V1"), "   ");  // earlier values survive later writes
}

// Several values go into one key with one replace of the file: the key is
// made when missing, stored names keep their spelling, and the open key is
// another matter.
TEST_F(SettingsStoreTest, SeveralValuesAreWrittenIntoTheirKeyTogether)
{
    WriteBytes(Path(), R"({"Software":{"TARNWELL":{"qv7300":{"Data":{"Comport":{"Port":"COM3"}}}}}})");
    SettingsStore store(Path(), EnglishTexts());
    ASSERT_TRUE(store.OpenKey(SettingsKeys::kDataComport));
    // This key is neither open nor in the file yet. It is made under the stored parents, whose
    // spelling stays.
    store.WriteValues(kKey, {{"PORT", "ttyUSB0"}, {"XPOS", -7}});
    store.WriteValues(SettingsKeys::kDataComport, {{"port", "COM4"}, {"YPOS", 12}});
    // The open handle sees what WriteValues put into the same key, and the "ttyUSB0" written to
    // the other key did not land here.
    EXPECT_EQ(store.ReadString("PORT"), "COM4");  // still the Data key

    const QByteArray json = ReadBytes(Path(), {});
    EXPECT_EQ(KeyIn(json, "\\Software\\TARNWELL\\qv7300\\Firmware\\Comport"),
              QJsonObject({{"PORT", "ttyUSB0"}, {"XPOS", -7}}));
    EXPECT_EQ(KeyIn(json, "\\Software\\TARNWELL\\qv7300\\Data\\Comport"), QJsonObject({{"Port", "COM4"}, {"YPOS", 12}}));
}

// A full disk part way through leaves the key with none of the new values,
// never with some.
TEST_F(SettingsStoreTest, SeveralValuesAreWrittenWholeOrNotAtAll)
{
    SettingsStore store(Path(), EnglishTexts());
    store.WriteValues(kKey, {{"PORT", "COM1"}, {"BAUDRATE", "9600"}});
    const QByteArray before = ReadBytes(Path(), {});
    QString error;
    {
        // Leaves room for 16 bytes more than the old file. The new BAUDRATE has 200 characters in
        // place of 4, which adds 196, so the write cannot finish.
        const FileSizeLimit limit(rlim_t(before.size() + 16));
        error = ErrorOf([&] { store.WriteValues(kKey, {{"PORT", "COM2"}, {"BAUDRATE", QString(200, QLatin1Char('9'))}}); });
    }
    // The empty reason leaves only the start of the message to compare, so the test does not
    // depend on which reason is given.
    EXPECT_TRUE(error.startsWith(EnglishTexts().settingsCannotSave.arg(Path(), QString()))) << error.toStdString();
    EXPECT_EQ(ReadBytes(Path(), {}), before);
}

// A write that cannot finish (here the process may not write files that large,
// as on a full disk) leaves the old file whole and says why.
TEST_F(SettingsStoreTest, AFailedWriteLeavesTheOldFileWhole)
{
    Open().WriteString("PORT", "COM1");
    const QByteArray before = ReadBytes(Path(), {});

    // By default SIGXFSZ ends the process; when it is ignored, the write past the limit fails with
    // EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. An ordinary process can raise that again, but not a lowered
    // hard limit.
    small.rlim_cur = rlim_t(before.size() + 16);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Works under the limit because the key exists, so opening it writes nothing.
    SettingsStore store = Open();
    const QString error = ErrorOf([&] { store.WriteString("BAUDRATE", QString(200, QLatin1Char('9'))); });
    // Restored before the checks, so that a failing check can still write its output and later
    // tests run without the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_TRUE(error.startsWith(EnglishTexts().settingsCannotSave.arg(Path(), QString()))) << error.toStdString();
    EXPECT_EQ(ReadBytes(Path(), {}), before);
    // Hidden files are listed too, so a temporary file left by the failed write would show.
    EXPECT_EQ(QDir(QFileInfo(Path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"QV7300.json"}));
}

TEST_F(SettingsStoreTest, AFolderWithoutWriteAccessKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the file-size test above covers the failure";
    Open().WriteString("PORT", "COM1");
    const QByteArray before = ReadBytes(Path(), {});
    const QString folder = QFileInfo(Path()).absolutePath();
    // Files in the folder can still be read, but none can be made or renamed there.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const QString error = ErrorOf([&] { Open().WriteString("PORT", "COM2"); });
    // Write access has to come back, or the temporary folder could not be removed at the end of
    // the test.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(ReadBytes(Path(), {}), before);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeParsedIsReportedOnceAndKeptAside)
{
    const QByteArray damaged = R"({"software": {"Tarnwell": )";
    WriteBytes(Path(), damaged);

    SettingsStore store(Path(), EnglishTexts());
    const QString report = ErrorOf([&] { store.CheckFile(); });
    // The report names the file and the place where it will be kept.
    EXPECT_TRUE(report.contains(Path()) && report.contains(Path() + ".corrupt")) << report.toStdString();
    EXPECT_TRUE(ErrorOf([&] { store.CheckFile(); }).isNull());
    EXPECT_FALSE(store.OpenKey(kKey));  // it reads as empty from now on
    // Reporting and reading move nothing; the damaged bytes stay under the original name until a
    // write.
    EXPECT_EQ(ReadBytes(Path(), {}), damaged);

    // A new handle that has not run CheckFile also moves the damaged file aside before it writes.
    Open().WriteString("PORT", "COM7");
    EXPECT_EQ(ReadBytes(Path() + ".corrupt", {}), damaged);
    EXPECT_EQ(Open().ReadString("PORT"), "COM7");

    // A damaged file found later goes beside the first one, not over it.
    const QByteArray array = "[1, 2]";
    // Valid JSON, but damaged for the store, whose file must hold an object at the top.
    WriteBytes(Path(), array);
    EXPECT_FALSE(ErrorOf([&] { SettingsStore(Path(), EnglishTexts()).CheckFile(); }).isNull());
    Open().WriteString("PORT", "COM8");
    EXPECT_EQ(ReadBytes(Path() + ".corrupt", {}), damaged);
    // The name .corrupt is taken by the first damaged file, so this one gets the next number.
    EXPECT_EQ(ReadBytes(Path() + ".corrupt.2", {}), array);
}

// An entry of the wrong kind where the store's keys lay one out is reported
// once, with the file and the entry, and the file is then handled as one that
// cannot be parsed: it reads as empty (every key can be made again, as on a
// first start) and goes aside at the next write.
TEST_F(SettingsStoreTest, AnEntryOfTheWrongKindIsReportedOnceAndTheFileKeptAside)
{
    const Texts& en = EnglishTexts();
    const QString data = SettingsKeys::kDataComport;
    const QString qv = "\\software\\Tarnwell\\QV7300";
    struct Case {
        const char* name;
        QByteArray file;
        QString entry;  // the sentence naming it
    };
    // The messages use the file's own spelling for keys, as "tarnwell" below "\Software" shows.
    // The last case is stricter than ReadString, which takes a key under the asked name for a
    // missing value and returns an empty text.
    const Case cases[] = {
        {"a text where the port key belongs", R"({"software":{"Tarnwell":{"QV7300":{"Data":{"Comport":"ttyS0"}}}}})",
         en.settingNotKey.arg("Comport", qv + "\\Data")},
        {"a list where a key above it belongs", R"({"Software":{"tarnwell":[]}})",
         en.settingNotKey.arg("tarnwell", "\\Software")},
        {"a number where a text belongs",
         R"({"software":{"Tarnwell":{"QV7300":{"Data":{"Comport":{"PORT":"COM1","BAUDRATE":9600}}}}}})",
         en.settingNotText.arg("BAUDRATE", data)},
        {"a text where a whole number belongs",
         R"({"software":{"Tarnwell":{"QV7300":{"Firmware":{"SNPrinter":{"XPOS":"12"}}}}}})",
         en.settingNotInteger.arg("XPOS", SettingsKeys::kSnPrinter)},
        {"a fraction where a whole number belongs",
         R"({"software":{"Tarnwell":{"QV7300":{"Firmware":{"Gb":{"setgb":2.5}}}}}})",
         en.settingNotInteger.arg("setgb", SettingsKeys::kSettingType)},
        {"a key where a text belongs",
         R"({"software":{"Tarnwell":{"QV7300":{"Firmware":{"BOXPrinter":{"PRINTER":{}}}}}}})",
         en.settingNotText.arg("PRINTER", SettingsKeys::kBoxPrinter)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("QV7300.json");
        WriteBytes(path, c.file);
        SettingsStore store(path, en);
        store.CheckFile();  // parses: no report from the plain check
        QString report;
        // Catches this type by name rather than through ErrorOf: an error of another type would
        // escape and fail the test.
        try {
            store.CheckFileAndEntries();
        } catch (const SettingsEntryDamaged& damaged) {
            report = damaged.text();
        }
        EXPECT_EQ(report, en.settingsEntryDamaged.arg(path, c.entry, path + ".corrupt"));
        EXPECT_TRUE(ErrorOf([&] { store.CheckFileAndEntries(); }).isNull()) << "reported once";
        // One of the files does contain this key, yet it cannot be opened, because after the
        // report the whole file counts as empty.
        EXPECT_FALSE(store.OpenKey(SettingsKeys::kSnPrinter));
        EXPECT_FALSE(store.OpenKey(data));

        // The first write after the report, so this is where the damaged file moves aside.
        store.CreateKey(data);
        ASSERT_TRUE(store.OpenKey(data));
        store.WriteString("PORT", "ttyUSB0");
        EXPECT_EQ(ReadBytes(path + ".corrupt", {}), c.file);
        // Compares parsed objects, so the layout of the text does not matter. Nothing from the
        // damaged file may be carried over.
        EXPECT_EQ(QJsonDocument::fromJson(ReadBytes(path, {})).object(),
                  QJsonDocument::fromJson(R"({"software":{"Tarnwell":{"QV7300":{"Data":{"Comport":{"PORT":"ttyUSB0"}}}}}})")
                      .object());
    }
}

// What the layout does not name, and what is missing, is no damage.
TEST_F(SettingsStoreTest, OtherMembersAndMissingValuesAreNoDamage)
{
    // "Notes" and "Other" are not in the layout, and XPOS is absent; the check passes over all
    // three.
    WriteBytes(Path(),
              R"({"software":{"Tarnwell":{"QV7300":{"Firmware":{"SNPrinter":{"PRINTER":"Laser"},"Notes":[1]}},)"
              R"("Other":true}}})");
    SettingsStore store(Path(), EnglishTexts());
    EXPECT_TRUE(ErrorOf([&] { store.CheckFileAndEntries(); }).isNull());
    ASSERT_TRUE(store.OpenKey(SettingsKeys::kSnPrinter));
    EXPECT_EQ(store.ReadString("PRINTER"), "Laser");
    // The check accepts the absence, but reading the integer is still an error.
    EXPECT_EQ(ErrorOf([&] { store.ReadInteger("XPOS"); }),
              EnglishTexts().settingMissing.arg("XPOS", SettingsKeys::kSnPrinter));
}

TEST_F(SettingsStoreTest, AnEmptyFileIsAnEmptyStore)
{
    // Zero bytes are not valid JSON, yet they count as an empty store, so no report is made and
    // nothing is moved aside.
    WriteBytes(Path(), "");
    SettingsStore store(Path(), EnglishTexts());
    EXPECT_TRUE(ErrorOf([&] { store.CheckFile(); }).isNull());
    Open().WriteString("PORT", "COM1");
    EXPECT_EQ(Open().ReadString("PORT"), "COM1");
    EXPECT_FALSE(QFileInfo::exists(Path() + ".corrupt"));
}

// Nothing stored is replaced to make room: a value where a key belongs, or a
// key where a value is written, is an error and the file stays as it is.
TEST_F(SettingsStoreTest, AKeyAndAValueNeverReplaceEachOther)
{
    const QByteArray valueInTheWay = R"({"software":{"Tarnwell":"not a key"}})";
    WriteBytes(Path(), valueInTheWay);
    SettingsStore store(Path(), EnglishTexts());
    // A value in the way makes opening answer false; only creating the key is an error.
    EXPECT_FALSE(store.OpenKey(kKey));
    EXPECT_EQ(ErrorOf([&] { store.CreateKey(kKey); }),
              EnglishTexts().settingNameTaken.arg("Tarnwell", "\\software"));
    EXPECT_EQ(ReadBytes(Path(), {}), valueInTheWay);

    const QByteArray keyInTheWay = R"({"software":{"Tarnwell":{"QV7300":{"Firmware":{"Comport":{"PORT":{}}}}}}})";
    WriteBytes(Path(), keyInTheWay);
    // The same handle finds the key although the file was changed behind its back, so OpenKey
    // looks at the file again.
    ASSERT_TRUE(store.OpenKey(kKey));
    // "port" meets the stored key "PORT", and the message gives the stored spelling.
    EXPECT_EQ(ErrorOf([&] { store.WriteString("port", "COM1"); }),
              EnglishTexts().settingNameTaken.arg("PORT", kKey));
    // BAUDRATE alone could be written, but the clash on "port" keeps both out.
    EXPECT_EQ(ErrorOf([&] { store.WriteValues(kKey, {{"BAUDRATE", "9600"}, {"port", "COM1"}}); }),
              EnglishTexts().settingNameTaken.arg("PORT", kKey));
    EXPECT_EQ(ReadBytes(Path(), {}), keyInTheWay);
}

// What stands under the name is not read: a FIFO would block the program, a
// device (or a link to one) or a huge file would fill its memory.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsAnErrorEveryTime)
{
    const PathMaker cases[] = {
        kAFolder,
        kAFifo,
        kALinkToADevice,
        {"a file over 1 MiB", [](const QString& path) {
             QFile file(path);
             // resize makes the file 1,048,577 bytes long, one more than 1 MiB, without writing
             // any content.
             return file.open(QIODevice::WriteOnly) && file.resize(1024 * 1024 + 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeInstead(c, Path()));
        SettingsStore store(Path(), EnglishTexts());
        // Unlike damaged content, this is not reported once and then read as empty: the second
        // attempt must fail too.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString error = ErrorOf([&] { store.OpenKey(kKey); });
            EXPECT_TRUE(error.startsWith(EnglishTexts().settingsCannotRead.arg(Path(), QString())))
                << error.toStdString();
        }
        // Writing is refused as well, so the thing under the name is not replaced by a new store.
        EXPECT_FALSE(ErrorOf([&] { store.CreateKey(kKey); }).isNull());
    }
}

TEST_F(SettingsStoreTest, ReadingOrWritingWithoutAnOpenKeyIsAnError)
{
    // Open makes sure the key exists, so the errors below can come only from its being closed.
    SettingsStore store = Open();
    store.CloseKey();
    EXPECT_FALSE(ErrorOf([&] { store.ReadString("PORT"); }).isNull());
    EXPECT_FALSE(ErrorOf([&] { store.WriteInteger("XPOS", 1); }).isNull());
}

TEST(SettingsStoreDefaultPath, FollowsXdgConfigHome)
{
    // The variable belongs to the whole process and is put back at the end; a null value stands
    // for unset, which is kept apart from empty.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    struct Case {
        const char* value;  // nullptr: unset
        QString path;
    };
    const QString home = QDir::homePath() + "/.config/Tarnwell/QV7300.json";
    // An empty or relative value is ignored like an unset one, as the XDG rules ask, and the path
    // falls back to .config in the home folder.
    const Case cases[] = {
        {"/srv/config", "/srv/config/Tarnwell/QV7300.json"},
        {nullptr, home},
        {"", home},
        {"relative/config", home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            qputenv("XDG_CONFIG_HOME", c.value);
        else
            qunsetenv("XDG_CONFIG_HOME");
        // The variable is read at each call, so changing it between cases is enough.
        EXPECT_EQ(SettingsStore::DefaultPath(), c.path);
    }
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
