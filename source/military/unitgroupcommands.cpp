// The military orders that name several armies or regiments, and the levy orders.
#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"
#include "source/military/unitcommandsupport.h"
#include "source/military/unitlist.h"
#include "source/world/worldlists.h"

namespace {

// Goes with the line number into the log entries of these orders, so that an entry can be traced
// back to its place here.
const char* const SOURCE = "unitgroupcommands";

// The living character the reference names, or null.
CCharacter* ResolveCharacter(const CObjectRef& reference) {
    // The lookup may give null or a character that is no longer valid. Both cases come back as
    // null, so a caller needs one test only.
    CCharacter* character = GetCharacterById(reference.GetId());
    return character && character->IsValid() ? character : nullptr;
}

}  // namespace

// ---- transfer_subunit ----

const SCommandDeclaration& CTransferSubUnitCommand::Declaration() {
    // Both objects are static because the declaration is handed out by reference and is built over
    // FIELDS; as plain locals they would be gone once the method returns. The other Declaration
    // methods here follow the same pattern.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CTransferSubUnitCommand::m_target>(TOKEN_UNIT),
        RecordField<&CTransferSubUnitCommand::m_subUnits>(TOKEN_SUB_UNIT),
        RecordField<&CTransferSubUnitCommand::m_clientOnly>(TOKEN_CLIENT_ONLY,
                                                            &WhenSet<&CTransferSubUnitCommand::m_clientOnly>),
    };
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_TRANSFER_SUBUNIT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

// The target is named by its id alone, while regiments get id and name through AddSubUnit. With a
// null first regiment the list starts empty, and IsValidHere refuses the order until AddSubUnit
// has been called.
CTransferSubUnitCommand::CTransferSubUnitCommand(CId targetId, const CSubUnit* first, bool clientOnly)
    : m_clientOnly(clientOnly) {
    m_target.SetId(targetId);
    if (first) AddSubUnit(first);
}

void CTransferSubUnitCommand::AddSubUnit(const CSubUnit* regiment) {
    // The entry is made first and filled in place. A null regiment still adds an entry, an unset
    // one, which makes IsValidHere refuse the whole order rather than pass over the gap.
    m_subUnits.emplace_back();
    unitorders::Name(m_subUnits.back(), regiment);
}

bool CTransferSubUnitCommand::IsValidHere() const {
    // Regiments move only between armies of one owner that stand together: a transfer must neither
    // take another lord's regiments nor carry them across the map.
    const CUnit* target = unitorders::ResolveArmy(m_target);
    // The empty list needs its own test, since all_of is true for an empty range.
    if (!target || m_subUnits.empty()) return false;
    return std::all_of(m_subUnits.begin(), m_subUnits.end(), [target](const CNamedObjectRef& reference) {
        const CSubUnit* regiment = unitorders::ResolveRegiment(reference);
        const CUnit* from = regiment ? regiment->GetUnit() : nullptr;
        // A regiment without an army, or one already in the target, fails here. One failure
        // refuses the whole order: of three regiments with one standing in another province, none
        // is moved.
        return from && from != target && from->GetOwner() == target->GetOwner() &&
               from->GetLocation() == target->GetLocation();
    });
}

// Stops at the first army or regiment the character does not own, with the reason filled in by the
// ownership helper. References that resolve to nothing pass here and are caught by IsValidHere.
bool CTransferSubUnitCommand::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    if (!unitorders::OwnsArmy(character, m_target, reason)) return false;
    for (const CNamedObjectRef& regiment : m_subUnits) {
        if (!unitorders::OwnsRegiment(character, regiment, reason)) return false;
    }
    return true;
}

