// A process started by the platform services, and its do-nothing form.
#pragma once

#include <string>

// A process started from a command line.
class CProcess {
public:
    virtual ~CProcess() = default;
    // Ends the process when it is running.
    virtual void Terminate() = 0;
    // True while the process has not ended.
    virtual bool IsRunning() = 0;
};

// The process of the do-nothing services object: never running.
class CNullProcess : public CProcess {
public:
    void Terminate() override {}
    bool IsRunning() override { return false; }
};

// A process started from a command line through the system's shell. When it cannot be
// started nothing is reported and it is never running.
class CWinProcess : public CProcess {
public:
    // Starts the command line.
    explicit CWinProcess(const std::string& commandLine);
    // Leaves the process running.
    ~CWinProcess() override = default;

    // Ends the process (and what it started) when it is running.
    void Terminate() override;
    // True while the process has not ended.
    bool IsRunning() override;

private:
    int m_processId = 0;
    bool m_ended = false;
};
