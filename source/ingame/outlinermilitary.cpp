// The outliner's military rows (sieges, battles, armies) and its message rules.
#include <algorithm>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/messagehandler.h"
#include "source/characters/character.h"
#include "source/characters/messageinterest.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/outlinerentry.h"
#include "source/ingame/viewelements.h"
#include "source/map/province.h"
#include "source/military/combat.h"
#include "source/military/combatside.h"
#include "source/military/siege.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"
#include "source/military/unitlist.h"

namespace {

// The strength of a side's armies in thousandths of regiments.
CFixedPoint SideStrength(const CCombatSide* side) {
    // A missing side gives a default CFixedPoint instead of a null dereference, so a battle row
    // still prints two numbers.
    CFixedPoint out;
    return side ? CUnitList(side->GetUnits()).GetTotalStrength(out) : CFixedPoint();
}

// Compares by pointer, so the character must be the very object in the side's list. A null side or
// null character gives false, which makes the battle row treat the player as the defender.
bool Participates(const CCombatSide* side, const CCharacter* character) {
    if (!side || !character) return false;
    const auto& participants = side->GetParticipants();
    return std::find(participants.begin(), participants.end(), character) != participants.end();
}

}  // namespace

// ---- COutlinerSiegeEntry ----

int32_t COutlinerSiegeEntry::ProgressPercent(int32_t result) {
    const int32_t maximum = NDefines::NMilitary::SIEGE_MAX_RESULT;
    // Guards the division below: a maximum of zero or less from the defines counts as a finished
    // siege.
    if (maximum <= 0) return 100;
    // The product is taken in 64 bits so that a large result cannot overflow before the division,
    // and the quotient is truncated. With a maximum of 300, a result of 200 gives 20000 / 300 =
    // 66, and a result of 450 gives 150, cut to 100.
    return std::min(static_cast<int32_t>(static_cast<int64_t>(result) * 100 / maximum), 100);
}

// The public constructor stands for sieges the player conducts; the enemy row reaches the
// protected one with false.
COutlinerSiegeEntry::COutlinerSiegeEntry(CGameIdler& screen, CProvince* province)
    : COutlinerSiegeEntry(screen, province, true) {}

// The colour of the name is settled once here, while the progress is built again on every Update.
// The own flag picks the rule for the name as well as the colour of the percentage.
COutlinerSiegeEntry::COutlinerSiegeEntry(CGameIdler& screen, CProvince* province, bool own)
    : COutlinerEntry(screen, "outliner_siege_entry"), m_province(province), m_own(own) {
    BindStandardButton();
    const CCharacter* player = screen.GetPlayerCharacter();
    bool green = false;
    if (own) {
        auto siege = province->GetSiege();
        const CCombatSide* attacker = siege ? siege->GetAttacker() : nullptr;
        // The name is green only when the player is the first participant of the attacking side;
        // if he merely joined, it stays uncoloured. The empty test must come before front(), which
        // is undefined on an empty list.
        green =
            attacker && !attacker->GetParticipants().empty() && attacker->GetParticipants().front() == player;
    } else {
        // Only a province the player owns himself gets the green name; one held by another member
        // of his clan stays plain.
        green = player && province->GetOwner() == player;
    }
    SetText("entry_text", (green ? "\xA7G" : "") + province->GetName());
    ShowProgress();
}

void COutlinerSiegeEntry::ShowProgress() {
    auto combat = m_province->GetSiege();
    // GetSiege hands back a general combat, so the cast yields null both without a siege and for
    // another kind of combat. The local `combat` stays in scope as long as the raw pointer is
    // used.
    const auto* siege = dynamic_cast<const CSiege*>(combat.get());
    // When the siege is gone the last text stays as it was.
    if (!siege) return;
    std::string text;
    // The literal is split after \xA3 because a hex escape takes in every hex digit that follows,
    // and "breac" consists of such digits.
    if (siege->HasBreach())
        text +=
            "\xA3"
            "breach ";
    if (!siege->AttackerExceedsGarrison())
        text +=
            "\xA3"
            "stalled ";
    // This follows m_own alone, so a siege the player only joined has a plain name but green
    // progress.
    text += m_own ? "\xA7G" : "\xA7R";
    text += std::to_string(ProgressPercent(siege->GetResult())) + "%\xA7W";
    SetText("info_text", text);
}

