// CProvinceMapIcons, the per-frame half of the province: slot objects, the holder's shield, the castle,
// the action icons and the markers.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapiconarms.h"
#include "source/mapgraphics/mapiconrules.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/titles/landedtitle.h"

namespace {

// Keeps the scene objects of one province in step with the game state, frame by frame.
// UpdateProvinceIcons drives it as mark and sweep: marker flags are cleared first, the army update
// runs in between, and the sweep at the end destroys what stayed unmarked. The shield, castle and
// action icons are compared with what they should show and rebuilt on a difference, so an
// unchanged icon keeps its object. Objects are placed when they are made, from slot positions that
// Layout must have computed before.
const char* const SOURCE = "provincemapicons";
// The action icon the nudge tool shows in its selected province.
const char* const SAMPLE_ACTION = "action_squeeze_peasants";
constexpr float PI = 3.14159265358979f;

using mapicons::PlacedAt;

}  // namespace

CSceneObject* CProvinceMapIcons::CreateIconObject(CGraphicalMap& map, const std::string& typeName) {
    CGraphics& graphics = map.GetGraphics();
    if (!graphics.GetGfxTypes().FindObjectType(typeName)) {
        // Logged once per name: the icon is looked for every frame.
        static std::set<std::string> logged;
        // The set is shared by the icon sets of all provinces, so a missing type gives one log
        // line however many provinces ask for it.
        if (logged.insert(typeName).second)
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "No object type " << typeName << " for a map icon; the icon is left out." << std::endl;
        return nullptr;
    }
    CSceneObject* object = graphics.CreateObject(typeName, &map.GetScene(0));
    if (object) object->Show();
    return object;
}

// Takes the pointer by reference and nulls it, so a second call on the same slot does nothing and
// no slot keeps a dangling pointer.
void CProvinceMapIcons::DestroyIconObject(CGraphicalMap& map, CSceneObject*& object) {
    if (!object) return;
    object->Hide();
    map.GetGraphics().DestroyObject(object, &map.GetScene(0));
    object = nullptr;
}

// Weapons are stored from index 0, so the first unit slot maps to m_weapons[0]; the range check
// covers slots on both sides of the six.
CSceneObject* CProvinceMapIcons::GetWeapon(int32_t slot) const {
    const int32_t index = slot - mapicons::FIRST_UNIT_SLOT;
    return index >= 0 && index < 6 ? m_weapons[index] : nullptr;
}

void CProvinceMapIcons::SetSlotObject(int32_t slot, CSceneObject* object, CGraphicalMap& map) {
    if (slot < 0 || slot >= SLOT_COUNT) return;
    // The old object goes before the new one is stored, so the caller must not pass the object the
    // slot already holds. From here on the set owns the new one; null just empties the slot.
    DestroyIconObject(map, m_slotObjects[slot]);
    m_slotObjects[slot] = object;
    if (object) object->SetWorldMatrix(PlacedAt(object->GetLocalMatrix(), m_slotPositions[slot]));
}

// Touches the slot objects alone. Weapons hang on the unit models, so they have to be destroyed
// before this runs, as ReleaseAll does.
void CProvinceMapIcons::ClearIcons(CGraphicalMap& map) {
    for (CSceneObject*& object : m_slotObjects) DestroyIconObject(map, object);
}

void CProvinceMapIcons::ReleasePanels(bool close) {
    for (CGuiElement*& icon : m_mapIcons) {
        if (close) ReleaseMapIcon(icon);
        icon = nullptr;
    }
}

void CProvinceMapIcons::ReleaseAll(CGraphicalMap& map, bool closePanels) {
    // Weapons hang on their models: they go first.
    for (CSceneObject*& weapon : m_weapons) DestroyIconObject(map, weapon);
    ClearIcons(map);
    for (SMarker& marker : m_markers) DestroyIconObject(map, marker.object);
    m_markers.clear();
    ReleasePanels(closePanels);
    // Back to the "no shield" state, so that the next UpdateProvinceIcons sees a difference for a
    // holder with arms and builds the shield again.
    m_shieldKey = -1;
    m_shieldTier = 0;
}

