// The military orders: the orders for one army and for regiments, and the order the player gives an army
// on a province.
#include "source/military/unitcommands.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/random.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/region.h"
#include "source/map/settlement.h"
#include "source/military/pathsearch.h"
#include "source/military/siege.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitcommandsupport.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

// ---- One army ----

void CArmyOrder::SetArmy(const CUnit* army) { unitorders::Name(m_unit, army); }

// Looks the army up anew on every call. An army deleted after the validity check thus comes back
// as null, which is why the Execute methods test for it again.
CUnit* CArmyOrder::GetArmy() const { return unitorders::ResolveArmy(m_unit); }

bool CArmyOrder::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    return unitorders::OwnsArmy(character, m_unit, reason);
}

// ---- move_order ----

const SCommandDeclaration& CMoveOrderCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CMoveOrderCommand::m_unit>(TOKEN_UNIT),
        RecordField<&CMoveOrderCommand::m_province>(TOKEN_PROVINCE),
        RecordField<&CMoveOrderCommand::m_location>(TOKEN_LOCATION),
        RecordField<&CMoveOrderCommand::m_clear>(TOKEN_CLEAR),
        RecordField<&CMoveOrderCommand::m_useSafePath>(TOKEN_USE_SAFE_PATH),
    };
    // The sender is left open here; whether he may command this army is decided by the ownership
    // check in IsAllowedFor.
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_MOVE_ORDER, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

// A null army is allowed, as the default constructor passes one: the reference is then emptied and
// the location becomes 0.
CMoveOrderCommand::CMoveOrderCommand(const CUnit* army, int32_t provinceId, bool replace, bool useSafePath)
    : m_province(provinceId), m_clear(replace), m_useSafePath(useSafePath) {
    SetArmy(army);
    const CProvince* location = army ? army->GetLocation() : nullptr;
    m_location = location ? location->GetId() : 0;
}

bool CMoveOrderCommand::IsValidHere() const {
    CUnit* army = GetArmy();
    CProvince* destination = FindWorldProvince(m_province);
    if (!army || !destination) return false;
    CList<int32_t> path;
    const CSafePathRule safe;
    const CPlainPathRule plain;
    // The two rules are of different classes, so one side is cast to the base to give the choice a
    // common type. Both are named locals because the reference must outlive this line.
    const CPathRule& rule = m_useSafePath ? static_cast<const CPathRule&>(safe) : plain;
    // Only the rule asked for is tried here; the fall back on the plain rule is made in Execute.
    if (!FindPath(rule, army, army->GetLocation(), destination, path)) return false;
    return army->CanBeOrdered();
}

void CMoveOrderCommand::Execute() {
    CUnit* army = GetArmy();
    if (!army) return;
    // Without `clear` the new path goes on from the end of the old one.
    CProvince* start = m_clear || !army->IsMoving() ? army->GetLocation() : army->GetDestination();
    // Looked up again by id, as the command carries no pointers, only ids and names that mean the
    // same on every machine.
    CProvince* destination = FindWorldProvince(m_province);
    CList<int32_t> path;
    if (m_useSafePath) {
        if (!FindPath(CSafePathRule(), army, start, destination, path)) {
            // The command itself changes to the plain rule, so UsesSafePath() answers false after
            // a fall back.
            m_useSafePath = false;
            // Empties the list so that nothing from the failed safe search can be mixed into the
            // plain path.
            path.Clear();
            FindPath(CPlainPathRule(), army, start, destination, path);
        }
    } else {
        FindPath(CPlainPathRule(), army, start, destination, path);
    }
    // Also with an empty path: with `clear` that drops the old one.
    army->SetPath(path, m_clear);
}

// ---- cancel_movement ----

const SCommandDeclaration& CCancelMovementCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {RecordField<&CCancelMovementCommand::m_unit>(TOKEN_UNIT)};
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_CANCEL_MOVEMENT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CCancelMovementCommand::CCancelMovementCommand(const CUnit* army) { SetArmy(army); }