void COutlinerSiegeEntry::Update() { ShowProgress(); }

bool COutlinerSiegeEntry::OwnsElement(const CGuiElement* element) const {
    return IsOneOf(element, {"entry_text", "outliner_standard", "info_text", "siege_status"});
}

CTooltip COutlinerSiegeEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    auto combat = m_province->GetSiege();
    const auto* siege = dynamic_cast<const CSiege*>(combat.get());
    // The siege may have ended since the row was built, in which case the tooltip stays empty.
    if (!OwnsElement(element) || !siege) return tooltip;
    tooltip.GetTitle() = siege->GetName();
    const std::string status = siege->GetStatusText();
    // The line break is added only after a non-empty status, so the text never opens with a blank
    // line.
    tooltip.GetText() = status + (status.empty() ? "" : "\n") + siege->GetTooltip();
    return tooltip;
}

void COutlinerSiegeEntry::OnStandardClick() {
    const CCharacter* player = m_screen.GetPlayerCharacter();
    const CCharacter* owner = m_province->GetOwner();
    // The defender's view: for a province of the player's own clan the click selects the province
    // itself. Any other besieged province falls through to the player's unit standing there.
    if (player && IsValidCharacter(owner) && owner->GetClan() == player->GetClan()) {
        // The old selection has to be emptied before Select, or the province just chosen would be
        // dropped with it.
        m_screen.ClearSelection();
        m_screen.GetHost().CenterMapOnProvince(m_province->GetId());
        m_screen.Select(m_province);
        return;
    }
    SelectPlayerUnitIn(m_province);
}

// Passing false switches both the rule for the name's colour and the colour of the percentage;
// everything else is inherited.
COutlinerEnemySiegeEntry::COutlinerEnemySiegeEntry(CGameIdler& screen, CProvince* province)
    : COutlinerSiegeEntry(screen, province, false) {}

// ---- COutlinerCombatEntry ----

COutlinerCombatEntry::COutlinerCombatEntry(CGameIdler& screen, CProvince* province)
    : COutlinerEntry(screen, "outliner_combat_entry"), m_province(province) {
    // The player's side is determined once, in this constructor, and Update does not look at it
    // again; only the strengths are refreshed.
    BindStandardButton();
    if (auto battle = province->GetBattle())
        m_playerAttacks = Participates(battle->GetAttacker(), screen.GetPlayerCharacter());
    // The strengths are stored before ShowStrengths reads them. Without a battle, Measure leaves
    // both members at their defaults.
    Measure(m_attackers, m_defenders);
    SetText("entry_text", province->GetName());
    ShowStrengths();
}

// Returns false and leaves both outputs untouched when the province has no battle, so callers can
// keep their earlier numbers.
bool COutlinerCombatEntry::Measure(CFixedPoint& attackers, CFixedPoint& defenders) const {
    auto battle = m_province->GetBattle();
    if (!battle) return false;
    attackers = SideStrength(battle->GetAttacker());
    defenders = SideStrength(battle->GetDefender());
    return true;
}

void COutlinerCombatEntry::ShowStrengths() {
    const std::string attackers = FormatMen(m_attackers);
    const std::string defenders = FormatMen(m_defenders);
    // Green marks the player's side. The else branch also covers a player found on neither side,
    // who is shown as if defending.
    if (m_playerAttacks) {
        SetText("info_text", " \xA7G" + attackers + "\xA7W - \xA7R" + defenders + "\xA7W");
    } else {
        SetText("info_text", " \xA7R" + attackers + "\xA7W - \xA7G" + defenders + "\xA7W");
    }
}

