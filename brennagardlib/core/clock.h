// The stopwatch interface of the platform services and its do-nothing form.
#pragma once

// A stopwatch counting seconds.
class CClock {
public:
    virtual ~CClock() = default;
    // Starts (or continues) counting from the stored time.
    virtual void Start() = 0;
    // Stops the clock and sets its time to 0.
    virtual void Reset() = 0;
    // Stops the clock, keeping the time counted so far in whole seconds.
    virtual void Stop() = 0;
    // Continues counting from the stored time; the same as Start.
    virtual void Resume() = 0;
    // The counted time in seconds.
    virtual double GetTime() = 0;
    // True while the clock counts.
    virtual bool IsRunning() = 0;
};

// The clock of the do-nothing services object: always 0.0, never running.
class CNullClock : public CClock {
public:
    void Start() override {}
    void Reset() override {}
    void Stop() override {}
    void Resume() override {}
    double GetTime() override { return 0.0; }
    bool IsRunning() override { return false; }
};
