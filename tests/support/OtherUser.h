#pragma once

#include "FileBytes.h"
#include "NonRegularFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Another user of the machine, for the attacks one user makes on another's
// files: `nobody` does the step in a child process. Only root can become
// another user; elsewhere OtherUserId is empty and the test skips.
inline std::optional<uid_t> OtherUserId()
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        return std::nullopt;
    return nobody->pw_uid;
}

// Runs `step` as `nobody` in a child; true when it returned true there.
inline bool AsOtherUser(const std::function<bool()>& step)
{
    const std::optional<uid_t> uid = OtherUserId();
    if (!uid)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        const bool switched = ::setgid(nobody->pw_gid) == 0 && ::setuid(*uid) == 0;
        ::_exit(switched && step() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline const char* kCannotSwitchUser = "needs root to act as the user nobody";

// True, after saying so, when the case needs another user and none can be had.
inline bool SkippedWithoutOtherUser(const char* caseName, bool needsOtherUser)
{
    if (!needsOtherUser || OtherUserId())
        return false;
    std::cout << caseName << ": skipped, " << kCannotSwitchUser << std::endl;
    return true;
}

// What one user may leave under a name where another user's program will write.
enum class Planted { LinkToVictim, Fifo, File };

// The stage of such an attack: a private folder holding the victim, a file
// that a planted link points at and that must come out unchanged, and below
// it the folders that others may write (sticky, as /tmp) where the name is
// planted.
class PlantingGround {
public:
    PlantingGround(const QString& victimName, const QByteArray& victimBytes)
        : victim_(dir_.filePath(victimName))
    {
        // Others must reach the folders below, the other user to plant.
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        WriteBytes(victim_, victimBytes);
    }

    QString FilePath(const QString& name) const { return dir_.filePath(name); }
    const QString& Victim() const { return victim_; }

    // Makes the folder `name` with `mode` (by default open to everyone, as
    // /tmp); returns its path.
    QString Folder(const QString& name, mode_t mode = kEveryoneSticky) const
    {
        const QString folder = FilePath(name);
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), mode);
        return folder;
    }
    static void OpenToEveryone(const QString& folder)
    {
        ::chmod(QFile::encodeName(folder).constData(), kEveryoneSticky);
    }

    // Leaves `what` at `path`, as the other user when asked; false when it
    // could not.
    bool Plant(Planted what, const QString& path, bool asOtherUser) const
    {
        const auto plant = [&] {
            switch (what) {
            case Planted::LinkToVictim:
                return QFile::link(victim_, path);
            case Planted::Fifo:
                return MakeFifo(path);
            case Planted::File:
                return QFile(path).open(QIODevice::WriteOnly);
            }
            return false;
        };
        return asOtherUser ? AsOtherUser(plant) : plant();
    }

private:
    // Anyone may make names; only their owner may remove or rename them.
    static constexpr mode_t kEveryoneSticky = 01777;

    QTemporaryDir dir_;
    QString victim_;
};
