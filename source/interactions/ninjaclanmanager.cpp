// CNinjaClanManager: reading "ninjas.txt", the records and weights and their save block, the weighted
// choice of an employer, the daily pass and the target tests.
#include "source/interactions/ninjaclanmanager.h"

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/interactions/ninjamission.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/world/worldlists.h"

namespace {

// Loads the ninja clans and mission types, keeps a mission record per clan and a recruitment
// weight per province, and tests mission targets. Clans, records and saved record blocks are
// matched by position alone, so the clans must be loaded before records are made or a save is
// read. DailyUpdate completes the records, resolves them and then raises the weights from the
// provinces' modifiers. PickWeighted draws a province by these weights and sets the drawn one back
// to 0. The target tests at the end are free functions that use none of the manager's state.
const char* const SOURCE = "ninjaclanmanager";

std::atomic<CNinjaClanManager*> g_instance{nullptr};

// The religion number of a province without one.
constexpr int32_t NO_RELIGION = 3;
// The holding type of trade-post buildings.
constexpr int32_t TRADE_POST = 3;

}  // namespace

// Prepares a type with zero values for each number, so that GetRecordType has one to hand out even
// before the file is read or when the file leaves a type out.
CNinjaClanManager::CNinjaClanManager() {
    for (int32_t i = 0; i < NINJA_MISSION_TYPE_COUNT; ++i) {
        m_emptyTypes[i] = std::make_unique<CNinjaMissionType>(i);
    }
}

CNinjaClanManager::~CNinjaClanManager() = default;

CNinjaClanManager* CNinjaClanManager::CreateInstance() {
    return CreateOnce(g_instance, [] { return new CNinjaClanManager(); });
}

// Creates nothing and returns null while there is no instance; CNinjaClan::GetMissionCost depends
// on that test.
CNinjaClanManager* CNinjaClanManager::GetExisting() { return g_instance.load(std::memory_order_acquire); }

void CNinjaClanManager::DestroyInstance() { DestroyOnce(g_instance); }

// ---------------------------------------------------------------------------------------------------------
// The file

CFixedPoint CNinjaClanManager::ReadDatabase(CParser& parser) {
    int64_t baseSum = 0;
    int64_t costSum = 0;
    while (parser.NextTopLevelStatement()) {
        const int key = parser.GetKeyId();
        // Both keys need a block. A plain value is reported and skipped, and reading goes on with
        // the next statement.
        if ((key == TOKEN_NINJA_CLAN || key == TOKEN_NINJA_MISSION) && !parser.IsBlockStatement()) {
            parser.ReportMalformed();
            parser.SkipValue();
        } else if (key == TOKEN_NINJA_CLAN) {
            // The index equals the clan's position in m_clans. FindNextMissionOf uses it as a
            // position in m_missions, so clans must not be reordered or removed on their own.
            auto clan = std::make_unique<CNinjaClan>(static_cast<int32_t>(m_clans.size()));
            parser.ReadObject(*clan);
            baseSum += clan->GetBaseValue().GetRaw();
            m_clans.push_back(std::move(clan));
        } else if (key == TOKEN_NINJA_MISSION) {
            // Taken before the block is read, because reading moves the parser on and the message
            // should name the line where the block starts.
            const int32_t line = parser.GetLineNumber();
            auto type = std::make_unique<CNinjaMissionType>();
            parser.ReadObject(*type);
            const int32_t number = type->GetNumber();
            if (number < 0 || number >= NINJA_MISSION_TYPE_COUNT) {
                // A name outside the table has no slot: the block is left out whole.
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "Unknown ninja mission type '" << type->GetName() << "' in file "
                    << parser.GetFileName() << " : " << line << ", skipped" << std::endl;
            } else {
                costSum += type->GetCost().GetRaw();
                m_types[number] = std::move(type);
            }
        } else {
            parser.ReportUnexpected();
        }
        if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
    }
    // Catches errors raised by the call that ended the loop, which the check inside the loop no
    // longer reaches.
    if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
    for (int32_t i = 0; i < NINJA_MISSION_TYPE_COUNT; ++i) {
        // A missing type is only logged. Its slot stays empty, which GetMissionType shows as null
        // and GetRecordType covers with the zero type.
        if (!m_types[i])
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "File " << parser.GetFileName() << " defines no ninja mission '"
                << GetNinjaMissionTypeName(i) << "'" << std::endl;
    }
    if (m_clans.empty()) {
        // Without clans there is no mean value to price a mission by.
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "File " << parser.GetFileName() << " defines no ninja clan" << std::endl;
        // Returning here also keeps an empty clan list away from the division below, where it
        // would divide by zero.
        m_referencePrice = CFixedPoint();
        return m_referencePrice;
    }
    // The mean base value and a ninth of the cost sum, each quotient truncated, in raw thousandths.
    const int64_t mean = baseSum * 1000 / (static_cast<int64_t>(m_clans.size()) * 1000);
    const int64_t ninth = costSum * 1000 / 9000;
    // Base values 2.000 and 3.000 sum to 5000 raw and give a mean of 2500. Costs summing to 95.000
    // give 95000 x 1000 / 9000 = 10555. The price is 2500 x 10555 / 1000 = 26387 raw, that is
    // 26.387. The products are formed in 64 bits and narrowed only at the end.
    m_referencePrice = CFixedPoint::FromRaw(static_cast<int32_t>(mean * ninth / 1000));
    return m_referencePrice;
}

