// The military view's rows: an army or a levy, their refresh, clicks and tooltips.
#include "source/ingame/militaryentries.h"

#include <cstdlib>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/localisedtext.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/militaryview.h"
#include "source/ingame/viewelements.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"

using namespace viewelements;

namespace {

// Sets just one of the two click handlers. The handler receives the clicked element, so one
// callback can serve several elements and tell them apart by name.
template <class Owner>
CMemberCallback<Owner> ElementCallback(Owner* owner, void (Owner::*handler)(CGuiElement*), bool doubleClick) {
    typename CMemberCallback<Owner>::Handlers handlers;
    (doubleClick ? handlers.onDoubleClick : handlers.onClick) = handler;
    return CMemberCallback<Owner>(owner, handlers);
}

// An optional element: nothing is logged when the window type lacks it.
bool Has(const CFixedWindow* window, const char* name) { return window && window->FindChild(name); }

// The order is that of the category numbers passed to GetMenOfCategory: 0, 1 and 2. A new order
// here would put wrong labels on the counts.
const char* const TYPE_KEYS[3] = {"INFANTRY", "CAVALRY", "ARQUEBUSIERS"};

// The category must be 0, 1 or 2, as it indexes TYPE_KEYS directly.
std::string TypeLine(int32_t category, const std::string& value) {
    return LocalizeKey(TYPE_KEYS[category]) + ": " + value;
}

std::string ProvinceName(const CProvince* province) { return province ? province->GetName() : std::string(); }

// A missing button counts as not disabled.
bool IsButtonDisabled(const CFixedWindow* window, const char* name) {
    CWindowButton* button = Has(window, name) ? window->GetButton(name) : nullptr;
    return button && button->IsDisabled();
}

}  // namespace

int32_t ToMen(CFixedPoint regiments) {
    const int64_t raw = static_cast<int64_t>(regiments.GetRaw()) * NDefines::NMilitary::REGIMENT_SIZE;
    return static_cast<int32_t>(raw / 1000);
}

// The order of the tests decides when several states hold: an army that is in combat and moving
// gets 3. The code is also the sort value of the status column, so new numbers would change the
// sorting as well as the text. A null army counts as standing, 1.
int32_t GetUnitStatusCode(const CUnit* army) {
    if (!army) return 1;
    if (army->IsInCombat()) return 3;
    if (army->IsSieging()) return 4;
    if (army->IsMoving()) return 2;
    if (army->IsRetreating()) return 5;
    return 1;
}

// Built on the status code, so that the text and the sort order of a row can't disagree.
std::string GetUnitStatusText(const CUnit* army) {
    switch (GetUnitStatusCode(army)) {
        case 3:
            return LocalizeKey("UNIT_STATUS_COMBAT");
        case 4:
            return LocalizeKey("UNIT_STATUS_SIEGE");
        case 2:
            return LocalizeKey("UNIT_STATUS_MOVING");
        case 5:
            return LocalizeKey("UNIT_STATUS_RETREATING");
        default:
            return LocalizeKey("UNIT_STATUS_STANDING");
    }
}

// ---- CMilitaryListEntry ----

CMilitaryListEntry::CMilitaryListEntry(CGameIdler& screen, const char* windowType)
    : CGuiEntry(screen.GetGui(), windowType), m_screen(screen) {}

void CMilitaryListEntry::SetLeader(CCharacter* character) {
    // Skips the name and the portrait while the same character leads, as Refresh comes here on
    // every call. m_leaderDrawn tells a row that was never drawn from one already filled, and a
    // null leader is always drawn again.
    if (character && m_leaderDrawn && character == m_leader) return;
    m_leader = character;
    m_leaderDrawn = true;
    CFixedWindow* window = GetWindow();
    if (!window) return;
    // A leader who is missing or no longer valid shows as NO_LEADER, and the portrait is then
    // updated with null.
    SetText(window, "leader_name",
            IsValidCharacter(character) ? character->GetFullName() : LocalizeKey("NO_LEADER"));
    if (CGuiElement* portrait = Find(window, "leader_portrait"))
        UpdatePortrait(m_screen.GetGraphics(), portrait, IsValidCharacter(character) ? character : nullptr,
                       false);
}

