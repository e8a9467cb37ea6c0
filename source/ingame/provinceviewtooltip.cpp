// CProvinceView::GetTooltip: the texts the province panel shows for its elements.
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/panelchildren.h"
#include "source/ingame/provinceview.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/modifiertype.h"
#include "source/map/namedmodifier.h"
#include "source/map/province.h"
#include "source/map/provincemodifier.h"
#include "source/map/settlement.h"
#include "source/map/timedmodifier.h"
#include "source/military/militarytypes.h"
#include "source/military/settlementlevy.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"

namespace {

// Puts together the title and text shown when the pointer rests on an element of the province
// panel. The element's name picks one branch, which reads the province, its castle settlement and
// its owner, and writes into the tooltip that is returned. The small helpers ahead of it format
// modifier breakdowns, turn regiments into men and find the running construction. The modifier and
// trade post branches also search the panel's entry lists, since the elements there share one
// name. Nothing in the panel is changed by a lookup.
std::string Breakdown(const CProvince& province, int32_t type) {
    return province.GetModifiers().GetValueBreakdown(type, CFixedPoint::FromRaw(1000), 2, 0);
}

// Multiplies the raw fixed-point value, so part of a regiment still counts: with a regiment size
// of 1000, 1.5 regiments read as 1500. The product is formed in 64 bits and printed without
// decimals.
std::string InMen(CFixedPoint regiments) {
    const int64_t raw = static_cast<int64_t>(NDefines::NMilitary::REGIMENT_SIZE) * regiments.GetRaw();
    return FixedToStringDecimals(CFixedPoint::FromRaw(static_cast<int32_t>(raw)), 0);
}

// Null when nothing is being built, when the construction is not active, or when it is not a
// settlement construction; that last test is what permits the static_cast.
const CSettlementConstruction* ActiveWork(const CSettlement& settlement) {
    const CConstruction* running = settlement.GetConstruction();
    return running && running->IsActive() && running->IsSettlementConstruction()
               ? static_cast<const CSettlementConstruction*>(running)
               : nullptr;
}

std::string WorkText(const CSettlementConstruction* work) {
    return work ? work->GetTooltip(STooltipContext()) : std::string();
}

}  // namespace

