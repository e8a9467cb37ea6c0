// Test doubles of the front end: a host that records what it is asked and a view that keeps the state of
// every element path.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "source/frontend/frontendhost.h"
#include "source/frontend/frontendsettings.h"
#include "source/frontend/frontendview.h"

namespace frontendtest {

// Counts the writes of the settings file instead of writing it.
class CCountingSettingsHost : public CSettingsHost {
public:
    // Reports success on each call, so the failure path of a caller is not reached through this
    // double. The count in saves is what a test compares.
    bool SaveSettings() override {
        ++saves;
        return true;
    }
    int32_t saves = 0;
};

// Two logs matter most: posts holds the text of each posted command, calls the things done at
// once. The posted commands named by their text have no effect here, so a test plays the result
// itself by setting fields such as date or players. The getters answer from public fields that a
// test may change between steps. Posts and calls are separate lists, so the order between a post
// and a call is not kept.
class CRecordingHost : public CFrontEndHost {
public:
    // ---- The session and the program ----
    void ExecuteCommands() override { ++executions; }
    bool IsHost() const override { return host; }
    int32_t GetMachineId() const override { return machine; }
    void ConnectSession() override { calls.push_back("connect"); }
    void DisconnectSession() override { calls.push_back("disconnect"); }
    // Only the name comes from the caller; the other parameters are fixed. The entry reads
    // "session Launch" for the name "Launch".
    void ReplaceSession(const std::string& name) override {
        calls.push_back("session " + name);
        SSessionParameters parameters;
        parameters.name = name;
        parameters.address = "NoAdress";
        parameters.mode = SESSION_MODE_SINGLE_PLAYER;
        parameters.port = 666;
        parameters.peerLimit = 32;
        // The new session is built before the old one is deleted. Pointers that GetSession gave
        // out earlier dangle from here on.
        session.reset(new CSession(parameters));
    }
    CSession* GetSession() const override { return session.get(); }
    // Takes ownership of the replacement. Null is allowed, is logged as "set session none" and
    // leaves no session. The pointer must not be the one already held, because reset would delete
    // it and still keep it.
    void SetSession(CSession* replacement) override {
        calls.push_back("set session " + (replacement ? replacement->GetName() : std::string("none")));
        session.reset(replacement);
    }
    CChecksum GetChecksum() const override { return checksum; }
    CSettingsHost& GetSettingsHost() override { return settingsHost; }
    // The flag lets a test claim a lobby session without building one; GetLobbySession then still
    // returns null.
    bool HasLobbySession() const override { return lobbySession || lobby != nullptr; }
    CSession* GetLobbySession() const override { return lobby.get(); }
    // Takes ownership, and null drops the lobby session. Unlike SetSession it leaves no entry in
    // calls.
    void SetLobbySession(CSession* replacement) override { lobby.reset(replacement); }
    void SetLobbyUser(const std::string& name, const std::string& digest) override {
        lobbyUser = name;
        lobbyDigest = digest;
    }
    std::string GetLobbyUserName() const override { return lobbyUser; }
    std::string GetLobbyUserDigest() const override { return lobbyDigest; }
    bool IsLobbyOffline() const override { return lobbyOffline; }
    void OnSessionConnected() override { calls.push_back("connected"); }
    // Time stands still until a test changes the field, so values taken from the clock are
    // repeatable.
    double GetClockSeconds() const override { return clock; }
    void Quit() override { calls.push_back("quit"); }
    void LaunchGame(bool multiplayer) override { calls.push_back(multiplayer ? "launch mp" : "launch sp"); }
    void PlayMusic(const std::string& path) override { calls.push_back("music " + path); }
    void OpenLink(const std::string& address) override { calls.push_back("link " + address); }
    void RenderFrame(bool drawMap) override { renders.push_back(drawMap); }
    void ApplyMapView(const SMapViewSettings& settings) override { mapViews.push_back(settings); }
    void CenterOnCharacter(int32_t id) override { calls.push_back("centre " + std::to_string(id)); }

