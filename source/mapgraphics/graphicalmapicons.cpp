// CGraphicalMap and the province icon sets: their frame, the panels' stacking, tooltips and shield
// clicks, and picking objects by their icons.
#include <algorithm>
#include <ostream>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/mapiconarms.h"
#include "source/mapgraphics/mapiconrules.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/mapgraphics/provinceplacements.h"
#include "source/military/combat.h"
#include "source/military/combatmanager.h"
#include "source/military/combatside.h"
#include "source/military/militarytypes.h"
#include "source/military/unit.h"

namespace {

const char* const SOURCE = "graphicalmapicons";

// The army of a panel element's id (the number of an army id), or null.
CUnit* ArmyOfId(uint32_t id) {
    // Elements that carry no army hold 0 in their word or tag, so zero answers null without a
    // lookup.
    if (id == 0) return nullptr;
    // FindById works across object types, so the cast turns an object of another class, or none at
    // all, into null. Callers need only test for null when the army has gone since the panel was
    // filled.
    return dynamic_cast<CUnit*>(FindById(CId(ID_TYPE_UNIT, id)));
}

// The army a map object is, or null.
CUnit* AsArmy(CMapObject* object) {
    return object && object->GetMapObjectKind() == MAP_OBJECT_UNIT ? static_cast<CUnit*>(object) : nullptr;
}

}  // namespace

// Runs over the provinces that have both an icon set and an entry in the map, starting at 1. Each
// set first updates its own objects and is handed m_panels for the panels it places; its objects
// are queued only afterwards, so the queue sees this frame's state.
void CGraphicalMap::UpdateProvinceIcons(const CViewport& view, float frameSeconds, const CVector3& eye) {
    // The placement store and the map may differ in size, and the smaller count keeps both lookups
    // in range: 900 icon sets and 1000 provinces give ids 1 to 899.
    const int32_t count = std::min(m_placements->GetCount(), m_map.GetProvinceCount());
    for (int32_t id = 1; id < count; ++id) {
        CProvinceMapIcons* icons = m_placements->GetIcons(id);
        const CProvince* province = m_map.GetProvince(id);
        // An entry whose own id differs from its index is passed over, as in the other province
        // walks here, since icons and provinces are matched by that number.
        if (!icons || !province || province->GetId() != id) continue;
        icons->UpdateProvinceIcons(*this, *province, m_iconFrame, frameSeconds, &view, m_panels);
        for (int32_t slot = 0; slot < CProvinceMapIcons::SLOT_COUNT; ++slot) {
            QueueIcon(icons->GetSlotObject(slot), view.GetCamera(), eye);
            QueueIcon(icons->GetWeapon(slot), view.GetCamera(), eye);
        }
        for (const CProvinceMapIcons::SMarker& marker : icons->GetMarkers())
            QueueIcon(marker.object, view.GetCamera(), eye);
    }
}

// Sorts by falling depth and then re-attaches in that order. Depths 0.2, 0.9 and 0.5 become 0.9,
// 0.5, 0.2, so the panel at 0.2 is attached last and ends up on top. The sorted list stays in
// m_panels.
void CGraphicalMap::StackPanels() {
    // Equal depths keep the order the provinces placed them in.
    std::stable_sort(m_panels.begin(), m_panels.end(),
                     [](const SMapIconEntry& a, const SMapIconEntry& b) { return a.depth > b.depth; });
    for (const SMapIconEntry& entry : m_panels) {
        // Entries without a fixed window are skipped here but keep their place in the list.
        auto* window = dynamic_cast<CFixedWindow*>(entry.element);
        if (!window) continue;
        window->SetDepth(entry.depth);
        // Attached last under its parent, the panel draws over the farther ones.
        if (CSceneObject* parent = window->GetParentNode()) window->AttachTo(parent);
    }
}