// An element whose name matches no branch, or whose branch finds nothing to say, gets an empty
// tooltip.
CTooltip CProvinceView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!m_province || !element) return tooltip;
    const CProvince& province = *m_province;
    // Buildings, levy, trade post slots and running work are all read from this one settlement,
    // also for the town's elements.
    const CSettlement& settlement = province.GetCastle();
    CCharacter* player = m_screen.GetPlayerCharacter();
    const CCharacter* owner = province.GetOwner();
    // The player is tested first because a missing player and a missing owner would otherwise
    // compare equal and pass as ownership.
    const bool ownerView = player && owner == player;
    const CSettlementConstruction* work = ActiveWork(settlement);
    const std::string name = element->GetName();
    // Both references point into the tooltip, so what a branch assigns is already in the returned
    // object.
    std::string& title = tooltip.GetTitle();
    std::string& text = tooltip.GetText();
    // The building icons (of the grids, the temple and the trade posts) carry the building type's index.
    const CBuilding* building =
        (name == "building" || name == "temple") && element->m_userWord != 0
            ? CBuildingDatabase::GetInstance()->GetBuildingByIndex(static_cast<int32_t>(element->m_userWord))
            : nullptr;
    // An index that leads to an invalid building is treated like no building, so the building
    // branch below is skipped.
    if (building && !building->IsValid()) building = nullptr;
    if (name == "ruler_portrait" || name == "ruler_frame") {
        if (owner && owner->IsValid()) {
            // The character fills the same tooltip, and the click hint is then appended to the
            // text it left there.
            owner->GetTooltip(tooltip);
            text += "\n" + LocalizeKey("RCLK_TO_INTERACT");
        }
    } else if (name == "clan_shield") {
        if (owner && owner->IsValid()) {
            title = owner->GetClan()->GetName();
            text = LocalizeKey("LEFT_CLICK_DIPLOMACY");
        }
    } else if (name == "ruler_shield") {
        if (owner && owner->IsValid()) {
            title = owner->GetDynasty()->GetName();
            text = LocalizeKey("LEFT_CLICK_DIPLOMACY");
        }
    } else if (name == "tax") {
        // The title carries the income after modifiers; the text starts from the base tax and
        // lists the two modifier breakdowns.
        title = LocalizeKeyWithArgs("TAX_TOOLTIP", "TAX",
                                    FixedToStringDecimals(province.GetModifiedTaxIncome(), 2), "", "");
        text = LocalizeKeyWithArgs("TAX_BASE_VALUE", "VALUE", FixedToStringDecimals(province.GetBaseTax(), 2),
                                   "", "") +
               "\n" + Breakdown(province, MODIFIER_TAX_INCOME) + "\n" +
               Breakdown(province, MODIFIER_LOCAL_TAX_MODIFIER);
    } else if (name == "revoltrisk") {
        // A rebel owner's province reads 0 whatever its computed risk, and gets no explanation.
        // The colour mark is written as a hex escape, which swallows hex digits after it, so a
        // letter from A to F could not follow directly in the same literal.
        const bool rebel = owner && owner->IsValid() && owner->IsRebel();
        title = LocalizeKey("REVOLTRISK") + ": \xA7R" +
                (rebel ? std::string("0") : FixedToStringDecimals(province.GetRevoltRisk(), 1)) + "\xA7W";
        if (!rebel) text = province.GetRevoltRiskTooltip();
    } else if (name == "castle") {
        title = LocalizeKey("CASTLE");
        // Garrison and its ceiling are both in men: at fort level 3 and a regiment size of 1000,
        // the figure after the slash is 3000.
        text = LocalizeKeyWithArgs("FORT_LEVEL_TOOLTIP", "LEVEL", std::to_string(province.GetFortLevel()), "",
                                   "") +
               "\n" + LocalizeKey("GARRISON") + ": " + InMen(province.GetGarrison()) + "/" +
               std::to_string(province.GetFortLevel() * NDefines::NMilitary::REGIMENT_SIZE) + "\n" +
               Breakdown(province, MODIFIER_LOCAL_DEFENSIVE);
        // Running work on another holding type adds no line here, and it also suppresses the
        // owner's hint about the marshal, which needs an idle settlement.
        if (work) {
            if (work->GetBuilding()->IsValid() && work->GetBuilding()->GetHoldingType() == HOLDING_CASTLE)
                text += "\n" + WorkText(work);
        } else if (ownerView) {
            text += "\n" + LocalizeKey("MARSHAL_BUILDS");
        }
    } else if (name == "town") {
        title = LocalizeKey("CITY");
        // The trailing line break lets the work text start on its own line; the chancellor hint
        // brings its own break and so stands after a blank line.
        text = Breakdown(province, MODIFIER_TAX_INCOME) + "\n";
        if (work) {
            // Unlike the castle, any other work names the chancellor, whoever looks.
            text += work->GetBuilding()->IsValid() && work->GetBuilding()->GetHoldingType() == HOLDING_CITY
                        ? WorkText(work)
                        : "\n" + LocalizeKey("CHANCELLOR_BUILDS");
        } else if (ownerView) {
            text += "\n" + LocalizeKey("CHANCELLOR_BUILDS");
        }
    } else if (name == "strip_temp_mods") {
        for (const CTempModifierEntry* entry : m_modifierEntries) {
            // The modifier icons share a name, so containment tells which entry was hit. Entries
            // without a record or modifier are passed over before the references below are bound.
            if (!entry->Contains(element) || !entry->GetRecord() || !entry->GetRecord()->GetModifier())
                continue;
            const CTimedModifier& record = *entry->GetRecord();
            const CNamedModifier& modifier = *record.GetModifier();
            title = modifier.GetName();
            // A modifier that cannot expire shows the world's end date instead of one of its own.
            const CDate expiry = record.CanExpire() ? record.GetDate() : GetWorldContext()->GetEndDate();
            text = modifier.GetDescription() + "\n\n" + modifier.GetTooltip(2) + "\n" +
                   LocalizeKeyWithArgs("EXPIRES", "DATE",
                                       expiry.ToDisplayString(false, GetLocalizationContext()), "", "");
            break;
        }
    } else if (building) {
        // Standing buildings are tested before running work, so a building that is already there
        // reads as built even if work on it is under way.
        const bool has = settlement.HasBuilding(building);
        title = building->GetName();
        text = LocalizeKey(building->GetKey() + "_desc") + "\n";
        if (has) {
            text += LocalizeKey("HAS_BUILDING_TOOLTIP");
        } else if (work && work->GetBuilding() == building) {
            text += WorkText(work);
        } else {
            text += LocalizeKey("NOT_CONSTRUCTED_BUILDING_TOOLTIP");
        }
        // Prerequisites are listed whether or not the settlement already has them.
        for (const CBuilding* needed : building->GetPrerequisites())
            text += "\n" + LocalizeKeyWithArgs("PREREQ_BUILDING_TOOLTIP", "NEEDS", needed->GetName(), "", "");
        text += "\n" + building->GetTooltip(2);
    } else if (name == "frame") {
        if (ownerView) {
            int32_t index = -1;
            for (size_t i = 0; i < m_tradePostEntries.size(); ++i) {
                // Compared by pointer, because each row entry's button has the same name; the
                // position in the row becomes the slot index.
                if (panelchildren::Button(m_tradePostEntries[i]->GetWindow(), "frame") == element)
                    index = static_cast<int32_t>(i);
            }
            // With 2 slots, entries 0 and 1 offer building and entry 2 is locked. An element found
            // in no entry keeps -1 and also reads as locked.
            if (index >= 0 && index < settlement.GetTradePostSlots()) {
                title = LocalizeKey("BUILD_MANUFACTORY");
            } else {
                title = LocalizeKey("LOCKED_MANUFACTORY_SLOT");
                // A locked slot shows trade post work in progress, or the unlock hint when the
                // settlement is idle; other work leaves the text empty.
                if (work && work->IsTradePost()) {
                    text = WorkText(work);
                } else if (!work) {
                    text = LocalizeKey("SPY_MASTER_UNLOCKS");
                }
            }
        }
    } else if (name == "info") {
        if (ownerView) title = LocalizeKey("BUILD_MANUFACTORY");
    } else if (name == "button_raise_levy") {
        std::string refusal;
        // The check writes its reason into the string before the title is chosen, so a refused
        // levy shows why.
        title = settlement.CanRaiseLevy(player, false, &refusal) ? LocalizeKey("RAISE_LEVY") : refusal;
    } else if (name == "levy_cav" || name == "levy_inf") {
        // One branch serves both figures; the kind selects the localisation key as well as the
        // current and maximum values.
        const int32_t kind = name == "levy_cav" ? REGIMENT_CAVALRY : REGIMENT_INFANTRY;
        const CSettlementLevy& levy = settlement.GetLevy();
        title = LocalizeKeyWithArgs(kind == REGIMENT_CAVALRY ? "CAVALRY_LEVY_VALUE" : "INFANTRY_LEVY_VALUE",
                                    "NUM", InMen(levy.GetCurrent(kind)), "MAX", InMen(levy.GetMaximum(kind)));
    } else if (name == "supplylimit") {
        title = LocalizeKey("PROVINCE_SUPPLY");
    } else if (name == "kuni") {
        const CLandedTitle* kuni = province.GetCountyTitle()->GetDeJureLiege();
        // Without a valid liege title the tooltip stays empty, while a title without a valid
        // holder still gets its name and a line saying so.
        if (kuni && kuni->IsValid()) {
            title = LocalizeKey(kuni->GetTag());
            text = kuni->GetHolder()->IsValid()
                       ? LocalizeKey("FE_DAIMYO") + ": " + kuni->GetHolder()->GetFullName()
                       : LocalizeKey("DAIMYO_TITLE_NO_HOLDER");
        }
    } else if (name == "province_owner_icon") {
        // The player's clan must be valid, so two characters without one are not taken for
        // clansmen.
        const bool sameClan = player && owner && owner->IsValid() && player->GetClan()->IsValid() &&
                              player->GetClan() == owner->GetClan();
        // The order matters: the player's own province could also pass the clan test, and a
        // hostile clansman is still shown by clan. A province without a valid owner ends up
        // neutral.
        title = LocalizeKey(ownerView  ? "PROVINCE_OWNED_BY_PLAYER"
                            : sameClan ? "PROVINCE_OWNED_BY_VASSAL"
                            : player && owner && owner->IsValid() && player->IsHostileTo(owner)
                                ? "PROVINCE_OWNED_BY_ENEMY"
                                : "PROVINCE_OWNED_BY_NEUTRAL");
    }
    return tooltip;
}