void CTransferSubUnitCommand::Execute() {
    if (IsRandomLogEnabled())
        Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "transfer subunit command subunit" << std::endl;
    // The client-only flag no longer keeps the host out: every machine must transfer alike.
    CUnit* target = unitorders::ResolveArmy(m_target);
    // The references are resolved again at execution. A missing target ends the order, while a
    // missing regiment is skipped and the others still move.
    if (!target) return;
    // The flag's earlier value is kept and put back after the loop, so a caller that had it set
    // finds it set. An early return added between the two calls would leave the flag changed.
    const bool randomMode = GetRandomModeFlag();
    SetRandomModeFlag(true);
    for (const CNamedObjectRef& reference : m_subUnits) {
        CSubUnit* regiment = unitorders::ResolveRegiment(reference);
        if (!regiment) continue;
        // The old army has to be noted before the move, because it must choose a leader again
        // after the regiment has left it.
        CUnit* from = regiment->GetUnit();
        // Out of the old army before into the new one, so that the regiment is never listed in
        // both. Leaders are chosen only once both lists are up to date.
        if (from) from->RemoveSubUnit(regiment);
        target->AddSubUnit(regiment);
        if (from) from->ChooseLeader();
        target->ChooseLeader();
    }
    SetRandomModeFlag(randomMode);
    // A client-only order has moved its regiments by now just like any other; it leaves out only
    // the arrival step below.
    if (m_clientOnly) return;
    const int32_t count = target->GetRegimentCount();
    // The count is taken after the moves. An empty target that received one regiment counts 1 and
    // is reported to the world as newly arrived, unless it is sieging; one that grew from 3 to 4
    // is not.
    if (!target->IsSieging() && count == 1) {
        if (IsRandomLogEnabled()) Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "progress subunit" << std::endl;
        if (CWorldLists* context = GetWorldLists()) context->NewUnitArrived(target, target->GetLocation());
    } else if (IsRandomLogEnabled()) {
        Log(SOURCE, __LINE__, LOGCAT_RANDOM)
            << "subunit " << (target->IsSieging() ? "siege" : "no") << " subs " << count << std::endl;
    }
}

// ---- Several armies ----

void CArmyListOrder::SetArmies(const std::vector<CUnit*>& armies) {
    // Replaces any earlier list. Entry i belongs to armies[i]; a null army leaves an unset
    // reference in its place, so AllResolve then fails.
    m_units.assign(armies.size(), CNamedObjectRef());
    for (size_t i = 0; i < armies.size(); ++i) unitorders::Name(m_units[i], armies[i]);
}

// Armies that no longer resolve are left out, so the result may be shorter than m_units, and a
// position in it need not match the same position there.
std::vector<CUnit*> CArmyListOrder::GetArmies() const {
    std::vector<CUnit*> armies;
    for (const CNamedObjectRef& reference : m_units) {
        if (CUnit* army = unitorders::ResolveArmy(reference)) armies.push_back(army);
    }
    return armies;
}

// Comparing the sizes shows whether any name was dropped: three armies named and one gone gives 2
// against 3, and the order is refused. An empty list would give 0 against 0, hence the separate
// test.
bool CArmyListOrder::AllResolve() const { return !m_units.empty() && GetArmies().size() == m_units.size(); }

bool CArmyListOrder::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    for (const CNamedObjectRef& army : m_units) {
        if (!unitorders::OwnsArmy(character, army, reason)) return false;
    }
    return true;
}

// ---- merge_units ----

const SCommandDeclaration& CMergeUnitsCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {RecordField<&CMergeUnitsCommand::m_units>(TOKEN_UNIT)};
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_MERGE_UNITS, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CMergeUnitsCommand::CMergeUnitsCommand(const std::vector<CUnit*>& armies) { SetArmies(armies); }

bool CMergeUnitsCommand::IsValidHere() const {
    // Has to come first: it guarantees at least one army, which the call to front() below relies
    // on.
    if (!AllResolve()) return false;
    const std::vector<CUnit*> armies = GetArmies();
    // One owner only: a merge must not swallow another lord's army.
    const CCharacter* owner = armies.front()->GetOwner();
    if (!std::all_of(armies.begin(), armies.end(),
                     [owner](const CUnit* army) { return army->GetOwner() == owner; }))
        return false;
    // CUnitList keeps only a reference to the list it is given, so this list must outlive the view
    // made from it.
    CList<CUnit*> list;
    for (CUnit* army : armies) list.AddTail(army);
    return CUnitList(list).CanMerge();
}

