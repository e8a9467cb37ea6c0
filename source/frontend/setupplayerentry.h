// CSetupPlayerEntry: one player of a multiplayer game setup, a row of "multiplayer_list".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/frontend/frontendhost.h"

class CLargeFileTransfer;
struct SFrontEndListEntry;

// Keeps a copy of the player's record as it was when the row was made; PlayerChanged updates its
// character. The host's rows for the other players are of the type "multiplayer_entry_server", which
// carries "button_kick" and "button_ban"; every other row is a "multiplayer_entry". Both show the
// player's "name" and, in "player_shield", the arms of his character's dynasty (the first arms while
// he has none). A row is found by its player's machine id, which its buttons carry.
class CSetupPlayerEntry {
public:
    static constexpr const char* ROW_TYPE = "multiplayer_entry";
    static constexpr const char* SERVER_ROW_TYPE = "multiplayer_entry_server";

    CSetupPlayerEntry(const SPlayerView& player, bool serverRow);
    CSetupPlayerEntry(CSetupPlayerEntry&& other) noexcept;
    CSetupPlayerEntry& operator=(CSetupPlayerEntry&& other) noexcept;
    ~CSetupPlayerEntry();

    const SPlayerView& GetPlayer() const { return m_player; }
    int32_t GetMachineId() const { return m_player.machineId; }
    void SetCharacter(int32_t characterId) { m_player.characterId = characterId; }
    // True for a row with the host's kick and ban buttons.
    bool IsServerRow() const { return m_serverRow; }
    // The row that shows the entry, its name text given.
    SFrontEndListEntry MakeRow(const std::string& name) const;
    // The host's job sending the chosen save to this player (null when none); a new one replaces (and
    // deletes) the one before.
    CLargeFileTransfer* GetTransfer() const { return m_transfer.get(); }
    void SetTransfer(std::unique_ptr<CLargeFileTransfer> transfer);
    // The text of "save_progress" for a fraction (0 to 1): green when done, yellow while under way.
    static std::string ProgressText(float fraction, bool done);

private:
    SPlayerView m_player;
    bool m_serverRow = false;
    std::unique_ptr<CLargeFileTransfer> m_transfer;
};
