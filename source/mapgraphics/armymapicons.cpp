// CProvinceMapIcons, the armies of a province: one model per map-icon kind with its weapon, facing,
// selection ring, occupation marker and movement arrows, and the 2D panels over the models.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gfxtypes/arrowtype.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapiconarms.h"
#include "source/mapgraphics/mapiconrules.h"
#include "source/mapgraphics/maskedshieldobject.h"
#include "source/mapgraphics/movearrow.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/military/combat.h"
#include "source/military/combatside.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltype.h"
#include "source/military/siege.h"
#include "source/military/unit.h"
#include "source/world/worldlists.h"

namespace {

// Draws a province's armies from their current state each time it is updated. A first pass over
// the units picks one army for each map-icon kind and keeps the movement arrows of the player's
// selected armies. A second pass goes through the six kinds, building, reusing or destroying the
// model and weapon, claiming rings and occupation markers, and filling the panel. Models, weapons
// and windows are kept between updates in member slots, so most steps first test whether the
// existing object still fits. Panels that land on screen are also appended to the caller's list
// with their depth.
const char* const SOURCE = "armymapicons";
const char* const UNIT_PANEL = "unit_mapicon";
const char* const COMBAT_PANEL = "combat_mapicon";
const char* const WEAPON_NODE = "Right_hand_node";
constexpr int32_t ARROW_SUB_INDEX = 4;
constexpr int32_t OCCUPATION_MARKER = 11;

// The base names of the army sprite pairs by the army's sprite index (levy, retinue, arquebusiers).
const char* const SPRITE_BASES[] = {"levy_sprite", "retinue_sprite", "retinue_arquebusier_sprite"};

// Logs a missing panel child once per (panel, child).
void LogMissingChild(const char* panel, const std::string& child) {
    // Lives as long as the process, so the second lookup of the same pair fails the insert and
    // returns without logging, whichever province asks.
    static std::set<std::string> logged;
    if (!logged.insert(std::string(panel) + "/" + child).second) return;
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << "The window " << panel << " has no child " << child
                                        << "; that part of the panel stays empty." << std::endl;
}

// The panel's child of the name and kind; a missing one is logged once (looked up every frame).
template <typename T>
T* Child(CFixedWindow& window, const char* panel, const std::string& name) {
    // The cast gives null both for an absent child and for one of another kind, so a child of the
    // wrong kind is also logged as missing. Callers must test the result.
    T* child = dynamic_cast<T*>(window.FindChild(name));
    if (!child) LogMissingChild(panel, name);
    return child;
}

CInstantTextBox* Text(CFixedWindow& w, const char* panel, const std::string& name) {
    return Child<CInstantTextBox>(w, panel, name);
}
CIcon* Icon(CFixedWindow& w, const char* panel, const std::string& name) {
    return Child<CIcon>(w, panel, name);
}
CWindowButton* Button(CFixedWindow& w, const char* panel, const std::string& name) {
    return Child<CWindowButton>(w, panel, name);
}

// The model and weapon types of an army: its sprite pair by its sprite index, a rebel army's by its
// faction's rebel type; a missing model falls back to the levy's, a missing weapon to the levy weapon.
std::pair<std::string, std::string> SpriteTypes(const CGraphics& graphics, const CUnit& army) {
    // Stays empty for a rebel army whose faction or rebel type is not found; such an army then
    // takes the sprite index path below like a regular one.
    std::string base;
    if (army.IsRebel()) {
        CWorldLists* lists = GetWorldLists();
        const CRebelFaction* faction = lists ? lists->FindRebelFactionOfUnit(&army) : nullptr;
        if (faction && faction->GetRebelType()) base = faction->GetRebelType()->GetName();
    }
    if (base.empty()) {
        const int32_t index = army.GetIconKind();
        // An index outside 0 to 2 falls back to the levy entry instead of reading past the table.
        base = SPRITE_BASES[index >= 0 && index < 3 ? index : 0];
    }
    const CGfxTypeTables& types = graphics.GetGfxTypes();
    // Model and weapon fall back separately: a base with a weapon type but no model type gives the
    // levy model holding that base's own weapon.
    std::string model = types.FindObjectType(base) ? base : SPRITE_BASES[0];
    std::string weapon = base + "_weapon";
    if (!types.FindObjectType(weapon)) weapon = std::string(SPRITE_BASES[0]) + "_weapon";
    return {model, weapon};
}

// The marker kind of a movement arrow and of a selection ring by the army's map-icon kind.
int32_t ArrowMarkerKind(int32_t kind) { return kind == 2 ? 7 : kind == 3 ? 8 : 6; }
// Ring kinds 0, 1, 2 and 5 never meet the arrow kinds 6, 7 and 8 or the occupation marker's 11, so
// a lookup for one army cannot return a marker of another sort.
int32_t RingMarkerKind(int32_t kind) { return kind == 1 ? 0 : kind == 2 ? 1 : kind == 3 ? 2 : 5; }

// The relation class of the panels: the player's own and his clan's armies count together.
int32_t RelationClass(const CCharacter* player, const CUnit& army) {
    const int32_t relation = mapicons::GetArmyRelation(player, army);
    // Folding 2 into 1 is what lets the army panel sum the player's and his clan's armies by a
    // plain comparison of classes.
    return relation == 2 ? 1 : relation;
}

// The army's morale in thousandths of its maximum; -1 when the maximum is 0.
int32_t MoraleRatio(const CUnit& army) {
    CFixedPoint average, maximum;
    army.GetAverageMorale(average);
    army.GetMaxMorale(maximum);
    if (maximum.GetRaw() == 0) return -1;
    // Widened to 64 bits before the multiplication, which could overflow 32 bits. The fixed-point
    // scale cancels out: raw values 4500 and 6000 give 750.
    return static_cast<int32_t>(static_cast<int64_t>(average.GetRaw()) * 1000 / maximum.GetRaw());
}

// Strength, summed morale ratio, count and first army of a group of armies on one panel.
struct SGroup {
    // Every army counts equally in the morale figure, whatever its strength, because ratios are
    // summed and divided by the count.
    int32_t strength = 0;
    int64_t ratio = 0;
    int32_t count = 0;
    CUnit* first = nullptr;
    void Add(CUnit& army) {
        strength += mapicons::ArmyStrength(army);
        ratio += MoraleRatio(army);
        ++count;
        if (!first) first = &army;
    }
    int32_t Percent() const {
        // Turns thousandths into a rounded percentage. Ratios 900 and 750 sum to 1650; divided by
        // 2 that is 825, then 82.5, which rounds to 83. An empty group gives 0 and avoids the
        // division by zero.
        return count > 0 ? static_cast<int32_t>(std::lround(ratio / count / 10.0)) : 0;
    }
};

// Writes one side of a panel: strength, morale bar, shield (tag, arms, callback) and relation frame.
void FillPanelSide(CGraphicalMap& map, CFixedWindow& window, const char* panel, const SGroup& group,
                   int32_t relation, const char* strengthName, const char* barName, const char* shieldName,
                   const char* relationName, uint32_t userWord) {
    // The id of the group's first army goes into the words and the shield's tag, so the panel's
    // parts refer to that army; an empty group gives 0. A nonzero userWord replaces the id in the
    // words but not in the shield's tag.
    const uint32_t id = group.first ? group.first->GetId().GetId() : 0;
    if (CInstantTextBox* text = Text(window, panel, strengthName)) {
        text->SetText(FormatShortInt(group.strength));
        text->m_userWord = userWord ? userWord : id;
    }
    if (CIcon* bar = Icon(window, panel, barName)) {
        bar->SetSpriteValue(group.Percent());
        bar->m_userWord = userWord ? userWord : id;
    }
    if (CWindowButton* shield = Button(window, panel, shieldName)) {
        // Written on every update, since the window outlives the army it showed and may now stand
        // for another one.
        shield->SetTagA(static_cast<int32_t>(id));
        const CCharacter* owner = group.first ? group.first->GetOwner() : nullptr;
        // The shield's sprite shows the arms of the owner's clan; its button state stays its own.
        if (auto* sprite = dynamic_cast<CMaskedShieldObject*>(shield->GetVisual()))
            sprite->SetSlot(std::max(0, mapicons::ArmsKeyOf(owner, map.GetFlagTextureMap())));
        CGuiCallback* callback = map.GetShieldCallback();
        // The window is reused from update to update, so without the HasCallback test the same
        // callback would be added again each time.
        if (callback && !shield->HasCallback(callback)) shield->AddCallback(callback);
    }
    if (CIcon* frame = Icon(window, panel, relationName)) {
        frame->SetNodeTag(static_cast<uint16_t>(relation));
        frame->m_userWord = userWord ? userWord : id;
    }
}

}  // namespace

