// FatalExit and CFatalExit: the end of the program from deep inside it, with the shut-down in order.
#pragma once

#include <cstdint>
#include <exception>

// Thrown by FatalExit; the program's entry catches it, shuts down in order (the logs are closed, the
// window layer is let go) and returns the code as the process's exit code.
class CFatalExit : public std::exception {
public:
    explicit CFatalExit(int32_t code) : m_code(code) {}
    int32_t GetCode() const { return m_code; }
    const char* what() const noexcept override { return "fatal exit"; }

private:
    int32_t m_code;
};

// Ends the program with the exit code (the caller has told the player why).
[[noreturn]] inline void FatalExit(int32_t code) { throw CFatalExit(code); }
