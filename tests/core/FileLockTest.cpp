#include "FileLock.h"

#include "ErrorOf.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kFailure = QStringLiteral("cannot save %1: %2");

// While one saver holds the lock, a second one is told once that it waits,
// and gets the lock as soon as the first lets go.
TEST(FileLock, ASecondLockerWaitsUntilTheFirstLetsGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("2010-07-23.txt");
    auto first = std::make_unique<FileLock>(path, kFailure, EnglishTexts());
    EXPECT_TRUE(QFile::exists(FileLock::LockPathFor(path)));

    std::promise<void> waiting;
    std::atomic<int> told{0};
    std::atomic<bool> secondHolds{false};
    std::thread second([&] {
        LockWait wait;
        wait.started = [&] {
            if (told++ == 0)
                waiting.set_value();
        };
        FileLock lock(path, kFailure, EnglishTexts(), wait);
        secondHolds = true;
    });
    waiting.get_future().wait();
    EXPECT_FALSE(secondHolds);
    first.reset();
    second.join();
    EXPECT_TRUE(secondHolds);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "the lock file is removed";
}

TEST(FileLock, AWaitGivenUpSaysAnotherProgramIsSaving)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("2010-07-23.csv");
    const FileLock held(path, kFailure, EnglishTexts());
    int tries = 0;
    LockWait wait;
    wait.keepWaiting = [&] { return ++tries < 3; };
    EXPECT_EQ(ErrorOf([&] { FileLock second(path, kFailure, EnglishTexts(), wait); }),
              kFailure.arg(path, EnglishTexts().fileReasonSavedByOther));
    EXPECT_EQ(tries, 3);
}

// The system drops the lock of a program that ends in any way; the lock file
// it leaves behind does not block the next saver, which takes it over and
// removes it.
TEST(FileLock, AKilledHolderBlocksNobody)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("2010-07-23.txt");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const FileLock lock(path, kFailure, EnglishTexts());
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(QFile::exists(FileLock::LockPathFor(path))) << "the killed holder leaves its lock file";

    bool told = false;
    LockWait wait;
    wait.started = [&] { told = true; };
    {
        const FileLock lock(path, kFailure, EnglishTexts(), wait);
        EXPECT_FALSE(told);
    }
    EXPECT_FALSE(QFile::exists(FileLock::LockPathFor(path)));
}

TEST(FileLock, ALockFileThatCannotBeMadeIsAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/2010-07-23.txt");
    EXPECT_EQ(ErrorOf([&] { FileLock lock(path, kFailure, KoreanTexts()); }),
              kFailure.arg(path, KoreanTexts().fileReasonNoFolder));
}

}  // namespace