    // ---- Commands ----
    void PostCommand(CCommand* command) override {
        // Logs the bare word "command" and takes ownership of the object, which waits in commands
        // until RunPostedCommands. The other Post methods leave text only.
        posts.push_back("command");
        commands.emplace_back(command);
    }
    // Executes the commands posted so far, in order, and forgets them.
    void RunPostedCommands() {
        // Swapping the list out first keeps the loop valid when a command posts another one: the
        // new command lands in the emptied list and waits for the next call. Commands that are not
        // valid are dropped without running, and the whole batch is deleted on return.
        std::vector<std::unique_ptr<CCommand>> run;
        run.swap(commands);
        for (auto& command : run)
            if (command->IsValid()) command->Execute();
    }
    void PostSetRandom(int32_t seed, int32_t count) override {
        posts.push_back("setrandom " + std::to_string(seed) + " " + std::to_string(count));
    }
    void PostStartGame() override { posts.push_back("startgame"); }
    void PostSelectBookmark(int32_t index) override {
        posts.push_back("selectbookmark " + std::to_string(index));
    }
    void PostClearBookmark() override { posts.push_back("clearbookmark"); }
    // Only logs, for example "sethistoricaldate 1570.3.1 1700.1.1". The date field stays as it is
    // until a test sets it or ApplyStartDate is called.
    void PostSetHistoricalDate(CDate date, CDate endDate) override {
        posts.push_back("sethistoricaldate " + date.ToString() + " " + endDate.ToString());
    }
    // The order is new character, previous character, machine: "set_controller 101 102 1" moves
    // machine 1 from 102 to 101. The players list is not changed.
    void PostSetController(int32_t character, int32_t previous, int32_t machineId) override {
        posts.push_back("set_controller " + std::to_string(character) + " " + std::to_string(previous) + " " +
                        std::to_string(machineId));
    }
    void PostAddPlayer(const std::string& name, int32_t machineId, bool add) override {
        posts.push_back("addplayer " + name + " " + std::to_string(machineId) + (add ? " add" : " remove"));
    }
    void PostClearAllControllers() override { posts.push_back("clear_all_controllers"); }
    void PostResetGame(bool clear) override { posts.push_back(clear ? "resetgame 1" : "resetgame 0"); }

    // ---- The world ----
    std::vector<SBookmarkView> GetBookmarks() const override { return bookmarks; }
    std::vector<SPlayerView> GetPlayers() const override { return players; }
    // The first player on this machine wins when several share the id. Without a match the result
    // is a default SPlayerView, and GetPlayerCharacterId passes on whatever character id that
    // holds.
    SPlayerView GetLocalPlayer() const override {
        for (const SPlayerView& player : players) {
            if (player.machineId == machine) return player;
        }
        return SPlayerView();
    }
    int32_t GetPlayerCharacterId() const override { return GetLocalPlayer().characterId; }
    CDate GetDate() const override { return date; }
    CDate GetStartDate() const override { return CDate("1560.1.1"); }
    CDate GetDefinesEndDate() const override { return CDate("1700.1.1"); }
    void ApplyStartDate(CDate start) override {
        date = start;
        calls.push_back("start date " + start.ToString());
    }
    bool IsLoadedFromSave() const override { return loadedFromSave; }
    int32_t GetSavedPlayerId() const override { return savedPlayer; }
    // Both kinds of reset forget the loaded save, but only a clearing one empties the players. The
    // date and the bookmarks stay.
    void ResetGameState(bool clear) override {
        calls.push_back(clear ? "reset clear" : "reset keep");
        loadedFromSave = false;
        if (clear) players.clear();
    }
    void ResetPlayers() override { players.clear(); }

    // ---- Saves ----
    std::string GetSaveFolder() const override { return saveFolder; }
    // Reads no file. The call is logged before the outcome is known, so a failed load appears in
    // calls too. A failure sets the error text and leaves loadedFromSave as it was.
    bool LoadSave(const std::string& path, std::string& error) override {
        calls.push_back("load " + path);
        if (!loadSucceeds) {
            error = "cut short";
            return false;
        }
        loadedFromSave = true;
        return true;
    }