// Stricter than move_order, whose CanBeOrdered lets a retreating army pass: a retreat cannot be
// called off by dropping its path.
bool CCancelMovementCommand::IsValidHere() const {
    const CUnit* army = GetArmy();
    return army && !army->IsRetreating();
}

void CCancelMovementCommand::Execute() {
    if (CUnit* army = GetArmy()) army->CancelMovement();
}

// ---- disband_unit ----

const SCommandDeclaration& CDisbandUnitCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CDisbandUnitCommand::m_unit>(TOKEN_UNIT),
        RecordField<&CDisbandUnitCommand::m_character>(TOKEN_CHARACTER),
    };
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_DISBAND_UNIT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CDisbandUnitCommand::CDisbandUnitCommand(const CUnit* army, const CCharacter* character) {
    SetArmy(army);
    unitorders::Name(m_character, character);
}

bool CDisbandUnitCommand::IsValidHere() const {
    // Only the owner disbands an army: the character decides which retinue regiments are dismissed.
    const CUnit* army = GetArmy();
    // The owner must be valid before the ids are compared, so that the id of an invalid owner
    // cannot match the character named in the order.
    return army && army->GetOwner()->IsValid() && army->GetOwner()->GetId() == m_character.GetId();
}

// Two tests in turn: the sender must act for the character named in the order, then that character
// must own the army. The second is skipped when the first fails, so the reason tells of the first
// failure.
bool CDisbandUnitCommand::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    return IsActingFor(character, m_character, reason) && CArmyOrder::IsAllowedFor(character, reason);
}

void CDisbandUnitCommand::Execute() {
    CUnit* army = GetArmy();
    if (!army) return;
    CCharacter* owner = army->GetOwner();
    // Only the owner's own machine shows the message and plays the sound; the game state changes
    // below are the same everywhere. This comes first because the message reads the army's name
    // and location, and the army may be deleted further down.
    if (unitorders::IsLocalPlayer(owner)) {
        unitorders::RaiseDisbandMessage(*army);
        unitorders::PlaySound("disband_unit");
    }
    // Levy regiments go home with their province's levy; the character's own retinue is dismissed; the
    // retinue regiments of other holders stay.
    std::vector<CProvince*> homes;
    // A copy of the list, because RemoveSubUnit takes regiments out of the army while the loop
    // runs.
    std::vector<CSubUnit*> regiments;
    for (CSubUnit* regiment : army->GetRegiments()) regiments.push_back(regiment);
    for (CSubUnit* regiment : regiments) {
        // A regiment with a home is levy, one without is retinue. Homes are gathered without
        // repeats, in the order first met: regiments from provinces 12, 12, 30 and 12 give the
        // list 12, 30, so each levy is sent home once.
        if (CProvince* home = regiment->GetHome()) {
            if (std::find(homes.begin(), homes.end(), home) == homes.end()) homes.push_back(home);
        } else if (regiment->GetHolder()->GetId() == m_character.GetId()) {
            // Taken out of the army before it is deleted, so the army never holds a pointer to a
            // dead regiment.
            army->RemoveSubUnit(regiment);
            delete regiment;
        }
    }
    // Done after the loop, not within it: sending a levy home can remove several regiments and
    // even the army, and the loop still uses both.
    for (CProvince* home : homes) home->GetCastle().DisbandLevy();
    // The last levy can take the army with it.
    army = GetArmy();
    // An army that still has regiments, such as the retinue of another holder, lives on. With 2
    // levy regiments, 1 of the owner's retinue and 1 of another holder's, 1 is left and the army
    // stays; without that last one the count is 0 and it is deleted.
    CWorldLists* context = GetWorldLists();
    if (army && army->GetRegimentCount() == 0 && context) context->DeleteUnit(army);
}

// ---- rename_unit ----

const SCommandDeclaration& CRenameUnitCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CRenameUnitCommand::m_unit>(TOKEN_UNIT),
        RecordField<&CRenameUnitCommand::m_newName>(TOKEN_NAME),
    };
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_RENAME_UNIT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CRenameUnitCommand::CRenameUnitCommand(const CUnit* army, const std::string& name) : m_newName(name) {
    SetArmy(army);
}