// Takes the pointer by reference and clears it, so the slot reads as empty and PlaceMapIcon makes
// a new window when one is needed again. An empty slot is left alone.
void CProvinceMapIcons::ReleaseMapIcon(CGuiElement*& icon) {
    if (!icon) return;
    icon->Hide();
    icon->Close();
    icon = nullptr;
}

// Makes sure the slot has a window, centres it on the projected point and reports whether it is on
// screen. Callers fill the panel only on true, so the contents of an off-screen window go stale
// until it returns.
bool CProvinceMapIcons::PlaceMapIcon(CGuiElement*& icon, const CViewport* camera, const SMapIconFrame& frame,
                                     const char* typeName, const CVector3& point, int32_t width,
                                     int32_t height, std::vector<SMapIconEntry>& list) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // A point that cannot be projected releases the window, while one that merely falls outside
    // the screen below only hides it for reuse.
    if (!camera || !frame.gui ||
        !mapicons::ProjectToScreen(camera->GetCamera().GetViewProjection(), point, width, height, x, y, z)) {
        ReleaseMapIcon(icon);
        return false;
    }
    if (!icon) {
        // A missing window type is logged once here, not by the GUI every frame.
        CFixedWindow* window =
            frame.gui->GetType(typeName) ? frame.gui->CreateWindow(typeName, frame.panelParent) : nullptr;
        // The slot stays empty, so the next update tries again; only the log line is limited to
        // one for each type name.
        if (!window) {
            static std::set<std::string> logged;
            if (logged.insert(typeName).second)
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "No window type " << typeName << "; the map shows no such panels." << std::endl;
            return false;
        }
        window->SetViewName(typeName);
        window->Show();
        icon = window;
    }
    // The cast is unchecked and relies on the slot holding a CFixedWindow, which is what this
    // method stores in it.
    auto* window = static_cast<CFixedWindow*>(icon);
    const uint32_t size = window->GetSize();
    // Width and height come packed in one word and are taken apart here.
    const int32_t w = GuiPointX(size), h = GuiPointY(size);
    // Shifts by half the size so the window's middle lies on the point: x = 400 with a width of
    // 120 gives left = 340.
    const int16_t left = static_cast<int16_t>(static_cast<int32_t>(x) - w / 2);
    const int16_t top = static_cast<int16_t>(static_cast<int32_t>(y) - h / 2);
    window->SetPositionXY(left, top);
    // True as soon as the window's rectangle touches the screen's, edges included. With a width of
    // 120, left = -120 still passes and -121 does not.
    if (left <= width && top <= height && left + w >= 0 && top + h >= 0) {
        list.push_back({window, z});
        window->ShowFrame();
        return true;
    }
    window->HideFrame();
    return false;
}