// ---- CMilitaryArmyEntry ----

CMilitaryArmyEntry::CMilitaryArmyEntry(CUnit* army, CMilitaryView& view, CGameIdler& screen)
    : CMilitaryListEntry(screen, WINDOW_TYPE),
      m_view(view),
      m_army(army),
      m_armyId(army ? army->GetId() : CId()),
      m_nameCallback(ElementCallback(this, &CMilitaryArmyEntry::OnNameDoubleClicked, true)),
      m_locationCallback(ReleaseHandler(this, &CMilitaryArmyEntry::OnLocationClicked)) {
    // Fills the row before anything is bound, so it has its texts from the start.
    Refresh();
    CFixedWindow* window = GetWindow();
    // The portrait uses the view's callback, shared between rows, while the name and the location
    // use callbacks of this entry. The view must outlive the entry, because the destructor asks it
    // for the same callback again.
    Bind(window, "leader_portrait", &m_view.GetPortraitCallback());
    Bind(window, "army_name", &m_nameCallback);
    Bind(window, "location", &m_locationCallback);
}

// The callbacks are members and are destroyed before the base class that provides the window. They
// have to be unbound here, or the elements would keep pointers to destroyed callbacks. Each Bind
// in the constructor needs its Unbind here.
CMilitaryArmyEntry::~CMilitaryArmyEntry() {
    CFixedWindow* window = GetWindow();
    Unbind(window, "leader_portrait", &m_view.GetPortraitCallback());
    Unbind(window, "army_name", &m_nameCallback);
    Unbind(window, "location", &m_locationCallback);
}

// The way to the army for the methods that read or act on it: a row whose army is gone gets null
// instead of a stale pointer.
CUnit* CMilitaryArmyEntry::GetArmy() const { return IsValid() ? m_army : nullptr; }

// The id was copied when the row was made, so the check never reads through m_army. It looks the
// id up and compares the result with the pointer; an army that no longer exists, or an id that
// leads to another object, makes the row invalid.
bool CMilitaryArmyEntry::IsValid() const { return m_army && FindById(m_armyId) == m_army; }

std::string CMilitaryArmyEntry::GetSortName() const { return IsValid() ? m_army->GetName() : std::string(); }

int32_t CMilitaryArmyEntry::GetSortSize() const { return IsValid() ? m_army->GetMen() : 0; }

CProvince* CMilitaryArmyEntry::GetLocation() const { return IsValid() ? m_army->GetLocation() : nullptr; }

CFixedPoint CMilitaryArmyEntry::GetMoraleSortValue() const {
    // GetAverageMorale requires this argument; only its return value is used.
    CFixedPoint out;
    return IsValid() ? m_army->GetAverageMorale(out) : CFixedPoint();
}

// A row whose army is gone sorts as standing, since the code for null is 1.
int32_t CMilitaryArmyEntry::GetStatusSortValue() const { return GetUnitStatusCode(GetArmy()); }

void CMilitaryArmyEntry::Refresh() {
    CUnit* army = GetArmy();
    // A row whose army is gone keeps its last texts.
    if (!army) return;
    SetLeader(army->GetLeader());
    CFixedWindow* window = GetWindow();
    if (!window) return;
    const CProvince* location = army->GetLocation();
    const CCharacter* player = m_view.GetPlayer();
    // The order of the tests matters: the location is checked for null before its owner is asked
    // for, and the owner for validity before IsHostileTo is called on him. Any one of these
    // conditions disables the portrait.
    const bool blocked = army->IsRetreating() || army->IsInCombat() || !location ||
                         !location->HasValidOwner() || location->GetOwner()->IsHostileTo(player);
    SetEnabled(window, "leader_portrait", !blocked);
    SetText(window, "army_name", army->GetName());
    SetText(window, "size", std::to_string(army->GetMen()));
    SetText(window, "location", ProvinceName(location));
    CFixedPoint out;
    const double current = army->GetAverageMorale(out).GetRaw() / 1000.0;
    const CCharacter* owner = army->GetOwner();
    double max = IsValidCharacter(owner) ? owner->GetLandMorale().GetRaw() / 1000.0 : 0.0;
    // Raising the maximum to the current value keeps the percentage at 100 or below: 3.0 of 4.0
    // gives 75%, and 4.5 against 4.0 gives 100%. Without a valid owner the maximum starts at 0, so
    // any morale above zero shows as 100%.
    if (current > max) max = current;
    // The test for zero avoids a division by zero when both the morale and the maximum are 0.
    const int32_t percent = max > 0.0 ? static_cast<int32_t>(100.0 * current / max) : 0;
    SetText(window, "morale", std::to_string(percent) + "%");
    // Only the cavalry and arquebusier icons are set; the infantry icon is left as it is.
    SetFrame(window, "icon_type_cav", 2);
    SetFrame(window, "icon_type_arq", 3);
    SetText(window, "subunit_amount_cav", std::to_string(army->GetMenOfCategory(1)));
    SetText(window, "subunit_amount_inf", std::to_string(army->GetMenOfCategory(0)));
    SetText(window, "subunit_amount_arq", std::to_string(army->GetMenOfCategory(2)));
    // The element's name contains a space. GetTooltip compares with the same spelling, so both
    // must change together.
    SetText(window, "army status", GetUnitStatusText(army));
}