const CNinjaMissionType* CNinjaClanManager::GetMissionType(int32_t number) const {
    if (number < 0 || number >= NINJA_MISSION_TYPE_COUNT) return nullptr;
    return m_types[number].get();
}

// Null comes back only for a number out of range, so a new record can be given the idle type
// without a test.
const CNinjaMissionType* CNinjaClanManager::GetRecordType(int32_t number) const {
    if (number < 0 || number >= NINJA_MISSION_TYPE_COUNT) return nullptr;
    return m_types[number] ? m_types[number].get() : m_emptyTypes[number].get();
}

CNinjaMission* CNinjaClanManager::GetMission(int32_t clanIndex) const {
    if (clanIndex < 0 || static_cast<size_t>(clanIndex) >= m_missions.size()) return nullptr;
    return m_missions[static_cast<size_t>(clanIndex)].get();
}

// ---------------------------------------------------------------------------------------------------------
// Records and weights

void CNinjaClanManager::CreateMissions() {
    // Clear drops the province weights along with the records, so both start again from nothing.
    Clear();
    AddMissingMissions();
}

void CNinjaClanManager::AddMissingMissions() {
    // Only the tail is filled: each new record takes the clan at its own position, and records
    // already held keep theirs.
    while (m_missions.size() < m_clans.size()) {
        m_missions.push_back(
            std::make_unique<CNinjaMission>(m_clans[m_missions.size()].get(), GetRecordType(NINJA_IDLE)));
    }
}

void CNinjaClanManager::Clear() {
    m_missions.clear();
    m_weights.clear();
}

// Passing the last result as `after` walks through all records of one employer, and null ends the
// walk. The search resumes one past that record's clan index, which works because a record stands
// at its clan's position.
CNinjaMission* CNinjaClanManager::FindNextMissionOf(const CCharacter* character,
                                                    const CNinjaMission* after) const {
    size_t start = 0;
    if (after) start = static_cast<size_t>(after->GetClan()->GetIndex()) + 1;
    for (size_t i = start; i < m_missions.size(); ++i) {
        if (m_missions[i]->GetEmployer() == character) return m_missions[i].get();
    }
    return nullptr;
}

int32_t CNinjaClanManager::GetWeight(int32_t provinceId) const {
    if (provinceId < 0 || static_cast<size_t>(provinceId) >= m_weights.size()) return 0;
    return m_weights[static_cast<size_t>(provinceId)];
}

