// A process started through the platform layer.
#include "brennagardlib/core/process.h"

#include "brennagardlib/platform/process.h"

// Runs a shell command and latches its end in m_ended; process id 0 counts as ended from the
// start.
CWinProcess::CWinProcess(const std::string& commandLine)
    : m_processId(platform::SpawnShellCommand(commandLine)), m_ended(m_processId == 0) {}

void CWinProcess::Terminate() {
    if (!IsRunning()) return;
    platform::KillChild(m_processId);
    m_ended = true;
}

bool CWinProcess::IsRunning() {
    if (m_ended) return false;
    // Once this is latched, the id is never queried or killed again.
    if (!platform::IsChildRunning(m_processId)) m_ended = true;
    return !m_ended;
}
