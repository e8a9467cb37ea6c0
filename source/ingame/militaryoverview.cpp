// CMilitaryView's overview of the player as a commander: his values, troops and retinue, the buttons
// that disband retinue regiments, and the view's tooltip lookup.
#include <cstdint>
#include <string>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/militaryentries.h"
#include "source/ingame/militaryview.h"
#include "source/ingame/recruitretinueview.h"
#include "source/ingame/viewelements.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"

using namespace viewelements;

namespace {

// Turns the player's character into the figures of the military window and answers the tooltips
// for them. UpdateOverview recounts the retinue, writes the texts and sets the remove buttons from
// that count; a click on such a button reaches OnRemoveRetinue, which picks a regiment and posts a
// command. STAT_ROWS feeds the value texts and their tooltips alike, so both come from the same
// getters. GetTooltip tries the recruiting view, the overview, the rows and then the remaining
// names, and the first that answers ends the search. The index here is also the regiment category
// and the slot in m_ownRetinue.
const char* const REMOVE_BUTTONS[3] = {"remove_retinue_inf_button", "remove_retinue_cav_button",
                                       "remove_retinue_arq_button"};
// Parallel to REMOVE_BUTTONS; GetTooltip appends "_DISABLED" to the key while the button is
// disabled.
const char* const REMOVE_KEYS[3] = {"MIL_RETINUE_INF_REMOVE", "MIL_RETINUE_CAV_REMOVE",
                                    "MIL_RETINUE_ARQ_REMOVE"};

using StatFunction = CFixedPoint (CCharacter::*)(std::string*) const;

// Ties two window elements to one getter: hovering the icon shows the fixed description, hovering
// the value shows how the number came about.
struct SStatRow {
    const char* icon;
    const char* value;
    const char* titleKey;
    const char* bodyKey;
    // Called with null for the bare number, or with a string that receives the text for the
    // value's tooltip.
    StatFunction stat;
};

// A row added here gets its text and both tooltips from the loops below, provided the getter fits
// StatFunction and the window has the two named elements.
const SStatRow STAT_ROWS[] = {
    {"infantry_shock_icon", "infantry_shock_value", "MODIFIER_INFANTRY_SHOCK", "MODIFIER_INFANTRY_SHOCK_DESC",
     &CCharacter::GetInfantryShock},
    {"cavalry_shock_icon", "cavalry_shock_value", "MODIFIER_CAVALRY_SHOCK", "MODIFIER_CAVALRY_SHOCK_DESC",
     &CCharacter::GetCavalryShock},
    {"infantry_fire_icon", "infantry_fire_value", "MODIFIER_INFANTRY_FIRE", "MODIFIER_INFANTRY_FIRE_DESC",
     &CCharacter::GetInfantryFire},
    {"cavalry_fire_icon", "cavalry_fire_value", "MODIFIER_CAVALRY_FIRE", "MODIFIER_CAVALRY_FIRE_DESC",
     &CCharacter::GetCavalryFire},
    {"arquebusier_shock_icon", "arquebusier_shock_value", "MODIFIER_ARQUEBUSIER_SHOCK",
     "MODIFIER_ARQUEBUSIER_SHOCK_DESC", &CCharacter::GetArquebusShock},
    {"arquebusier_fire_icon", "arquebusier_fire_value", "MODIFIER_ARQUEBUSIER_FIRE",
     "MODIFIER_ARQUEBUSIER_FIRE_DESC", &CCharacter::GetArquebusFire},
    {"morale_icon", "morale_value", "MIL_MORALE", "MIL_MORALE_DESC", &CCharacter::GetLandMorale},
};

std::string OneDecimalText(CFixedPoint value) { return FixedToStringDecimals(value, 1); }

// The regiment must have a type; callers test GetType() before they come here.
int32_t CategoryOf(const CSubUnit* regiment) { return regiment->GetType()->GetCategory(); }

}  // namespace

// Both raws are in thousandths, so the factor 1000 keeps the quotient in thousandths too: 30
// against 120 is 30000 * 1000 / 120000 = 250, that is 0.25. The product needs 64 bits, since a raw
// above 2147483 times 1000 no longer fits in 32.
CFixedPoint CMilitaryView::ForcesShare(CFixedPoint ours, CFixedPoint theirs) {
    // A zero divisor yields raw -1, which stays distinct from the true share of 0 that an empty
    // own force gives.
    if (theirs.GetRaw() == 0) return CFixedPoint::FromRaw(-1);
    const int64_t quotient = static_cast<int64_t>(ours.GetRaw()) * 1000 / theirs.GetRaw();
    return CFixedPoint::FromRaw(static_cast<int32_t>(quotient));
}

