// CGameIdler::Render: one frame of the in-game screen drawn over the map view's frame order, with the
// stage times, the debug and AI overlays, the status notices and the device-loss latch.
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/color.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/lineobject.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/mapviewstate.h"

namespace {

// The stages of a frame, in the order the overlay lists them.
enum EStage { STAGE_OTHER, STAGE_MAP_UPDATE, STAGE_3D, STAGE_2D, STAGE_COUNT };
constexpr int32_t HISTORY = 30;
// The frames a picture notice stays on.
constexpr int32_t NOTICE_FRAMES = 15;

// The timing state is the process's, not a screen's: it lives on from game to game.
struct STiming {
    std::array<float, STAGE_COUNT> seconds{};
    // Tenths of a millisecond, newest first.
    std::array<std::array<int32_t, HISTORY>, STAGE_COUNT> history{};
    double lastEnd = -1.0;
    int32_t screenshotFrames = 0;
    int32_t mapSavedFrames = 0;
    std::string debugText;
};

STiming& Timing() {
    static STiming timing;
    return timing;
}

const char* const DASHES = "--------------------------------------------------\n";

// Advances the histories by this frame's samples and builds the overlay's text.
std::string BuildDebugText(const CGraphics& graphics, const CGui* gui, int32_t mouseX, int32_t mouseY) {
    STiming& timing = Timing();
    std::array<int32_t, STAGE_COUNT> average{};
    for (int32_t stage = 0; stage < STAGE_COUNT; ++stage) {
        std::array<int32_t, HISTORY>& history = timing.history[stage];
        for (int32_t i = HISTORY - 1; i > 0; --i) history[i] = history[i - 1];
        history[0] = static_cast<int32_t>(timing.seconds[stage] * 10000.0f);
        int32_t sum = 0;
        // The newest sample is shown beside the average, not in it.
        for (int32_t i = 1; i < HISTORY; ++i) sum += history[i];
        average[stage] = sum / (HISTORY - 1);
    }
    const auto line = [&](const char* label, int32_t stage) {
        return std::string(label) + std::to_string(timing.history[stage][0]) +
               "   Average: " + std::to_string(average[stage]) + "\n";
    };
    std::string text = "                    DEBUG INFO\n";
    text += DASHES;
    text += line("  Other Time:                  ", STAGE_OTHER);
    text += line("  GraphicalMapUpdate:  ", STAGE_MAP_UPDATE);
    text += line("  3D Render Time:               ", STAGE_3D);
    text += line("  2D Render Time:               ", STAGE_2D);
    text += "\n";
    text += "  Rendered Objects:    " + std::to_string(graphics.GetDrawCount(0)) + "\n";
    text += "  Rendered 2d Objects: " + std::to_string(graphics.GetDrawCount(1)) + "\n\n";
    text += "  GFX Objects: " + std::to_string(CSceneObject::GetLiveCount()) + "\n";
    text += "  GUI Objects: " + std::to_string(CGuiElement::GetLiveCount()) + "\n";
    text += DASHES;
    if (const CGuiElement* hovered = gui ? gui->GetHoveredElement() : nullptr) {
        const CGuiTypeBase* type = hovered->GetType();
        text += "  GUI Object under mouse: " + (type ? type->GetName() : hovered->GetName()) + "\n";
        text += "    Scope: " + hovered->GetViewName() + "\n";
    }
    text += "  Mouse x: " + std::to_string(mouseX) + " y: " + std::to_string(mouseY) + "\n";
    text += DASHES;
    return text;
}

void DrawOverlayText(CGraphics& graphics, const std::string& fontName, const std::string& text, int32_t x,
                     int32_t y, int32_t width, int32_t height) {
    CFontTypeBase* font = graphics.GetFont(fontName);
    if (!font || text.empty()) return;
    if (platform::CRenderDevice* device = graphics.GetDevice()) {
        CMatrix44 identity;
        device->SetTransform(platform::TS_WORLD, identity.Data());
    }
    STextDrawRequest request;
    request.text = text;
    request.x = x;
    request.y = y;
    request.width = width;
    request.height = height;
    font->DrawText(request);
}

// The AI overlay names the character and lists what its AI holds of him (the war targets' count); the
// lists of diplomatic friends and enemies have no keeper yet and are shown empty.
std::string BuildAIText(const CCharacter& character) {
    std::string text = "\n\n                    AI Targets for: " + character.GetFullName() + "\n";
    text += DASHES;
    text += "\nDiploFriends (0):\n";
    text += "\n\n\n\n\nDiploEnemies (0):\n\n\nWar Targets (0):\n";
    return text;
}

}  // namespace