void CMergeUnitsCommand::Execute() {
    const std::vector<CUnit*> armies = GetArmies();
    if (armies.empty()) return;
    // The first army that still resolves takes in the others and keeps its place on the map.
    CUnit* target = armies.front();
    CWorldLists* context = GetWorldLists();
    // The progress the target keeps: the least of the armies heading for its next province, 0 as soon
    // as one stands or heads elsewhere. The target's own progress does not enter it.
    CFixedPoint progress = CFixedPoint::FromRaw(100000000);
    bool merged = false;
    for (size_t i = 1; i < armies.size(); ++i) {
        // Resolved again instead of using the pointer in armies: an army named twice was deleted
        // at its first turn, and that pointer would no longer be valid.
        CUnit* army = unitorders::ResolveArmy(m_units[i]);
        // Without the test against the target, an army merged into itself would have each regiment
        // taken out and put straight back, and the loop over its regiments would never end.
        if (!army || army == target) continue;
        if (army->IsMoving() && army->GetNextProvince() == target->GetNextProvince()) {
            // Armies at 0.5 and 0.3 towards the same province leave 0.3. Once a standing army has
            // set 0, the minimum stays 0 whatever follows, so the order of the armies does not
            // matter.
            progress = std::min(progress, army->GetMovementProgress());
        } else {
            progress = CFixedPoint();
        }
        // The head is fetched anew each time because removing the regiment takes its node out of
        // the list; the loop ends when the list is empty. The regiment is read from the node
        // before the removal.
        while (CListNode<CSubUnit*>* node = army->GetRegiments().GetHead()) {
            CSubUnit* regiment = node->GetValue();
            army->RemoveSubUnit(regiment);
            target->AddSubUnit(regiment);
        }
        // Both leaders are released before the emptied army is deleted, so none stays bound to it.
        // The target chooses afterwards, with the merged regiments already in place.
        CUnit::AssignUnitLeader(army, GetNullCharacter());
        CUnit::AssignUnitLeader(target, GetNullCharacter());
        if (context) context->DeleteUnit(army);
        target->ChooseLeader();
        merged = true;
    }
    // A merge of which nothing was left to merge keeps the target's own progress.
    if (merged && target->IsMoving()) target->SetMovementProgress(progress);
}

// ---- reinforce ----

const SCommandDeclaration& CReinforceCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {RecordField<&CReinforceCommand::m_units>(TOKEN_UNIT)};
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_REINFORCE, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CReinforceCommand::CReinforceCommand(const std::vector<CUnit*>& armies) { SetArmies(armies); }

// Asks only that every named army still exists. Unlike a merge, it does not require a common owner
// or location.
bool CReinforceCommand::IsValidHere() const { return AllResolve(); }

// ---- disband_levy ----

const SCommandDeclaration& CDisbandLevyCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CDisbandLevyCommand::m_provinces, RECORD_FIELD_INT_EACH>(TOKEN_PROVINCE)};
    // The base keys come first for this one.
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_DISBAND_LEVY, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, COMMAND_CLONE_TAKES_NAME);
    return DECLARATION;
}

CDisbandLevyCommand::CDisbandLevyCommand(const CProvince* province) {
    // A null province leaves the list empty, which IsValidHere refuses.
    if (province) m_provinces.push_back(province->GetId());
}

CDisbandLevyCommand::CDisbandLevyCommand(const std::vector<const CProvince*>& provinces) {
    for (const CProvince* province : provinces) {
        // Null entries are passed over, and the order stands for the remaining provinces.
        if (province) m_provinces.push_back(province->GetId());
    }
}