void CMilitaryArmyEntry::OnNameDoubleClicked(CGuiElement* /*element*/) {
    CUnit* army = GetArmy();
    // Only the player's own armies can be selected from the list.
    if (!army || army->GetOwner() != m_view.GetPlayer()) return;
    // Cleared first, so that the earlier selection doesn't stay alongside this army.
    m_screen.ClearSelection();
    m_screen.Select(army);
    if (const CProvince* location = army->GetLocation())
        m_screen.GetHost().CenterMapOnProvince(location->GetId());
}

// Works for an army of any owner, unlike the double click on the name, because it only moves the
// map.
void CMilitaryArmyEntry::OnLocationClicked() {
    if (const CProvince* location = GetLocation()) m_screen.GetHost().CenterMapOnProvince(location->GetId());
}

// Chooses the content by the element's name, and an unknown name leaves the tooltip as it was. The
// figures are read from the army on each call, so they can be newer than the texts of the last
// Refresh.
void CMilitaryArmyEntry::GetTooltip(CTooltip& tooltip, const CGuiElement* element) const {
    CUnit* army = GetArmy();
    if (!army || !element) return;
    const std::string name = element->GetName();
    const CCharacter* leader = army->GetLeader();
    if (name == "leader_portrait") {
        if (IsValidCharacter(leader)) leader->GetTooltip(tooltip);
    } else if (name == "leader_name") {
        if (IsValidCharacter(leader)) tooltip.GetTitle() = leader->GetFullName();
    } else if (name == "size") {
        tooltip.GetTitle() = TypeLine(0, std::to_string(army->GetMenOfCategory(0))) + "\n" +
                             TypeLine(1, std::to_string(army->GetMenOfCategory(1))) + "\n" +
                             TypeLine(2, std::to_string(army->GetMenOfCategory(2)));
    } else if (name == "location") {
        std::string title = MakeFromKeyWith1("ARMY_LOCATION", "PROV", ProvinceName(army->GetLocation()));
        // The destination is added as a second line, and only while the army moves.
        if (army->IsMoving())
            title += "\n" + MakeFromKeyWith1("OL_ARMY_MOVE", "DEST", ProvinceName(army->GetDestination()));
        tooltip.GetTitle() = title;
    } else if (name == "morale") {
        CFixedPoint out;
        const CCharacter* owner = army->GetOwner();
        const float max =
            army->IsArmy() && IsValidCharacter(owner) ? owner->GetLandMorale().GetRaw() / 1000.0f : 0.0f;
        float current = army->GetAverageMorale(out).GetRaw() / 1000.0f;
        // Here the current value is lowered to the maximum, whereas Refresh raises the maximum.
        // With 4.5 against 4.0 both figures show 4.0, and without a valid owner both are 0.
        if (current > max) current = max;
        tooltip.GetTitle() = LocalizeKey("UNIT_MORALE") + ": " + FloatToStringDecimals(current, 2) + "/" +
                             FloatToStringDecimals(max, 2);
    } else if (name == "army status") {
        tooltip.GetTitle() =
            army->IsMoving() ? MakeFromKeyWith1("OL_ARMY_MOVE", "DEST", ProvinceName(army->GetDestination()))
                             : GetUnitStatusText(army);
    } else {
        // Both arrays are in category order, so the amount and the icon of one category lead to
        // the same line.
        static const char* const AMOUNTS[3] = {"subunit_amount_inf", "subunit_amount_cav",
                                               "subunit_amount_arq"};
        static const char* const ICONS[3] = {"icon_type_inf", "icon_type_cav", "icon_type_arq"};
        for (int32_t category = 0; category < 3; ++category) {
            if (name == AMOUNTS[category] || name == ICONS[category])
                tooltip.GetTitle() = TypeLine(category, std::to_string(army->GetMenOfCategory(category)));
        }
    }
}

