// CGameSetup: the screen on which a game is prepared: a scenario start (bookmark) or a saved game, the
// character to play, the map behind it in one of six views, and the play and back buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "source/frontend/frontendhost.h"
#include "source/frontend/menupanel.h"

class CCharacter;

// Every change of the world the screen asks for is a command posted through the host's session; the
// screen reacts to their execution through the front end's command hooks and its own setup hooks
// (PlayerChanged, RevertLoadedSave), so every machine sees the same world.
class CGameSetup : public CMenuPanel {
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
    std::string GetTooltip(const std::string& element, int32_t userValue) const override;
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
    // Loads the chosen save into the world (single player).
    void LoadSelectedSave();
    // The resetgame hook: the loaded save is dropped and the world reset.
    void RevertLoadedSave(bool clear);
    // The setup hooks of set_controller and addplayer.
    void PlayerChanged() { m_playersChanged = true; }
    const std::vector<SSaveEntry>& GetSaveEntries() const { return m_saveEntries; }
    const std::string& GetChosenSave() const { return m_chosenSave; }
    bool IsSaveLoaded() const { return m_saveLoaded; }
    // The title and the date (when the file starts with one) of a save file.
    static SSaveEntry ReadSaveEntry(const std::string& folder, const std::string& fileName);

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
    void SetTabs(bool newGame);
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
    bool m_transferPending = false;
    bool m_saveLoaded = false;
    std::vector<std::string> m_notices;
};
