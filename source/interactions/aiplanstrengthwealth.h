// CAIPlanStrengthWealth: the money the character keeps back for his troops, asked of the King's budget;
// and CalcArmyUpkeep, the upkeep of an army the size of a character's realm troops.
#pragma once

#include "brennagardlib/core/fixedpoint.h"
#include "source/interactions/aiplan.h"

// The upkeep of an army the size of the character's realm troops, two thirds infantry and one third
// cavalry; without his retinue regiments when asked.
CFixedPoint CalcArmyUpkeep(const CCharacter* character, bool withoutRetinue);

// The strength and wealth plan: steps every 10 to 12 days and rewrites its requested budget each time.
class CAIPlanStrengthWealth : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return 43; }
    void Start() override { StartConcrete(); }
    void OnTimer() override { Step(); }
    // The timer, then the reserve when the plan is active and the character's AI records are ready.
    void Step();
    // Sets the requested budget from the character's wars, war targets, ambition and place in the line.
    void ComputeReserve();
};

// True when the character's AI records are built or kept fixed (the plans act only then).
bool IsAIDataReady(const CCharacter* character);
