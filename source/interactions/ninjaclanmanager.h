// CNinjaClanManager: the ninja clans, their mission types and mission records, the provinces' recruitment
// weights, and the tests of a mission's targets.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/persistent.h"
#include "source/interactions/ninjaclan.h"

class CCharacter;
class CNinjaMission;
class CParser;
class CProvince;

// The one manager, created at start-up when "ninjas.txt" is read and kept for the whole run. Types and
// clans never change after the file; the records and weights are the game's and are saved as "ninja".
// Everything runs on the main thread, in the daily update, the commands and the save and load.
class CNinjaClanManager : public CPersistent {
public:
    // Creates the manager when there is none; answers it.
    static CNinjaClanManager* CreateInstance();
    // The manager, or null before it is created.
    static CNinjaClanManager* GetExisting();
    static void DestroyInstance();
    ~CNinjaClanManager() override;

    // Reads "ninjas.txt": "ninja_clan" and "ninja_mission" blocks; anything else is logged with file and
    // line and passed over, as is a mission block whose type names none of the nine. Answers the
    // reference price: the mean clan base value times a ninth of the costs (0 without clans).
    CFixedPoint ReadDatabase(CParser& parser);

    // Clear, then one new idle record without employer per clan, in clan order.
    void CreateMissions();
    // Deletes every record and empties the province weights.
    void Clear();

    // The first record after R (from the first when R is null) whose employer is the character; null
    // when there is none.
    CNinjaMission* FindNextMissionOf(const CCharacter* character, const CNinjaMission* after) const;
    // The employer for a clan that has become free: one draw when the weights add up to more than 0,
    // the picked province's weight reset; its owner when his spymaster recruits, else the null character.
    CCharacter* PickWeighted();
    // The weight of the province id; 0 outside the list.
    int32_t GetWeight(int32_t provinceId) const;
    // The daily pass: missing records made, every record resolved in order (a clan whose mission ended
    // finds a new employer), then every province's weight grows by its recruitment chance.
    void DailyUpdate();

    // One "ninja_mission" block per record, then "chance" = { weights } when there are any.
    void WriteFields(CWriter& writer) const override;
    // "ninja_mission" (a record for the next clan; records beyond the clans are logged and skipped) and
    // "chance".
    void ReadField(CParser& parser, int keyId) override;

    // The type read for the number; null for a number outside 0..8 or a slot the file did not fill.
    const CNinjaMissionType* GetMissionType(int32_t number) const;
    // The type a record takes for the number: the slot read, else a type of that number and name whose
    // values are all 0 (so that a file missing a block cannot leave a record without type); null only
    // for a number outside 0..8.
    const CNinjaMissionType* GetRecordType(int32_t number) const;

    const std::vector<std::unique_ptr<CNinjaClan>>& GetClans() const { return m_clans; }
    const std::vector<std::unique_ptr<CNinjaMission>>& GetMissions() const { return m_missions; }
    // The record of the clan index; null outside the list.
    CNinjaMission* GetMission(int32_t clanIndex) const;
    CFixedPoint GetReferencePrice() const { return m_referencePrice; }
    const std::vector<int32_t>& GetWeights() const { return m_weights; }

    // The all-ninja mode of the console's "debug ninja": every clan that becomes free goes to this
    // character (null: the mode is off). The mode names one character for every machine of a game, so
    // that all of them hand the clans to the same employer.
    void SetAllNinjaEmployer(CCharacter* character) { m_allNinjaEmployer = character; }
    CCharacter* GetAllNinjaEmployer() const { return m_allNinjaEmployer; }

private:
    CNinjaClanManager();
    // Appends idle records without employer for the clans that have none yet.
    void AddMissingMissions();

    std::unique_ptr<CNinjaMissionType> m_types[NINJA_MISSION_TYPE_COUNT];
    // The zero-valued types that stand in for slots the file left empty.
    std::unique_ptr<CNinjaMissionType> m_emptyTypes[NINJA_MISSION_TYPE_COUNT];
    std::vector<std::unique_ptr<CNinjaClan>> m_clans;
    std::vector<std::unique_ptr<CNinjaMission>> m_missions;
    CFixedPoint m_referencePrice;
    std::vector<int32_t> m_weights;
    CCharacter* m_allNinjaEmployer = nullptr;
};

// Whether a mission of the type may be aimed at the province by the sender: type 0 and 2 always; the
// others need a real province owned by someone else, with the type's own condition (clan leaders for a
// kidnap, a hostage at the owner's court to free, a religion to undermine, a trade post to burn).
bool IsNinjaProvinceTargetValid(int32_t type, const CCharacter* sender, const CProvince* province);
// The character test: for 1, 3, 4 and 8 a living target at the province owner's court, for 3 of another
// clan leader and not his own employer, for 4 a hostage; other types pass.
bool IsNinjaCharacterTargetValid(int32_t type, const CCharacter* sender, const CCharacter* target,
                                 const CProvince* province);
// Both tests.
bool IsNinjaTargetValid(int32_t type, const CCharacter* sender, const CCharacter* target,
                        const CProvince* province);