// ---- CMilitaryLevyEntry ----

CMilitaryLevyEntry::CMilitaryLevyEntry(CProvince* province, CMilitaryView& view, CGameIdler& screen)
    : CMilitaryListEntry(screen, WINDOW_TYPE),
      m_view(view),
      m_province(province),
      m_nameCallback(ElementCallback(this, &CMilitaryLevyEntry::OnNameOrLocationClicked, false)),
      m_raiseCallback(ReleaseHandler(this, &CMilitaryLevyEntry::OnRaiseButton)) {
    // Fills the row, including the state of the raise button, before the clicks are bound.
    Refresh();
    CFixedWindow* window = GetWindow();
    Bind(window, "leader_portrait", &m_view.GetPortraitCallback());
    // The name and the location share one callback; OnNameOrLocationClicked tells them apart by
    // the element's name.
    Bind(window, "army_name", &m_nameCallback);
    Bind(window, "location", &m_nameCallback);
    Bind(window, "raise_button", &m_raiseCallback);
}

// Takes back the four bindings of the constructor while this entry's callbacks still exist;
// m_nameCallback was bound to two elements and is unbound from both.
CMilitaryLevyEntry::~CMilitaryLevyEntry() {
    CFixedWindow* window = GetWindow();
    Unbind(window, "leader_portrait", &m_view.GetPortraitCallback());
    Unbind(window, "army_name", &m_nameCallback);
    Unbind(window, "location", &m_nameCallback);
    Unbind(window, "raise_button", &m_raiseCallback);
}

std::string CMilitaryLevyEntry::GetSortName() const { return ProvinceName(m_province); }

int32_t CMilitaryLevyEntry::GetSortSize() const {
    if (!m_province) return 0;
    const CSettlementLevy& levy = m_province->GetCastle().GetLevy();
    // Each part is converted by itself, as in Refresh, so the sort value equals the current size
    // shown in the row even when fractions are dropped.
    return ToMen(levy.GetCurrent(0)) + ToMen(levy.GetCurrent(1));
}

// The levy lists its raised regiments by id. An id that no longer leads to a regiment, or a
// regiment without a unit, is passed over; the first one with a unit decides, even if the others
// stand elsewhere.
CProvince* CMilitaryLevyEntry::GetRaisedLocation() const {
    if (!m_province) return nullptr;
    const CSettlementLevy& levy = m_province->GetCastle().GetLevy();
    for (auto* node = levy.GetRaisedRegiments().GetHead(); node; node = node->GetNext()) {
        auto* regiment = dynamic_cast<CSubUnit*>(FindById(node->GetValue()));
        if (regiment && regiment->GetUnit()) return regiment->GetUnit()->GetLocation();
    }
    return nullptr;
}

// A raised levy is where its regiments are. When none of them can be located, the home province is
// used, as for a levy that isn't raised.
CProvince* CMilitaryLevyEntry::GetLocation() const {
    if (m_province && m_province->GetCastle().GetLevy().IsRaised()) {
        if (CProvince* raised = GetRaisedLocation()) return raised;
    }
    return m_province;
}

int32_t CMilitaryLevyEntry::GetStatusSortValue() const {
    const CProvince* location = GetLocation();
    return location ? location->GetCastle().GetLevyState(m_view.GetPlayer()) : 0;
}

