#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <pwd.h>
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
