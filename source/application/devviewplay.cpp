// CDevViewState: playing as a character, the view's own army selection (clicks and boxes) and the map
// icons' frame.
#include <algorithm>
#include <ostream>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guielement.h"
#include "source/application/controlcommands.h"
#include "source/application/devviewstate.h"
#include "source/application/gamerunner.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/characters/demesne.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/mapiconarms.h"
#include "source/mapgraphics/mapiconrules.h"
#include "source/mapgraphics/movearrow.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/military/unit.h"

namespace {

// Runs the game as one character, a day a frame, and keeps the view's own army selection.
// StartPlaying, called from Init, takes the player, posts the start commands and moves the camera;
// PlayDay then advances the clock from Update until the wanted days are done. Army clicks, box
// drags and the A key end in SetSelectedArmies, which keeps m_armies and the armies' selected
// flags in step. Within a frame input comes first, then the day, then FillIconFrame, so the map
// icons get the state after the day's commands.
const char* const SOURCE = "devviewstate";
// The camera's height over the player's army when the view starts playing.
constexpr float PLAY_HEIGHT = 350.0f;

// The valid armies of every province, in province and list order.
std::vector<CUnit*> AllArmies() {
    std::vector<CUnit*> armies;
    const CMap* map = CMap::GetCurrent();
    if (!map) return armies;
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
        const CProvince* province = map->GetProvince(id);
        if (!province || province->GetId() != id) continue;
        for (CUnit* army : province->GetUnits())
            if (army && army->IsValid()) armies.push_back(army);
    }
    return armies;
}

CCharacter* PlayerCharacter() {
    const CGameState* state = GetGameState();
    return state ? state->GetPlayerCharacter() : nullptr;
}

}  // namespace

void CDevViewState::StartPlaying() {
    if (m_playing || m_play.player < 0) return;
    // Set before the checks below, so a failed start is not tried again when Init runs another
    // time.
    m_playing = true;
    CGameState* state = GetGameState();
    auto* character =
        dynamic_cast<CCharacter*>(FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(m_play.player))));
    if (!state || !IsValidCharacter(character)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "No living character " << m_play.player
                                            << " to play; the view only shows the map." << std::endl;
        // With no days to play, PlayDay returns at its limit check, as 0 played days already reach
        // 0.
        m_play.days = 0;
        return;
    }
    state->SetLocalPlayerCharacter(CObjectRef(character));
    state->SetSpeed(CGameState::SPEED_COUNT - 1);
    if (!state->GetInterfaceState()) {
        // Nothing on screen answers the game's start here: the headless state does, as in kalrun.
        m_gameInterface = MakeHeadlessInterfaceState();
        // The state gets a bare pointer while the view keeps ownership, so m_gameInterface must
        // not be reset while the state still uses it.
        state->SetInterfaceState(m_gameInterface.get());
    }
    if (!state->IsGameStarted()) {
        // As a loaded game goes on: the generator's state is the one the save holds.
        CGameState::PostCommand(new CSetRandomCommand(GetGameRandomSeed(), GetGameRandomCount()));
        CGameState::PostCommand(new CStartGameCommand());
        // Runs the posted commands at once, so that the log line at the end can already tell
        // whether the game started.
        if (m_play.executeCommands) m_play.executeCommands();
    }
    // The view opens over the player's first army, else his first province.
    const CProvince* place = character->GetDemesne().GetFirstProvince();
    for (CUnit* army : AllArmies()) {
        if (army->GetOwner() != character || !army->GetLocation()) continue;
        place = army->GetLocation();
        break;
    }
    const CProvinceMapIcons* icons = place ? GetGraphicalMap().GetProvinceIcons(place->GetId()) : nullptr;
    if (icons) {
        const CVector3& at = icons->GetSlotPosition(mapicons::FIRST_UNIT_SLOT);
        // The height is only ever lowered: a camera at 900 comes down to 350, one at 200 stays at
        // 200.
        CMapCameraControl& camera = GetCameraControl();
        // Low enough for the armies' panels, which stand only nearer than the far end of the depth range.
        camera.JumpTo(CVector3(at.x, std::min(camera.GetPosition().y, PLAY_HEIGHT), at.z));
    }
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "Playing character " << m_play.player
        << (state->IsGameStarted() ? "." : "; the game did not start.") << std::endl;
}

