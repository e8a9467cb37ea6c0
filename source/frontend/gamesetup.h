// CGameSetup: the screen on which a game is prepared: a scenario start (bookmark) or a saved game, the
// character to play, the map behind it in one of six views, and the play and back buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/session/sessionlistener.h"
#include "source/frontend/frontendhost.h"
#include "source/frontend/menupanel.h"
#include "source/frontend/setupplayerentry.h"

class CByteBuffer;
class CCharacter;
class CLargeFileTransfer;
class CSession;
class CSetupLaunchHandler;
class CSetupTransferOwner;

// Every change of the world the screen asks for is a command posted through the host's session; the
// screen reacts to their execution through the front end's command hooks and its own setup hooks
// (PlayerChanged, RevertLoadedSave), so every machine sees the same world.
//
// In a multiplayer game it lists the players (one CSetupPlayerEntry row each, made and removed by the
// addplayer command's hooks), gives the host a kick and a ban button on every other player's row,
// carries the players' chat (chatmessage commands to the screen's chat buffer, registered under the
// same id on every machine) and its own status lines, and answers the game session's events: players
// lost, this machine removed by the host, the host lost.
class CGameSetup : public CMenuPanel, public CSessionListener, public CChatListener {
public:
    // A save file of the saved-games tab.
    struct SSaveEntry {
        std::string fileName;
        std::string title;
        // The date read from the file; the empty date when it could not be read.
        CDate date{0};
        bool hasDate = false;
        bool selected = false;
    };

    explicit CGameSetup(CFrontEnd& owner);
    ~CGameSetup() override;

    // ---- Panel operations ----
    // Joins the setup as the local player.
    void Activate() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    // Chooses the character of the province's county (by the map view) on the map.
    void OnProvinceClicked(int32_t provinceId) override;
    bool OnElementClicked(const std::string& path, int32_t userValue) override;
    CTooltip GetTooltip(const SFrontEndElement& element) const override;
    // The selectbookmark command's hook: posts sethistoricaldate, takes the offered characters.
    void SelectBookmark(const SBookmarkView& bookmark) override;
    const std::string& GetBookmarkName() const override { return m_bookmarkName; }
    // The clearbookmark command's hook.
    void ClearBookmark() override;
    // Fills the bookmark list and resets the screen to the start date.
    void Prepare() override;
    int32_t GetMapMode() const override;

    // ---- Buttons ----
    void OnBackClicked();
    void OnPlayClicked();
    void OnNewGameTabClicked();
    // The bookmark of the list index was clicked: posts selectbookmark.
    void OnBookmarkClicked(int32_t index);
    // A portrait, frame or shield carrying the character id was clicked.
    void OnCharacterClicked(int32_t characterId);
    // Posts set_controller for the character without the multiplayer check.
    void SelectCharacter(int32_t characterId);
    void OnOwnShieldClicked();

    // ---- Map views ----
    // Stores the view and colours the map for it.
    void SetMapView(int32_t view);
    int32_t GetMapView() const { return m_mapView; }
    // The map settings of a view (the chosen character for the diplomacy view).
    static SMapViewSettings GetMapViewSettings(int32_t view, int32_t chosenCharacter);

    // ---- Year and characters ----
    // Writes "year_label" for the shown date.
    void UpdateYearLabel();
    // The year the banner shows for a date.
    static int32_t GetBannerYear(CDate date);

    // ---- Starting the game ----
    bool CanPlay() const;
    // The play button's tooltip: the reasons CanPlay fails, one line each.
    std::string GetCanPlayText() const;
    // The gamelaunched hook: seeds (unless already seeded this visit) and posts startgame.
    void StartGame();
    // Leaves the setup for the in-game screen.
    void Launch();