// Keeps the fraction that ToMen drops, because the result stays in thousandths. With a regiment
// size of 500, 1.5 regiments are raw 1500, and 1500 * 500 = 750000 stands for 750.000 men. The raw
// result has to fit into 32 bits, which allows about 2.1 million men.
CFixedPoint CMilitaryLevyEntry::GetRaisedStrength() const {
    if (!m_province) return CFixedPoint();
    const int64_t raw =
        static_cast<int64_t>(m_province->GetCastle().GetLevy().GetRaisedStrength(3).GetRaw()) *
        NDefines::NMilitary::REGIMENT_SIZE;
    return CFixedPoint::FromRaw(static_cast<int32_t>(raw));
}

void CMilitaryLevyEntry::Refresh() {
    if (!m_province) return;
    // A levy has no commander of its own here: the owner of the province stands in the leader's
    // place.
    SetLeader(m_province->GetOwner());
    CFixedWindow* window = GetWindow();
    if (!window) return;
    const CSettlement& castle = m_province->GetCastle();
    const CSettlementLevy& levy = castle.GetLevy();
    const int32_t infantry = ToMen(levy.GetCurrent(0));
    const int32_t cavalry = ToMen(levy.GetCurrent(1));
    SetText(window, "army_name", m_province->GetName());
    if (Has(window, "size"))
        SetText(window, "size",
                std::to_string(infantry + cavalry) + "/" + std::to_string(ToMen(levy.GetTotalMaximum())));
    if (Has(window, "num_raised"))
        SetText(window, "num_raised", std::to_string(ToMen(levy.GetRaisedStrength(3))));
    SetFrame(window, "icon_type_cav", 2);
    SetText(window, "subunit_amount_cav", std::to_string(cavalry));
    SetText(window, "subunit_amount_inf", std::to_string(infantry));
    const CCharacter* player = m_view.GetPlayer();
    CWindowButton* raise = Has(window, "raise_button") ? window->GetButton("raise_button") : nullptr;
    if (levy.IsRaised()) {
        SetText(window, "raise_button_lable", LocalizeKey("DISBAND"));
        const CProvince* raised = GetRaisedLocation();
        SetText(window, "location", ProvinceName(raised ? raised : m_province));
        CUnit* army = nullptr;
        // Stops at the first regiment that has a unit; that army stands for the whole levy in the
        // test below.
        for (auto* node = levy.GetRaisedRegiments().GetHead(); node && !army; node = node->GetNext()) {
            auto* regiment = dynamic_cast<CSubUnit*>(FindById(node->GetValue()));
            if (regiment) army = regiment->GetUnit();
        }
        // Disbanding needs the castle's consent and an army that was found and is neither fighting
        // nor retreating. The null test stands before the calls on the army. The last argument is
        // null because no reason text is wanted here; GetTooltip passes a string for it.
        const bool may = castle.CanRaiseLevy(player, true, nullptr) && army && !army->IsInCombat() &&
                         !army->IsRetreating();
        // IsDisabled() == may means that the button is in the wrong state: disabled although
        // allowed, or enabled although not. Only then is it switched. This also enables it again
        // after OnRaiseButton has disabled it.
        if (raise && raise->IsDisabled() == may) may ? raise->Enable() : raise->Disable();
    } else {
        SetText(window, "raise_button_lable", LocalizeKey("RAISE"));
        SetText(window, "location", m_province->GetName());
        if (raise) {
            const bool may = castle.CanRaiseLevy(player, false, nullptr);
            if (raise->IsDisabled() == may) may ? raise->Enable() : raise->Disable();
        }
    }
    // In some window types raise_button can be an icon instead of a button. It then shows the
    // levy's state as a frame, moved up by one, so state 0 picks frame 1. The cast gives null for
    // a button or a missing element, and the step is skipped.
    if (dynamic_cast<CIcon*>(window->FindChild("raise_button")))
        SetFrame(window, "raise_button", castle.GetLevyState(m_province->GetOwner()) + 1);
}

// The name always leads to the home province. Only the location of a raised levy leads to its
// regiments, with the home province as the fallback.
void CMilitaryLevyEntry::OnNameOrLocationClicked(CGuiElement* element) {
    const CProvince* target = m_province;
    if (element && element->GetName() == "location" && m_province &&
        m_province->GetCastle().GetLevy().IsRaised()) {
        if (const CProvince* raised = GetRaisedLocation()) target = raised;
    }
    if (target) m_screen.GetHost().CenterMapOnProvince(target->GetId());
}

