// CStartupTimings: how long the program takes to show its main menu, and a started game its first frame.
#pragma once

#include <chrono>

class CApplication;

// Watches the main loop through the application's frame hook and writes to "game.log": the seconds from
// the program's start to the end of the main menu's first frame, and from the frame in which a game is
// launched to the end of the in-game screen's first frame (each launch).
class CStartupTimings {
public:
    using Clock = std::chrono::steady_clock;

    // start: when the program started.
    explicit CStartupTimings(Clock::time_point start) : m_start(start) {}

    void OnFrame(CApplication& application, bool afterUpdate);

    // The figures measured so far, in seconds; negative until measured.
    double GetMenuSeconds() const { return m_menuSeconds; }
    double GetLastPlaySeconds() const { return m_playSeconds; }

private:
    Clock::time_point m_start;
    Clock::time_point m_frameStart;
    Clock::time_point m_launch;
    const void* m_launched = nullptr;
    double m_menuSeconds = -1.0;
    double m_playSeconds = -1.0;
};