void COutlinerCombatEntry::Update() {
    CFixedPoint attackers, defenders;
    // Once the battle is over the row keeps its last strengths.
    if (!Measure(attackers, defenders)) return;
    // Both sides share one text, so it is rewritten as soon as either strength differs and left
    // alone otherwise.
    if (attackers == m_attackers && defenders == m_defenders) return;
    m_attackers = attackers;
    m_defenders = defenders;
    ShowStrengths();
}

bool COutlinerCombatEntry::OwnsElement(const CGuiElement* element) const {
    return IsOneOf(element, {"entry_text", "outliner_standard", "info_text"});
}

CTooltip COutlinerCombatEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    auto battle = m_province->GetBattle();
    if (!OwnsElement(element) || !battle) return tooltip;
    std::string& title = tooltip.GetTitle();
    // The lambda appends one side's block to the tooltip title through the captured reference:
    // heading, participants, commander, then men by category. The calls below therefore fix the
    // order of the blocks.
    const auto side = [&title](const char* key, const CCombatSide* combatSide, const char* colour) {
        title += LocalizeKey(key);
        // The heading is already written at this point, so a missing side still shows its title
        // with nothing under it.
        if (!combatSide) return;
        std::string names;
        for (const CCharacter* participant : combatSide->GetParticipants())
            names += (names.empty() ? "" : ", ") + participant->GetFullName();
        title += "\n" + names;
        if (const CCharacter* commander = combatSide->GetCommander(); IsValidCharacter(commander))
            title += "\n" + commander->GetFullName();
        const CUnitList units(combatSide->GetUnits());
        // The position in this array is the category passed to GetTotal: 0 infantry, 1 cavalry, 2
        // arquebusiers. Reordering the names would label the wrong men.
        const char* kinds[] = {"INFANTRY", "CAVALRY", "ARQUEBUSIERS"};
        for (int32_t category = 0; category < 3; ++category) {
            CFixedPoint men;
            units.GetTotal(men, category);
            title += "\n" + LocalizeKey(kinds[category]) + " " + colour + FormatMen(men) + "\xA7W";
        }
    };
    // Attackers are green and defenders red here, whichever side the player is on.
    side("OL_ATTACKERS", battle->GetAttacker(), "\xA7G");
    title += "\n";
    side("OL_DEFENDERS", battle->GetDefender(), "\xA7R");
    return tooltip;
}

void COutlinerCombatEntry::OnStandardClick() { SelectPlayerUnitIn(m_province); }

// ---- COutlinerUnitEntry ----

COutlinerUnitEntry::COutlinerUnitEntry(CGameIdler& screen, CUnit* unit)
    : COutlinerEntry(screen, "outliner_unit_entry"),
      m_unit(unit),
      m_id(unit->GetId()),
      m_name(unit->GetName()) {
    // The row keeps the unit's id next to the pointer. After construction the pointer serves only
    // as the subject to compare, and the methods that need the live unit go through Resolve.
    BindStandardButton();
    SetText("entry_text", m_name);
    m_strength = unit->GetTotalStrength();
    CFixedPoint attrition;
    // Any level above the default counts as attrition; the row keeps only this yes or no, not the
    // amount.
    m_attrition = unit->GetAttritionLevel(attrition) > CFixedPoint();
    ShowStrength();
}

// Looks the unit up by id on each call instead of using m_unit, which may point to a unit that no
// longer exists. The cast also gives null if the id belongs to something other than a unit, so
// callers must test the result.
CUnit* COutlinerUnitEntry::Resolve() const {
    if (m_id.IsNull()) return nullptr;
    return dynamic_cast<CUnit*>(FindById(m_id));
}

void COutlinerUnitEntry::ShowStrength() {
    // The literal is split because the "a" of "attrition" is a hex digit and would otherwise be
    // read as part of the \xA3 escape.
    SetText("info_text", (m_attrition ? "\xA3"
                                        "attrition"
                                      : "") +
                             FormatMen(m_strength));
}

