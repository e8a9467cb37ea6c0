// CHireNinjaCommand: its declaration, validity, the sender's right and its effect on the clan's record.
#include "source/interactions/hireninjacommand.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/interactions/ninjaclan.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/interactions/ninjamission.h"
#include "source/map/province.h"
#include "source/world/worldlists.h"

namespace {

const char* const SOURCE = "hireninjacommand";

// Returns false so that a caller can log and refuse in a single return statement. IsValidHere uses
// it for ids and types that do not exist; conditions that play can change, such as too little
// money, are refused without a log line.
bool Reject(const std::string& reason) {
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << "Command hire_ninja_command not carried out: " << reason << std::endl;
    return false;
}

CProvince* FindProvinceById(int32_t id) {
    const CWorldLists* lists = GetWorldLists();
    return lists ? lists->FindProvince(id) : nullptr;
}

}  // namespace

const SCommandDeclaration& CHireNinjaCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CHireNinjaCommand::m_character>(TOKEN_CHARACTER),
        RecordField<&CHireNinjaCommand::m_target>(TOKEN_TARGET),
        RecordField<&CHireNinjaCommand::m_province>(TOKEN_PROVINCE),
        RecordField<&CHireNinjaCommand::m_mission>(TOKEN_NINJA_MISSION),
        RecordField<&CHireNinjaCommand::m_clan>(TOKEN_NINJA_CLAN),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_HIRE_NINJA_COMMAND, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

// A null province is stored as id 0, so the command can be built for missions that name no
// province. The characters are kept as references and not as pointers, and are resolved again at
// each use.
CHireNinjaCommand::CHireNinjaCommand(const CCharacter* employer, int32_t clan, int32_t missionType,
                                     const CCharacter* target, const CProvince* province)
    : m_character(CharacterRef(employer)),
      m_target(CharacterRef(target)),
      m_province(province ? province->GetId() : 0),
      m_mission(missionType),
      m_clan(clan) {}

// The checks run from existence to circumstances: the employer, the clan's record and the mission
// type must exist before the record's employer, state and price are looked at, since the later
// tests dereference or index with them.
bool CHireNinjaCommand::IsValidHere() const {
    const CCharacter* character = ResolveCharacterRef(m_character);
    if (!IsValidCharacter(character)) return false;
    const CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    const CNinjaMission* record = manager ? manager->GetMission(m_clan) : nullptr;
    if (!record) return Reject("ninja clan " + std::to_string(m_clan) + " does not exist");
    // The range check must stay ahead of the lookups by mission type below, which use the number
    // unchecked.
    if (m_mission < 0 || m_mission >= NINJA_MISSION_TYPE_COUNT)
        return Reject("ninja mission type " + std::to_string(m_mission) + " does not exist");
    // The idle type needs no definition, because it stands for calling the clan back.
    if (m_mission != NINJA_IDLE && !manager->GetMissionType(m_mission))
        return Reject(std::string("ninja mission '") + GetNinjaMissionTypeName(m_mission) +
                      "' is not defined");
    if (record->GetEmployer() != character) return false;
    // A call-back is valid only while a mission is running. It returns here, so neither the
    // employer's wealth nor the target and province are examined for it.
    if (m_mission == NINJA_IDLE) return record->GetTypeNumber() != NINJA_IDLE;
    if (record->GetTypeNumber() != NINJA_IDLE) return false;
    // Wealth exactly equal to the price is enough; only less refuses.
    if (character->GetWealth() < record->GetClan()->GetMissionCost(m_mission)) return false;
    const CCharacter* target = ResolveCharacterRef(m_target);
    // A target that does not resolve is passed as the null character object, so the check for the
    // type receives an object and decides itself whether a target is needed. Execute makes the
    // same substitution.
    return IsNinjaTargetValid(m_mission, character, target ? target : GetNullCharacter(),
                              FindProvinceById(m_province));
}

void CHireNinjaCommand::Execute() {
    CCharacter* character = ResolveCharacterRef(m_character);
    CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    CNinjaMission* record = manager ? manager->GetMission(m_clan) : nullptr;
    // Repeats only the checks that guard the pointers and the range of the type. Employer, idle
    // state, wealth and target are not tested again, so this relies on IsValidHere having passed.
    if (!IsValidCharacter(character) || !record || m_mission < 0 || m_mission >= NINJA_MISSION_TYPE_COUNT)
        return;
    character->SpendMoney(record->GetClan()->GetMissionCost(m_mission), false);
    if (IsRandomLogEnabled()) Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Ninja from command" << std::endl;
    if (m_mission == NINJA_IDLE) {
        record->FindNewEmployer();
        return;
    }
    CCharacter* target = ResolveCharacterRef(m_target);
    record->Start(manager->GetRecordType(m_mission), FindProvinceById(m_province),
                  target ? target : GetNullCharacter());
}

// Judges only who sends the command and whether the clan and type exist, and leaves the reason for
// the refusal in the string. Whether the order is possible right now is left to IsValidHere.
bool CHireNinjaCommand::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    if (!IsActingFor(character, m_character, reason)) return false;
    const CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    if (!manager || !manager->GetMission(m_clan)) {
        reason = "ninja clan " + std::to_string(m_clan) + " does not exist";
        return false;
    }
    if (m_mission < 0 || m_mission >= NINJA_MISSION_TYPE_COUNT) {
        reason = "ninja mission type " + std::to_string(m_mission) + " does not exist";
        return false;
    }
    return true;
}