CTooltip& CGraphicalMap::GetMapIconTooltip(CTooltip& out, const CGuiElement* element) const {
    // Resetting first means that every early way out, and every element not recognised below,
    // leaves an empty tooltip rather than the caller's old text.
    out.Reset();
    if (!element) return out;
    const std::string& view = element->GetViewName();
    const std::string name = element->GetName();
    const CUnit* army = nullptr;
    if (view == "unit_mapicon") {
        // On an army panel the shield keeps the army's number in tag B, while the other elements
        // keep it in their user word. Reading the wrong one would name no army or a different one.
        army = ArmyOfId(name == "holder_shield" ? static_cast<uint32_t>(element->GetTagB())
                                                : element->m_userWord);
    } else if (view == "combat_mapicon") {
        // The names are compared letter by letter, so the spelling here has to stay the same as
        // that of the panel's elements.
        if (name == "attackar_shield" || name == "defender_shield") {
            army = ArmyOfId(static_cast<uint32_t>(element->GetTagB()));
        } else {
            // The battle panel's words name the battle by its province.
            const CProvince* province = element->m_userWord > 0 && static_cast<int32_t>(element->m_userWord) <
                                                                       m_map.GetProvinceCount()
                                            ? m_map.GetProvince(static_cast<int32_t>(element->m_userWord))
                                            : nullptr;
            if (province) {
                // The battle is found through the units standing in the province: the first one
                // with an accepted combat decides, and the search ends there even when that combat
                // has no attacker, which leaves the tooltip empty.
                for (const CUnit* unit : province->GetUnits()) {
                    const std::shared_ptr<CCombat> combat = unit ? unit->GetCombat() : nullptr;
                    // With a combat manager in the frame, a combat it no longer contains is
                    // ignored; without one, any combat a unit holds is accepted.
                    if (!combat || (m_iconFrame.combats && !m_iconFrame.combats->Contains(combat.get())))
                        continue;
                    army = combat->GetAttacker() ? mapicons::FirstArmy(combat->GetAttacker()->GetUnits())
                                                 : nullptr;
                    break;
                }
            }
        }
    }
    if (army) out.GetText() = army->GetTooltip();
    return out;
}

void CGraphicalMap::OnArmyShieldClicked(CGuiElement* element) {
    CUnit* army = element ? ArmyOfId(static_cast<uint32_t>(element->GetTagB())) : nullptr;
    if (!army) return;
    const SMapIconFrame& frame = m_iconFrame;
    // This branch comes before the test for a started game, so the player can select armies before
    // the start, while clicks on others' armies do nothing until then.
    if (frame.player && army->GetOwner() == frame.player) {
        // The player's own army: deselected when selected, else the only selection (locally: the
        // selection is the screen's, no command).
        const bool wasSelected = army->IsSelected();
        // The loop clears the clicked army as well, which is why its state was read beforehand.
        // With A and B selected, a click on A leaves nothing selected; a click on an unselected C
        // leaves only C.
        for (int32_t id = 1; id < m_map.GetProvinceCount(); ++id) {
            const CProvince* province = m_map.GetProvince(id);
            if (!province || province->GetId() != id) continue;
            for (CUnit* other : province->GetUnits())
                if (other) other->SetSelected(false);
        }
        army->SetSelected(!wasSelected);
        return;
    }
    if (!frame.gameStarted) return;
    if (frame.openRelations) {
        frame.openRelations(army->GetOwner());
        return;
    }
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "Relations with the owner of army " << army->GetId().GetId()
        << " asked for; no view shows them here." << std::endl;
}

// The icon depends only on the army's province and its icon kind, so two armies of one kind in one
// province share the same object, and a hit on it counts for both. The order of testing then
// decides between them. An army without a location has no icon.
CSceneObject* CGraphicalMap::FindArmyIcon(const CUnit& army) const {
    const CProvince* location = army.GetLocation();
    const CProvinceMapIcons* icons = location ? m_placements->GetIcons(location->GetId()) : nullptr;
    return icons ? icons->GetSlotObject(mapicons::FIRST_UNIT_SLOT + mapicons::MapIconKind(army)) : nullptr;
}

CMapObject* CGraphicalMap::NearestArmyOnScreen(const std::vector<CMapObject*>& objects, int32_t x, int32_t y,
                                               const CCamera& camera, int32_t width, int32_t height) const {
    CMapObject* nearest = nullptr;
    // Distances are compared squared, which spares the root: the limit is 8 * 8 = 64. An offset of
    // 6 and 5 pixels gives 61 and is picked, 6 and 6 gives 72 and is not, and exactly 64 fails
    // too.
    float best = ARMY_PICK_RADIUS * ARMY_PICK_RADIUS;
    for (CMapObject* object : objects) {
        const CUnit* army = AsArmy(object);
        const CProvince* location = army ? army->GetLocation() : nullptr;
        const CProvinceMapIcons* icons = location ? m_placements->GetIcons(location->GetId()) : nullptr;
        if (!icons) continue;
        // The slot's position is measured, not its scene object, so an army can be found here even
        // when the ray test had no icon to hit.
        const CVector3& foot =
            icons->GetSlotPosition(mapicons::FIRST_UNIT_SLOT + mapicons::MapIconKind(*army));
        // Any point before the far plane counts: far out, figures stand beyond the panels' depth limit.
        float sx = 0.0f, sy = 0.0f, depth = 0.0f;
        if (!mapicons::ProjectToScreen(camera.GetViewProjection(), foot, width, height, sx, sy, depth, 1.0f))
            continue;
        const float dx = sx - static_cast<float>(x);
        const float dy = sy - static_cast<float>(y);
        // The first of equally near ones: the list's order decides, as for a hit.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = object;
        }
    }
    return nearest;
}

