// CGameIdler: the frame of the in-game screen, its pause, selection, control groups, map modes, music
// and leaving.
#include "source/ingame/gameidler.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guitooltipbox.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/ingame/alertmanager.h"
#include "source/ingame/buildview.h"
#include "source/ingame/chatrelay.h"
#include "source/ingame/combatview.h"
#include "source/ingame/dialog.h"
#include "source/ingame/diploicons.h"
#include "source/ingame/endscreen.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/gotoprovincebox.h"
#include "source/ingame/hint_manager.h"
#include "source/ingame/ingamemessages.h"
#include "source/ingame/ingamewindows.h"
#include "source/ingame/ledger.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/outliner.h"
#include "source/ingame/playerlostwindow.h"
#include "source/ingame/provinceview.h"
#include "source/ingame/reorgwindow.h"
#include "source/ingame/savegamenames.h"
#include "source/ingame/siegeview.h"
#include "source/ingame/successionview.h"
#include "source/ingame/tutorial.h"
#include "source/ingame/unitview.h"
#include "source/ingame/view.h"
#include "source/map/selectable.h"

namespace {

const char* const SOURCE = "gameidler";
// The answers of a screen with no window, map or console around it.
CGameInputHost g_noInput;
// A drag shorter than this (pixels, straight line) is a click.
constexpr float DRAG_PIXELS = 4.0f;
// Mouse cursors of the application's table.
constexpr int32_t CURSOR_NORMAL = 0;
constexpr int32_t CURSOR_DRAG_SELECT = 3;
constexpr int32_t CURSOR_SELECTED = 4;

}  // namespace

CGameIdlerHost::~CGameIdlerHost() = default;

CGameIdler::CGameIdler(CGameIdlerHost& host, CClock& frameClock, bool multiplayer, CMusicPlayer* music)
    : m_host(host),
      m_clock(frameClock),
      m_music(music),
      m_multiplayer(multiplayer),
      m_saveEntryCallback(this,
                          [] {
                              CMemberCallback<CGameIdler>::Handlers handlers;
                              handlers.onClick = &CGameIdler::OnSaveEntryClicked;
                              return handlers;
                          }()),
      m_inputHost(&g_noInput),
      m_messages(std::make_unique<CIngameMessages>(*this, host)) {
    m_selection.SetProvinceHandler([this](CProvince& province) { ShowProvince(&province); });
    SetPlayerSuccessionHandler([this](CCharacter* dead, const std::vector<CLandedTitle*>& titles,
                                      CCharacter* heir,
                                      int32_t reason) { ShowSuccession(dead, titles, heir, reason); });
    InstallArmyHandlers();
    // Every machine hears an elimination; the host alone tells the chat, so that it is said once.
    SetPlayerChatNoteHandler([this](const std::string& text) {
        if (m_host.IsHost()) PostChatNote(text);
    });
}

void CGameIdler::SetInputHost(CGameInputHost* host) { m_inputHost = host ? host : &g_noInput; }

CGameIdler::~CGameIdler() {
    SetChat(nullptr);
    m_playerLostWindow.reset();
    // The hints' windows are this screen's GUI's: they go with the screen, while that GUI still lives
    // (the game state that holds the hints may outlive both).
    if (m_hintManager && m_hintManager->GetScreen() == this) {
        m_hintManager->DestroyWindows();
        m_hintManager->SetScreen(nullptr);
    }
    SetTutorial(false, 0);
    SetPlayerSuccessionHandler(nullptr);
    SetPlayerChatNoteHandler(nullptr);
    m_successionView.reset();
    m_ledger.reset();
    m_shuttingDown = true;
    RemoveArmyHandlers();
    DestroyArmyWindows();
    DestroySelectionBox();
    for (CPopup* popup : m_popups) delete popup;
    m_popups.clear();
    m_buildView.reset();
    m_provinceView.reset();
    m_gotoBox.reset();
    m_windows.reset();
    m_messages.reset();
    // The selected objects may be gone already (Deactivate told the living ones): only the list's own
    // nodes go.
    static_cast<CList<CSelectable*>&>(m_selection).Clear();
    m_host.SaveSettings();
}

void CGameIdler::Init() {
    // A game starts paused, on the terrain map.
    m_paused = true;
    PressMapModeButton(1);
    // The posted messages now reach this screen; its windows exist before the first one arrives, so that
    // the log wraps it for its rows.
    m_messages->Install();
    GetWindows();
    // The box of the screen's tooltips, "ToolTip" of the interface files.
    if (CGui* gui = GetGui()) SetTooltipBox(std::make_unique<CGuiTooltipBox>(gui, *this));
    InstallArmyHandlers();
}

