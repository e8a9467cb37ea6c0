// CNudgeScreenState: the nudge tool on the application's map view and windows.
#include "source/application/nudgescreen.h"

#include <ostream>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/qz_application.h"
#include "source/frontend/guifrontendview.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/mapviewstate.h"
#include "source/mapgraphics/provincecoloring.h"
#include "source/mapgraphics/provincemapicons.h"

namespace {
const char* const SOURCE = "nudgescreen";
}  // namespace

// The application's side of the tool: the map view's camera, picks and drawing.
class CNudgeScreenHost : public CNudgeHost {
public:
    // Keeps a reference, so the application must outlive the host. The map view is not made here
    // but in Prepare; until then the methods that need it return early or give zero, false or
    // null.
    explicit CNudgeScreenHost(CApplication& application) : m_application(application) {}
    ~CNudgeScreenHost() override {
        // The colouring was given a pointer to m_flags, so it must be cleared before that member
        // is destroyed.
        CProvinceColoring::SetProvinceFlags(nullptr);
        if (m_mapView) m_mapView->Deactivate();
    }

    // Must run before Prepare, which hands these pointers on to the new map view; the picks also
    // read the mouse kept here.
    void SetInputDevices(CMouseDevice* mouse, CKeyboardDevice* keyboard) {
        m_mouse = mouse;
        m_keyboard = keyboard;
    }
    void ExecuteCommands() override { m_application.ExecuteSessionCommands(); }
    double GetClockSeconds() const override { return m_mapView ? m_mapView->GetClockSeconds() : 0.0; }
    void Prepare() override {
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "Nudge nudge... " << std::endl;
        CGraphics* graphics = m_application.GetGraphics();
        CGraphicalMap* map = m_application.GetGraphicalMap();
        // Without graphics or a map no view is made, and later frames then draw nothing.
        if (!graphics || !map) return;
        graphics->LoadTypesOfPhase(GFX_LOAD_FRONTEND);
        graphics->LoadTypesOfPhase(GFX_LOAD_INGAME);
        m_mapView = std::make_unique<CMapViewState>(*graphics, *map);
        m_mapView->SetGui(m_application.GetGui());
        m_mapView->SetInputDevices(m_mouse, m_keyboard);
        m_mapView->Init();
        CMapRenderingOptions& options = CGameSettings::GetInstance()->GetMapRenderingOptions();
        // ShowChecks puts back this same mask and mode when the checks are switched off.
        options.SetMask(0xFFFF);
        options.SetMode(0);
        SMapIconFrame frame;
        frame.showArmies = false;
        map->SetIconFrame(frame);
        map->SetSelectedProvince(-1);
        CMapCameraControl& camera = m_mapView->GetCameraControl();
        // Only x and z are replaced; the camera keeps its current height.
        camera.JumpTo(CVector3(750.0f, camera.GetPosition().y, 750.0f));
        camera.SetInputLocked(false);
    }
    int32_t GetProvinceSlotCount() const override {
        const CGameState* state = GetGameState();
        return state ? state->GetProvinceCount() : 0;
    }
    CProvinceMapIcons* GetIcons(int32_t provinceId) override {
        CGraphicalMap* map = m_application.GetGraphicalMap();
        // Province ids start at 1 here; 0 is what PickProvinceAtMouse returns when nothing is hit,
        // so it has no icons.
        return map && provinceId > 0 ? map->GetProvinceIcons(provinceId) : nullptr;
    }
    std::string GetProvinceName(int32_t provinceId) const override {
        const CGameState* state = GetGameState();
        const CProvince* province = state ? state->GetProvince(provinceId) : nullptr;
        return province ? province->GetName() : std::string();
    }
    int32_t PickProvinceAtMouse() override {
        if (!m_mapView || !m_mouse) return 0;
        const CPoint at = m_mouse->GetPosition();
        const CProvince* province = m_mapView->GetGraphicalMap().GetProvinceAt(at.m_x, at.m_y);
        return province ? province->GetId() : 0;
    }
    void PickTerrainPoint(float& x, float& z) override {
        // Set first, so that a missing view, a missing mouse or a point off the map leaves the
        // caller with 0, 0 rather than old values.
        x = z = 0.0f;
        CVector3 point;
        if (!m_mapView || !m_mouse) return;
        const CPoint at = m_mouse->GetPosition();
        if (!m_mapView->GetCameraControl().ScreenToMap(at.m_x, at.m_y, point)) return;
        x = point.x;
        z = point.z;
    }
    void RefreshProvince(int32_t provinceId) override {
        CGraphicalMap* map = m_application.GetGraphicalMap();
        CProvinceMapIcons* icons = GetIcons(provinceId);
        if (!map || !icons) return;
        const CMap& world = *map->GetMap();
        // Lays the icons out on the terrain height at each position; this has to come before the
        // release below, since the objects are rebuilt from the new places.
        icons->Layout([&world](float px, float pz) { return world.GetHeightAtPosition(px, pz, false); });
        // The objects are made again at the new places in the next frame.
        icons->ReleaseAll(*map, true);
    }
    void SetSelection(int32_t provinceId) override {
        if (CGraphicalMap* map = m_application.GetGraphicalMap()) map->SetSelectedProvince(provinceId);
    }
    void SetNudgeProvince(int32_t provinceId) override {
        CGraphicalMap* map = m_application.GetGraphicalMap();
        if (!map) return;
        // Changes a copy of the current frame, so its other settings, such as the hidden armies
        // from Prepare, survive.
        SMapIconFrame frame = map->GetIconFrame();
        frame.nudgeProvince = provinceId;
        map->SetIconFrame(frame);
    }
    void ShowChecks(const std::vector<uint8_t>* checks) override {
        CGraphicalMap* map = m_application.GetGraphicalMap();
        CMapRenderingOptions& options = CGameSettings::GetInstance()->GetMapRenderingOptions();
        // Null means the checks are off: the flags are dropped and the normal terrain view comes
        // back.
        if (!checks) {
            CProvinceColoring::SetProvinceFlags(nullptr);
            options.SetMask(0xFFFF);
            options.SetMode(0);
            if (map) map->ShowTerrain();
            return;
        }
        // Copied into a member because the colouring keeps the pointer after this call. Each byte
        // becomes a bool, so 0, 1, 2 turns into false, true, true. The flags must be in place
        // before the colours are refreshed.
        m_flags.assign(checks->begin(), checks->end());
        CProvinceColoring::SetProvinceFlags(&m_flags);
        if (map) map->RefreshProvinceColors(CNudgeState::CHECK_COLORING);
        options.SetMode(2);
    }
    bool SavePositions() override {
        CGraphicalMap* map = m_application.GetGraphicalMap();
        return map && map->SaveProvincePositions();
    }
    void UpdateCamera(std::vector<CInputEvent>& input, float /*seconds*/) override {
        if (!m_mapView) return;
        // Events are queued before BeginFrame so that the view has them when the frame starts.
        for (const CInputEvent& record : input) m_mapView->QueueInputEvent(record);
        if (m_mouse) m_mouse->Update();
        // The frame time comes from the map view, not from the unused parameter, and is kept for
        // UpdateMap in Render.
        m_seconds = m_mapView->BeginFrame();
    }
    void Render() override {
        if (!m_mapView) return;
        m_mapView->UpdateMap(m_seconds);
        // Presents only a frame that was really drawn; DrawFrame alone leaves the picture in the
        // back buffer.
        if (DrawFrame()) CGraphics::GetInstance()->Present();
    }
    // The map and the windows into the back buffer, not shown; false when the device cannot draw.
    bool DrawFrame() {
        CGraphics* graphics = CGraphics::GetInstance();
        if (!m_mapView || !graphics || !graphics->CheckDevice()) return false;
        // The map goes first so that the windows lie over it.
        m_mapView->DrawMap();
        graphics->RenderGui(false);
        graphics->EndScene();
        return true;
    }
    CMapViewState* GetMapView() const { return m_mapView.get(); }
    void PrintConsole(const std::string& text) override {
        Log(SOURCE, __LINE__, LOGCAT_GAME) << text << std::flush;
    }

private:
    CApplication& m_application;
    std::unique_ptr<CMapViewState> m_mapView;
    CMouseDevice* m_mouse = nullptr;
    CKeyboardDevice* m_keyboard = nullptr;
    float m_seconds = 0.0f;
    std::vector<bool> m_flags;
};

