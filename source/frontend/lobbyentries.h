// The rows of the lobby windows' lists: a chat channel, a member of the channel, an announced game, and
// a chat line; the lobby credentials the windows share; the game record a lobby session keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/session/session.h"
#include "source/lobby/metaserverrecords.h"

class CMetaServerCommand;
struct SFrontEndListEntry;

// The login the lobby windows share: the user's name, the digest of the password he logged in with
// (the password itself is never kept) and the number the server gave him.
struct SLobbyCredentials {
    std::string name;
    std::string digest;
    uint32_t number = 0;
};

// Posts the request (owned) to the lobby session with the login's name and digest; without a session
// it is deleted.
void PostLobbyRequest(CSession* lobbySession, CMetaServerCommand* request,
                      const SLobbyCredentials& credentials);

// A row of a lobby list: a selection button and a text showing one name. The row's button carries the
// entry's serial number, which stays the entry's while rows before it come and go. Pressing the button
// selects the entry; pressing a selected entry keeps it selected.
class CLobbyListEntry {
public:
    CLobbyListEntry(std::string rowType, std::string button, std::string shown, int32_t serial)
        : m_rowType(std::move(rowType)),
          m_button(std::move(button)),
          m_shown(std::move(shown)),
          m_serial(serial) {}
    const std::string& GetShownText() const { return m_shown; }
    int32_t GetSerial() const { return m_serial; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    // The row: the button and "button_text" show the text.
    SFrontEndListEntry MakeRow() const;

private:
    std::string m_rowType;
    std::string m_button;
    std::string m_shown;
    int32_t m_serial = 0;
    bool m_selected = false;
};

// A channel of the server's list (row type "ChannelSelectionItem").
class CChannelEntry : public CLobbyListEntry {
public:
    static constexpr const char* ROW_TYPE = "ChannelSelectionItem";
    static constexpr const char* BUTTON = "ChannelSelectionButton";
    CChannelEntry(const std::string& channel, int32_t serial)
        : CLobbyListEntry(ROW_TYPE, BUTTON, channel, serial) {}
};

// A member of the channel the player is in (row type "ChannelUserSelectionItem").
class CChannelUserEntry : public CLobbyListEntry {
public:
    static constexpr const char* ROW_TYPE = "ChannelUserSelectionItem";
    static constexpr const char* BUTTON = "ChannelUserSelectionButton";
    CChannelUserEntry(const std::string& user, int32_t serial)
        : CLobbyListEntry(ROW_TYPE, BUTTON, user, serial) {}
};

// An announced game of the game list (row type "ChannelSelectionItem"): owns a copy of the record; a
// game without a name shows "...".
class CLobbyGameEntry : public CLobbyListEntry {
public:
    CLobbyGameEntry(const CMetaServerGame& game, int32_t serial);
    const CMetaServerGame& GetGame() const { return *m_game; }

private:
    std::shared_ptr<CMetaServerGame> m_game;
};

// Marks the entry of the serial selected (the others not); the index of the selected entry, or -1 when
// no entry has the serial (the selection is then unchanged).
template <class Entry>
int32_t SelectLobbyEntry(std::vector<Entry>& entries, int32_t serial) {
    int32_t index = -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].GetSerial() == serial) index = static_cast<int32_t>(i);
    if (index < 0) return -1;
    for (size_t i = 0; i < entries.size(); ++i) entries[i].SetSelected(static_cast<int32_t>(i) == index);
    return index;
}

// The game a lobby session keeps: the one announced (host) or joined (client) through the lobby, which
// the game setup and the end of the game report on.
class CLobbySessionGame : public CSessionLobbyObject {
public:
    explicit CLobbySessionGame(const CMetaServerGame& game) : m_game(game) {}
    const CMetaServerGame& GetGame() const { return m_game; }

private:
    CMetaServerGame m_game;
};

// The game the lobby session keeps (null without a session or a game).
const CMetaServerGame* GetLobbySessionGame(const CSession* lobbySession);
// Gives the lobby session a copy of the game as its lobby game.
void SetLobbySessionGame(CSession& lobbySession, const CMetaServerGame& game);