void CGameIdler::Deactivate() {
    // The bound windows go with the screen.
    SetTooltipBox(nullptr);
    m_elementUnderMouse = nullptr;
    m_endScreen.reset();
    m_playerLostWindow.reset();
    m_chatEntries.clear();
    m_chatLineWindows.clear();
    m_chatLines.clear();
    if (m_hintManager) {
        m_hintManager->DestroyWindows();
        if (m_hintManager->GetScreen() == this) m_hintManager->SetScreen(nullptr);
        m_hintManager = nullptr;
    }
    DestroySelectionBox();
    m_mainInterface.reset();
    m_menu = nullptr;
    for (CPopup* popup : m_popups) delete popup;
    m_popups.clear();
    m_buildView.reset();
    m_provinceView.reset();
    DestroyArmyWindows();
    m_outliner.reset();
    m_alerts.reset();
    m_offerIcons.reset();
    if (m_unitList) m_unitList->Close();
    m_unitList = nullptr;
    m_messages->Uninstall();
    m_windows.reset();
    m_selection.Clear();
    m_deselectQueue.clear();
    m_toSelect = nullptr;
    for (auto& group : m_groups) group.clear();
    if (CMusicPlayer* music = m_music ? m_music : CMusicPlayer::GetInstance()) music->Stop();
}

// ---- The frame ----

void CGameIdler::MeasureFrame() {
    const double now = m_clock.GetTime();
    m_smoothedFrame = 0.0f;
    if (m_previousFrame > 0.0) {
        m_frameSeconds = static_cast<float>(now - m_previousFrame);
        m_ring[m_ringIndex] = m_frameSeconds;
        m_ringIndex = (m_ringIndex + 1) % FRAME_RING;
        // The ring is sorted in place and the next interval overwrites whichever slot the index names;
        // the mean of the middle ten leaves out the longest and shortest frames.
        std::sort(m_ring.begin(), m_ring.end());
        float sum = 0.0f;
        for (int32_t i = FRAME_MEAN_FIRST; i < FRAME_MEAN_FIRST + FRAME_MEAN_COUNT; ++i) sum += m_ring[i];
        m_smoothedFrame = sum / FRAME_MEAN_COUNT;
    }
    m_previousFrame = now;
}

void CGameIdler::Update(bool executeCommands) {
    if (m_left) return;
    ++m_frames;
    MeasureFrame();
    // The keep-alive call of a long day must not execute commands: the day is one of them.
    if (executeCommands) m_host.ExecuteCommands();
    UpdatePopups();
    if (m_mapModeRefresh) {
        m_mapModeRefresh = false;
        if (m_mapMode != 0) m_host.ApplyMapMode(m_mapMode);
    }
    UpdateTutorial();
    CheckEndOfGame();
    if (m_endScreen && m_endScreen->IsActive()) m_endScreen->Update();
    // The pictures and the automatic save, in this order: an autosave's map picture follows a frame later.
    // The notice flags of the last frame's pictures were drawn by its render.
    m_screenshotTaken = false;
    m_mapSaved = false;
    ReadPictureKeys();
    TakeScreenshot();
    SaveMapPicture();
    SaveGame();
    if (m_refreshFlags != 0) {
        // A refresh of the realms' colours leaves the special mode 8 for the first one.
        if ((m_refreshFlags & 0x100) != 0 && m_mapMode == 8) SetMapMode(1);
        m_refreshFlags = 0;
        m_refreshQueue.clear();
    }
    if (!m_paused) m_host.UpdateClock(m_frameSeconds);
    m_host.RunAIQueue(AI_SLICE_SECONDS);
    ServeSelectionQueues();
    UpdatePauseDisplay();
    UpdateTopBar();
    UpdateTabViews();
    if (m_hintManager) m_hintManager->Update();
    ExpireChatLines();
    m_host.UpdateOptions();
    UpdateLedger();
    HandleInput(IsReleaseQueued());
    m_input.clear();
    UpdateProvincePanels();
    UpdateTooltip();
    UpdateArmyWindows();
    UpdateHudPanels();
    UpdateSelectionPanels();
    // The keyboard's end of the frame: keys let go of since their press are no longer held (a Shift
    // released must not make the later orders queue), and the frame's presses are forgotten.
    if (CKeyboardDevice* keyboard = GetKeyboard()) keyboard->Update();
    Render();
    // After the frame is drawn: the log trims a line, the pop-up slides and blinks.
    m_messages->Update(m_frameSeconds);
    if (CIngameWindows* windows = GetWindows()) windows->Update(m_frameSeconds);
    PlayMusic();
    if (Leave()) return;
}