CNudgeScreenParts::CNudgeScreenParts(CApplication& application)
    : m_hostPart(std::make_unique<CNudgeScreenHost>(application)) {
    // One of the two views is made in either case, so the state's constructor can dereference
    // m_viewPart without a test.
    if (CGui* gui = application.GetGui())
        m_viewPart = std::make_unique<CGuiFrontEndView>(*gui);
    else
        m_viewPart = std::make_unique<CNullFrontEndView>();
}

// Defined here because destroying the host part needs the full CNudgeScreenHost type, which only
// this file has.
CNudgeScreenParts::~CNudgeScreenParts() = default;

// CNudgeState receives references to both parts, so the parts base has to be built before it and
// destroyed after it.
CNudgeScreenState::CNudgeScreenState(CApplication& application)
    : CNudgeScreenParts(application), CNudgeState(*m_hostPart, *m_viewPart) {
    // The cast succeeds only for the GUI view; the null view gets no click function. The callback
    // holds this state's pointer, so it must not be called once the state is gone.
    if (auto* windows = dynamic_cast<CGuiFrontEndView*>(m_viewPart.get()))
        windows->SetClickFunction(
            [this](const std::string& path, int32_t userValue) { OnElementClicked(path, userValue); });
}

CNudgeScreenState::~CNudgeScreenState() = default;

CMapViewState* CNudgeScreenState::GetMapView() const { return m_hostPart->GetMapView(); }

bool CNudgeScreenState::DrawFrame() { return m_hostPart->DrawFrame(); }

void CNudgeScreenState::Init() {
    // The devices go to the host before the base starts, so that they are there when Prepare
    // builds the map view.
    m_hostPart->SetInputDevices(GetMouse(), GetKeyboard());
    CNudgeState::Init();
}