    // ---- Saved games ----
    // The saved-games tab: lists the ".kdv" files of the save folder.
    void ShowSavedGames();
    // A save entry's "save_game" was clicked.
    void OnSaveEntryClicked(int32_t index);
    // Loads the chosen save into the world (single player); in multiplayer the host packs it and sends
    // it to every other player, and loads it when all have it.
    void LoadSelectedSave();
    // A client: the host announced the save (the transfer owner's transfer-started operation). A machine
    // holding a file of the same name and checksum loads its own copy.
    void OnSaveTransferStarted(CLargeFileTransfer* transfer);
    // A machine's progress report (chunkreceived): its row's text; done completes the row's job.
    void OnTransferProgress(int32_t machineId, float fraction, bool done);
    // The row of the index takes the job (deleting the one before) and shows its progress.
    void ShowEntrySaveProgress(size_t row, std::unique_ptr<CLargeFileTransfer> transfer);
    // True while the chosen save travels: the tabs do not react and the game cannot be launched.
    bool IsTransferPending() const { return m_transferPending; }
    int32_t GetLocalChecksum() const { return m_localChecksum; }
    CLargeFileTransfer* GetIncomingTransfer() const { return m_incoming.get(); }
    // The resetgame hook: the loaded save is dropped and the world reset.
    void RevertLoadedSave(bool clear);
    // The setup hooks of set_controller and addplayer: the character panel is redrawn.
    void PlayersChanged() { m_playersChanged = true; }
    const std::vector<SSaveEntry>& GetSaveEntries() const { return m_saveEntries; }
    const std::string& GetChosenSave() const { return m_chosenSave; }
    bool IsSaveLoaded() const { return m_saveLoaded; }
    // The title and the date (when the file starts with one) of a save file.
    static SSaveEntry ReadSaveEntry(const std::string& folder, const std::string& fileName);

    // ---- Players, chat and session events (multiplayer) ----
    // addplayer with the add flag: a row for the player and the status lines.
    void PlayerAdded(const SPlayerView& player);
    // addplayer without it: the player's row goes.
    void PlayerRemoved(const SPlayerView& player);
    // set_controller: the player's rows show his character and its arms.
    void PlayerChanged(const SPlayerView& player);
    // The host's buttons of the row of the machine.
    void OnKickClicked(int32_t machineId);
    void OnBanClicked(int32_t machineId);
    // The player's character goes back to the AI and his machine is removed on every machine.
    void KickPlayer(const SPlayerView& player);
    // The machine's address is refused from now on and the machine removed; the character stays.
    void BanPlayer(const SPlayerView& player);
    // Enter in "lobby_chat_edit": the typed line goes to every machine's chat.
    void OnChatEntered();
    // Appends the text to "chatlog", wrapped to the log's width (a row per line).
    void AddChatText(const std::string& text);
    // ---- CSessionListener and CChatListener ----
    void OnSessionEvent(int32_t event) override;
    void OnApplicationMessage() override {}
    void OnChatLine(const CChatRecord& line) override;
    const std::vector<CSetupPlayerEntry>& GetPlayerEntries() const { return m_rows; }
    CChatBuffer* GetChatBuffer() const { return m_chatBuffer.get(); }
    // Every line added to the chat log, in order (a wrapped text gives several).
    const std::vector<std::string>& GetChatLines() const { return m_chatLines; }
    // The fixed id of the setup's chat buffer, the same on every machine.
    static const CId CHAT_BUFFER_ID;

    // ---- Hooks that later work fills ----
    // What the setup of a game announced on the lobby server tells that server: a keep-alive every ten
    // seconds, this machine's player entering (a client's) or leaving (going back, removed, the host
    // lost), the host withdrawing the game, the host's launch (the game then starts on the server's
    // gamelaunched). Without a lobby session nobody is told.
    enum ELobbyNotice {
        LOBBY_KEEPALIVE,
        LOBBY_PLAYER_JOINED,
        LOBBY_PLAYER_LEFT,
        LOBBY_GAME_REMOVED,
        LOBBY_LAUNCH
    };
    void TellLobby(ELobbyNotice notice, const std::string& playerName);
    // True: a launched multiplayer game opens in the in-game lobby (CanPlay and the play button's
    // tooltip still ask for it).
    static bool IsMultiplayerLaunchReady() { return true; }
    // The seconds between two keep-alives.
    static constexpr double LOBBY_KEEPALIVE_SECONDS = 10.0;

    // ---- Queries ----
    const std::vector<int32_t>& GetBookmarkCharacters() const { return m_bookmarkCharacters; }
    // The characters listed in "bookmark_characters" (after the world reached the bookmark's date).
    const std::vector<int32_t>& GetListedCharacters() const { return m_listedCharacters; }
    // The characters listed for the loaded save.
    const std::vector<int32_t>& GetSaveCharacters() const { return m_saveCharacters; }
    // The characters a loaded world offers: the one the save was played with (when he lives), then the
    // clan leaders and the holders of a daimyo's title or higher, highest title first, by id within it.
    static std::vector<int32_t> CollectSaveCharacters(int32_t formerPlayer);
    int32_t GetChosenCharacter() const { return m_chosenCharacter; }
    CDate GetShownDate() const { return m_shownDate; }
    bool IsConnected() const { return m_connected; }
    bool IsCharacterPanelShown() const { return m_characterPanelShown; }
    // The last text added to the chat log (the screen's notices).
    const std::vector<std::string>& GetNotices() const { return m_notices; }