// The pointer points into the marker vector: AddMarker and SweepMarkers can invalidate it, so use
// it at once. Finding a marker does not mark it used; the caller has to do that to keep it past
// the sweep.
CProvinceMapIcons::SMarker* CProvinceMapIcons::FindMarker(int32_t kind, int32_t subIndex, const CUnit* army) {
    for (SMarker& marker : m_markers)
        if (marker.kind == kind && marker.subIndex == subIndex && marker.army == army) return &marker;
    return nullptr;
}

void CProvinceMapIcons::AddMarker(int32_t kind, int32_t subIndex, CUnit* army, CSceneObject* object, float x,
                                  float z, CGraphicalMap& map) {
    if (!object) return;
    // The height is sampled once, here; a marker that moves later needs a new matrix from its
    // user.
    object->SetWorldMatrix(PlacedAt(object->GetLocalMatrix(), CVector3(x, map.GetTerrainHeight(x, z), z)));
    object->Show();
    SMarker marker;
    marker.kind = kind;
    marker.subIndex = subIndex;
    marker.army = army;
    marker.object = object;
    // Marked from the start, else the sweep of the same frame would destroy it.
    marker.used = true;
    m_markers.push_back(marker);
}

void CProvinceMapIcons::SweepMarkers(CGraphicalMap& map) {
    size_t kept = 0;
    for (size_t i = 0; i < m_markers.size(); ++i) {
        if (!m_markers[i].used) {
            DestroyIconObject(map, m_markers[i].object);
            continue;
        }
        // Compacts in place: with markers used, unused, used, the third moves to index 1 and kept
        // ends at 2. The stale tail entries are cut off by the resize without being destroyed,
        // since their objects live on in the moved copies.
        m_markers[kept++] = m_markers[i];
    }
    m_markers.resize(kept);
}

void CProvinceMapIcons::SetShield(int32_t key, CGraphicalMap& map, int32_t tier) {
    DestroyIconObject(map, m_slotObjects[0]);
    // Remembered before anything can fail: if the object cannot be made, the shield is not tried
    // again until key or tier changes.
    m_shieldKey = key;
    m_shieldTier = tier;
    if (key == -1 || tier == 0) return;
    CSceneObject* shield = CreateIconObject(map, mapicons::ShieldTypeName(tier));
    if (!shield) return;
    mapicons::ApplyArms(*shield, map.GetFlagTextureMap(), key, nullptr);
    m_slotObjects[0] = shield;
    // The place goes into the local matrix too: the world refresh below makes the world matrix of the
    // local one (and the node's parent in its scene), so that a world matrix set alone stood the shield at
    // the map's corner.
    const CMatrix44 placed = PlacedAt(shield->GetLocalMatrix(), m_slotPositions[0]);
    shield->SetLocalMatrix(placed);
    shield->SetWorldMatrix(placed);
    shield->UpdateWorldMatrix();
    shield->SetAnimation("idle", 0);
}

void CProvinceMapIcons::UpdateHoldingIcon(const CProvince& province, CGraphicalMap& map) {
    // A province without a valid owner counts as level 0, and so does a negative fort level; both
    // remove the castle.
    const int32_t level = province.HasValidOwner() ? std::max(0, province.GetFortLevel()) : 0;
    const std::string wanted = mapicons::CastleTypeName(level);
    CSceneObject*& castle = m_slotObjects[1];
    // Same type as wanted: the standing castle stays, with the place and angle it got when it was
    // made.
    if (castle && level != 0 && mapicons::IsOfType(*castle, wanted)) return;
    DestroyIconObject(map, castle);
    if (level < 1) return;
    castle = CreateIconObject(map, wanted);
    if (!castle) return;
    float angle = m_slotRotations[1];
    // Unturned anchors still vary the castles a little, by province.
    if (angle == 0.0f) angle = static_cast<float>(province.GetId() % 100) * 0.02f * PI;
    castle->SetWorldMatrix(mapicons::RotatedAbout(castle->GetLocalMatrix(), angle, m_slotPositions[1]));
}

