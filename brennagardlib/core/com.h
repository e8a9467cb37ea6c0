// The start-up of the component services that the sound and music devices request.
#pragma once

#include <cstdint>

// The process-wide component start-up, made once on first request.
class CComInitializer {
public:
    // The start-up results.
    enum : uint32_t {
        RESULT_STARTED = 0,               // started by this call
        RESULT_ALREADY_STARTED = 1,       // was started before on this thread
        RESULT_CHANGED_MODE = 0x80010106  // the thread already uses the other threading model
    };

    // The process-wide object; the first call creates it and runs InitializeCom.
    static CComInitializer* GetInstance();

    // Starts the component services for the calling thread; throws CComInitException when
    // they cannot be started.
    void InitializeCom();
    // Records the outcome of a start-up result: RESULT_STARTED sets the flag,
    // RESULT_ALREADY_STARTED clears it, any other result is logged and throws CComInitException.
    void ApplyStartResult(uint32_t result);
    // True when this program's own call started the services (and so stops them at exit).
    bool StartedByUs() const { return m_startedByUs; }

    ~CComInitializer();

private:
    CComInitializer() = default;

    bool m_startedByUs = false;
};