bool CRenameUnitCommand::IsValidHere() const { return GetArmy() != nullptr; }

void CRenameUnitCommand::Execute() {
    if (CUnit* army = GetArmy()) army->SetName(m_newName);
}

// ---- consolidate ----

const SCommandDeclaration& CConsolidateCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {RecordField<&CConsolidateCommand::m_unit>(TOKEN_UNIT)};
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_CONSOLIDATE, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CConsolidateCommand::CConsolidateCommand(const CUnit* army) { SetArmy(army); }

bool CConsolidateCommand::IsValidHere() const { return GetArmy() != nullptr; }

// ---- assault ----

const SCommandDeclaration& CAssaultCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {RecordField<&CAssaultCommand::m_unit>(TOKEN_UNIT)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_ASSAULT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CAssaultCommand::CAssaultCommand(const CUnit* army) { SetArmy(army); }

namespace {

// The siege the army besieges, or null.
CSiege* SiegeOf(const CUnit* army) {
    // GetSiege gives a general combat, so the type is tested before the cast to CSiege. The
    // pointer handed back holds no share in the siege: use it at once and do not store it.
    const std::shared_ptr<CCombat> siege = army ? army->GetSiege() : nullptr;
    return siege && siege->GetType() == CCombat::TYPE_SIEGE ? static_cast<CSiege*>(siege.get()) : nullptr;
}

}  // namespace

bool CAssaultCommand::IsValidHere() const {
    const CSiege* siege = SiegeOf(GetArmy());
    return siege && !siege->IsAssaultOrdered();
}

void CAssaultCommand::Execute() {
    if (CSiege* siege = SiegeOf(GetArmy())) siege->SetAssault(true);
}

// ---- attach_to_region ----

const SCommandDeclaration& CAttachToRegionCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CAttachToRegionCommand::m_unit>(TOKEN_ARMY),
        RecordField<&CAttachToRegionCommand::m_region>(TOKEN_REGION),
    };
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_ATTACH_TO_REGION, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CAttachToRegionCommand::CAttachToRegionCommand(const CUnit* army, const std::string& region)
    : m_region(region) {
    SetArmy(army);
}

bool CAttachToRegionCommand::IsValidHere() const {
    const CUnit* army = GetArmy();
    if (!army) return false;
    // An empty region name is accepted wherever the army stands, before the map or the location is
    // looked at.
    if (m_region.empty()) return true;
    const CMap* map = CMap::GetCurrent();
    const CProvince* location = army->GetLocation();
    // The army must stand in a province that belongs to some region and to the army's own owner,
    // and the name must be one the map knows.
    return map && map->FindRegion(m_region) && location && location->GetRegion() &&
           location->GetOwner() == army->GetOwner();
}

void CAttachToRegionCommand::Execute() {
    const CUnit* army = GetArmy();
    const CMap* map = CMap::GetCurrent();
    // No region of the name (an empty name passes the check): nothing to walk.
    const CRegion* region = map && army ? map->FindRegion(m_region) : nullptr;
    if (!region) return;
    for (int32_t id : region->GetProvinces()) {
        CProvince* province = FindWorldProvince(id);
        // Provinces of the region held by others are passed over: if the owner has 2 of its 5
        // provinces, 2 are refreshed. All are refreshed for the same world date.
        if (province && province->GetOwner() == army->GetOwner()) province->RefreshModifiers(GetWorldDate());
    }
}

// ---- One regiment ----

void CRegimentOrder::SetRegiment(const CSubUnit* regiment) { unitorders::Name(m_subUnit, regiment); }

// Like GetArmy, looked up anew on every call, so a regiment that is gone gives null.
CSubUnit* CRegimentOrder::GetRegiment() const { return unitorders::ResolveRegiment(m_subUnit); }

bool CRegimentOrder::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    return unitorders::OwnsRegiment(character, m_subUnit, reason);
}

// ---- disband_regiment ----