// The tests run from the most to the least specific and the first success returns. A near miss on
// the selectable list therefore wins over an exact hit on an army outside it. Without a pick view,
// or with an empty one, neither an object nor a province is answered.
CGraphicalMap::SPick CGraphicalMap::PickObjectAt(int32_t x, int32_t y,
                                                 const std::vector<CMapObject*>& selection, bool cycle,
                                                 bool allArmies) const {
    SPick pick;
    if (!m_pickView) return pick;
    const CCamera& camera = m_pickView->GetCamera();
    const int32_t width = static_cast<int32_t>(m_pickView->GetRect().width);
    const int32_t height = static_cast<int32_t>(m_pickView->GetRect().height);
    if (width <= 0 || height <= 0) return pick;
    const CVector3 ray = mapicons::PickRayDirection(x, y, width, height, camera.GetProjection());
    const int32_t orthographic = m_pickView->IsOrthographic();
    auto hits = [&](const CUnit& army) {
        CSceneObject* icon = FindArmyIcon(army);
        // A hit answers 1 or a distance; a miss 0 or -1.
        return icon && icon->Intersect(static_cast<float>(x), static_cast<float>(y), camera.GetView(), ray.x,
                                       ray.y, ray.z, 0, orthographic) > 0.0f;
    };
    if (m_iconFrame.selectable) {
        std::vector<CMapObject*> objects;
        for (CMapObject* object : *m_iconFrame.selectable) objects.push_back(object);
        // -1 means no starting point for cycling. It stays so when several objects are selected,
        // or when the single one is not in the list.
        int32_t selected = -1;
        if (selection.size() == 1) {
            const auto found = std::find(objects.begin(), objects.end(), selection.front());
            if (found != objects.end()) selected = static_cast<int32_t>(found - objects.begin());
        }
        // With five objects, number 2 selected and cycling on, the order is 3, 4, 0, 1, 2.
        // Repeated clicks thus step through armies that share an icon.
        const int32_t index =
            mapicons::ScanForPick(static_cast<int32_t>(objects.size()), selected, cycle, [&](int32_t i) {
                // Job titles pick by their action icons, which
                // the selectable list does not hold yet.
                const CUnit* army = AsArmy(objects[i]);
                return army && hits(*army);
            });
        if (index >= 0) {
            pick.object = objects[static_cast<size_t>(index)];
            return pick;
        }
        // Far out a figure is a pixel or two: a click near the foot of one picks the nearest.
        if (CMapObject* near = NearestArmyOnScreen(objects, x, y, camera, width, height)) {
            pick.object = near;
            return pick;
        }
    }
    if (allArmies) {
        std::vector<CMapObject*> armies;
        for (int32_t id = 1; id < m_map.GetProvinceCount(); ++id) {
            const CProvince* province = m_map.GetProvince(id);
            if (!province || province->GetId() != id) continue;
            for (CUnit* army : province->GetUnits()) {
                if (!army) continue;
                if (hits(*army)) {
                    pick.object = army;
                    return pick;
                }
                // Only armies the ray missed are gathered; the nearest of them is sought once the
                // whole map has given no exact hit.
                armies.push_back(army);
            }
        }
        if (CMapObject* near = NearestArmyOnScreen(armies, x, y, camera, width, height)) {
            pick.object = near;
            return pick;
        }
    }
    pick.province = GetProvinceAt(x, y);
    return pick;
}

CProvince* CGraphicalMap::GetProvinceAt(int32_t x, int32_t y) const {
    if (!m_pickView) return nullptr;
    const int32_t width = static_cast<int32_t>(m_pickView->GetRect().width);
    const int32_t height = static_cast<int32_t>(m_pickView->GetRect().height);
    if (width <= 0 || height <= 0) return nullptr;
    SMapCamera mapCamera;
    CMapCameraControl::FillMapCamera(m_pickView->GetCamera(), width, height, mapCamera);
    const int32_t index = m_map.PickProvince(CPoint(x, y), &mapCamera, true);
    // A point off the map gives an index outside the range, which becomes null.
    return index >= 0 && index < m_map.GetProvinceCount() ? m_map.GetProvince(index) : nullptr;
}

std::vector<CMapObject*>& CGraphicalMap::CollectObjectsInFrustum(std::vector<CMapObject*>& out,
                                                                 const CCamera& frustum, int32_t kind) const {
    // Cleared before the kind is tested, so a kind other than armies yields an empty list and not
    // the caller's earlier one.
    out.clear();
    if (!m_iconFrame.selectable || kind != MAP_OBJECT_UNIT) return out;
    for (CMapObject* object : *m_iconFrame.selectable) {
        const CUnit* army = AsArmy(object);
        CSceneObject* icon = army ? FindArmyIcon(*army) : nullptr;
        if (icon && mapicons::BoxReachesInside(*icon, frustum)) out.push_back(object);
    }
    return out;
}
