// The commands that form armies and retinues: their declarations, validity, the sender's right and
// effects.
#include "source/military/retinuecommands.h"

#include <algorithm>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/retinue.h"
#include "source/military/retinuemanager.h"
#include "source/military/retinuerecruit.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitagentevents.h"
#include "source/world/idcounters.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The character the reference names, or null when it names none.
CCharacter* ResolveCharacter(const CObjectRef& reference) {
    // The lookup answers an unknown id with an invalid character object; turning that into null
    // lets the commands use a plain pointer test.
    CCharacter* character = GetCharacterById(reference.GetId());
    return character->IsValid() ? character : nullptr;
}

// The regiment of the number, or null when it is gone.
CSubUnit* FindRegiment(int32_t number) {
    // Tested before the cast, which would turn -1 into 4294967295.
    if (number <= 0) return nullptr;
    // The cast gives null both for a missing object and for one that is not a regiment.
    return dynamic_cast<CSubUnit*>(FindById(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(number))));
}

// The wandering band at the index of the manager's list, or null outside it.
CRetinue* FindOfferedBand(int32_t index) {
    // The index is a position in the manager's current list, not a band id, so it is looked up
    // anew at validation and again at execution.
    const CRetinueManager* manager = GetWorldRetinueManager();
    if (!manager || index < 0 || static_cast<size_t>(index) >= manager->GetBands().size()) return nullptr;
    return manager->GetBands()[static_cast<size_t>(index)].get();
}

// The recruitment of single regiments (no band taken over) with the id, or null.
CRetinueRecruit* FindQueuedRecruit(int32_t id) {
    const CRetinueManager* manager = GetWorldRetinueManager();
    CRetinueRecruit* recruit = manager && id >= 0 ? manager->FindRecruit(id) : nullptr;
    // Recruitments that take over a band are treated as not found, which keeps the cancel command
    // away from them.
    return recruit && !recruit->GetBand() ? recruit : nullptr;
}

}  // namespace

// ---- create_unit ----

namespace {
// There is one slot, so setting another handler replaces the former one.
ArmyFormedHandler g_armyFormed = nullptr;
void* g_armyFormedContext = nullptr;
}  // namespace

void SetArmyFormedHandler(ArmyFormedHandler handler, void* context) {
    g_armyFormed = handler;
    // Clearing the handler drops the context too, so no stale pointer is returned by
    // GetArmyFormedContext.
    g_armyFormedContext = handler ? context : nullptr;
}

void* GetArmyFormedContext() { return g_armyFormedContext; }

const SCommandDeclaration& CCreateUnitCommand::Declaration() {
    // The number of the asking AI agent travels under the id key and the regiment numbers under
    // the data key.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CCreateUnitCommand::m_character>(TOKEN_CHARACTER),
        RecordField<&CCreateUnitCommand::m_province>(TOKEN_PROVINCE),
        RecordField<&CCreateUnitCommand::m_aiNumber>(TOKEN_ID),
        RecordField<&CCreateUnitCommand::m_regiments>(TOKEN_DATA),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CREATE_UNIT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CCreateUnitCommand::CCreateUnitCommand(const CCharacter* character, int32_t provinceId, int32_t aiNumber,
                                       const std::vector<int32_t>& regiments)
    : m_province(provinceId), m_aiNumber(aiNumber), m_regiments(regiments) {
    if (character) m_character.SetId(character->GetId());
}

// Requires a known character, a known province and regiment numbers from 1 to the last one issued.
// A regiment that has since gone still passes, as its number was issued; Execute skips it. An
// empty list passes as well.
bool CCreateUnitCommand::IsValidHere() const {
    if (!ResolveCharacter(m_character) || !FindWorldProvince(m_province)) return false;
    // A number the world never handed out is no regiment of this game.
    const CIdCounters* counters = GetIdCounters();
    // Without counters the limit is 0, so any listed regiment makes the command invalid.
    const int32_t issued = counters ? counters->GetLastRegimentId() : 0;
    return std::all_of(m_regiments.begin(), m_regiments.end(),
                       [issued](int32_t number) { return number > 0 && number <= issued; });
}

// The sender must play the named character and own each listed regiment that still exists.
// Ownership is tested here and not repeated in Execute.
bool CCreateUnitCommand::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    const CCharacter* character = SenderCharacter(sender);
    if (!character || character->GetId() != m_character.GetId()) {
        reason = "its player is not character " + std::to_string(m_character.GetId().GetId());
        return false;
    }
    for (int32_t number : m_regiments) {
        const CSubUnit* regiment = FindRegiment(number);
        // A regiment that is gone does not block the command; the remaining ones can still form
        // the army.
        if (regiment && regiment->GetOwner() != character) {
            reason = "its player does not own regiment " + std::to_string(number);
            return false;
        }
    }
    return true;
}

