// The bounded wait of the loopback tests: a step run until a condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace nettest {

// Runs `step` until `done` answers true, at most 20,000 rounds and 5 seconds; answers `done`.
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int round = 0; round < 20000 && std::chrono::steady_clock::now() < deadline; ++round) {
        if (done()) return true;
        step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

}  // namespace nettest