// The unit list is walked before anything is drawn, because the army that stands for a kind is
// known only at the end of the list. Arrows are handled in that first walk, since each selected
// moving army of the player has its own, even when another army is the one shown.
void CProvinceMapIcons::UpdateArmyIcons(CGraphicalMap& map, const CProvince& province,
                                        const SMapIconFrame& frame, float seconds, const CViewport* camera,
                                        std::vector<SMapIconEntry>& list) {
    CGraphics& graphics = map.GetGraphics();
    const CCharacter* player = frame.player;
    // Indexed by map-icon kind, so MapIconKind must stay within 0 to 5 for an army that passes the
    // test below.
    CUnit* shown[6] = {};
    for (CUnit* army : province.GetUnits()) {
        if (!army || army->GetRegimentCount() < 1) continue;
        const int32_t kind = mapicons::MapIconKind(*army);
        const int32_t slot = mapicons::FIRST_UNIT_SLOT + kind;
        const bool mine = player && army->GetOwner() == player;
        // For one kind with a foreign army A, the player's B, a foreign C and the player's D in
        // list order, the entry goes A, B, B, D: the player's armies displace others, and the last
        // one wins. Without a player the last army of the kind is shown.
        if (!mine) {
            // Another's army stands for its kind only where none of the player's does.
            if (!shown[kind] || !player || shown[kind]->GetOwner() != player) shown[kind] = army;
            continue;
        }
        shown[kind] = army;
        if (!army->IsSelected() || !army->IsMoving()) continue;
        const int32_t arrowKind = ArrowMarkerKind(kind);
        // Kind, sub-index and army together identify the arrow's marker, so armies of the same
        // kind keep separate arrows.
        SMarker* marker = FindMarker(arrowKind, ARROW_SUB_INDEX, army);
        auto* arrow = marker ? dynamic_cast<CMoveArrow*>(marker->object) : nullptr;
        // An arrow that no longer matches the army is not claimed as used; the code goes on to
        // make a new one.
        if (arrow && arrow->Matches(army)) {
            marker->used = true;
            arrow->Advance(seconds);
            // The army's own timer runs along with the arrow, so an arrow made later can start
            // from the same point in time.
            army->AdvanceDisplayTimer(seconds);
            continue;
        }
        const CProvince* destination = army->GetDestination();
        // Retreat is tested first and wins over attack. Both owners are checked before IsHostileTo
        // is called, and a missing destination or an invalid owner ends in the plain move arrow.
        const char* typeName = army->IsRetreating() ? "retreatArrow"
                               : destination && IsValidCharacter(destination->GetOwner()) &&
                                       IsValidCharacter(army->GetOwner()) &&
                                       destination->GetOwner()->IsHostileTo(army->GetOwner())
                                   ? "attackArrow"
                                   : "moveArrow";
        // Null both when the type is not defined and when its 3D part is not an arrow; either way
        // the army goes without an arrow.
        auto* type = dynamic_cast<CArrowType*>(graphics.GetGfxTypes().FindObjectType(typeName)
                                                   ? graphics.GetGfxTypes().FindObjectType(typeName)->Get3D()
                                                   : nullptr);
        if (!type) {
            static std::set<std::string> logged;
            if (logged.insert(typeName).second)
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "No arrow type " << typeName << "; moving armies show no arrow." << std::endl;
            continue;
        }
        const CVector3& start = m_slotPositions[slot];
        // Starts at the slot's x and z with height 0.
        auto* made =
            new CMoveArrow(type, &graphics, nullptr, map.GetMap(), army, CVector3(start.x, 0.0f, start.z));
        map.GetScene(0).Add(made);
        // Brings a new arrow up to the time the army has already been displayed, so replacing an
        // arrow does not restart its animation.
        made->Advance(army->GetDisplayTimer());
        AddMarker(arrowKind, ARROW_SUB_INDEX, army, made, start.x, start.z, map);
        // The ribbon lies on the terrain itself: the marker's placement only moves its origin.
        made->SetWorldMatrix(made->GetLocalMatrix());
    }

    for (int32_t kind = 0; kind < 6; ++kind) {
        const int32_t slot = mapicons::FIRST_UNIT_SLOT + kind;
        // References to the member slots, so creating or destroying an object below changes what
        // the next update finds.
        CSceneObject*& model = m_slotObjects[slot];
        CSceneObject*& weapon = m_weapons[kind];
        CUnit* army = shown[kind];
        // No army of this kind remains, so its objects go. The weapon goes before the model, as it
        // may be attached to the model's hand node.
        if (!army) {
            DestroyIconObject(map, weapon);
            DestroyIconObject(map, model);
            ReleaseMapIcon(m_mapIcons[slot]);
            continue;
        }
        const std::pair<std::string, std::string> types = SpriteTypes(graphics, *army);
        // Kinds 4 and 5 share the marker position of slot 1, but the slot in the marker's key
        // keeps their markers apart.
        if (kind >= 4) {
            // Besiegers: the occupation marker at the holding.
            SMarker* marker = FindMarker(OCCUPATION_MARKER, slot, army);
            if (marker)
                marker->used = true;
            else
                AddMarker(OCCUPATION_MARKER, slot, army, CreateIconObject(map, "occupation"),
                          m_slotPositions[1].x, m_slotPositions[1].z, map);
        }
        // The ring belongs to the army shown for the kind; a selected army hidden behind another
        // of the same kind gets none.
        if (army->IsSelected()) {
            SMarker* marker = FindMarker(RingMarkerKind(kind), slot, army);
            if (marker)
                marker->used = true;
            else
                AddMarker(RingMarkerKind(kind), slot, army, CreateIconObject(map, "selection"),
                          m_slotPositions[slot].x, m_slotPositions[slot].z, map);
        }
        bool created = false;
        // Reused while the type name stays the same, even if another army now stands for the kind.
        // A change, such as a retinue army taking over from a levy, rebuilds the model and drops
        // the weapon with it, so the weapon step below makes a new one and attaches it to the new
        // model.
        if (!model || !mapicons::IsOfType(*model, types.first)) {
            DestroyIconObject(map, weapon);
            DestroyIconObject(map, model);
            model = CreateIconObject(map, types.first);
            if (model) {
                created = true;
                model->SetWorldMatrix(mapicons::RotatedAbout(model->GetLocalMatrix(), m_slotRotations[slot],
                                                             m_slotPositions[slot]));
                // Set only at creation, so a running animation is not restarted by each update.
                // Kind 1 moves, kinds 0 and 4 idle, and kinds 2, 3 and 5 attack.
                model->SetAnimation(kind == 1 ? "move" : kind == 0 || kind == 4 ? "idle" : "attack", 0);
            }
        }
        if (model) {
            const CCharacter* owner = army->GetOwner();
            // Applied on every update and not just at creation, because a reused model may have
            // passed to an army of another owner.
            mapicons::ApplyArms(*model, map.GetFlagTextureMap(),
                                mapicons::ArmsKeyOf(owner, map.GetFlagTextureMap()),
                                mapicons::ClanArmsOf(owner));
            if (!weapon || !mapicons::IsOfType(*weapon, types.second)) {
                DestroyIconObject(map, weapon);
                weapon = CreateIconObject(map, types.second);
                auto* hand = dynamic_cast<CEMFXAnimatedActorObject*>(model);
                auto* held = dynamic_cast<CEMFXAnimatedActorObject*>(weapon);
                // Both objects must be animated actors to be joined at the node; otherwise the
                // weapon is placed by matrix further down.
                if (hand && held) hand->Attach(*held, WEAPON_NODE);
            }
            // Marchers face their next province every frame, besiegers their target once.
            const CVector3& from = m_slotPositions[slot];
            bool face = false;
            CVector3 target;
            // A marcher without a next province, or whose next province has no icons, keeps the
            // facing it had.
            if (kind == 1) {
                const CProvince* next = army->GetNextProvince();
                const CProvinceMapIcons* icons = next ? map.GetProvinceIcons(next->GetId()) : nullptr;
                if (icons) {
                    target = icons->GetSlotPosition(mapicons::FIRST_UNIT_SLOT);
                    face = true;
                }
            } else if (kind >= 4 && created) {
                target = m_slotPositions[1];
                face = true;
            }
            // Two points with the same x and z give no direction, so the facing is left alone;
            // height plays no part. The rotation starts from the local matrix each time, so turns
            // do not add up over updates.
            if (face && (target.x != from.x || target.z != from.z))
                model->SetWorldMatrix(mapicons::RotatedAbout(model->GetLocalMatrix(),
                                                             mapicons::FacingAngle(from, target), from));
            // A weapon the model has no hand node for stands with the model.
            auto* held = dynamic_cast<CEMFXAnimatedActorObject*>(weapon);
            // Comes after the turning above, so a loose weapon copies the model's final matrix. An
            // attached weapon is left to its node.
            if (weapon && !(held && held->IsAttached())) weapon->SetWorldMatrix(model->GetWorldMatrix());
        }
        // Kind 3 gets no panel. Kind 2 gets the battle panel, which shows attacker and defender
        // together and is placed halfway between slots 5 and 6.
        if (kind == 3) continue;
        if (kind == 2) {
            // The shared pointer is held in a local, which keeps the combat alive while its panel
            // is filled.
            const std::shared_ptr<CCombat> combat = army->GetCombat();
            if (combat) {
                const CVector3 middle = (m_slotPositions[5] + m_slotPositions[6]) * 0.5f;
                UpdateBattlePanel(map, slot, *combat, frame, middle, camera, list);
            }
            continue;
        }
        UpdateArmyPanel(map, slot, *army, frame, m_slotPositions[slot], camera, list);
    }
}