void CDevViewState::PlayDay() {
    CGameState* state = GetGameState();
    if (!m_playing || m_paused || !state || !state->IsGameStarted()) return;
    // A negative limit never ends the play; with a limit of 3 the calls after the third counted
    // day return here.
    if (m_play.days >= 0 && m_daysPlayed >= m_play.days) return;
    const CDate before = state->GetDate();
    // A day's length of game clock a frame: the host posts its daily tick, the commands run.
    state->UpdateClock(CGameState::GetSecondsPerDay(state->GetSpeed()));
    if (m_play.executeCommands) m_play.executeCommands();
    // Posted commands are run after each round of the AI, before the next one, and the loop goes
    // on until the queue is empty, so the day ends with no AI work left over.
    while (!state->GetAIQueue().empty()) {
        state->RunAIQueue();
        if (m_play.executeCommands) m_play.executeCommands();
    }
    state->SyncAIHolders();
    // Only a changed date counts as a day, so a tick that did not move the date does not use up
    // the limit.
    if (state->GetDate() != before) ++m_daysPlayed;
    // Armies that went (deleted, merged) leave the selection.
    const std::vector<CUnit*> living = AllArmies();
    // m_armies may hold pointers to deleted armies here, so they are only compared by address with
    // the living ones and not followed.
    std::vector<CUnit*> kept;
    for (CUnit* army : m_armies)
        if (std::find(living.begin(), living.end(), army) != living.end()) kept.push_back(army);
    m_armies.swap(kept);
}

// Holds back PlayDay alone: input, icons and the frame count go on, and the day counter keeps its
// value.
bool CDevViewState::TogglePause() {
    m_paused = !m_paused;
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << (m_paused ? "Days paused." : "Days run again.") << std::endl;
    return true;
}

void CDevViewState::SetSelectedArmies(const std::vector<CUnit*>& armies) {
    // The flags are cleared on the armies the map lists now rather than through m_armies, whose
    // old entries are thus not followed.
    for (CUnit* army : AllArmies()) army->SetSelected(false);
    m_armies = armies;
    // The caller's pointers are followed unchecked, so they must be living and not null.
    for (CUnit* army : m_armies) army->SetSelected(true);
}

bool CDevViewState::SelectOwnArmies() {
    const CCharacter* player = PlayerCharacter();
    if (!IsValidCharacter(player)) return false;
    std::vector<CUnit*> own;
    for (CUnit* army : AllArmies())
        if (army->GetOwner() == player) own.push_back(army);
    SetSelectedArmies(own);
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "Selected " << own.size() << " armies of the player." << std::endl;
    return true;
}

void CDevViewState::PickAt(int32_t x, int32_t y) {
    std::vector<CMapObject*> selection(m_armies.begin(), m_armies.end());
    const CGraphicalMap::SPick pick = GetGraphicalMap().PickObjectAt(x, y, selection, true, true);
    if (pick.object && pick.object->GetMapObjectKind() == MAP_OBJECT_UNIT) {
        auto* army = static_cast<CUnit*>(pick.object);
        SetSelectedArmies({army});
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
            << "Picked army " << army->GetId().GetId() << " at (" << x << ", " << y << ")." << std::endl;
        return;
    }
    // No army was hit: the province is picked and the army selection stays as it was.
    SelectAt(x, y);
}