    bool host = true;
    bool lobbySession = false;
    // The lobby session the lobby windows made, and the lobby user they handed on.
    std::unique_ptr<CSession> lobby;
    std::string lobbyUser;
    std::string lobbyDigest;
    bool lobbyOffline = false;
    CCountingSettingsHost settingsHost;
    CChecksum checksum{"akitsu"};
    std::unique_ptr<CSession> session;
    // Clearing posts does not drop these; they stay owned here until they are run or the host is
    // destroyed.
    std::vector<std::unique_ptr<CCommand>> commands;
    // Decides who the local player is: the entry of players with this machine id.
    int32_t machine = 1;
    double clock = 1234.75;
    int32_t executions = 0;
    bool loadedFromSave = false;
    bool loadSucceeds = true;
    int32_t savedPlayer = 0;
    // Starts at the same day GetStartDate returns, which is earlier than the test bookmark's
    // 1570.3.1.
    CDate date{"1560.1.1"};
    std::string saveFolder = "/nonexistent";
    std::vector<SBookmarkView> bookmarks;
    std::vector<SPlayerView> players;
    std::vector<std::string> posts;
    std::vector<std::string> calls;
    std::vector<bool> renders;
    std::vector<SMapViewSettings> mapViews;
};

// Maps keep the last value set for a path, vectors keep events in order. No path is checked
// against real windows, so a misspelt one is stored like any other. Reading a map with brackets in
// a test inserts a default value, so "never set" then looks like false, 0 or empty; count or find
// tells them apart.
class CRecordingView : public CFrontEndView {
public:
    bool CreateWindow(const std::string& type) override {
        created.push_back(type);
        return true;
    }
    void DestroyWindow(const std::string& type) override { destroyed.push_back(type); }
    void SetShown(const std::string& path, bool value) override { shown[path] = value; }
    void SetClosed(const std::string& path, bool value) override { closed[path] = value; }
    void SetText(const std::string& path, const std::string& text) override { texts[path] = text; }
    std::string GetText(const std::string& path) const override {
        auto it = texts.find(path);
        return it == texts.end() ? std::string() : it->second;
    }
    // An index outside the list is ignored. Later rows move up by one, and an unknown path gains
    // an empty list.
    void RemoveListEntry(const std::string& path, int32_t index) override {
        std::vector<SFrontEndListEntry>& rows = lists[path];
        if (index >= 0 && index < static_cast<int32_t>(rows.size())) rows.erase(rows.begin() + index);
    }
    // Keeps only the description, and keeps it even when the result is false. True needs both
    // noticeShown and a type that is not empty.
    bool ShowNotice(const std::string& type, const std::string&, const std::string& description,
                    const std::string&) override {
        notices.push_back(description);
        return noticeShown && !type.empty();
    }
    void SetEditMask(const std::string& path, const std::string& mask) override { masks[path] = mask; }
    void RequestFocus(const std::string& path) override { focus.push_back(path); }
    void BringToFront(const std::string& type) override { fronts.push_back(type); }
    void SetPosition(const std::string& path, int32_t x, int32_t y) override { positions[path] = {x, y}; }
    void ScrollListToEnd(const std::string& path) override { scrolledToEnd.push_back(path); }
    // Cuts the text into rows of wrapChars characters (0: one row).
    std::vector<std::string> WrapText(const std::string&, const std::string&,
                                      const std::string& text) const override {
        // With wrapChars 4, "abcdefghij" becomes "abcd", "efgh" and "ij"; words are cut wherever
        // the count falls. An empty text gives one empty row when wrapChars is 0 and no row
        // otherwise.
        if (wrapChars == 0) return {text};
        std::vector<std::string> rows;
        for (size_t start = 0; start < text.size(); start += wrapChars)
            rows.push_back(text.substr(start, wrapChars));
        return rows;
    }
    void SetButtonState(const std::string& path, int32_t state) override { states[path] = state; }
    void SetFrame(const std::string& path, int32_t frame) override { frames[path] = frame; }
    // User values, bar values and the selected row of a list share one map, so the last of the
    // three written for a path is what a test reads.
    void SetUserValue(const std::string& path, int32_t value) override { values[path] = value; }
    void SetBarValue(const std::string& path, int32_t value) override { values[path] = value; }
    // Leaves the selected row in values untouched.
    void ClearList(const std::string& path) override { lists[path].clear(); }
    void AddListEntry(const std::string& path, const SFrontEndListEntry& entry) override {
        lists[path].push_back(entry);
    }
    void SelectListEntry(const std::string& path, int32_t index) override { values[path] = index; }
    void SetPortrait(const std::string& path, int32_t characterId) override { portraits[path] = characterId; }
    void SetShield(const std::string& path, int32_t characterId) override { shields[path] = characterId; }
    int32_t GetListSize(const std::string& path) const override {
        auto it = lists.find(path);
        return it == lists.end() ? 0 : static_cast<int32_t>(it->second.size());
    }
    void SetCursor(int32_t value) override { cursor = value; }
    // A slider never set answers -1, which keeps it apart from one set to 0.
    int32_t GetSliderValue(const std::string& path) const override {
        auto it = sliders.find(path);
        return it == sliders.end() ? -1 : it->second;
    }
    void SetSliderValue(const std::string& path, int32_t value) override { sliders[path] = value; }
    void SetSliderEnabled(const std::string& path, bool enabled) override { sliderEnabled[path] = enabled; }
    bool IsChecked(const std::string& path) const override {
        auto it = checks.find(path);
        return it != checks.end() && it->second;
    }
    void SetChecked(const std::string& path, bool checked) override { checks[path] = checked; }

    // Looks at this path's own flag only: an element still counts as shown when its parent is
    // hidden. A path never set counts as hidden.
    bool IsShown(const std::string& path) const override {
        auto it = shown.find(path);
        return it != shown.end() && it->second;
    }

    std::vector<std::string> created;
    std::vector<std::string> destroyed;
    std::map<std::string, bool> shown;
    std::map<std::string, std::pair<int32_t, int32_t>> positions;
    std::map<std::string, bool> closed;
    std::map<std::string, std::string> texts;
    std::map<std::string, int32_t> states;
    std::map<std::string, int32_t> frames;
    std::map<std::string, int32_t> values;
    std::map<std::string, std::vector<SFrontEndListEntry>> lists;
    // The character shown by each portrait and shield.
    std::map<std::string, int32_t> portraits;
    std::map<std::string, int32_t> shields;
    std::map<std::string, int32_t> sliders;
    std::map<std::string, bool> sliderEnabled;
    std::map<std::string, bool> checks;
    std::map<std::string, std::string> masks;
    std::vector<std::string> focus;
    std::vector<std::string> fronts;
    std::vector<std::string> scrolledToEnd;
    size_t wrapChars = 0;
    // Stays -1 until the first SetCursor.
    int32_t cursor = -1;
    std::vector<std::string> notices;
    // Whether ShowNotice finds its dialog type.
    bool noticeShown = false;
};

}  // namespace frontendtest
