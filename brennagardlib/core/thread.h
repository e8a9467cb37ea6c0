// The thread interface of the platform services and the interface of a thread's work.
#pragma once

// The work a thread runs.
class CRunnable {
public:
    virtual ~CRunnable() = default;
    // Does the work; the result is ignored.
    virtual int Run() = 0;
};

// A thread of the operating system running one CRunnable.
class CThread {
public:
    // Creates the operating-system thread, which runs Run at once; a second call does nothing.
    virtual void Start() = 0;
    // Sets the work (not owned); must be set before Start.
    virtual void SetRunnable(CRunnable* task) = 0;
    // Blocks until the thread has ended.
    virtual void Wait() = 0;
    // Sets the priority level (1 normal, 2 above normal, others below normal).
    virtual void SetPriority(int priority) = 0;
    // True while the started thread has not ended.
    virtual bool IsRunning() = 0;
    // The thread's work: 0 without running anything on the creating thread, else the task's
    // Run and 1.
    virtual int Run() = 0;
    virtual ~CThread() = default;
};