void CGameIdler::DrawSelectionBox(float mouseX, float mouseY) {
    CGraphics* graphics = m_host.GetGraphics();
    // The graphics object deletes its 2D objects when it goes or starts afresh.
    if (m_selectionBox && (!graphics || !graphics->IsListed(m_selectionBox))) m_selectionBox = nullptr;
    if (!IsDragSelecting(mouseX, mouseY)) {
        if (m_selectionBox) m_selectionBox->Hide();
        return;
    }
    if (!graphics) return;
    if (!m_selectionBox) {
        m_selectionBox = graphics->CreateLineObject(nullptr);
        m_selectionBox->SetWidth(2.0f);
        m_selectionBox->SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
    } else if (CSceneObject* root = graphics->GetGuiRoot()) {
        // Over the windows made since the last box.
        graphics->AttachObject(m_selectionBox, root);
    }
    // Corners in screen pixels: the map points under them project back onto them.
    const int32_t x0 = static_cast<int32_t>(m_dragX), y0 = static_cast<int32_t>(m_dragY);
    const int32_t x1 = static_cast<int32_t>(mouseX), y1 = static_cast<int32_t>(mouseY);
    m_selectionBox->ClearPoints();
    for (const auto& corner : {std::make_pair(x0, y0), std::make_pair(x1, y0), std::make_pair(x1, y1),
                               std::make_pair(x0, y1), std::make_pair(x0, y0)})
        m_selectionBox->AddPoint(corner.first, corner.second);
    m_selectionBox->Show();
}

void CGameIdler::DestroySelectionBox() {
    if (!m_selectionBox) return;
    CGraphics* graphics = m_host.GetGraphics();
    if (graphics && graphics->IsListed(m_selectionBox)) graphics->DestroySpriteObject(m_selectionBox, false);
    m_selectionBox = nullptr;
}

float CGameIdler::GetOtherTime() { return Timing().seconds[STAGE_OTHER]; }
float CGameIdler::GetMapUpdateTime() { return Timing().seconds[STAGE_MAP_UPDATE]; }
float CGameIdler::GetRender3DTime() { return Timing().seconds[STAGE_3D]; }
float CGameIdler::GetRender2DTime() { return Timing().seconds[STAGE_2D]; }
const std::string& CGameIdler::GetDebugText() { return Timing().debugText; }
int32_t CGameIdler::GetScreenshotNoticeFrames() { return Timing().screenshotFrames; }
int32_t CGameIdler::GetMapSavedNoticeFrames() { return Timing().mapSavedFrames; }

