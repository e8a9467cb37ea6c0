// CLocalGameEntry: one game found on the local network, a row of the multiplayer menu's "games" list.
#pragma once

#include <cstdint>

#include "brennagardlib/session/sessioninfo.h"

struct SFrontEndListEntry;

// Keeps a copy of the game's description. Its row is of the window type "local_game_entry": the
// "game" button chooses the row (a second press lets it go), "title" shows the game's name and
// "date" the host's address. The row's buttons carry the entry's serial number, which stays the
// entry's while rows before it come and go.
class CLocalGameEntry {
public:
    static constexpr const char* ROW_TYPE = "local_game_entry";

    CLocalGameEntry(const CSessionInfo& game, int32_t serial) : m_game(game), m_serial(serial) {}

    const CSessionInfo& GetSessionInfo() const { return m_game; }
    int32_t GetSerial() const { return m_serial; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    // The row that shows the entry.
    SFrontEndListEntry MakeRow() const;

private:
    CSessionInfo m_game;
    int32_t m_serial = 0;
    bool m_selected = false;
};