void CCreateUnitCommand::Execute() {
    CCharacter* character = ResolveCharacter(m_character);
    CProvince* province = FindWorldProvince(m_province);
    CWorldLists* context = GetWorldLists();
    // Everything is looked up again and tested before the army is created, so a failed lookup
    // leaves no half-made army behind.
    if (!character || !province || !context) return;
    CUnit* army = new CArmy();
    army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(GetIdCounters()->TakeNextUnitId())));
    army->SetName(LocalizeKeyWithArgs("ARMY_OF", "CHARACTER", character->GetDisplayName(), "", ""));
    // Owner and location are set before the regiments move in, so the army is already placed when
    // they join.
    army->SetOwner(character);
    character->GetDemesne().AddUnit(army);
    army->SetLocation(province);
    for (int32_t number : m_regiments) {
        CSubUnit* regiment = FindRegiment(number);
        if (!regiment) continue;
        CUnit* from = regiment->GetUnit();
        // True when a number is listed twice: the first pass has already moved the regiment here.
        if (from == army) continue;
        // The old army is remembered in a local before the move, since its count is needed
        // afterwards.
        if (from) from->RemoveSubUnit(regiment);
        army->AddSubUnit(regiment);
        if (!from) continue;
        // An army left without regiments is removed at the end of the day.
        if (from->GetRegimentCount() == 0) context->MarkUnitForDeletion(from);
    }
    // Sieges come with the combat manager: no new army besieges yet.
    if (army->GetRegimentCount() == 1) context->NewUnitArrived(army, province);
    // The character's AI is told of the new army with the agent that asked for it. The interface's
    // notice for the player's own army comes with the in-game screen.
    NotifyUnitRaised(army, m_aiNumber);
    // Called last, so the handler sees the army with its owner, location and regiments in place.
    if (g_armyFormed) g_armyFormed(army, g_armyFormedContext);
}

// ---- recruit ----

const SCommandDeclaration& CRecruitCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CRecruitCommand::m_character>(TOKEN_CHARACTER),
        RecordField<&CRecruitCommand::m_retinue>(TOKEN_RETINUE),
        RecordField<&CRecruitCommand::m_infantry>(TOKEN_INFANTRY),
        RecordField<&CRecruitCommand::m_cavalry>(TOKEN_CAVALRY),
        RecordField<&CRecruitCommand::m_arquebus>(TOKEN_ARQUEBUS),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_RECRUIT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

// Takes cavalry before infantry, unlike the field table; swapped arguments would compile unnoticed
// because the counts are all int32_t.
CRecruitCommand::CRecruitCommand(const CCharacter* character, int32_t retinue, int32_t cavalry,
                                 int32_t infantry, int32_t arquebus)
    : m_retinue(retinue), m_infantry(infantry), m_cavalry(cavalry), m_arquebus(arquebus) {
    if (character) m_character.SetId(character->GetId());
}

