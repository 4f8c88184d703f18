/*
 * Tests that replacing a file either puts the whole new content under its name or leaves what
 * stood there untouched, with no stray file beside it. The usual path is to place something under
 * the target name in a temporary folder, run a replace, then compare the error text, the bytes and
 * the folder listing. A replace is one call of ReplaceFileDurably, or DurableFile step by step:
 * AllowOwnLink if wanted, Begin, write, then Commit, or Fail to give up. ErrorOf turns a thrown
 * error into text, null when there was none. The last test checks only how error numbers become
 * reasons.
 */
#include "DurableFile.h"

#include "ErrorOf.h"
#include "FileError.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "HxError.h"
#include "OtherUser.h"
#include "SafeOpen.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include <sys/stat.h>

namespace {

// %1 is the path and %2 the reason. The tests fill both with one arg() call, so a percent sign
// inside a path is not taken for a place to fill.
const QString kFailure = QStringLiteral("cannot save %1: %2");

// Follows links, since it uses stat. A file that cannot be examined gives 0, which matches no mode
// expected below.
unsigned ModeOf(const QString& path)
{
    struct stat info = {};
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky:
    // 0100644 becomes 0644.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
}

// Everything in the folder, hidden files included: a temporary file left
// behind shows here.
QStringList Entries(const QString& folder)
{
    // QDir::System is needed for FIFOs and links to devices, which the refusal tests expect to
    // find still in place.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The umask belongs to the whole process, so it is put back when the scope ends, also when an
// assertion leaves the test early.
class UmaskFixed {
public:
    // umask() sets the new mask and returns the old one, so one call does both.
    explicit UmaskFixed(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskFixed() { ::umask(previous_); }

private:
    mode_t previous_;
};

TEST(DurableFile, ReplacesTheFileWholeKeepingItsPermissions)
{
    // Makes the default mode predictable: 0666 & ~022 is 0644, while a umask of 077 in the
    // developer's shell would give 0600.
    const UmaskFixed umask(022);
    struct Case {
        const char* name;
        std::optional<unsigned> oldMode;  // nothing: no file yet
        std::optional<unsigned> newFileMode;
        unsigned expectedMode;
    };
    // The third case gives both modes, and the old file's 0640 wins over 0644: newFileMode counts
    // only when no file is there yet.
    const Case cases[] = {
        {"a new file: 0666 less the umask", std::nullopt, std::nullopt, 0644},
        {"a new file with its mode given", std::nullopt, 0600, 0600},
        {"an old file keeps its own mode", 0640, 0644, 0640},
        {"an old file made executable stays so", 0755, std::nullopt, 0755},
    };
    const QByteArray content = QByteArray("new content\n").repeated(10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.json");
        // The mode is set after the file is made because chmod, unlike file creation, is not
        // reduced by the umask.
        if (c.oldMode) {
            WriteBytes(path, "old");
            ::chmod(QFile::encodeName(path).constData(), *c.oldMode);
        }
        ReplaceFileDurably(path, content, kFailure, EnglishTexts(), c.newFileMode);
        EXPECT_EQ(ReadBytes(path), content);
        EXPECT_EQ(ModeOf(path), c.expectedMode);
        EXPECT_EQ(Entries(dir.path()), QStringList{"file.json"});
    }
}

// A link the operator made, in a folder only they can write, to a file they
// named on purpose (an output given on the command line).
TEST(DurableFile, TheOperatorsOwnLinkIsFollowedWhenThePathIsTheirs)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("real"));
    // The target lies in a folder of its own, so the listing at the end shows whether a temporary
    // file was left beside the target.
    const QString real = dir.filePath("real/sheet.png");
    const QString link = dir.filePath("sheet.png");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    WriteBytes(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    DurableFile file(link, kFailure, EnglishTexts());
    // Must come before Begin in this sequence; without it the same kind of link is refused with
    // ELOOP, as the next test shows.
    file.AllowOwnLink();
    file.Begin();
    file.write("new");
    file.Commit();
    // A rename onto the link's own name would have turned it into a regular file and left the
    // target old.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_EQ(Entries(dir.filePath("real")), QStringList{"sheet.png"});
}

// Runs a whole replace and returns its error text. Only Begin, write and Commit run inside
// ErrorOf, so it does not matter which of them refuses, but an error from the constructor would
// escape to the test.
QString ReplaceError(const QString& path, bool allowOwnLink)
{
    DurableFile file(path, kFailure, EnglishTexts());
    if (allowOwnLink)
        file.AllowOwnLink();
    return ErrorOf([&] {
        file.Begin();
        file.write("new");
        file.Commit();
    });
}

// Whatever stands under the name is left as it was, the file a link names
// too, and the message names the path and why.
TEST(DurableFile, RefusesAnythingButItsOwnRegularFile)
{
    // make puts the obstacle under path and tells whether that worked. reason is an errno value or
    // one of the kError codes; FileErrorReason takes both.
    struct Case {
        const char* name;
        unsigned folderMode;
        bool allowOwnLink;
        std::function<bool(const QString& path, const QString& victim)> make;
        int reason;
    };
    // QFile::link takes the target first and the new link's name second, the reverse of this
    // lambda's parameters.
    const auto link = [](const QString& path, const QString& victim) { return QFile::link(victim, path); };
    // In the second case the link is allowed and the operator's own; mode 01777, writable by
    // everyone, is what makes it refused.
    const Case cases[] = {
        {"a link where no link is expected", 0700, false, link, ELOOP},
        {"the operator's link in a folder others can write", 01777, true, link, ELOOP},
        {"a FIFO", 0700, false, [](const QString& path, const QString&) { return MakeFifo(path); },
         kErrorNotRegularFile},
        {"a folder", 0700, false, [](const QString& path, const QString&) { return MakeFolder(path); }, EISDIR},
        {"a link to a device", 0700, true,
         [](const QString& path, const QString&) { return QFile::link("/dev/null", path); }, kErrorNotRegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlantingGround ground("victim.txt", "precious");
        const QString shared = ground.Folder("shared", c.folderMode);
        const QString path = shared + "/out.xlsx";
        ASSERT_TRUE(c.make(path, ground.Victim()));
        EXPECT_EQ(ReplaceError(path, c.allowOwnLink), kFailure.arg(path, FileErrorReason(c.reason, EnglishTexts())));
        EXPECT_EQ(ReadBytes(ground.Victim()), "precious");
        // The obstacle itself must still be there, and alone.
        EXPECT_EQ(Entries(shared), QStringList{"out.xlsx"});
    }
}

// Another user's link or file in a folder everyone can write (/tmp): the
// kernel's own protection of such links does not apply to a rename, so the
// writer refuses them itself.
TEST(DurableFile, RefusesALinkOrFileOfAnotherUser)
{
    // Planting something owned by another user means acting under that user's id, which not every
    // test run may do.
    if (!OtherUserId())
        GTEST_SKIP() << kCannotSwitchUser;
    struct Case {
        const char* name;
        Planted what;
        int reason;
    };
    const Case cases[] = {
        {"another user's link to our file", Planted::LinkToVictim, ELOOP},
        {"another user's file", Planted::File, kErrorOwnedByOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlantingGround ground("precious.odt", "precious");
        const QString shared = ground.Folder("tmp");
        const QString path = shared + "/report.xlsx";
        ASSERT_TRUE(ground.Plant(c.what, path, true));
        // Links are allowed here on purpose: ELOOP is also the answer when they are not, and that
        // would hide the check under test.
        EXPECT_EQ(ReplaceError(path, true), kFailure.arg(path, FileErrorReason(c.reason, EnglishTexts())));
        EXPECT_EQ(ReadBytes(ground.Victim()), "precious");
        EXPECT_EQ(Entries(shared), QStringList{"report.xlsx"});
    }
}

// The disk fills up in the middle of the new content: the old file keeps
// every byte, nothing is left beside it, and the message says why in the
// build's language.
TEST(DurableFile, AWriteThatFailsHalfWayLeavesTheOldFileByteForByte)
{
    for (const Texts* texts : {&EnglishTexts(), &KoreanTexts()}) {
        SCOPED_TRACE(texts->korean ? "Korean" : "English");
        QTemporaryDir dir;
        const QString path = dir.filePath("day.txt");
        const QByteArray old = QByteArray("old line\r\n").repeated(500);
        WriteBytes(path, old);
        QString error;
        {
            // The old file of 5,000 bytes fits under the 65,536 byte limit, the new content of
            // 204,800 does not, so the write fails part way. The block ends the limit before the
            // checks.
            const FileSizeLimit limit(64 * 1024);
            error = ErrorOf([&] { ReplaceFileDurably(path, QByteArray(200 * 1024, 'x'), kFailure, *texts); });
        }
        EXPECT_EQ(error, kFailure.arg(path, texts->fileReasonTooLarge));
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(Entries(dir.path()), QStringList{"day.txt"});
    }
}

TEST(DurableFile, RefusalsNameTheFileAndTheReason)
{
    const Texts& en = EnglishTexts();
    struct Case {
        const char* name;
        const char* file;        // below the temporary folder
        bool folderInTheWay;     // a folder stands where the file belongs
        QString reason;
    };
    // The first case also shows that a missing folder is not made: the listing must stay empty.
    const Case cases[] = {
        {"a folder that does not exist", "missing/out.png", false, en.fileReasonNoFolder},
        {"a folder where the file belongs", "out.png", true, en.fileReasonIsFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(c.file);
        if (c.folderInTheWay)
            QDir().mkpath(path);
        EXPECT_EQ(ErrorOf([&] { ReplaceFileDurably(path, "new", kFailure, en); }), kFailure.arg(path, c.reason));
        EXPECT_EQ(Entries(dir.path()), c.folderInTheWay ? QStringList{"out.png"} : QStringList());
    }
}

// A writer that gives up (an encoder that fails, an error of its own) or is
// abandoned leaves the old file; a failed write's reason wins over the
// writer's, since it is the cause.
TEST(DurableFile, AnUnfinishedReplaceChangesNothing)
{
    const Texts& en = EnglishTexts();
    struct Case {
        const char* name;
        // What the writer does after its first write, in place of Commit.
        std::function<void(DurableFile&)> finish;
        QString error;  // null: none expected
    };
    const Case cases[] = {
        {"abandoned before the commit", [](DurableFile&) {}, QString()},
        {"given up by the writer", [](DurableFile& f) { f.Fail("the encoder failed"); }, "the encoder failed"},
        {"given up after a failed write",
         [](DurableFile& f) {
             // The 18 bytes already written and these 4,096 pass the limit of 1,024. The result of
             // write is ignored here, so the failure has to be remembered until Fail reports it.
             const FileSizeLimit limit(1024);
             f.write(QByteArray(4096, 'x'));
             f.Fail("the encoder failed");
         },
         en.fileReasonTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("sheet.png");
        WriteBytes(path, "old picture");
        const QString error = ErrorOf([&] {
            // Lives inside the lambda so that it is destroyed before the checks; in the abandoned
            // case nothing else can clean up.
            DurableFile file(path, kFailure, en);
            file.Begin();
            file.write("half a new picture");
            c.finish(file);
        });
        EXPECT_EQ(error, c.error.isNull() ? QString() : kFailure.arg(path, c.error));
        EXPECT_EQ(ReadBytes(path), "old picture");
        EXPECT_EQ(Entries(dir.path()), QStringList{"sheet.png"});
    }
}

// The device takes writers that seek back to patch what they wrote.
TEST(DurableFile, WritersMaySeek)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.bin");
    DurableFile file(path, kFailure, EnglishTexts());
    file.Begin();
    file.write("0123456789");
    ASSERT_TRUE(file.seek(2));
    file.write("ab");
    // Two bytes were overwritten at offset 2, so the size stays 10; a write that went to the end
    // would give 12.
    EXPECT_EQ(file.size(), 10);
    file.Commit();
    EXPECT_EQ(ReadBytes(path), "01ab456789");
}

// Each number is looked up in both languages, and the expected texts come from Texts, so rewording
// them needs no change here.
TEST(FileErrorReason, SaysWhyInTheBuildsLanguage)
{
    const Texts& en = EnglishTexts();
    const Texts& ko = KoreanTexts();
    struct Case {
        int error;
        QString english, korean;
    };
    // EACCES and EPERM share one reason. EBUSY has no text of its own and gets the general one,
    // filled with the system's description and the number.
    const Case cases[] = {
        {ENOSPC, en.fileReasonDiskFull, ko.fileReasonDiskFull},
        {EDQUOT, en.fileReasonQuota, ko.fileReasonQuota},
        {EFBIG, en.fileReasonTooLarge, ko.fileReasonTooLarge},
        {EACCES, en.fileReasonNoPermission, ko.fileReasonNoPermission},
        {EPERM, en.fileReasonNoPermission, ko.fileReasonNoPermission},
        {EROFS, en.fileReasonReadOnly, ko.fileReasonReadOnly},
        {ENOENT, en.fileReasonNoFolder, ko.fileReasonNoFolder},
        {EIO, en.fileReasonIo, ko.fileReasonIo},
        {EBUSY, en.fileReasonSystem.arg(QString::fromLocal8Bit(std::strerror(EBUSY))).arg(EBUSY),
         ko.fileReasonSystem.arg(QString::fromLocal8Bit(std::strerror(EBUSY))).arg(EBUSY)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(FileErrorReason(c.error, en), c.english);
        EXPECT_EQ(FileErrorReason(c.error, ko), c.korean);
    }
}

}  // namespace