void CGameIdler::Render() {
    STiming& timing = Timing();
    const SRenderSwitches switches = m_host.GetRenderSwitches();
    CGraphics* graphics = m_host.GetGraphics();
    // The notices are drawn the way the loading screen draws its text: the game's graphics only.
    auto* gameGraphics = dynamic_cast<CGameGraphics*>(graphics);
    CMapViewState* view = graphics ? m_host.GetMapView() : nullptr;
    CMusicPlayer* music = m_music ? m_music : CMusicPlayer::GetInstance();

    // The device is back: the latch is armed again, the camera gets its input lock back, and the music
    // and sounds that the loss stopped resume.
    if (graphics && graphics->IsDeviceUsable() && !m_deviceLatch) {
        m_deviceLatch = true;
        if (m_deviceLost) {
            m_deviceLost = false;
            if (view) view->GetCameraControl().SetInputLocked(m_savedInputLock);
            if (music) music->TogglePause();
            m_host.EnableSound();
        }
    }

    // 1. The terrain ambience (a negative master volume stops it).
    if (switches.masterVolume > -0.01f) m_host.RenderFrame();
    // 2. The frame's logic outside the drawing.
    double t = m_clock.GetTime();
    timing.seconds[STAGE_OTHER] = timing.lastEnd < 0.0 ? 0.0f : static_cast<float>(t - timing.lastEnd);
    // 3. The camera, the view's matrices and frustum.
    float viewSeconds = 0.0f;
    if (view) viewSeconds = view->BeginFrame();
    t = m_clock.GetTime();
    // 5. The map's update while the device is usable; the first frame of a loss stops music, sounds
    // and camera input.
    if (graphics) {
        if (graphics->IsDeviceUsable()) {
            if (view) view->UpdateMap(m_smoothedFrame > 0.0f ? m_smoothedFrame : viewSeconds);
        } else {
            if (m_deviceLatch) {
                if (music) music->TogglePause();
                m_host.DisableSound();
                if (view) {
                    CMapCameraControl& camera = view->GetCameraControl();
                    m_savedInputLock = camera.IsInputLocked();
                    camera.SetInputLocked(true);
                }
                m_deviceLost = true;
            }
            m_deviceLatch = false;
        }
    }
    // 6.
    double now = m_clock.GetTime();
    timing.seconds[STAGE_MAP_UPDATE] = static_cast<float>(now - t);
    t = now;
    // 7. The scene: the map, then the GUI's two layers over it.
    bool begun = false;
    if (graphics && graphics->CheckDevice()) {
        if (view) {
            view->DrawMap();
        } else {
            graphics->BeginScene(false);
            graphics->Clear();
        }
        now = m_clock.GetTime();
        timing.seconds[STAGE_3D] = static_cast<float>(now - t);
        t = now;
        if (!switches.noGui) {
            if (CMouseDevice* mouse = GetMouse()) {
                const CPoint at = mouse->GetPosition();
                DrawSelectionBox(static_cast<float>(at.m_x), static_cast<float>(at.m_y));
            }
            if (switches.hud) graphics->RenderGui(false);
            if (switches.hud) graphics->RenderTopLayer(false);
            timing.seconds[STAGE_2D] = static_cast<float>(m_clock.GetTime() - t);
        }
        begun = true;
    }
    // 8. and 9. The overlays.
    if (begun && switches.debugInfo) {
        int32_t mouseX = 0, mouseY = 0;
        if (CMouseDevice* mouse = GetMouse()) {
            const CPoint at = mouse->GetPosition();
            mouseX = at.m_x;
            mouseY = at.m_y;
        }
        timing.debugText = BuildDebugText(*graphics, GetGui(), mouseX, mouseY);
        DrawOverlayText(*graphics, "FPS_Font", timing.debugText, 624, 200, 400, 150);
    }
    if (begun && switches.aiCharacter) {
        const std::string text = BuildAIText(*switches.aiCharacter);
        DrawOverlayText(*graphics, "FPS_Font", text, 250, 100, 500, 600);
    }
    // 10. The notices, then the frame is shown.
    if (begun) {
        const auto notice = [gameGraphics](const char* key) {
            if (gameGraphics) gameGraphics->DrawLoadingScreen(LocalizeKey(key), false, false);
        };
        if (m_autosaving) notice("AUTOSAVING");
        if (m_screenshotTaken) timing.screenshotFrames = NOTICE_FRAMES;
        if (timing.screenshotFrames > 0) {
            --timing.screenshotFrames;
            notice("SCREENSHOT_TAKEN");
        }
        if (m_mapSaved) timing.mapSavedFrames = NOTICE_FRAMES;
        if (timing.mapSavedFrames > 0) {
            --timing.mapSavedFrames;
            notice("MAP_SAVED");
        }
        graphics->EndScene();
        graphics->Present();
    }
    // 11. The picture flags are one-frame signals; the next frame's update clears them before its own
    // pictures are taken.
    timing.lastEnd = m_clock.GetTime();
}