CCharacter* CNinjaClanManager::PickWeighted() {
    int64_t sum = 0;
    for (int32_t weight : m_weights) sum += weight;
    // Without this return an empty or all-zero list would make the remainder below divide by zero.
    if (sum <= 0) return GetNullCharacter();
    int64_t r = GetGameRandom(28, 4) % sum;
    size_t picked = m_weights.size();
    // Each weight is a stretch of the range 0 to sum - 1. With weights 0, 3, 0, 5 and r = 4, id 1
    // takes off 3, id 2 takes off nothing, and the remaining 1 is below 5, so id 3 is picked. A
    // weight of 0 is not picked.
    for (size_t id = 0; id < m_weights.size(); ++id) {
        if (r < m_weights[id]) {
            picked = id;
            break;
        }
        r -= m_weights[id];
    }
    // Only negative weights let the walk pass the end: nobody is picked and nothing changes.
    if (picked == m_weights.size()) return GetNullCharacter();
    // Reset before the owner is tested, so a province whose draw yields nobody must build up its
    // weight again too.
    m_weights[picked] = 0;
    const CWorldLists* lists = GetWorldLists();
    const CProvince* province = lists ? lists->GetProvinceSlot(static_cast<int32_t>(picked)) : nullptr;
    if (!province) return GetNullCharacter();
    CCharacter* owner = province->GetOwner();
    const CCharacter* spymaster = GetNinjaSpymaster(owner);
    // The weight only leads to a province. Its owner is returned when his spymaster is valid and
    // has a recruitment modifier above 0; otherwise the draw ends with the null character.
    if (IsValidCharacter(spymaster) &&
        spymaster->GetModifierTotal().GetValue(MODIFIER_NINJA_RECRUITMENT_CHANCE) > CFixedPoint())
        return owner;
    return GetNullCharacter();
}