const SCommandDeclaration& CDisbandRegimentCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CDisbandRegimentCommand::m_subUnit>(TOKEN_SUB_UNIT)};
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_DISBAND_REGIMENT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CDisbandRegimentCommand::CDisbandRegimentCommand(const CSubUnit* regiment) { SetRegiment(regiment); }

bool CDisbandRegimentCommand::IsValidHere() const {
    const CSubUnit* regiment = GetRegiment();
    const CUnit* army = regiment ? regiment->GetUnit() : nullptr;
    // A regiment that stands in no army is refused too, not only one whose army is fighting.
    return army && !army->IsInCombat();
}

void CDisbandRegimentCommand::Execute() {
    CSubUnit* regiment = GetRegiment();
    CUnit* army = regiment ? regiment->GetUnit() : nullptr;
    if (!army) return;
    // The order matters: the army lets go of the regiment first, then it is deleted, and only then
    // does the count below tell whether the army is empty.
    army->RemoveSubUnit(regiment);
    delete regiment;
    if (army->GetRegimentCount() > 0) return;
    // Reached only with 0 regiments left, so the disband order finds no levy or retinue to handle
    // and just deletes the army. It is run directly, as part of this command and without its own
    // checks, and still gives the player the message and sound.
    CDisbandUnitCommand disband(army, army->GetOwner());
    disband.Execute();
}

// ---- rename_sub_unit ----

const SCommandDeclaration& CRenameSubUnitCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CRenameSubUnitCommand::m_subUnit>(TOKEN_SUB_UNIT),
        RecordField<&CRenameSubUnitCommand::m_newName>(TOKEN_NAME),
    };
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_RENAME_SUB_UNIT, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS, unitorders::ORDER_OPTIONS);
    return DECLARATION;
}

CRenameSubUnitCommand::CRenameSubUnitCommand(const CSubUnit* regiment, const std::string& name)
    : m_newName(name) {
    SetRegiment(regiment);
}

bool CRenameSubUnitCommand::IsValidHere() const { return GetRegiment() != nullptr; }

void CRenameSubUnitCommand::Execute() {
    if (CSubUnit* regiment = GetRegiment()) regiment->SetName(m_newName);
}

// ---- The player's order on a province ----

void CUnit::OrderTo(CProvince* province, bool append) {
    // Changes nothing itself: it posts a move or cancel command, and the army's path changes only
    // when that command runs. Without a session or a command sink, or for an empty or retreating
    // army, the order is silently dropped.
    CSessionRole* context = GetSessionRole();
    if (!province || GetRegimentCount() == 0 || IsRetreating() || (IsArmy() && !province->IsLand()) ||
        !context || !context->HasCommandSink())
        return;
    // Sounds are for the player's own armies only; orders given to other armies stay silent.
    const bool ownedByPlayer = unitorders::IsLocalPlayer(GetOwner());
    // The army's own province is a real target only when appended to a march: from A on the way to
    // B, appending A means going there and back. Without append, or when standing still, it means
    // stop and falls through to the cancel command.
    if (province != GetLocation() || (append && IsMoving())) {
        if (CanMoveTo(province)) {
            // Replacing is the opposite of appending, hence the negation. The last argument asks
            // for the plain path rule, not the safe one.
            context->PostCommand(new CMoveOrderCommand(this, province->GetId(), !append, false));
            if (ownedByPlayer) unitorders::PlaySound("army_move");
        } else if (ownedByPlayer) {
            unitorders::PlaySound("illegal_moveorder");
        }
        return;
    }
    context->PostCommand(new CCancelMovementCommand(this));
}

// Answers for move_order's validity check. The tests run in order: a retreating army passes at
// once, one in combat depends only on CanLeaveCombat, and the regiment count is asked only outside
// combat, where 0 regiments means no.
bool CUnit::CanBeOrdered() const {
    // A battle lets an army go only once it has lasted long enough.
    if (m_retreating) return true;
    if (IsInCombat()) return CanLeaveCombat();
    return GetRegimentCount() > 0;
}