// Sums the armies of the shown army's kind in its location into its own side and a hostile side,
// then fills the panel and its enemy part from the two groups.
void CProvinceMapIcons::UpdateArmyPanel(CGraphicalMap& map, int32_t slot, CUnit& army,
                                        const SMapIconFrame& frame, const CVector3& point,
                                        const CViewport* camera, std::vector<SMapIconEntry>& list) {
    int32_t width = 0, height = 0;
    map.GetGraphics().GetResolution(width, height);
    if (!PlaceMapIcon(m_mapIcons[slot], camera, frame, UNIT_PANEL, point, width, height, list)) return;
    auto& window = *static_cast<CFixedWindow*>(m_mapIcons[slot]);
    const int32_t kind = mapicons::MapIconKind(army);
    const int32_t relation = RelationClass(frame.player, army);
    SGroup own, hostile;
    own.Add(army);
    const CProvince* location = army.GetLocation();
    if (location) {
        for (CUnit* other : location->GetUnits()) {
            // The shown army was added before the loop and must be skipped here, or its strength
            // would count twice.
            if (!other || other == &army || !other->IsValid() || mapicons::MapIconKind(*other) != kind)
                continue;
            // With a shown army of class 1, others of class 1 join it, those of class 4 form the
            // hostile side, and any other class is counted on neither. When the shown army is
            // itself class 4, no hostile side is built and the enemy part stays hidden.
            const int32_t otherClass = RelationClass(frame.player, *other);
            if (otherClass == relation)
                own.Add(*other);
            else if (relation != 4 && otherClass == 4)
                hostile.Add(*other);
        }
    }
    // The panel's own side names the shown army first.
    own.first = &army;
    FillPanelSide(map, window, UNIT_PANEL, own, relation, "unit_strenght", "unit_panel_moral_bar",
                  "holder_shield", "unit_panel_relation", 0);
    CFixedWindow* enemy = dynamic_cast<CFixedWindow*>(window.FindSubWindow("unit_mapicon_enemy"));
    if (!enemy) LogMissingChild(UNIT_PANEL, "unit_mapicon_enemy");
    // The enemy part has children of the same names as the main panel, so the same filling code
    // works on it. It is shown and hidden explicitly because the window is reused after the enemy
    // has gone.
    if (enemy && hostile.count > 0) {
        enemy->Show();
        FillPanelSide(map, *enemy, UNIT_PANEL, hostile, 4, "unit_strenght", "unit_panel_moral_bar",
                      "holder_shield", "unit_panel_relation", 0);
    } else if (enemy) {
        enemy->Hide();
    }
    // The siege's part of the panel: its bar shows how far the siege has come, its result against the
    // result that wins it.
    const bool sieging = army.IsSieging();
    const uint32_t id = army.GetId().GetId();
    // Looked up with GetIcon and skipped when null, so unlike the other children a missing siege
    // part is not logged here.
    for (const char* name : {"seige_panel_extension", "seige_icon", "siege_progress_bar"}) {
        CIcon* part = window.GetIcon(name);
        if (!part) continue;
        if (sieging) {
            part->Show();
            part->m_userWord = id;
        } else {
            part->Hide();
        }
    }
    if (CIcon* bar = window.GetIcon("siege_progress_bar")) {
        const std::shared_ptr<CCombat> combat = sieging ? army.GetSiege() : nullptr;
        // The cast yields null when there is no siege or the combat is of another type; the bar
        // then keeps its last value.
        const auto* siege = dynamic_cast<const CSiege*>(combat.get());
        if (siege)
            bar->SetSpriteValue(
                mapicons::SiegeBarPercent(siege->GetResult(), NDefines::NMilitary::SIEGE_MAX_RESULT));
    }
}

