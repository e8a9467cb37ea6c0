// Child processes started from a command line.
#pragma once

#include <string>

namespace platform {

// Starts "/bin/sh -c <command line>" as a child process in a process group of its own.
// Returns its process id, or 0 when it could not be started.
int SpawnShellCommand(const std::string& commandLine);

// True while the child process has not ended. Once it has ended it is reaped, and the
// caller must not ask about the id again.
bool IsChildRunning(int processId);

// Kills the child's process group and reaps the child.
void KillChild(int processId);

}  // namespace platform
