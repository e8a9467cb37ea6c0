// CWorldClock: what the engine's session reads of the running world (its date and whether its game has
// started), and the installation of the clock and the session role for the session's own code.
#pragma once

#include "brennagardlib/core/gregoriandate.h"

class CSessionRole;

// The running world's date and started flag. The game's world context extends it with the game's own
// values; the session's messages date themselves and its chronicle counts through it.
class CWorldClock {
public:
    // The world's date.
    CDate GetDate() const { return m_date; }
    void SetDate(CDate date);
    // True once the game has started (set at the start of play).
    bool IsGameStarted() const { return m_gameStarted; }
    void SetGameStarted(bool started);

private:
    CDate m_date;
    bool m_gameStarted = false;
};

// Installs the running world's clock and session role (null for none); the game's world services scope
// calls it whenever it installs a world or puts the earlier one back.
void InstallSessionWorld(const CWorldClock* clock, CSessionRole* role);

// The installed clock, or null while no world runs.
const CWorldClock* GetWorldClock();
// The running world's date; year 1, January 1 while no world runs.
CDate GetWorldDate();