int32_t CProvinceMapIcons::UpdateActionIcons(CGraphicalMap& map, const CProvince& province,
                                             const SMapIconFrame& frame) {
    int32_t count = 0;
    int32_t kept = 0;
    // Keeps the icon of the slot when it shows the action already, else replaces it; the icons kept
    // since the last new one restart their animation with it, so that they move in step.
    auto place = [&](const std::string& name) {
        // The slot follows from count, so count must be below ACTION_SLOTS whenever this is
        // called; the courtier loop breaks before that limit is passed.
        const int32_t slot = mapicons::FIRST_ACTION_SLOT + count;
        CSceneObject*& icon = m_slotObjects[slot];
        if (icon && mapicons::IsOfType(*icon, name)) {
            ++kept;
        } else {
            DestroyIconObject(map, icon);
            icon = CreateIconObject(map, name);
            if (icon) {
                icon->SetAnimation("idle", 0);
                for (int32_t i = 0; i < kept; ++i) {
                    CSceneObject* other = m_slotObjects[mapicons::FIRST_ACTION_SLOT + i];
                    if (other) other->SetAnimation("idle", 0);
                }
                kept = 0;
                icon->SetWorldMatrix(PlacedAt(icon->GetLocalMatrix(), m_slotPositions[slot]));
                icon->UpdateWorldMatrix();
            }
        }
        // Counted even when the object could not be made, so the slot stays reserved and the
        // following icons keep their places from frame to frame.
        ++count;
    };
    if (frame.showActions && IsValidCharacter(frame.player)) {
        for (CCharacter* courtier : frame.player->GetDemesne().GetCourtiers()) {
            if (count >= mapicons::ACTION_SLOTS) break;
            if (!IsValidCharacter(courtier) || courtier->GetActionProvinceId() != province.GetId()) continue;
            const CCharacterAction* action = courtier->GetJobAction();
            if (!action || !action->IsValid()) continue;
            // The action's key doubles as the name of the icon's object type.
            place(action->GetKey());
        }
        if (frame.nudgeProvince > 0) {
            // The nudge tool's sample icon takes the first slot.
            const int32_t placed = count;
            count = 0;
            place(SAMPLE_ACTION);
            count = placed + 1;
        }
    }
    // Clears the action slots after the filled ones: with two icons in slots 9 and 10, only slot
    // 11 is emptied. With actions hidden or no valid player, count is 0 and all of them go.
    for (int32_t slot = mapicons::FIRST_ACTION_SLOT + std::min(count, mapicons::ACTION_SLOTS);
         slot < SLOT_COUNT; ++slot)
        DestroyIconObject(map, m_slotObjects[slot]);
    return count;
}

void CProvinceMapIcons::UpdateProvinceIcons(CGraphicalMap& map, const CProvince& province,
                                            const SMapIconFrame& frame, float seconds,
                                            const CViewport* camera, std::vector<SMapIconEntry>& list) {
    // Must come before the army update, which is where markers can be claimed for this frame.
    for (SMarker& marker : m_markers) marker.used = false;
    // The holder's shield stands at the first province of his demesne only.
    int32_t key = -1, tier = 0;
    const CCharacter* owner = province.GetOwner();
    if (IsValidCharacter(owner)) {
        const CProvince* first = owner->GetDemesne().GetFirstProvince();
        if (first && first->GetId() == province.GetId()) {
            key = mapicons::ArmsKeyOf(owner, map.GetFlagTextureMap());
            const CLandedTitle* primary = owner->GetDemesne().GetPrimaryTitle();
            tier = primary && primary->IsValid() ? primary->GetTier() : 0;
            // Without arms the tier is dropped too, so that a change of title alone does not
            // trigger a rebuild of a shield that is not there.
            if (key < 0) tier = 0;
        }
    }
    if (key != m_shieldKey || tier != m_shieldTier) SetShield(key, map, tier);
    // A fixed step for each call, independent of the seconds passed in.
    if (m_slotObjects[0]) m_slotObjects[0]->Advance(0.1f);

    if (frame.showArmies) {
        UpdateArmyIcons(map, province, frame, seconds, camera, list);
    } else {
        for (int32_t slot = mapicons::FIRST_UNIT_SLOT; slot < mapicons::FIRST_UNIT_SLOT + 6; ++slot) {
            // The weapon goes before the model it hangs on, the same order as in ReleaseAll.
            DestroyIconObject(map, m_weapons[slot - mapicons::FIRST_UNIT_SLOT]);
            DestroyIconObject(map, m_slotObjects[slot]);
            ReleaseMapIcon(m_mapIcons[slot]);
        }
    }
    UpdateActionIcons(map, province, frame);
    UpdateHoldingIcon(province, map);
    // Last, after the army update had its chance to mark. With armies hidden nothing marks any, so
    // all markers of the province are removed here.
    SweepMarkers(map);
}
