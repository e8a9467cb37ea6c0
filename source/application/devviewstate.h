// CDevViewState: the developer view, the map view state with the GUI drawn over the map.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "source/mapgraphics/mapviewstate.h"

class C3DButton;
class CFixedWindow;
class CLineObject;
class CListBox;
class CGui;
class CRadioButtonGroup;
class CReloadableGui;
class CScene;
class CScrollbarGroup;
class CUnit;

// The map view of CMapViewState (camera, colouring keys, frame order) with the GUI over the map. Each
// frame the queued records go to the GUI first; of those it leaves, F12 shows or hides the sample
// settings window (F11 the sample lists, W the sample widgets, F5 reads the sample interface again, P
// pauses the days, A selects the player's armies), a left click picks the army or province under the
// cursor and a left drag selects the armies in its box (both logged; the selection is the view's own,
// no command is sent), and the rest go to the map view. With a player the view starts the game as him
// and plays a day a frame; the map icons show his shields, armies, panels and arrows. With a shot frame count
// the frame of that number is written as a screenshot ("devview" and a number, ".bmp", in the screenshots
// folder) and the program is asked to quit, so that it ends through the orderly shut-down.
class CDevViewState : public CMapViewState {
public:
    static constexpr int32_t KEY_F12 = 123;
    static constexpr int32_t KEY_F11 = 122;
    // W shows and hides the sample widgets; F5 reads the sample interface file again (the map's
    // colouring of F5 is not reachable in this view).
    static constexpr int32_t KEY_W = 'W';
    static constexpr int32_t KEY_F5 = 116;
    static constexpr int32_t KEY_P = 'P';
    static constexpr int32_t KEY_A = 'A';
    // A drag shorter than this (pixels, either axis) is a click.
    static constexpr int32_t DRAG_PIXELS = 4;

    // How the view plays: the character it plays (-1: none; the game is then not started), the days
    // it plays at most (-1: no end) and the call that executes the session's posted commands.
    struct SPlay {
        int32_t player = -1;
        int32_t days = -1;
        std::function<void()> executeCommands;
    };
    // The window type F12 shows and hides.
    static const char* const SETTINGS_WINDOW;

    // What a run of the view leaves behind for the program's exit code.
    struct SResult {
        // The path of the screenshot written; empty when none was.
        std::string shotPath;
        // The frames drawn or skipped.
        int32_t frames = 0;
    };

    // None of the arguments is owned; gui may be null (no GUI, no settings window); result may be null.
    // shotFrames 0: no screenshot and no quitting.
    CDevViewState(CGraphics& graphics, CGraphicalMap& map, CGui* gui, int32_t shotFrames, SResult* result);
    // Closes the sample widgets (the GUI deletes them) and destroys the line strip.
    ~CDevViewState() override;

    // The key record of a key name: "F1".."F12" and single digits and letters as pressed keys, other
    // names as the GUI names its shortcut keys; empty for a name no key has.
    CKeyInput KeyForName(const std::string& name) const;
    // Queues a key press by the key's name, handled at the next frame like a pressed key; false (logged)
    // for a name no key has.
    bool PressKey(const std::string& name);

    void Update(bool executeCommands) override;
    // The map view's Init; the first time the camera is put over the middle of the map and the settings
    // window is created, hidden.
    void Init() override;
    void QueueInputEvent(const CInputEvent& event) override { m_pending.push_back(event); }

    // Shows the settings window when it is hidden and hides it when shown; false without one.
    bool ToggleSettingsWindow();
    CFixedWindow* GetSettingsWindow() const { return m_settings; }
    // ---- The sample lists (F11) ----
    // Shows the sample lists' windows when hidden and hides them when shown; false without them.
    bool ToggleSampleLists();
    // The window of the single- and multiple-choice lists (twenty rows each) and the list window.
    CFixedWindow* GetListsWindow() const { return m_lists; }
    CListBox* GetListWindow() const { return m_listWindow; }

    // ---- The sample widgets (W) ----
    // Shows the widgets when hidden and hides them when shown; false without them.
    bool ToggleSampleWidgets();
    bool AreSampleWidgetsShown() const { return m_widgetsShown; }
    // The window of the card row, the multi-sprite button and the line strip's rectangle.
    CFixedWindow* GetWidgetsWindow() const { return m_widgets; }
    CRadioButtonGroup* GetRadioGroup() const { return m_radio; }
    CScrollbarGroup* GetBudget() const { return m_budget; }
    C3DButton* GetGate() const { return m_gate; }
    CLineObject* GetLineStrip() const { return m_line; }

