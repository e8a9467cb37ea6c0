// CMapViewState: the interface state that shows the 3D map alone, with its camera and colouring keys.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/inputevent.h"
#include "source/mapgraphics/mapcameracontrol.h"

class CGraphicalMap;
class CGui;
class CGuiElement;

// Shows the graphical map through its own camera control: each frame the queued input moves the
// camera, then the map's frame order runs (Update while the device is usable; PrepareRender, begin,
// clear, Render, RenderSkyAndPostEffects, end and present when the frame may be drawn). The digit keys
// 0..9 choose the colouring types 0..9, F1..F10 the types 10..19.
class CMapViewState : public CIdler {
public:
    // Key codes of the colouring keys.
    static constexpr int32_t KEY_DIGIT_0 = 48;
    static constexpr int32_t KEY_F1 = 112;
    // The held arrow keys: left, up, right, down.
    static constexpr int32_t KEY_LEFT = 37;
    static constexpr int32_t KEY_UP = 38;
    static constexpr int32_t KEY_RIGHT = 39;
    static constexpr int32_t KEY_DOWN = 40;
    // The mouse button number of wheel records.
    static constexpr int32_t WHEEL_BUTTON = 4;

    // Neither argument is owned; both outlive the state.
    CMapViewState(CGraphics& graphics, CGraphicalMap& map);
    ~CMapViewState() override;

    void Update(bool executeCommands) override;
    // Hands the map this state's camera and pick view, and its renderer the state's clock as the time
    // the water and rivers move by.
    void Init() override;
    // Takes them back when they are still this state's; the water stands still again.
    void Deactivate() override;
    void QueueInputEvent(const CInputEvent& event) override { m_queue.push_back(event); }

    // The colouring type a key chooses, -1 for other keys.
    static int32_t MapModeForKey(int32_t key);
    // The GUI drawn over the map (not owned; null: none): the wheel does not zoom over its elements.
    void SetGui(const CGui* gui) { m_gui = gui; }
    // Whether a wheel step over the hovered element leaves the map alone: any element but the unit and
    // combat map panels and their children (by view name).
    static bool BlocksWheelZoom(const CGuiElement* hovered);
    // The label mode that goes with a colouring type, as the in-game screen's map mode buttons pair them:
    // 1 with 0 (clans), 3 with 1 (de jure lieges), 4 with 2 (dynasties), 18 with 3 (player realms); any
    // other with 4 (the province names).
    static int32_t LabelModeForColoring(int32_t coloring);
    // A fixed frame time (tests, benchmarks); 0 measures the time between frames.
    void SetFrameSeconds(float seconds) { m_fixedSeconds = seconds; }
    // Whether a game has started (none: never); before it has, the water and river time is 0, as in
    // the front end.
    void SetGameStartedQuery(std::function<bool()> query) { m_gameStarted = std::move(query); }
    // The state's clock: the seconds of the frames it ran.
    double GetClockSeconds() const { return m_clockSeconds; }
    // The water and river time: the clock while a game has started, else 0.
    float GetWaterTime() const;

    // The frame order in parts, for screens that put their own steps between them (Update runs all):
    // BeginFrame takes the frame time, moves the camera by the queued input and refreshes the view's
    // matrices and frustum (the seconds); UpdateMap runs the map's per-frame update while the device
    // is usable (false when it is not); DrawMap prepares, begins and clears the scene, then draws the
    // map, its sky and post effects, leaving the scene open.
    float BeginFrame();
    bool UpdateMap(float seconds);
    void DrawMap();

    CMapCameraControl& GetCameraControl() { return m_camera; }
    const CMapCameraControl& GetCameraControl() const { return m_camera; }
    CViewport& GetView() { return m_view; }
    CGraphicalMap& GetGraphicalMap() { return m_map; }

protected:
    // Draws over the map inside the frame's scene, after the sky and the post effects; nothing here.
    virtual void RenderOverMap() {}
    // The frame is complete in the back buffer and about to be presented; nothing here.
    virtual void OnFrameDrawn() {}

private:
    // Turns the queue into the camera's input (wheel and key records are consumed) and empties it.
    SMapCameraInput TakeInput();
    float NextFrameSeconds();

    CGraphics& m_graphics;
    CGraphicalMap& m_map;
    CMapCameraControl m_camera;
    CViewport m_view;
    std::vector<CInputEvent> m_queue;
    const CGui* m_gui = nullptr;
    float m_fixedSeconds = 0.0f;
    double m_lastFrame = -1.0;
    double m_clockSeconds = 0.0;
    std::function<bool()> m_gameStarted;
};