// Fills both sides of the battle panel from the combat itself, so it does not depend on which army
// stands for the kind, apart from the slot that holds the window.
void CProvinceMapIcons::UpdateBattlePanel(CGraphicalMap& map, int32_t slot, CCombat& combat,
                                          const SMapIconFrame& frame, const CVector3& point,
                                          const CViewport* camera, std::vector<SMapIconEntry>& list) {
    int32_t width = 0, height = 0;
    map.GetGraphics().GetResolution(width, height);
    if (!PlaceMapIcon(m_mapIcons[slot], camera, frame, COMBAT_PANEL, point, width, height, list)) return;
    auto& window = *static_cast<CFixedWindow*>(m_mapIcons[slot]);
    // The panel's words name the battle by its province (a word holds no pointer).
    const uint32_t word = combat.GetLocation() ? static_cast<uint32_t>(combat.GetLocation()->GetId()) : 0;
    // Lets one loop serve both sides. The names are lookup keys for the window's children and must
    // match them letter for letter, so spellings such as "attackar" cannot be changed here alone.
    const struct {
        CCombatSide* side;
        const char* strength;
        const char* bar;
        const char* shield;
        const char* relation;
    } sides[2] = {
        {combat.GetAttacker(), "attacker_unit_strength", "attackar_panel_moral_bar", "attackar_shield",
         "unit_panel_relation_attacker"},
        {combat.GetDefender(), "defender_unit_strength", "defender_panel_moral_bar", "defender_shield",
         "unit_panel_relation_defender"},
    };
    for (const auto& side : sides) {
        if (!side.side) continue;
        if (CInstantTextBox* text = Text(window, COMBAT_PANEL, side.strength)) {
            text->SetText(FormatShortInt(mapicons::SideStrength(*side.side)));
            text->m_userWord = word;
        }
        if (CIcon* bar = Icon(window, COMBAT_PANEL, side.bar)) {
            bar->SetSpriteValue(static_cast<int32_t>(GetSideMoralePercent(combat, *side.side)));
            bar->m_userWord = word;
        }
        // A side without an army still shows the strength and morale written above; its shield and
        // relation frame are left as they were.
        CUnit* first = mapicons::FirstArmy(side.side->GetUnits());
        if (!first) continue;
        if (CWindowButton* shield = Button(window, COMBAT_PANEL, side.shield)) {
            shield->SetTagA(static_cast<int32_t>(first->GetId().GetId()));
            if (auto* sprite = dynamic_cast<CMaskedShieldObject*>(shield->GetVisual()))
                sprite->SetSlot(std::max(0, mapicons::ArmsKeyOf(first->GetOwner(), map.GetFlagTextureMap())));
            CGuiCallback* callback = map.GetShieldCallback();
            if (callback && !shield->HasCallback(callback)) shield->AddCallback(callback);
        }
        // Uses the relation itself and not the folded class of the army panel, so here a value of
        // 2 reaches the frame as 2.
        if (CIcon* relation = Icon(window, COMBAT_PANEL, side.relation))
            relation->SetNodeTag(static_cast<uint16_t>(mapicons::GetArmyRelation(frame.player, *first)));
    }
}