    // ---- Reloading (F5) ----
    // Reads the sample windows' interface file again and rebuilds them; false (logged) when one could
    // not be rebuilt or there is none.
    bool ReloadSampleInterface();
    // Closes the sample windows and widgets and builds them again from the types as they are now, each
    // shown or hidden as before; false when one could not be built.
    bool RebuildWindows();

    // The province id the last click selected; -1 before any and for a click beside the map.
    int32_t GetSelectedProvince() const { return m_selectedProvince; }
    // Selects (and logs) the province under the screen point.
    void SelectAt(int32_t x, int32_t y);

    // ---- Playing and the armies (devviewplay.cpp) ----
    // Takes the player and starts the game as him at the first Init (logged; an unknown id is logged and
    // the view only shows the map).
    void SetPlay(const SPlay& play) { m_play = play; }
    // Pauses the days when they run, and lets them run again.
    bool TogglePause();
    bool IsPaused() const { return m_paused; }
    int32_t GetDaysPlayed() const { return m_daysPlayed; }
    // Selects every army of the player alone (false without a player).
    bool SelectOwnArmies();
    // A click: the army under the point (cycling through overlapping ones) becomes the only selection,
    // else the province under it is selected.
    void PickAt(int32_t x, int32_t y);
    // A drag: the player's armies whose icons lie in the box become the selection.
    void SelectInBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    const std::vector<CUnit*>& GetSelectedArmies() const { return m_armies; }

protected:
    void RenderOverMap() override;
    void OnFrameDrawn() override;

private:
    // Creates the sample lists' windows, hidden, and fills the lists.
    void CreateSampleLists();
    // Offers the pending records to the GUI, handles the view's keys and clicks, hands the rest to the
    // map view.
    void DispatchPending();
    // F12, F11, W and F5 pressed: their action run; true when the key was one of them.
    bool HandleViewKey(const CKeyInput& key);
    // The sample widgets, made hidden; their end; showing or hiding all of them.
    void CreateSampleWidgets();
    void DestroySampleWidgets();
    void ShowSampleWidgets(bool show);
    // Puts the 3D button on the middle of the map.
    void PlaceGate();
    // Draws the 3D button through the map's view.
    void RenderWidgetScene();
    // Registers the view for reloads of the settings window's file.
    void RegisterForReload();
    // Starts the game as the player (once).
    void StartPlaying();
    // Plays one day unless paused or done.
    void PlayDay();
    // Hands the map the frame's icon data (player, selection, panels' GUI).
    void FillIconFrame();
    // Replaces the selected armies (their flags too).
    void SetSelectedArmies(const std::vector<CUnit*>& armies);
    // Logs what the map icons show: shields, castles, armies, panels and arrows.
    void LogMapIcons() const;

    class CWindowsReload;

    CGraphics& m_graphics;
    CGui* m_gui;
    CFixedWindow* m_settings = nullptr;
    CFixedWindow* m_lists = nullptr;
    CListBox* m_listWindow = nullptr;
    int32_t m_shotFrames;
    SResult* m_result;
    int32_t m_frames = 0;
    int32_t m_selectedProvince = -1;
    // True once the camera was put over the middle of the map (the first Init).
    bool m_placed = false;
    std::vector<CInputEvent> m_pending;
    CFixedWindow* m_widgets = nullptr;
    CRadioButtonGroup* m_radio = nullptr;
    CScrollbarGroup* m_budget = nullptr;
    C3DButton* m_gate = nullptr;
    CLineObject* m_line = nullptr;
    bool m_widgetsShown = false;
    // The scene the 3D button is drawn through, after the map.
    std::unique_ptr<CScene> m_widgetScene;
    std::unique_ptr<CReloadableGui> m_reload;
    SPlay m_play;
    // The interface state that answers the game's start while the view plays (the world's while set).
    std::unique_ptr<CIdler> m_gameInterface;
    bool m_playing = false;
    bool m_paused = false;
    int32_t m_daysPlayed = 0;
    std::vector<CUnit*> m_armies;
    bool m_dragging = false;
    int32_t m_dragX = 0;
    int32_t m_dragY = 0;
};
