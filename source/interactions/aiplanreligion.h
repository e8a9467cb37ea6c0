// CAIPlanReligion: the religion the character favours (0 buddhist, 1 shinto, 2 christian, 3 none): a
// clan leader of the top tier chooses it and sides with its faction, others follow their clan leader.
#pragma once

#include <cstdint>
#include <vector>

#include "source/interactions/aiplan.h"

class CBuilding;
class CProvince;

class CAIPlanReligion : public CAIPlan {
public:
    static constexpr int32_t NO_RELIGION = 3;

    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return 43; }
    void Start() override { StartConcrete(); }
    // Steps every 5 to 7 days.
    void OnTimer() override;
    int32_t GetChosenReligion() const { return m_chosenReligion; }
    bool IsDecided() const { return m_decided; }
    // The choice and the decided flag.
    std::vector<int> GetSavedFields() const override;
    void RestoreSavedFields(const std::vector<int>& fields) override;

    void ChooseReligion();
    void SideWithFaction();
    void FollowClan();
    // The temple of the chosen religion (with none chosen, of a religion other than his realm's most
    // common one, drawn): built at once when the King's free money and the plan's grant cover it, and
    // asked of the King as the plan's budget when it costs less than two years of his income.
    void FundBuilding();
    // Orders the temple in the best province of the character's own that has room for it and no
    // construction, and pays for it; the province, or null when none is fit (nothing is paid).
    const CProvince* BuildAt(const CBuilding* temple);
    // The province's settlement has no temple yet and may build this one (not built, no exclusion
    // standing, every prerequisite built).
    static bool HasRoomForTemple(const CProvince* province, const CBuilding* temple);

private:
    int32_t m_clanReligion = NO_RELIGION;
    int32_t m_chosenReligion = NO_RELIGION;
    bool m_decided = false;
};

// The non-negative remainder of a draw: a draw taken as signed never gives a negative index.
int32_t DrawIndex(uint32_t draw, int32_t count);