void CGameIdler::ServeSelectionQueues() {
    for (CSelectable* object : m_deselectQueue) {
        if (object && m_selection.Contains(object)) Deselect(object);
    }
    m_deselectQueue.clear();
    if (m_toSelect) {
        Select(m_toSelect);
        m_toSelect = nullptr;
    }
}

// ---- Pause ----

void CGameIdler::TogglePauseRequest() {
    // A tutorial's page that is not interactive holds the clock as it is.
    if (!m_multiplayer && !IsTutorialPageInteractive()) return;
    if (m_multiplayer) {
        m_host.PostPauseGame(m_host.GetLocalPlayerName(), false, false);
        return;
    }
    m_paused = !m_paused;
}

void CGameIdler::OnPauseCommand(bool forced, const std::string& sender) {
    if (!m_paused) {
        m_pauser = sender;
        m_pauseStart = m_clock.GetTime();
        m_countdown = PAUSE_COUNTDOWN;
    }
    if (!forced && !m_forcedPause) {
        // While the countdown runs only the pauser lifts his pause. The pause a game starts in is no
        // player's (no pauser): any player lifts it at once. Mended: its countdown ran from the clock's
        // zero, so the host's first unpause of a multiplayer game was refused for the first half minute
        // of the program, and on each machine for a different time.
        if (m_countdown != 0 && !m_pauser.empty() && sender != m_pauser) return;
        m_paused = !m_paused;
        return;
    }
    if (m_forcedPause) {
        if (!forced) return;
        if (m_paused) {
            m_paused = false;
            m_forcedPause = false;
            return;
        }
    }
    m_paused = true;
    m_forcedPause = true;
}

void CGameIdler::DecreaseSpeed() { m_host.PostDecreaseSpeed(); }

void CGameIdler::UpdatePauseDisplay() {
    if (!m_paused) {
        m_pauseText.clear();
        return;
    }
    if (!m_multiplayer) return;
    const int32_t elapsed = static_cast<int32_t>(m_clock.GetTime() - m_pauseStart);
    bool changed = false;
    if (elapsed > PAUSE_COUNTDOWN - m_countdown && m_countdown > 0) {
        --m_countdown;
        changed = true;
    }
    if (!m_pauser.empty() && (m_pauseText.empty() || changed)) {
        m_pauseText =
            LocalizeKeyWithArgs("CORE_MP_PAUSED_NAME", "PLAYER", m_pauser, "", "") + "\n" +
            LocalizeKeyWithArgs("CORE_MP_PAUSED_REMOVED", "TIME", std::to_string(m_countdown), "", "");
    }
}

// ---- Selection ----

void CGameIdler::Select(CSelectable* object) {
    if (!object) return;
    if (!object->IsSelected() && !m_selection.CanSelect(*object)) return;
    m_selection.Select(*object);
}

void CGameIdler::Deselect(CSelectable* object) {
    if (object) {
        m_selection.Deselect(*object);
        return;
    }
    m_selection.Clear();
}

void CGameIdler::ClearSelection() {
    // Without the hooks: the objects only lose their flag.
    std::vector<CSelectable*> members;
    for (CSelectable* member : m_selection) members.push_back(member);
    static_cast<CList<CSelectable*>&>(m_selection).Clear();
    for (CSelectable* member : members) member->SetSelected(false);
}

void CGameIdler::QueueDeselect(CSelectable* object) {
    if (object) {
        m_deselectQueue.push_back(object);
        return;
    }
    for (CSelectable* member : m_selection) m_deselectQueue.push_back(member);
}

bool CGameIdler::HasSelectedUnit() const {
    for (const CSelectable* member : m_selection) {
        if (member->GetSelectableKind() == CSelectable::KIND_ARMY) return true;
    }
    return false;
}

bool CGameIdler::RecallControlGroup(int32_t key, bool control) {
    if (key < 0 || key >= CONTROL_GROUPS) return false;
    std::vector<CSelectable*>& group = m_groups[key];
    if (control && m_selection.GetCount() > 0) {
        group.clear();
        for (CSelectable* member : m_selection) group.push_back(member);
        return false;
    }
    if (key != m_lastGroup || m_selection.GetCount() == 0) {
        ClearSelection();
        // Objects gone since the group was made are dropped from it.
        group.erase(std::remove_if(group.begin(), group.end(),
                                   [this](CSelectable* object) { return !m_host.IsLiveSelectable(object); }),
                    group.end());
        for (CSelectable* object : group) {
            if (!object->IsSelected() && m_selection.CanSelect(*object)) m_selection.Select(*object);
        }
        m_lastGroup = key;
        return false;
    }
    // The same digit again: the caller centres the map on the first selected unit.
    return m_selection.GetCount() > 0 &&
           (*m_selection.begin())->GetSelectableKind() == CSelectable::KIND_ARMY;
}