void CDevViewState::SelectInBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t width = 0, height = 0;
    m_graphics.GetResolution(width, height);
    CCamera frustum;
    frustum.CopyFrom(GetView().GetCamera());
    float planes[24];
    mapicons::BoxFrustumPlanes(GetView().GetCamera().GetViewProjection(), static_cast<float>(x0),
                               static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1), width,
                               height, planes);
    frustum.SetFrustumPlanes(planes);
    // The player's armies: the game's selectable list when it holds them, else every army he owns.
    const CCharacter* player = PlayerCharacter();
    std::vector<CMapObject*> found;
    // The frame is the one FillIconFrame handed over last, as Update dispatches input before
    // filling the new one.
    const SMapIconFrame& frame = GetGraphicalMap().GetIconFrame();
    if (frame.selectable && frame.selectable->GetLiveCount() > 0) {
        GetGraphicalMap().CollectObjectsInFrustum(found, frustum, MAP_OBJECT_UNIT);
    } else {
        // Without a filled selectable list, the owner, the presence of an icon and its reach into
        // the box are tested here army by army; one without an icon cannot be boxed.
        for (CUnit* army : AllArmies()) {
            CSceneObject* icon = GetGraphicalMap().FindArmyIcon(*army);
            if (army->GetOwner() == player && icon && mapicons::BoxReachesInside(*icon, frustum))
                found.push_back(army);
        }
    }
    std::vector<CUnit*> armies;
    for (CMapObject* object : found) armies.push_back(static_cast<CUnit*>(object));
    SetSelectedArmies(armies);
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "Selected " << armies.size() << " armies in the box (" << x0 << ", " << y0 << ")-(" << x1 << ", "
        << y1 << ")." << std::endl;
}

void CDevViewState::FillIconFrame() {
    // Built anew on each call, so a changed player or game state reaches the icons with the next
    // frame. The list and combat pointers lead into the game state and are not owned.
    SMapIconFrame frame;
    const CGameState* state = GetGameState();
    frame.player = PlayerCharacter();
    frame.gameStarted = state && state->IsGameStarted();
    frame.gui = m_gui;
    frame.selectable = state ? &state->GetMapObjects() : nullptr;
    frame.combats = state ? &state->GetCombatManager() : nullptr;
    GetGraphicalMap().SetIconFrame(frame);
}

void CDevViewState::LogMapIcons() const {
    const CGraphicalMap& map = const_cast<CDevViewState*>(this)->GetGraphicalMap();
    int32_t shields = 0, castles = 0, armies = 0, arrows = 0, unitPanels = 0, battlePanels = 0;
    for (int32_t i = 1; i < map.GetProvinceIconCount(); ++i) {
        const CProvinceMapIcons* icons = map.GetProvinceIcons(i);
        if (!icons) continue;
        shields += icons->GetSlotObject(0) ? 1 : 0;
        castles += icons->GetSlotObject(1) ? 1 : 0;
        // Slots 0 and 1 were counted above as shield and castle; the army slots are six in a row
        // from FIRST_UNIT_SLOT, so a province adds at most 6.
        for (int32_t slot = mapicons::FIRST_UNIT_SLOT; slot < mapicons::FIRST_UNIT_SLOT + 6; ++slot)
            armies += icons->GetSlotObject(slot) ? 1 : 0;
        for (const CProvinceMapIcons::SMarker& marker : icons->GetMarkers())
            arrows += dynamic_cast<const CMoveArrow*>(marker.object) ? 1 : 0;
    }
    for (const SMapIconEntry& entry : map.GetPlacedPanels()) {
        // An entry without an element gets an empty name, which matches neither view; the
        // temporary string lives on through the reference.
        const std::string& view = entry.element ? entry.element->GetViewName() : std::string();
        unitPanels += view == "unit_mapicon" ? 1 : 0;
        battlePanels += view == "combat_mapicon" ? 1 : 0;
    }
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "Map icons: " << shields << " shields, " << castles << " castles, " << armies << " armies, "
        << unitPanels << " army panels, " << battlePanels << " battle panels, " << arrows << " arrows."
        << std::endl;
}