// The counts are zeroed before the player is tested, so an invalid player leaves three zeros and
// no stale numbers.
void CMilitaryView::CountOwnRetinue() {
    m_ownRetinue[0] = m_ownRetinue[1] = m_ownRetinue[2] = 0;
    const CCharacter* player = GetPlayer();
    if (!IsValidCharacter(player)) return;
    for (const CSubUnit* regiment : player->GetHeldRegiments()) {
        // A held regiment may have another owner; those don't count. The type is tested here
        // because CategoryOf dereferences it.
        if (!regiment || !regiment->GetType() || regiment->GetOwner() != player) continue;
        const int32_t category = CategoryOf(regiment);
        // The array has three slots, so a regiment of a category outside 0 to 2 is left out.
        if (category >= 0 && category < 3) ++m_ownRetinue[category];
    }
}

// Runs from Update. The retinue is counted ahead of the early return, so m_ownRetinue is fresh
// even when there is no window to write to.
void CMilitaryView::UpdateOverview() {
    CFixedWindow* window = GetWindow();
    CCharacter* player = GetPlayer();
    CountOwnRetinue();
    if (!window || !IsValidCharacter(player)) return;
    SetText(window, "ruler_name", player->GetFullName());
    for (const SStatRow& row : STAT_ROWS) {
        // Morale has its own line after the loop; its row stays in the table for the tooltips.
        if (row.stat != &CCharacter::GetLandMorale)
            SetText(window, row.value, OneDecimalText((player->*row.stat)(nullptr)));
    }
    SetText(window, "morale_value", OneDecimalText(player->GetLandMorale()));
    const CCharacter* leader = player->GetClanLeader();
    const CFixedPoint ours = player->CalcRealmTroops();
    // Without a valid leader the divisor is zero and ForcesShare returns its negative marker. A
    // player who leads his own clan is compared with himself and gets 1000, shown as 100.0%.
    const CFixedPoint theirs = IsValidCharacter(leader) ? leader->CalcRealmTroops() : CFixedPoint();
    const CFixedPoint share = ForcesShare(ours, theirs);
    // Multiplying the raw by 100 turns the share into a percentage in the same fixed-point scale:
    // 250 becomes 25000, shown as 25.0%.
    SetText(window, "forces_value", OneDecimalText(CFixedPoint::FromRaw(share.GetRaw() * 100)) + "%");
    SetText(window, "musket_value", std::to_string(player->GetArquebuses()));
    if (CGuiElement* portrait = Find(window, "character_portrait")) {
        const bool child = player->GetAge() < CCharacter::GetAdultAge();
        // The last argument is true when the player has crossed the adult age since the previous
        // call, so the comparison must come before m_childPortrait is overwritten.
        UpdatePortrait(GetScreen().GetGraphics(), portrait, player, child != m_childPortrait);
        m_childPortrait = child;
    }
    // Strengths are added up in regiments and converted by ToMen at the end, so fractions of
    // single armies and levies are not cut off one by one.
    CFixedPoint armies;
    for (auto* node = player->GetDemesne().GetUnits().GetHead(); node; node = node->GetNext()) {
        if (node->GetValue()) armies += node->GetValue()->GetTotalStrength();
    }
    CFixedPoint levies;
    CList<CProvince*> provinces;
    player->GetDemesne().CollectProvincesRecursive(provinces);
    for (auto* node = provinces.GetHead(); node; node = node->GetNext())
        levies += node->GetValue()->GetCastle().GetLevy().GetTotal();
    SetText(window, "total_army_value", std::to_string(ToMen(armies + levies)));
    SetText(window, "total_army_raised_value", std::to_string(ToMen(armies)));
    const int32_t retinue = player->GetPersonalRetinueSize(nullptr);
    const int32_t limit = player->GetForceLimit();
    // The colour prefix changes when the retinue exceeds the limit: 11/10 gets the first code,
    // 10/10 still the second.
    SetText(window, "total_army_retinue_value",
            std::string(retinue > limit ? "\xA7R" : "\xA7!") + std::to_string(retinue) + "/" +
                std::to_string(limit));
    // Uses the counts taken at the top of this call; one own regiment of the category is enough to
    // enable its button.
    for (int32_t i = 0; i < 3; ++i) SetEnabled(window, REMOVE_BUTTONS[i], m_ownRetinue[i] >= 1);
}

// The category comes from m_userWord, which BindWindow stored on the button. The filter matches
// the one in CountOwnRetinue, so an enabled button normally has a regiment to remove.
void CMilitaryView::OnRemoveRetinue(CGuiElement* element) {
    if (!element) return;
    const int32_t category = static_cast<int32_t>(element->m_userWord);
    const CCharacter* player = GetPlayer();
    if (!IsValidCharacter(player)) return;
    const CSubUnit* weakest = nullptr;
    for (const CSubUnit* regiment : player->GetHeldRegiments()) {
        if (!regiment || !regiment->GetType() || regiment->GetOwner() != player ||
            CategoryOf(regiment) != category)
            continue;
        // The strict comparison keeps the earlier regiment on a tie: with strengths 0.8, 0.5 and
        // 0.5 the second one is chosen.
        if (!weakest || regiment->GetStrength() < weakest->GetStrength()) weakest = regiment;
    }
    if (weakest) GetScreen().PostCommand(new CDisbandRegimentCommand(weakest));
}