void COutlinerUnitEntry::ShowMovement(const CUnit* unit) {
    // The child is looked up as "movment", the same spelling that OwnsElement and GetTooltip use;
    // the three must stay in step with the window type.
    if (CGuiElement* movement = GetWindow() ? GetWindow()->FindChild("movment") : nullptr)
        viewelements::SetShown(movement, unit->IsMoving());
}

void COutlinerUnitEntry::Show() {
    // The base runs first so that the movement icon's state is set last and matches whether the
    // unit is moving.
    COutlinerEntry::Show();
    if (const CUnit* unit = Resolve()) ShowMovement(unit);
}

void COutlinerUnitEntry::Update() {
    CUnit* unit = Resolve();
    // A unit that is gone leaves the row's texts as they were.
    if (!unit) return;
    if (unit->GetName() != m_name) {
        m_name = unit->GetName();
        SetText("entry_text", m_name);
    }
    const CFixedPoint strength = unit->GetTotalStrength();
    CFixedPoint level;
    const bool attrition = unit->GetAttritionLevel(level) > CFixedPoint();
    // Strength and attrition mark share one text, so a change in either rewrites it. Both cached
    // values must be stored before ShowStrength, which reads only the members.
    if (strength != m_strength || attrition != m_attrition) {
        m_strength = strength;
        m_attrition = attrition;
        ShowStrength();
    }
    ShowMovement(unit);
}

bool COutlinerUnitEntry::OwnsElement(const CGuiElement* element) const {
    return IsOneOf(element, {"entry_text", "outliner_standard", "info_text", "movment"});
}

CTooltip COutlinerUnitEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    const CUnit* unit = Resolve();
    if (!OwnsElement(element) || !unit) return tooltip;
    // The movement icon has a tooltip of its own that names the next province on the way; the army
    // tooltip further down names the final destination instead.
    if (GetWindow()->FindChild("movment") == element) {
        const CProvince* next = unit->GetNextProvince();
        tooltip.GetTitle() =
            LocalizeKeyWithArgs("OL_UNIT_MOVING", "TARGET", next ? next->GetName() : std::string(), "", "");
        return tooltip;
    }
    const std::string commander =
        unit->HasLeader()
            ? LocalizeKeyWithArgs("OL_COMMANDER", "COMMANDER", unit->GetLeader()->GetFullName(), "", "")
            : LocalizeKey("OL_NOCOMMANDER");
    const CProvince* location = unit->GetLocation();
    tooltip.GetTitle() = LocalizeKeyWithArgs("OL_ARMY", "COMMANDER", commander, "PROV",
                                             location ? location->GetName() : std::string());
    if (unit->IsMoving()) {
        const CProvince* destination = unit->GetDestination();
        tooltip.GetTitle() +=
            "\n" + LocalizeKeyWithArgs("OL_ARMY_MOVE", "DEST",
                                       destination ? destination->GetName() : std::string(), "", "");
    }
    int32_t regiments[3] = {0, 0, 0};
    for (const CSubUnit* regiment : unit->GetRegiments()) {
        // A null regiment or one without a type becomes -1, which the range test below skips, so
        // it is counted nowhere.
        const int32_t category = regiment && regiment->GetType() ? regiment->GetType()->GetCategory() : -1;
        if (category >= 0 && category < 3) ++regiments[category];
    }
    // The indexes run 0, 2, 1 on purpose of display: arquebusiers (category 2) are listed before
    // cavalry (category 1). These are numbers of regiments, not men.
    tooltip.GetText() = LocalizeKey("INFANTRY") + ": \xA7Y" + std::to_string(regiments[0]) + "\xA7W\n" +
                        LocalizeKey("ARQUEBUSIERS") + ": \xA7Y" + std::to_string(regiments[2]) + "\xA7W\n" +
                        LocalizeKey("CAVALRY") + ": \xA7Y" + std::to_string(regiments[1]) + "\xA7W";
    CFixedPoint attrition;
    if (unit->GetAttritionLevel(attrition) > CFixedPoint())
        tooltip.GetText() += "\n" + LocalizeKey("TAKING_ATTRITION");
    return tooltip;
}