void CMilitaryLevyEntry::OnRaiseButton() {
    if (!m_province) return;
    if (m_province->GetCastle().GetLevy().IsRaised()) {
        // Disbanding isn't done at once: the click only opens a dialog for this province.
        m_screen.AddPopup(new CDisbandLevyDialog(m_screen, m_province));
    } else {
        CCharacter* player = m_view.GetPlayer();
        // The command is tried out on a local object first, so one that isn't valid is neither
        // allocated nor posted.
        CRaiseAllLeviesCommand probe(m_province, player);
        if (probe.IsValid()) m_screen.PostCommand(new CRaiseAllLeviesCommand(m_province, player));
    }
    // Disabled in each case, so a second click can't repeat the action before it takes effect. The
    // next Refresh enables the button again if the levy may then be raised or disbanded.
    SetEnabled(GetWindow(), "raise_button", false);
}

void CMilitaryLevyEntry::GetTooltip(CTooltip& tooltip, const CGuiElement* element) const {
    if (!m_province || !element) return;
    const std::string name = element->GetName();
    const CSettlement& castle = m_province->GetCastle();
    const CSettlementLevy& levy = castle.GetLevy();
    // Computed in the same way as in Refresh, so the tooltip and the row agree on the numbers.
    const int32_t infantry = ToMen(levy.GetCurrent(0));
    const int32_t cavalry = ToMen(levy.GetCurrent(1));
    const CCharacter* owner = m_province->GetOwner();
    const CCharacter* player = m_view.GetPlayer();
    if (name == "leader_portrait") {
        if (IsValidCharacter(owner)) owner->GetTooltip(tooltip);
    } else if (name == "leader_name") {
        if (IsValidCharacter(owner)) tooltip.GetTitle() = owner->GetFullName();
    } else if (name == "size") {
        tooltip.GetTitle() = MakeFromKeyWith1("MILVIEW_IN_LEVY", "NUM", std::to_string(infantry + cavalry));
        tooltip.GetText() =
            TypeLine(0, std::to_string(infantry) + "/" + std::to_string(ToMen(levy.GetMaximum(0)))) + "\n" +
            TypeLine(1, std::to_string(cavalry) + "/" + std::to_string(ToMen(levy.GetMaximum(1))));
    } else if (name == "num_raised") {
        tooltip.GetTitle() =
            MakeFromKeyWith1("MILVIEW_IN_FIELD", "NUM", std::to_string(ToMen(levy.GetRaisedStrength(3))));
        tooltip.GetText() = TypeLine(0, std::to_string(ToMen(levy.GetRaisedStrength(0)))) + "\n" +
                            TypeLine(1, std::to_string(ToMen(levy.GetRaisedStrength(1))));
    } else if (name == "location" && dynamic_cast<const CIcon*>(element)) {
        // Only an icon named "location" gets this title. A text element of the same name matches
        // none of the later branches either and shows nothing.
        tooltip.GetTitle() = LocalizeKey("MILVIEW_KORI");
    } else if (name == "raise_button" || name == "raise_button_lable") {
        std::string reason;
        if (levy.IsRaised()) {
            // The title follows the button's state as Refresh or a click left it. Where the window
            // has no such button it counts as enabled, and the title is DISBAND.
            tooltip.GetTitle() = IsButtonDisabled(GetWindow(), "raise_button")
                                     ? LocalizeKey("MILVIEW_DISBAND_DISABLED")
                                     : LocalizeKey("DISBAND");
            // Called only for the explanation it writes into reason; the answer itself is ignored.
            // The second argument is true for disbanding and false for raising, as in Refresh.
            castle.CanRaiseLevy(player, true, &reason);
        } else {
            tooltip.GetTitle() = LocalizeKey("MILVIEW_RAISE");
            castle.CanRaiseLevy(player, false, &reason);
        }
        tooltip.GetText() = reason;
    } else if (name == "subunit_amount_inf" || name == "icon_type_inf") {
        tooltip.GetTitle() = TypeLine(0, std::to_string(infantry));
    } else if (name == "subunit_amount_cav" || name == "icon_type_cav") {
        tooltip.GetTitle() = TypeLine(1, std::to_string(cavalry));
    }
}