// Records are completed first because the loop below runs over them. The weights grow last, so the
// day's gain is not yet in them while missions are resolved.
void CNinjaClanManager::DailyUpdate() {
    if (m_missions.size() != m_clans.size()) {
        // A new game starts every clan afresh. A save with fewer records than clans (an older save, or
        // clans added to the file) keeps the records it holds and its weights; the new clans start idle.
        if (m_missions.empty() || m_missions.size() > m_clans.size()) {
            CreateMissions();
        } else {
            AddMissingMissions();
        }
    }
    for (const std::unique_ptr<CNinjaMission>& mission : m_missions) {
        // A record whose Resolve returns false skips the search for an employer today.
        if (!mission->Resolve()) continue;
        if (IsRandomLogEnabled())
            Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Ninja daily find new employer" << std::endl;
        mission->FindNewEmployer();
    }
    const CWorldLists* lists = GetWorldLists();
    const int32_t count = lists ? lists->GetProvinceSlotCount() : 0;
    // The list only grows here: weights already held, such as those from a save, keep their
    // places, and new provinces start at 0.
    if (m_weights.size() < static_cast<size_t>(count)) m_weights.resize(static_cast<size_t>(count), 0);
    // Slot 0 is left out, in line with the target test, which takes no province with an id of 0 or
    // below.
    for (int32_t id = 1; id < count; ++id) {
        const CProvince* province = lists->GetProvinceSlot(id);
        if (!province) continue;
        // The fraction is dropped, not carried over: a modifier of 2.750 adds 2 a day and one of
        // 0.900 adds nothing.
        const int32_t gain =
            province->GetModifiers().GetValue(MODIFIER_NINJA_RECRUITMENT_CHANCE).GetRaw() / 1000;
        m_weights[static_cast<size_t>(id)] += gain;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The save block

void CNinjaClanManager::WriteFields(CWriter& writer) const {
    // Written in clan order, since ReadField gives each block to a clan by counting the blocks.
    for (const std::unique_ptr<CNinjaMission>& mission : m_missions)
        writer.WriteObject(TOKEN_NINJA_MISSION, *mission);
    // With no weights the key is left out; the list then stays as it was on loading, and
    // DailyUpdate brings it to size.
    if (!m_weights.empty())
        writer.WriteIntList(TOKEN_CHANCE, std::vector<int>(m_weights.begin(), m_weights.end()));
}

void CNinjaClanManager::ReadField(CParser& parser, int keyId) {
    typedef CNinjaClanManager T;
    static const CKeyTable<T> KEYS(
        {{TOKEN_CHANCE, KEY_ANY,
          [](T& m, CParser& p) {
              m.m_weights.clear();
              std::vector<int> values;
              p.ReadIntList(values);
              m.m_weights.assign(values.begin(), values.end());
          }},
         {TOKEN_NINJA_MISSION, KEY_BLOCK,
          [](T& m, CParser& p) {
              // The number of records read so far is the index of the next clan: the third block
              // belongs to clan 2.
              const size_t index = m.m_missions.size();
              if (index >= m.m_clans.size()) {
                  Log(SOURCE, __LINE__, LOGCAT_ERROR)
                      << "Ninja mission record " << index << " has no clan (" << m.m_clans.size()
                      << " clans) in file " << p.GetFileName() << " : " << p.GetLineNumber() << ", skipped"
                      << std::endl;
                  // The block is passed over whole, so that its inner keys are not taken for keys
                  // of the manager.
                  p.SkipToBlockEnd();
                  return;
              }
              auto mission =
                  std::make_unique<CNinjaMission>(m.m_clans[index].get(), m.GetRecordType(NINJA_IDLE));
              // The record already has its clan and the idle type before the saved fields are read
              // into it.
              mission->Read(p);
              m.m_missions.push_back(std::move(mission));
          }}},
        {KEY_ANY, [](T& m, CParser& p) { m.CPersistent::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

// ---------------------------------------------------------------------------------------------------------
// Targets

bool IsNinjaProvinceTargetValid(int32_t type, const CCharacter* sender, const CProvince* province) {
    if (type < 0 || type >= NINJA_MISSION_TYPE_COUNT) return false;
    // Idle and protect need no target, so they pass even with a null province.
    if (type == NINJA_IDLE || type == NINJA_PROTECT) return true;
    if (!province || province->GetId() <= 0) return false;
    const CCharacter* owner = province->GetOwner();
    // A sender's own province is refused here for all the remaining types.
    if (owner == sender) return false;
    switch (type) {
        case NINJA_KIDNAP:
            return sender && sender->IsClanLeader() && owner->IsClanLeader();
        case NINJA_FREE_HOSTAGE: {
            if (!owner->IsClanLeader()) return false;
            // One hostage among the owner's courtiers is enough here; whether the chosen person is
            // a hostage is tested in IsNinjaCharacterTargetValid.
            for (const CCharacter* courtier : owner->GetDemesne().GetCourtiers()) {
                if (courtier->IsHostage()) return true;
            }
            return false;
        }
        case NINJA_UNDERMINE_FACTION:
            return province->GetCastle().GetReligion() != NO_RELIGION;
        case NINJA_BURN_MANUFACTORY:
            return province->GetCastle().CountBuildingsOfType(TRADE_POST) > 0;
        // Assassination, weakening defenses and undermining honor ask nothing more of the province
        // than another owner.
        default:
            return true;
    }
}

bool IsNinjaCharacterTargetValid(int32_t type, const CCharacter* sender, const CCharacter* target,
                                 const CProvince* province) {
    // The other types aim at no person, so they pass whatever the target is, null included.
    if (type != NINJA_ASSASSINATE && type != NINJA_KIDNAP && type != NINJA_FREE_HOSTAGE &&
        type != NINJA_UNDERMINE_HONOR)
        return true;
    if (!IsValidCharacter(target) || !target->IsLiving() || !province) return false;
    // Ties the person to the province: he must be hosted by its owner, so a target who has moved
    // to another host fails even if he was valid before.
    if (target->GetHost() != province->GetOwner()) return false;
    if (type == NINJA_KIDNAP) {
        // Nobody is kidnapped from the sender's own clan, judged by a shared clan leader; a target
        // who is his own employer is refused as well.
        if (!sender || target->GetClanLeader() == sender->GetClanLeader()) return false;
        return target->GetEmployer() != target;
    }
    if (type == NINJA_FREE_HOSTAGE) return target->IsHostage();
    return true;
}

bool IsNinjaTargetValid(int32_t type, const CCharacter* sender, const CCharacter* target,
                        const CProvince* province) {
    // The province is tested first, and a failure there leaves the person untested. Idle and
    // protect pass both tests with null targets.
    return IsNinjaProvinceTargetValid(type, sender, province) &&
           IsNinjaCharacterTargetValid(type, sender, target, province);
}