// Returns true once it has filled the tooltip. False, also for an invalid player, leaves it
// untouched so that GetTooltip can go on searching.
bool CMilitaryView::GetOverviewTooltip(const std::string& name, CTooltip& tooltip) const {
    CCharacter* player = GetPlayer();
    if (!IsValidCharacter(player)) return false;
    for (const SStatRow& row : STAT_ROWS) {
        if (name == row.icon) {
            tooltip.GetTitle() = LocalizeKey(row.titleKey);
            tooltip.GetText() = LocalizeKey(row.bodyKey);
            return true;
        }
        if (name == row.value) {
            std::string body;
            // One call delivers both the number for the title and the text for the body, so the
            // two can't disagree.
            const CFixedPoint value = (player->*row.stat)(&body);
            tooltip.GetTitle() = LocalizeKey(row.titleKey) + ": " + FixedToStringDecimals(value, 2);
            tooltip.GetText() = body;
            return true;
        }
    }
    if (name == "forces_icon") {
        tooltip.GetTitle() = LocalizeKey("MIL_FORCES");
        // The same scaling as for the share: a fraction of 0.5 has raw 500, becomes 50000 and
        // reads 50.0.
        const CFixedPoint percent =
            CFixedPoint::FromRaw(NDefines::NCharacter::INDPENDANT_TROOP_CONTROL_FRACTION.GetRaw() * 100);
        tooltip.GetText() = MakeFromKeyWith1("MIL_FORCES_DESC", "VAL", OneDecimalText(percent));
        return true;
    }
    // Shows the two troop figures whose quotient UpdateOverview writes as the percentage; a
    // missing leader counts as 0 here as well.
    if (name == "forces_value") {
        const CCharacter* leader = player->GetClanLeader();
        const CFixedPoint theirs = IsValidCharacter(leader) ? leader->CalcRealmTroops() : CFixedPoint();
        tooltip.GetTitle() = LocalizeKey("MIL_FORCES");
        tooltip.GetText() =
            MakeFromKeyWith1("MIL_FORCES_OUR", "NUM", FixedToStringDecimals(player->CalcRealmTroops(), 0)) +
            "\n" + MakeFromKeyWith1("MIL_FORCES_THEIR", "NUM", FixedToStringDecimals(theirs, 0));
        return true;
    }
    if (name == "total_army_retinue") {
        tooltip.GetTitle() = LocalizeKey("MIL_RETINUE");
        tooltip.GetText() = LocalizeKey("MIL_RETINUE_DESC");
        return true;
    }
    if (name == "total_army_retinue_value") {
        std::string limit;
        std::string retinue;
        // These two calls are made for the texts they write; the numbers they return are already
        // in the panel.
        player->GetForceLimit(&limit);
        player->GetPersonalRetinueSize(&retinue);
        tooltip.GetTitle() = LocalizeKey("MIL_RETINUE");
        tooltip.GetText() = limit + "\n" + retinue;
        return true;
    }
    if (name == "musket_icon" || name == "musket_value") {
        tooltip.GetTitle() = LocalizeKey("MIL_MUSKET");
        if (name == "musket_icon") tooltip.GetText() = LocalizeKey("MIL_MUSKET_DESC");
        return true;
    }
    return false;
}

// The order matters: the open recruiting view gets the first say, and an element nobody claims
// yields an empty tooltip.
CTooltip CMilitaryView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    if (m_recruit && m_recruit->IsOpen() && m_recruit->GetTooltip(element, tooltip)) return tooltip;
    const std::string name = element->GetName();
    if (GetOverviewTooltip(name, tooltip)) return tooltip;
    // Rows are found by containment, not by name, because rows of one kind share a window type and
    // so repeat their element names.
    for (const CMilitaryListEntry* entry : m_entries) {
        if (entry->Contains(element)) {
            entry->GetTooltip(tooltip, element);
            return tooltip;
        }
    }
    CCharacter* player = GetPlayer();
    if (name == "character_portrait") {
        if (IsValidCharacter(player)) player->GetTooltip(tooltip);
    } else if (name == "ruler_name") {
        if (IsValidCharacter(player)) tooltip.GetTitle() = player->GetTitledName();
    } else if (name == "sortbutton_morale") {
        // In levy mode the column holds the men in the field, and the tooltip names that column.
        tooltip.GetTitle() = LocalizeKey(m_levyMode ? "MIL_SORT_FIELD" : "MIL_SORT_MORALE");
    } else {
        for (int32_t i = 0; i < 3; ++i) {
            if (name != REMOVE_BUTTONS[i]) continue;
            // The button's state selects the text, for example MIL_RETINUE_CAV_REMOVE_DISABLED for
            // a disabled cavalry button. An element that is not a CWindowButton gets the plain
            // key.
            const auto* button = dynamic_cast<const CWindowButton*>(element);
            tooltip.GetTitle() = LocalizeKey(std::string(REMOVE_KEYS[i]) +
                                             (button && button->IsDisabled() ? "_DISABLED" : ""));
        }
    }
    return tooltip;
}