bool CDisbandLevyCommand::IsValidHere() const {
    // The size is tested before any province is looked up, so an overlong list costs no search.
    // Exactly MAX_PROVINCES entries are still accepted.
    if (m_provinces.size() > MAX_PROVINCES) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "disband_levy refused: " << m_provinces.size()
                                            << " provinces listed, at most " << MAX_PROVINCES << std::endl;
        return false;
    }
    return !m_provinces.empty() && std::all_of(m_provinces.begin(), m_provinces.end(),
                                               [](int32_t id) { return FindWorldProvince(id) != nullptr; });
}

bool CDisbandLevyCommand::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    // The levy answers to the clan leader of the province's owner.
    for (int32_t id : m_provinces) {
        const CProvince* province = FindWorldProvince(id);
        // Only state 2 refuses, and a single such province refuses the whole order. An id without
        // a province passes here, as IsValidHere deals with it.
        if (province && province->GetCastle().GetLevyState(character) == 2) {
            reason = "its character does not command the levy of province " + std::to_string(id);
            return false;
        }
    }
    return true;
}

void CDisbandLevyCommand::Execute() {
    for (int32_t id : m_provinces) {
        // Provinces are handled one by one in the order listed; an id that finds none is skipped
        // without stopping the rest.
        if (CProvince* province = FindWorldProvince(id)) province->GetCastle().DisbandLevy();
    }
}

// ---- raise_all_levies and raise_all_ships ----

void CRaiseOrder::SetTarget(const CProvince* province, const CCharacter* actor) {
    // A null province is stored as id 0 and a null actor as an unset reference. Nothing is refused
    // at this point; that is left to the checks.
    m_province = province ? province->GetId() : 0;
    unitorders::Name(m_actor, actor);
}

// The order holds only the id, so the province is looked up on every call and may be null.
CProvince* CRaiseOrder::GetProvince() const { return FindWorldProvince(m_province); }

bool CRaiseOrder::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    // Compares the sender with the actor named in the order and does not look at the province. For
    // levies, the actor's right to the province is tested by CanRaiseLevy.
    return IsActingFor(character, m_actor, reason);
}

const SCommandDeclaration& CRaiseAllLeviesCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CRaiseAllLeviesCommand::m_province>(TOKEN_PROVINCE),
        RecordField<&CRaiseAllLeviesCommand::m_actor>(TOKEN_ACTOR),
    };
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_RAISE_ALL_LEVIES, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CRaiseAllLeviesCommand::CRaiseAllLeviesCommand(const CProvince* province, const CCharacter* actor) {
    SetTarget(province, actor);
}

bool CRaiseAllLeviesCommand::IsValidHere() const {
    const CProvince* province = GetProvince();
    const CCharacter* actor = ResolveCharacter(m_actor);
    // The order of the tests matters: the province is dereferenced only once it and the actor are
    // known to exist.
    return province && actor && province->GetCastle().CanRaiseLevy(actor, false, nullptr);
}

void CRaiseAllLeviesCommand::Execute() {
    // The world may have changed since the order was checked, so the check is repeated. The call
    // on GetProvince() below has no null test of its own and depends on this one.
    if (!IsValidHere()) return;
    if (IsRandomLogEnabled())
        Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Raise all in " << m_province << std::endl;
    GetProvince()->GetCastle().RaiseLevy();
}

const SCommandDeclaration& CRaiseAllShipsCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CRaiseAllShipsCommand::m_province>(TOKEN_PROVINCE),
        RecordField<&CRaiseAllShipsCommand::m_actor>(TOKEN_ACTOR),
    };
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_RAISE_ALL_SHIPS, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CRaiseAllShipsCommand::CRaiseAllShipsCommand(const CProvince* province, const CCharacter* actor) {
    // Target and actor are kept in the same way as for the levy order, so both orders share
    // GetProvince and the members it reads.
    SetTarget(province, actor);
}