void COutlinerUnitEntry::OnStandardClick() {
    CUnit* unit = Resolve();
    const CCharacter* player = m_screen.GetPlayerCharacter();
    // Only the player's own units react to the click; a unit that has vanished or changed owner is
    // ignored.
    if (!unit || !player || unit->GetOwner() != player) return;
    if (unit->IsSelected()) m_screen.Deselect(unit);
    m_screen.CloseTabViews();
    m_screen.ClearSelection();
    // Select comes after ClearSelection so that this unit ends up as the selection. Centring
    // follows separately and is left out when the unit has no location.
    m_screen.Select(unit);
    if (const CProvince* location = unit->GetLocation())
        m_screen.GetHost().CenterMapOnProvince(location->GetId());
}

// ---- COutlinerMessageRuleEntry ----

namespace {

// Indexed directly by the rule index 1..3; entry 0 only fills the place. This array and the two
// below must keep the same order.
const char* const LEVEL_ROW_KEYS[] = {"", "MESSAGESETTING_FAMILY_SHORT", "MESSAGESETTING_RULERS_SHORT",
                                      "MESSAGESETTING_VASSALS_SHORT"};
const char* const LEVEL_TOOLTIP_KEYS[] = {"", "MESSAGESETTING_DYNASTY", "MESSAGESETTING_RULERS",
                                          "MESSAGESETTING_VASSALS"};
// Entry 0 is again a filler, here a repeated dynasty value because the enum array cannot hold an
// empty one.
const CMessageHandler::EInterest LEVEL_KINDS[] = {
    CMessageHandler::INTEREST_DYNASTY, CMessageHandler::INTEREST_DYNASTY,
    CMessageHandler::INTEREST_INDEPENDENT_RULERS, CMessageHandler::INTEREST_VASSALS};

}  // namespace

// A character rule leaves m_index at its default -1, and the other methods tell the two kinds of
// rule apart by m_index > 0. The lambda is called on the spot so that the callback is constructed
// with its click handler already set.
COutlinerMessageRuleEntry::COutlinerMessageRuleEntry(CGameIdler& screen, const CNamedObjectRef& character,
                                                     bool include)
    : COutlinerEntry(screen, "outliner_messagesetting_entry"),
      m_character(character),
      m_include(include),
      m_removeCallback(this, [] {
          CMemberCallback<COutlinerMessageRuleEntry>::Handlers handlers;
          handlers.onClick = &COutlinerMessageRuleEntry::OnRemove;
          return handlers;
      }()) {
    BindStandardButton();
    if (CWindowButton* remove = GetWindow() ? GetWindow()->GetButton("remove") : nullptr)
        remove->AddCallback(&m_removeCallback);
    Update();
}

// An index outside 1..3 falls back to 1, which keeps later lookups in the key arrays in range. The
// remove callback gets no handlers, since Update hides that button on level rules.
COutlinerMessageRuleEntry::COutlinerMessageRuleEntry(CGameIdler& screen, int32_t index)
    : COutlinerEntry(screen, "outliner_messagesetting_entry"),
      m_index(index >= 1 && index <= 3 ? index : 1),
      m_removeCallback(this, CMemberCallback<COutlinerMessageRuleEntry>::Handlers()) {
    BindStandardButton();
    Update();
}

const void* COutlinerMessageRuleEntry::GetSubject() const {
    // For a level rule the small index itself is turned into a pointer value. It is meant for
    // comparison only and must not be dereferenced.
    return m_index > 0 ? reinterpret_cast<const void*>(static_cast<intptr_t>(m_index))
                       : m_character.GetObject();
}

int32_t COutlinerMessageRuleEntry::NextLevel(int32_t level) {
    // The || binds tighter than the conditional, so both tests lead to 0. The -1 that Level gives
    // without a handler thus becomes 0 too.
    return level + 1 >= 3 || level < 0 ? 0 : level + 1;
}

