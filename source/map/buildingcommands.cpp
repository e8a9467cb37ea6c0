// The building commands: their declarations, validity, the sender's right and effects.
#include "source/map/buildingcommands.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/conditionblock.h"
#include "source/map/construction.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// Carries a player's order to build or tear down a building in a province's castle. Both commands
// share CBuildingOrder, which keeps only a building index and a province id and looks the objects
// up again at each use. IsAllowedFrom decides whether the sender may give the order, IsValidHere
// whether the world permits it now, and Execute changes the castle. Execute repeats hardly any of
// these checks, so it relies on validity having been tested just before.
bool HasProvince(const CPersistent& command) {
    return static_cast<const CBuildingOrder&>(command).GetProvinceId() > 0;
}

}  // namespace

// ---- The shared part ----

void CBuildingOrder::SetTarget(const CBuilding* building, const CSettlement* settlement) {
    // A null building becomes index 0, the null building, and a missing settlement or province
    // becomes id 0. Nothing fails here; such an order is turned down later by IsValidHere.
    m_building = building ? building->GetIndex() : 0;
    const CProvince* province = settlement ? settlement->GetProvince() : nullptr;
    m_province = province ? province->GetId() : 0;
}

CBuilding* CBuildingOrder::GetBuilding() const {
    return CBuildingDatabase::GetInstance()->GetBuildingByIndex(m_building);
}

CProvince* CBuildingOrder::GetProvince() const { return FindWorldProvince(m_province); }

// The sender's character must be the very owner of the province's castle. A sender without a
// character, or an unknown province, ends in the same refusal, and reason is written only then.
bool CBuildingOrder::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    const CProvince* province = GetProvince();
    const CCharacter* character = SenderCharacter(sender);
    if (province && character && province->GetCastle().GetOwner() == character) return true;
    reason = "its player does not own province " + std::to_string(m_province);
    return false;
}

// ---- constructbuilding ----

const SCommandDeclaration& CConstructBuildingCommand::Declaration() {
    // Lists the fields that make up the command's record, each tied to its script token. The
    // province field also carries HasProvince, which holds for ids above 0.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CConstructBuildingCommand::m_building>(TOKEN_BUILDING),
        RecordField<&CConstructBuildingCommand::m_province>(TOKEN_PROVINCE, &HasProvince),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CONSTRUCTBUILDING, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CConstructBuildingCommand::CConstructBuildingCommand(const CBuilding* building,
                                                     const CSettlement* settlement) {
    SetTarget(building, settlement);
}

// The checks run from cheap and structural to those on the state of play. A bad index or province
// id goes through Refuse, and the conditions that can change as the game runs go through
// RefuseInPlay. The order matters, as the later checks use the building and province that the
// first two have confirmed.
bool CConstructBuildingCommand::IsValidHere() const {
    CProvince* province = GetProvince();
    const CBuilding* building = GetBuilding();
    if (!building->IsValid()) return Refuse("no building type of index " + std::to_string(m_building));
    if (!province) return Refuse("no province " + std::to_string(m_province));
    const std::string where = building->GetKey() + " in province " + std::to_string(m_province);
    if (province->IsConstructing()) return RefuseInPlay(where + ": a construction is under way there");
    // The owner pays: an order he cannot pay for (he may have spent the money since it was given) is
    // refused, not run into debt.
    const CCharacter* owner = province->GetOwner();
    const CFixedPoint cost = building->GetBuildCost();
    // Without a valid owner the wealth counts as 0, so anything with a positive cost is refused.
    // Wealth equal to the cost is enough: 100 pays for 100, while 99.5 does not.
    const CFixedPoint wealth = owner->IsValid() ? owner->GetWealth() : CFixedPoint();
    if (wealth < cost) {
        return RefuseInPlay(where + ": " + (owner->IsValid() ? owner->GetFullName() : std::string("nobody")) +
                            " holds " + FixedToStringDecimals(wealth, 2) + " of its cost of " +
                            FixedToStringDecimals(cost, 2));
    }
    // The building's trigger is asked on the province, with its owner (the builder) as FROM.
    const CConditionBlock* trigger = building->GetTrigger();
    // A building without a trigger passes this step.
    if (trigger && !trigger->HoldsOnProvince(province, province->GetCastle().GetOwner(), GetWorldDate()))
        return RefuseInPlay(where + ": its trigger does not hold");
    return true;
}

// Money and trigger are not looked at again here; only a missing province is caught, and then
// nothing happens.
void CConstructBuildingCommand::Execute() {
    CProvince* province = GetProvince();
    if (!province) return;
    CSettlement& castle = province->GetCastle();
    CBuilding* building = GetBuilding();
    auto* construction = new CSettlementConstruction(&castle);
    construction->SetBuilding(building);
    const CDate today = GetWorldDate();
    // Raw dates count hours, so the build time in days is scaled first: 30 days add 30 times
    // HOURS_PER_DAY to today's raw value. Building and dates are set before the castle receives
    // the construction.
    construction->Start(today, CDate(today.GetRaw() + building->GetBuildTime() * CDate::HOURS_PER_DAY));
    // A stalled construction that the order replaces is deleted, not left behind.
    castle.ReplaceConstruction(construction);
    CCharacter* owner = province->GetOwner();
    // The full cost is taken at the start of the work, from the same owner whose wealth
    // IsValidHere compared.
    if (owner->IsValid()) owner->SpendMoney(building->GetBuildCost(), false);
}

// ---- destroybuilding ----

const SCommandDeclaration& CDestroyBuildingCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CDestroyBuildingCommand::m_building>(TOKEN_BUILDING),
        RecordField<&CDestroyBuildingCommand::m_province>(TOKEN_PROVINCE, &HasProvince),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_DESTROYBUILDING, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CDestroyBuildingCommand::CDestroyBuildingCommand(const CBuilding* building, const CSettlement* settlement) {
    SetTarget(building, settlement);
}

// The tests are ordered so that the castle is reached only through a province that exists. The
// building must stand there now, so a second order to destroy it fails once the first has been
// carried out.
bool CDestroyBuildingCommand::IsValidHere() const {
    const CProvince* province = GetProvince();
    CBuilding* building = GetBuilding();
    return building->IsValid() && province && province->GetCastle().HasBuilding(building);
}

void CDestroyBuildingCommand::Execute() {
    // A province that cannot be found makes the order do nothing. No money changes hands in this
    // command.
    if (CProvince* province = GetProvince()) province->GetCastle().RemoveBuilding(GetBuilding(), true, true);
}
