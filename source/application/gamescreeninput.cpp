// CGameScreenInput: mouse and keyboard state, map picks, the box of armies, the camera and the speed
// commands of the in-game screen.
#include "source/application/gamescreeninput.h"

#include <vector>

#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "source/application/consolewindow.h"
#include "source/application/gamestate.h"
#include "source/application/timecommands.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/hint_manager.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/selectionlist.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/mapiconarms.h"
#include "source/mapgraphics/mapiconrules.h"
#include "source/mapgraphics/mapviewstate.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/military/unit.h"

// The devices are fetched from the screen on each call and not kept in a member, so a device that
// appears or goes away later is noticed. The result may be null, which is why the callers in this
// class test it before use.
CMouseDevice* CGameScreenInput::Mouse() const { return m_screen.GetMouse(); }
CKeyboardDevice* CGameScreenInput::Keyboard() const { return m_screen.GetKeyboard(); }

// Both outputs are cleared first, so a caller that passes uninitialised variables still reads a
// defined position when there is no mouse.
void CGameScreenInput::GetMousePosition(int32_t& x, int32_t& y) const {
    x = 0;
    y = 0;
    if (CMouseDevice* mouse = Mouse()) {
        const CPoint at = mouse->GetPosition();
        x = at.m_x;
        y = at.m_y;
    }
}

bool CGameScreenInput::IsLeftButtonHeld() const { return Mouse() && Mouse()->IsLeftDown(); }
bool CGameScreenInput::IsShiftHeld() const { return Keyboard() && Keyboard()->IsShiftDown(); }
bool CGameScreenInput::IsControlHeld() const { return Keyboard() && Keyboard()->IsControlDown(); }

CProvince* CGameScreenInput::GetProvinceAt(int32_t x, int32_t y) {
    return m_mapView ? m_mapView->GetGraphicalMap().GetProvinceAt(x, y) : nullptr;
}

bool CGameScreenInput::IsCameraMoving() const {
    return m_mapView && m_mapView->GetCameraControl().IsMoving();
}

// Returns an army if the pick hits one, otherwise the province at that point, which may be null.
// The current selection is turned into a list of map objects first, because the map's pick takes
// the selected armies as an argument.
CSelectable* CGameScreenInput::PickObjectAt(int32_t x, int32_t y, const CSelectionList& selection) {
    if (!m_mapView) return nullptr;
    std::vector<CMapObject*> selected;
    for (CSelectable* member : selection) {
        // A selection can also hold objects that are not armies, such as a province. The cast
        // gives null for those and they are left out of the list.
        if (auto* army = dynamic_cast<CUnit*>(member)) selected.push_back(army);
    }
    // Every army of the map is tried, so that the player's armies are found without a list of them.
    const CGraphicalMap::SPick pick = m_mapView->GetGraphicalMap().PickObjectAt(x, y, selected, true, true);
    // The kind test is what makes the static_cast valid. A picked object of another kind is not
    // returned; the answer falls through to the province.
    if (pick.object && pick.object->GetMapObjectKind() == MAP_OBJECT_UNIT)
        return static_cast<CUnit*>(pick.object);
    return pick.province;
}

// Finds armies by narrowing a view frustum to the box and testing each army's map icon against it,
// so what counts is where the icon stands, not the province the army is in. The result is empty
// without a map or a game state.
std::vector<CSelectable*> CGameScreenInput::CollectInBox(float x0, float y0, float x1, float y1) {
    std::vector<CSelectable*> inside;
    const CGameState* state = GetGameState();
    if (!m_mapView || !state) return inside;
    CGraphicalMap& map = m_mapView->GetGraphicalMap();
    int32_t width = 0, height = 0;
    map.GetGraphics().GetResolution(width, height);
    const CCamera& camera = m_mapView->GetView().GetCamera();
    // The box planes are set on a separate camera, so the one that draws the view keeps its own
    // frustum.
    CCamera frustum;
    frustum.CopyFrom(camera);
    float planes[24];
    mapicons::BoxFrustumPlanes(camera.GetViewProjection(), x0, y0, x1, y1, width, height, planes);
    frustum.SetFrustumPlanes(planes);
    // The player's armies, province by province in id order.
    for (int32_t id = 1; id < state->GetProvinceCount(); ++id) {
        // Ids start at 1 and the count is an exclusive bound: with a count of 5, provinces 1 to 4
        // are looked at. An id without a province is skipped.
        const CProvince* province = state->GetProvince(id);
        if (!province) continue;
        for (CUnit* army : province->GetUnits()) {
            // All units of the province are walked, whoever owns them; IsSelectable is the only
            // test that narrows them down.
            if (!army || !army->IsSelectable()) continue;
            const CSceneObject* icon = map.FindArmyIcon(*army);
            // An army that has no icon on the map cannot be caught by the box, even if its
            // province lies inside it.
            if (icon && mapicons::BoxReachesInside(*icon, frustum)) inside.push_back(army);
        }
    }
    return inside;
}

// Aims at the spot where the province's first unit icon stands. Only x and z are passed on, so the
// height of that spot plays no part. Without icons for the province the camera stays where it is.
void CGameScreenInput::CenterOn(const CProvince& province) {
    if (!m_mapView) return;
    const CProvinceMapIcons* icons = m_mapView->GetGraphicalMap().GetProvinceIcons(province.GetId());
    if (!icons) return;
    const CVector3& at = icons->GetSlotPosition(mapicons::FIRST_UNIT_SLOT);
    m_mapView->GetCameraControl().CenterOn(at.x, at.z);
}

// The speed is not changed here: a command is posted, so the change goes the same way as other
// game commands.
void CGameScreenInput::SpeedUp() { CGameState::PostCommand(new CIncreaseGameSpeedCommand()); }
void CGameScreenInput::SpeedDown() { CGameState::PostCommand(new CDecreaseGameSpeedCommand()); }

bool CGameScreenInput::IsConsoleShown() const { return m_console && m_console->IsShown(); }

void CGameScreenInput::SetConsoleShown(bool shown) {
    if (!m_console) return;
    shown ? m_console->Show() : m_console->Hide();
}

void CGameScreenInput::ConsoleHistory(bool back) {
    if (m_console) m_console->BrowseHistory(back);
}

void CGameScreenInput::CloseBuildingPicker() { m_screen.CloseBuildingPicker(); }

void CGameScreenInput::CloseProvinceView() { m_screen.CloseProvinceView(); }

// A null hint is dropped here, but the element is handed on unchecked, so the hint manager has to
// cope with whatever the caller passes.
void CGameScreenInput::ShowHint(const char* hint, CGuiElement* element) {
    if (CHintManager* hints = m_screen.GetHintManager(); hints && hint) hints->ShowHint(hint, element);
}

// Without a hint manager the caller gets a default-built tooltip, so there is no null to test for.
CTooltip CGameScreenInput::GetHintTooltip(const CGuiElement* element) {
    CHintManager* hints = m_screen.GetHintManager();
    return hints ? hints->GetTooltip(element) : CTooltip();
}

bool CGameScreenInput::IsChatWindowShown() const { return m_screen.IsChatWindowShown(); }

void CGameScreenInput::OpenChatWindow() { m_screen.OpenChatWindow(); }

void CGameScreenInput::CloseChatWindow() { m_screen.CloseChatWindow(); }