std::string COutlinerMessageRuleEntry::LevelKey(int32_t index, int32_t level, bool tooltip) {
    if (index < 1 || index > 3) return std::string();
    // The level is appended as a digit: index 2 at level 1 gives "MESSAGESETTING_RULERS_SHORT1"
    // for the row and "MESSAGESETTING_RULERS1" for the tooltip.
    return std::string(tooltip ? LEVEL_TOOLTIP_KEYS[index] : LEVEL_ROW_KEYS[index]) + std::to_string(level);
}

int32_t COutlinerMessageRuleEntry::Level() const {
    const CMessageHandler* handler = CMessageHandler::GetInstance();
    // -1 stands for "no level", either because there is no handler or because this is a character
    // rule.
    return handler && m_index > 0 ? handler->GetInterestLevel(LEVEL_KINDS[m_index]) : -1;
}

void COutlinerMessageRuleEntry::Update() {
    if (m_index > 0) {
        // Written only when the level changed: the rule's text is looked up once a level.
        const int32_t level = Level();
        // The separate flag is needed because m_shownLevel starts at 0, which is also a real
        // level; without it a rule at level 0 would never get its first text.
        if (m_shownLevelKnown && level == m_shownLevel) return;
        m_shownLevelKnown = true;
        m_shownLevel = level;
        if (CGuiElement* remove = GetWindow() ? GetWindow()->FindChild("remove") : nullptr)
            viewelements::HideAndKeep(remove);
        SetText("entry_text", level >= 0 ? LocalizeKey(LevelKey(m_index, level, false)) : std::string());
        return;
    }
    // The character is looked up by id each time; if that fails, the name stored in the reference
    // is shown instead.
    const auto* character = dynamic_cast<const CCharacter*>(FindById(m_character.GetId()));
    SetText("entry_text", std::string(m_include ? "\xA7G" : "\xA7R") +
                              (character ? character->GetFullName() : m_character.GetName()));
}

bool COutlinerMessageRuleEntry::OwnsElement(const CGuiElement* element) const { return Contains(element); }

CTooltip COutlinerMessageRuleEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    // A level rule gives the same tooltip for whichever element is asked about.
    if (m_index > 0) {
        tooltip.GetTitle() = LocalizeKey(LevelKey(m_index, Level(), true)) + "\n" +
                             LocalizeKey("MESSAGESETTINGS_GENERAL_TOOLTIP_END");
        return tooltip;
    }
    if (GetWindow() && GetWindow()->FindChild("remove") == element) {
        tooltip.GetTitle() = LocalizeKey("MESSAGESETTINGS_REMOVE_TOOLTIP");
        return tooltip;
    }
    const auto* character = dynamic_cast<const CCharacter*>(FindById(m_character.GetId()));
    if (!character) return tooltip;
    // The character fills the tooltip first, then the rule's heading is put in front of the title
    // he supplied.
    character->GetTooltip(tooltip);
    tooltip.GetTitle() =
        LocalizeKey(m_include ? "MESSAGESETTINGS_CHAR_ADD" : "MESSAGESETTINGS_CHAR_DONTADD") + "\n" +
        tooltip.GetTitle();
    return tooltip;
}

void COutlinerMessageRuleEntry::OnStandardClick() {
    if (m_index > 0) {
        // The level is set directly on the handler, and the next Update notices the difference and
        // rewrites the row.
        if (CMessageHandler* handler = CMessageHandler::GetInstance())
            handler->SetInterestLevel(LEVEL_KINDS[m_index], NextLevel(Level()));
        return;
    }
    // The flip travels as a command to every machine; the row follows once the lists changed.
    if (const auto* character = dynamic_cast<const CCharacter*>(FindById(m_character.GetId())))
        character->ToggleMessageInterest();
}

void COutlinerMessageRuleEntry::OnRemove(CGuiElement* /*button*/) {
    // A level rule has no character to forget, so there is nothing to remove.
    if (m_index > 0) return;
    // The player's lists hold the rule; dropping him from both ends it (the row goes at the next frame).
    if (CCharacter* player = m_screen.GetPlayerCharacter())
        player->ForgetMessageInterest(m_character.GetId());
}