int32_t CGameIdler::GetControlGroupOf(const CSelectable* object) const {
    for (int32_t key = 0; key < CONTROL_GROUPS; ++key) {
        const std::vector<CSelectable*>& group = m_groups[key];
        if (std::find(group.begin(), group.end(), object) != group.end()) return key;
    }
    return -1;
}

const std::vector<CSelectable*>& CGameIdler::GetControlGroup(int32_t key) const {
    static const std::vector<CSelectable*> none;
    return key >= 0 && key < CONTROL_GROUPS ? m_groups[key] : none;
}

void CGameIdler::BeginDrag(float x, float y) {
    m_dragging = true;
    m_dragX = x;
    m_dragY = y;
}

bool CGameIdler::IsDragSelecting(float mouseX, float mouseY) const {
    return m_dragging && std::hypot(mouseX - m_dragX, mouseY - m_dragY) >= DRAG_PIXELS;
}

void CGameIdler::SelectInBox(const std::vector<CSelectable*>& inside, bool shift) {
    m_dragging = false;
    if (!shift) ClearSelection();
    for (CSelectable* object : inside) {
        if (!object || object->IsSelected() || !m_selection.CanSelect(*object)) continue;
        m_selection.Select(*object);
        m_lastGroup = -1;
    }
}

int32_t CGameIdler::ChooseCursor(float mouseX, float mouseY, bool overGui) const {
    if (IsDragSelecting(mouseX, mouseY)) return CURSOR_DRAG_SELECT;
    if (m_selection.GetCount() == 0 || m_dragging) return CURSOR_NORMAL;
    const int32_t kind = (*m_selection.begin())->GetSelectableKind();
    if (kind != CSelectable::KIND_ARMY && kind != 1) return CURSOR_NORMAL;
    return overGui ? CURSOR_SELECTED : CURSOR_SELECTED;
}

// ---- Map modes and refreshes ----

bool CGameIdler::SetMapMode(int32_t mode, int32_t buttonIndex) {
    if (mode < 0 || mode >= MAP_MODE_COUNT) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "No map mode " << mode << "; the map keeps mode " << m_mapMode << std::endl;
        return false;
    }
    m_mapMode = mode;
    if (mode == 0) {
        m_mapModeButton = 1;
        m_host.ShowTerrainMap();
        SelectMapModeButton("mapmode_1");
        return true;
    }
    m_host.ApplyMapMode(mode);
    const int32_t index = buttonIndex >= 0 ? buttonIndex : mode;
    if (mode < MAP_MODE_BUTTONS) {
        m_mapModeButton = index + 1;
        SelectMapModeButton("mapmode_" + std::to_string(m_mapModeButton));
    }
    return true;
}

bool CGameIdler::PressMapModeButton(int32_t button) {
    // Per button: the colouring mode, the grouping, and whether the player is the subject.
    struct SButton {
        int32_t coloring;
        int32_t grouping;
        bool playerSubject;
    };
    static constexpr SButton BUTTONS[MAP_MODE_BUTTONS] = {
        {0, 4, false}, {1, 0, false}, {2, 4, true},  {3, 1, false},  {4, 2, true},
        {5, 4, true},  {6, 4, false}, {7, 4, false}, {18, 3, false},
    };
    if (button < 1 || button > MAP_MODE_BUTTONS) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "No map mode button " << button << std::endl;
        return false;
    }
    const SButton& entry = BUTTONS[button - 1];
    if (entry.playerSubject) m_host.SetMapModeSubject(m_host.GetPlayerCharacter());
    if (button == MAP_MODE_BUTTONS) m_host.SetMapModeSubject(nullptr);
    SetMapMode(entry.coloring);
    m_mapModeButton = button;
    SelectMapModeButton("mapmode_" + std::to_string(button));
    m_host.SetMapGrouping(entry.grouping);
    return true;
}

void CGameIdler::SelectMapModeButton(const std::string& name) {
    if (m_mainInterface) m_mainInterface->SelectMapModeButton(name);
}

void CGameIdler::InvalidateMap(uint32_t flags, const void* object) {
    m_refreshFlags |= flags;
    if (object && static_cast<int32_t>(m_refreshQueue.size()) < REFRESH_QUEUE_LIMIT)
        m_refreshQueue.push_back(object);
}

// ---- Autosave, end of game, leaving ----

