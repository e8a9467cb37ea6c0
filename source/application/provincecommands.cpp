// The building commands of provinces: their declarations, validity, the sender's right and effects.
#include "source/application/provincecommands.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"
#include "source/characters/character.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/province.h"
#include "source/map/settlement.h"

namespace {

// The cast holds because only the two building commands below name this test, as the condition on
// their province field. An id of 0 or less counts as no province.
bool HasProvince(const CCommand& command) {
    return static_cast<const CBuildingOrder&>(command).GetProvinceId() > 0;
}

}  // namespace

// ---- The shared part ----

void CBuildingOrder::SetTarget(const CBuilding* building, const CSettlement* settlement) {
    // A null building, a null settlement or a settlement without a province each leave 0 in their
    // field. The default constructors take this path with two nulls.
    m_building = building ? building->GetIndex() : 0;
    const CProvince* province = settlement ? settlement->GetProvince() : nullptr;
    m_province = province ? province->GetId() : 0;
}

// The command keeps the index, not the pointer, and looks the type up at each call. Callers use
// the result without a null test, so they rely on the null building for an index outside the
// table.
CBuilding* CBuildingOrder::GetBuilding() const {
    return CBuildingDatabase::GetInstance()->GetBuildingByIndex(m_building);
}

CProvince* CBuildingOrder::GetProvince() const {
    const CGameState* state = GetGameState();
    // Ids of 0 or less stop here and never reach the game state's lookup.
    if (!state || m_province <= 0) return nullptr;
    CProvince* province = state->GetProvince(m_province);
    // A province object that is not valid counts as none, so callers need only test for null.
    return province && province->IsValid() ? province : nullptr;
}

// Follows the machine to its player record, then to that player's character, and compares him with
// the owner of the province's castle. A link missing anywhere in the chain leaves a null and ends
// in refusal.
bool CBuildingOrder::IsAllowedFrom(int32_t machineId, std::string& reason) const {
    const CProvince* province = GetProvince();
    CGameState* state = GetGameState();
    const CPlayerInfo* player = state ? FindPlayerRecord(*state, machineId) : nullptr;
    const CCharacter* character = player ? GetCharacterById(player->GetCharacterId().GetId()) : nullptr;
    if (province && character && character->IsValid() && province->GetCastle().GetOwner() == character)
        return true;
    // The same reason is given for every refusal, also when the game state, the player or the
    // character was not found.
    reason = "its player does not own province " + std::to_string(m_province);
    return false;
}

// ---- constructbuilding ----

const SCommandDeclaration& CConstructBuildingCommand::Declaration() {
    static constexpr SCommandField FIELDS[] = {
        CommandField<&CConstructBuildingCommand::m_building>(TOKEN_BUILDING),
        CommandField<&CConstructBuildingCommand::m_province>(TOKEN_PROVINCE, &HasProvince),
    };
    // Static because the function returns a reference to it, which must stay good after the call.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CONSTRUCTBUILDING, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CConstructBuildingCommand::CConstructBuildingCommand(const CBuilding* building,
                                                     const CSettlement* settlement) {
    SetTarget(building, settlement);
}

bool CConstructBuildingCommand::IsValidHere() const {
    // The province is tested for null before it is asked about a construction, so an unknown id
    // makes the command invalid.
    const CProvince* province = GetProvince();
    // The owner's wealth against the build cost is checked here once characters keep their wealth.
    return GetBuilding()->IsValid() && province && !province->IsConstructing();
}

void CConstructBuildingCommand::Execute() {
    CProvince* province = GetProvince();
    // The province is looked up afresh here, apart from the validity check; if it no longer
    // resolves, the order does nothing.
    if (!province) return;
    CSettlement& castle = province->GetCastle();
    CBuilding* building = GetBuilding();
    auto* construction = new CSettlementConstruction(&castle);
    construction->SetBuilding(building);
    const CDate today = GetWorldDate();
    // The raw date counts hours, so the build time in days is converted first: 30 days add 30 *
    // HOURS_PER_DAY to today's raw value. Building and dates are set before the castle receives
    // the construction.
    construction->Start(today, CDate(today.GetRaw() + building->GetBuildTime() * CDate::HOURS_PER_DAY));
    // A stalled construction that the order replaces is deleted, not left behind.
    castle.ReplaceConstruction(construction);
    // The owner pays the build cost here once characters keep their wealth.
}

// ---- destroybuilding ----

const SCommandDeclaration& CDestroyBuildingCommand::Declaration() {
    static constexpr SCommandField FIELDS[] = {
        CommandField<&CDestroyBuildingCommand::m_building>(TOKEN_BUILDING),
        CommandField<&CDestroyBuildingCommand::m_province>(TOKEN_PROVINCE, &HasProvince),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_DESTROYBUILDING, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CDestroyBuildingCommand::CDestroyBuildingCommand(const CBuilding* building, const CSettlement* settlement) {
    SetTarget(building, settlement);
}

bool CDestroyBuildingCommand::IsValidHere() const {
    const CProvince* province = GetProvince();
    CBuilding* building = GetBuilding();
    // HasBuilding comes last, since it needs a province that resolved.
    return building->IsValid() && province && province->GetCastle().HasBuilding(building);
}

void CDestroyBuildingCommand::Execute() {
    // Without a province nothing is removed.
    if (CProvince* province = GetProvince()) province->GetCastle().RemoveBuilding(GetBuilding(), true, true);
}