    // Element paths.
    static constexpr const char* WINDOW = "lobby";

private:
    void JoinSetup();
    void ApplyLayout();
    void ApplyStartDate();
    void RefreshBookmarkCharacters();
    // Fills the character list with the characters of the ids that exist (one row each, in order); the
    // others are logged as offered by the source and left out. The listed ids go to listed.
    void ListCharacters(const std::string& list, const std::vector<int32_t>& ids, const std::string& source,
                        std::vector<int32_t>& listed);
    void ClearSaveCharacters();
    // Highlights the local player's character in the character lists (no row when he is not listed).
    void HighlightChosenCharacter();
    void RefreshCharacterPanel();
    // Posts set_controller for the character (unless another player holds it in multiplayer), then
    // centres the map on him and plays the choice sound.
    void ChooseCharacter(CCharacter* character, bool checkTaken);
    void AddNotice(const std::string& key);
    // A status line of the localised key with the player's name for "NAME".
    void AddNameNotice(const std::string& key, const std::string& name);
    // Posts a chatmessage with the text for every machine's chat buffer.
    void PostChatText(const std::string& text);
    // The index of the machine's row in "multiplayer_list", or -1.
    int32_t FindRow(int32_t machineId) const;
    // Listens to the session of a multiplayer game (no session: stops).
    void ListenToSession(CSession* session);
    void SetTabs(bool newGame);
    // The save transfer's step of the frame (host: the rows' jobs, then the load; client: the incoming
    // job, then the load).
    void AdvanceSaveTransfer();
    void AdvanceIncomingSave();
    // The host sends the packed save to the player of the row.
    void SendSaveToRow(size_t row);
    // A new error of the job goes to the chat log once.
    void ReportTransferError(CLargeFileTransfer& transfer);
    // Loads the chosen save from the save folder and shows the outcome; true when it loaded.
    bool LoadChosenSaveHere();
    // Forgets the chosen save's data, the incoming job and the rows' jobs.
    void ClearSaveTransfer();
    bool IsMultiplayerMode() const;
    bool IsClient() const;

    CFrontEndHost& m_host;
    std::vector<SBookmarkView> m_bookmarks;
    SPlayerView m_localPlayer;
    CDate m_shownDate{0};
    CDate m_startDate{0};
    std::vector<int32_t> m_bookmarkCharacters;
    std::vector<int32_t> m_listedCharacters;
    std::vector<int32_t> m_saveCharacters;
    CDate m_bookmarkDate{0};
    bool m_yearChanged = false;
    bool m_playersChanged = false;
    bool m_connected = false;
    std::string m_bookmarkName;
    int32_t m_chosenCharacter = 0;
    int32_t m_mapView = MAP_VIEW_TERRAIN;
    bool m_characterPanelShown = true;
    // Saved games.
    std::vector<SSaveEntry> m_saveEntries;
    std::string m_chosenSave;
    // ComputeFileChecksum of the chosen save; -1 when none.
    int32_t m_localChecksum = -1;
    // The host's chosen save, whole and packed.
    std::unique_ptr<CByteBuffer> m_fileBuffer;
    std::unique_ptr<CByteBuffer> m_compressedBuffer;
    // A client's job receiving the host's save.
    std::unique_ptr<CLargeFileTransfer> m_incoming;
    // Registered under the transfer owner's fixed id while the screen exists.
    std::unique_ptr<CSetupTransferOwner> m_transferOwner;
    // Registered under the lobby's game-launched role while the screen exists.
    std::unique_ptr<CSetupLaunchHandler> m_launchHandler;
    bool m_transferPending = false;
    // This screen holds the shared TCP endpoint (the host sent a save).
    bool m_holdsEndpoint = false;
    bool m_saveLoaded = false;
    std::vector<std::string> m_notices;
    // Multiplayer.
    std::vector<CSetupPlayerEntry> m_rows;
    std::unique_ptr<CChatBuffer> m_chatBuffer;
    std::vector<std::string> m_chatLines;
    std::string m_playerCountText;
    CSession* m_listened = nullptr;
    // The events without a reaction already logged for the session listened to.
    std::set<int32_t> m_unhandledEvents;
    // This machine was removed: the setup is left at the next frame.
    bool m_leavePending = false;
    // When the last keep-alive went to the lobby (the host's clock).
    double m_lastKeepalive = 0.0;
};