// Only the sign of the counts matters, and cavalry goes before infantry and infantry before
// arquebus: 5 infantry with 1 cavalry gives kind 1. With no positive count it returns -1, which
// IsValidHere refuses for a new regiment.
int32_t CRecruitCommand::GetNewRetinueKind() const {
    if (m_cavalry > 0) return 1;
    if (m_infantry > 0) return 0;
    return m_arquebus > 0 ? 2 : -1;
}

bool CRecruitCommand::IsValidHere() const {
    const CCharacter* character = ResolveCharacter(m_character);
    // Rebels may neither hire a band nor queue a regiment.
    if (!character || character->IsRebel()) return false;
    // Exactly -1 asks for a new regiment. Other negative values go on to the band lookup, which
    // finds nothing, so they are invalid.
    if (m_retinue == -1) return GetNewRetinueKind() >= 0;
    // An offered band of that index (in range), standing in a province the character owns.
    const CRetinue* band = FindOfferedBand(m_retinue);
    return band && band->GetProvince() && band->GetProvince()->GetOwner() == character;
}

// Checks only that the sender plays the named character; that a hired band stands on that
// character's land is checked in IsValidHere.
bool CRecruitCommand::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    const CCharacter* character = SenderCharacter(sender);
    if (character && character->GetId() == m_character.GetId()) return true;
    reason = "its player is not character " + std::to_string(m_character.GetId().GetId());
    return false;
}

void CRecruitCommand::Execute() {
    CCharacter* character = ResolveCharacter(m_character);
    CRetinueManager* manager = GetWorldRetinueManager();
    if (!character || !manager) return;
    // Returns even when the band is no longer found, so a failed hire does not turn into a new
    // regiment.
    if (m_retinue >= 0) {
        if (CRetinue* band = FindOfferedBand(m_retinue)) manager->HireRetinue(band, character);
        return;
    }
    const int32_t kind = GetNewRetinueKind();
    // The kind alone is passed on; the counts in the command do not reach the manager.
    if (kind >= 0) manager->QueueRegiment(kind, character);
}

// ---- cancel_retinue ----

const SCommandDeclaration& CCancelRetinueCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CCancelRetinueCommand::m_retinue>(TOKEN_CONSTRUCTION),
        RecordField<&CCancelRetinueCommand::m_infantry>(TOKEN_INFANTRY),
        RecordField<&CCancelRetinueCommand::m_cavalry>(TOKEN_CAVALRY),
        RecordField<&CCancelRetinueCommand::m_arquebus>(TOKEN_ARQUEBUS),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CANCEL_RETINUE, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

// Cavalry comes before infantry here too, matching the argument order of RemoveQueued but not the
// field table.
CCancelRetinueCommand::CCancelRetinueCommand(int32_t retinueId, int32_t cavalry, int32_t infantry,
                                             int32_t arquebus)
    : m_retinue(retinueId), m_infantry(infantry), m_cavalry(cavalry), m_arquebus(arquebus) {}

// Fails for a negative id, a finished or unknown recruitment, and one that takes over a band.
bool CCancelRetinueCommand::IsValidHere() const { return FindQueuedRecruit(m_retinue) != nullptr; }

bool CCancelRetinueCommand::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    const CRetinueRecruit* recruit = FindQueuedRecruit(m_retinue);
    const CCharacter* character = SenderCharacter(sender);
    // A missing recruitment is refused in the same way as one owned by somebody else, with the
    // same reason text.
    if (recruit && character && recruit->GetOwner() == character) return true;
    reason = "its player owns no retinue " + std::to_string(m_retinue);
    return false;
}

void CCancelRetinueCommand::Execute() {
    // Looked up once more, so a recruitment that has gone since validation makes the command do
    // nothing.
    if (CRetinueRecruit* recruit = FindQueuedRecruit(m_retinue))
        recruit->RemoveQueued(m_cavalry, m_infantry, m_arquebus);
}
