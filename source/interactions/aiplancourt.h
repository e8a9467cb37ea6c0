// CAIPlanCourt: the AI character's domestic affairs: offices, councillors' job actions, buildings and the
// claim of victory. Also the province and clan predicates the King's plans share.
#pragma once

#include <cstdint>
#include <vector>

#include "source/interactions/aiplan.h"

class CBuilding;
class CCharacterAction;
class CDemesne;
class CJobTitle;
class CLandedTitle;

// The plan steps every 2 to 4 days; inside the step the offices, the building drive and the claim of
// victory each run on a countdown of their own, the councillors' actions every step.
class CAIPlanCourt : public CAIPlan {
public:
    // The AI flag that holds the number of buildings the character should be raising.
    static constexpr int32_t AI_FLAG_BUILDING_DRIVE = 0;
    // The realm share a character must hold before the plan claims victory for him.
    static constexpr int32_t CLAIM_SHARE = 51;
    static constexpr int32_t DRIVE_COUNTDOWN = 10;

    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return 59; }
    void Start() override { StartConcrete(); }
    void OnTimer() override { Step(); }
    std::vector<int> GetSavedFields() const override;
    void RestoreSavedFields(const std::vector<int>& fields) override;

    void Step();
    // The office step: the offices of the court go to the courtiers who score best.
    void ReviewOffices();
    // The plan's own part of a candidate's score for the office; -1: not eligible.
    int32_t ScoreForOffice(const CJobTitle& title, const CCharacter& candidate,
                           const std::vector<const CCharacter*>& chosen, bool current) const;
    // Reads the AI flags, the provinces' buildings and revolt risk; sets the building drive (and AI flag
    // 0 when it changed) and the budget the chosen building asks for.
    void ReviewBuildingDrive();
    // The building type to raise next for the character; the database's no-building when none.
    const CBuilding* ChooseBuilding(const CCharacter* character);
    // Orders the chosen building in the best of the character's provinces when the money is there.
    void OrderBuilding();
    // Ends councillors' actions that are no longer the best and starts the best actions of the idle ones.
    void ReviewCouncilActions();
    // The best job action of the office for its holder and its score; the null action and 0 when none
    // scores above 0.
    const CCharacterAction* ChooseAction(const CJobTitle* title, const CCharacter* holder, int32_t& score);
    // Chooses the target of the action and posts it; nothing when no target is found.
    void StartAction(const CCharacter* holder, const CCharacterAction* action);

    // The float reserve kept for other plans.
    float GetReserve() const { return m_reserve; }
    void AddReserve(float amount) { m_reserve += amount; }
    void SubtractReserve(float amount) { m_reserve -= amount; }

    int32_t GetOfficeCountdown() const { return m_officeCountdown; }
    int32_t GetDriveCountdown() const { return m_driveCountdown; }
    int32_t GetClaimCountdown() const { return m_claimCountdown; }
    void SetClaimCountdown(int32_t countdown) { m_claimCountdown = countdown; }
    int32_t GetRevoltMeasure() const { return m_revoltMeasure; }
    int32_t GetBuildingDrive() const { return m_buildingDrive; }
    const CBuilding* GetChosenBuilding() const { return m_chosenBuilding; }

private:
    // The number of the character's provinces, their fort levels and their tax income totals.
    void SumProvinces(int32_t& count, int32_t& forts, int32_t& taxes) const;
    // The whole-unit score of an action that is no province improvement, for the holder.
    int32_t ScoreOtherAction(const CCharacterAction* action, const CCharacter* holder) const;
    // The targets of the actions that are not done in the character's own provinces.
    const CCharacter* ChooseDissentTarget(const CCharacter* holder);
    const CCharacter* ChooseRelationsTarget();
    int32_t RateDemesneProvince(const CProvince* province, const CCharacterAction* action, int32_t attribute);

    float m_reserve = 0.0f;
    int32_t m_officeCountdown = 0;
    int32_t m_driveCountdown = 0;
    int32_t m_claimCountdown = 1;
    int32_t m_revoltMeasure = 0;
    int32_t m_flag1 = 0;
    int32_t m_flag2 = 0;
    int32_t m_buildingDrive = 0;
    int32_t m_flag3 = 0;
    int32_t m_flag4 = 0;
    CFixedPoint m_income;
    const CBuilding* m_chosenBuilding = nullptr;
};

// The worth of an action's change to a province's taxes and revolt risk, in whole units.
int32_t RateProvinceGain(const CProvince* province, const CCharacterAction* action, int32_t attribute);
// The province's owner belongs to the clan.
bool IsProvinceOfClan(const CProvince* province, const CLandedTitle* clan);
// The province's owner belongs to the character's clan.
bool IsProvinceOfSameClan(const CProvince* province, const CCharacter* character);
// A land neighbour (through any adjacency but an impassable one) has an owner of another clan than the
// province's owner.
bool HasForeignNeighbour(const CProvince* province);
// Adds 1 to counter r (0 buddhist, 1 shinto, 2 christian) for the province of every title of the demesne
// and, recursively, of every vassal's demesne.
void CountProvinceReligions(const CDemesne& demesne, int32_t counters[3]);
// The worth of the province as the site of the building for the character, in whole units: 110, plus 10 per
// fort level, plus the building's value for it, plus its land neighbours of the character's clan, less
// two per neighbour and one per neighbour whose owner's clan is at war with the character's.
int64_t RateBuildingSite(const CCharacter* character, const CBuilding* building, const CProvince* province);
// Posts "constructbuilding" for the building in the province (while commands reach a session).
void PostConstructBuilding(const CBuilding* building, const CProvince* province);
// The free slot test for another trade post in the province's settlement.
bool HasRoomForTradePost(const CProvince* province);