bool CGameIdler::CheckAutosave() {
    m_autosaveRequest = false;
    // The schedule is checked by the month's number from 0 (January); the host answers 1..12.
    // No automatic saves during a tutorial: the rule asks for a tutorial request, which only the start of
    // a tutorial sets, so a running tutorial counts as well.
    if (m_host.IsTutorialActive()) return true;
    if (!IsAutosaveDue(m_host.GetAutosaveSetting(), m_host.GetMonth() - 1, m_host.GetYear())) return true;
    if (!m_multiplayer) {
        m_autosaveRequest = true;
    } else if (m_host.IsHost()) {
        m_host.PostAutosave();
    }
    return true;
}

void CGameIdler::CheckEndOfGame() {
    CCharacter* player = m_host.GetPlayerCharacter();
    const bool runOut = !m_host.IsEnded() && m_host.HasRunOut();
    const bool died = m_host.HasPlayerDied();
    if (!runOut && !died) return;
    if (runOut) m_host.OnGameRunOut();
    if (!m_spectator || m_host.IsPastEnd()) {
        ShowEndScreen(player, false);
        m_paused = true;
    }
    m_host.SetEnded();
}

void CGameIdler::ShowGameOver(CCharacter* character, bool landless) {
    if (m_spectator || m_host.IsEnded()) return;
    ShowEndScreen(character, landless);
    m_host.SetEnded();
    m_paused = true;
    if (!m_host.GetPlayerCharacter() || m_host.HasPlayerDied()) m_forcedPause = true;
}

void CGameIdler::ShowEndScreen(CCharacter* character, bool landless) {
    if (!m_endScreen) m_endScreen = std::make_unique<CEndScreen>(*this, character, landless);
    m_endScreen->ShowResult();
    m_host.ShowEndScreen(character, landless);
}

bool CGameIdler::Leave() {
    CMusicPlayer* music = m_music ? m_music : CMusicPlayer::GetInstance();
    if (m_exitRequested) {
        m_left = true;
        m_selection.Clear();
        if (music) music->Stop();
        m_host.LeaveToFrontEnd(true);
        return true;
    }
    if (m_tutorialLeave) {
        // As the exit to the menu; a single-player game keeps its session.
        m_left = true;
        m_selection.Clear();
        if (music) music->Stop();
        m_host.LeaveToFrontEnd(m_multiplayer);
        return true;
    }
    if (m_quitRequested) {
        m_left = true;
        if (music) music->Stop();
        m_host.Quit(m_quitCode);
        return true;
    }
    return false;
}

// ---- Music ----

void CGameIdler::SetMusicLists(std::vector<std::string> calm, std::vector<std::string> battle) {
    m_calmSongs = std::move(calm);
    m_battleSongs = std::move(battle);
}

void CGameIdler::ReadMusicLists(const std::string& musicFolder) {
    const auto read = [&musicFolder](const char* sub) {
        std::vector<std::string> songs;
        const std::string folder = musicFolder + "/" + sub;
        for (const platform::DirectoryEntry& entry : platform::ReadDirectory(folder)) {
            if (entry.m_isDirectory) continue;
            const std::string& name = entry.m_name;
            const size_t dot = name.rfind('.');
            const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
            if (extension == ".mp3" || extension == ".ogg") songs.push_back(folder + "/" + name);
        }
        std::sort(songs.begin(), songs.end());
        return songs;
    };
    m_calmSongs = read("Calm");
    m_battleSongs = read("Battle");
}

void CGameIdler::PlayMusic() {
    CMusicPlayer* music = m_music ? m_music : CMusicPlayer::GetInstance();
    if (!music) return;
    if (!m_musicStopped) {
        m_musicStopped = true;
        music->Stop();
    }
    if (m_calmSongs.empty() || !m_host.IsMusicAudible()) return;
    if (music->IsPlaying() && !music->PollEvents()) return;
    // At war the battle songs play; with none of them the calm ones go on.
    const bool war = m_host.IsPlayerAtWar() && !m_battleSongs.empty();
    const std::vector<std::string>& songs = war ? m_battleSongs : m_calmSongs;
    const int32_t count = static_cast<int32_t>(songs.size());
    int32_t index = 0;
    if (count >= 2) {
        index = static_cast<int32_t>(static_cast<int64_t>(m_clock.GetTime()) % count);
        // The same song twice running would repeat; the next one plays instead of waiting for the
        // clock to move on.
        if (index == m_lastSong) index = (index + 1) % count;
    }
    m_lastSong = index;
    m_currentSong = songs[index];
    // Opening a file leaves the player's state alone: it counts as playing (and so is asked whether the
    // song ended, not given another one every frame) only once it is told to play.
    music->PlayFile(m_currentSong);
    music->Play();
}
