// Child processes over posix_spawn, waitpid and kill.
#include "brennagardlib/platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// Runs shell commands as child processes that the caller follows by process id alone. A started
// command leads its own process group, so its id names both the child to wait for and the group to
// kill. An id is good until a wait has reaped the child.
extern char** environ;

namespace platform {

int SpawnShellCommand(const std::string& commandLine) {
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0) return 0;
    // A group of its own, so that ending the shell also ends what it started.
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    std::string shell = "/bin/sh", option = "-c", command = commandLine;
    std::vector<char*> arguments = {&shell[0], &option[0], &command[0], nullptr};
    pid_t child = 0;
    int error = ::posix_spawn(&child, "/bin/sh", nullptr, &attributes, arguments.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return error == 0 ? static_cast<int>(child) : 0;
}

bool IsChildRunning(int processId) {
    if (processId <= 0) return false;
    int status = 0;
    // With WNOHANG, waitpid answers 0 while the child runs. The id itself (ended, now reaped) and
    // -1 (no such child) both count as not running.
    return ::waitpid(static_cast<pid_t>(processId), &status, WNOHANG) == 0;
}

void KillChild(int processId) {
    if (processId <= 0) return;
    ::kill(-static_cast<pid_t>(processId), SIGKILL);
    int status = 0;
    ::waitpid(static_cast<pid_t>(processId), &status, 0);
}

}  // namespace platform
