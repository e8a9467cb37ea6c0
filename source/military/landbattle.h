// CLandBattle: a combat of two armies' battle lines in the field.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"
#include "source/military/combat.h"

// A land battle: two battle sides in a province.
class CLandBattle : public CCombat {
public:
    CLandBattle();
    ~CLandBattle() override;

    // Two battle sides, attacker first.
    void Init() override;
    int GetKeyword() const override;
    int32_t GetType() const override { return TYPE_LAND_BATTLE; }
    // 12 days fought or more.
    bool IsProlonged() const override { return m_duration >= PROLONGED_DAYS; }
    // Deploys the attacker against the defender, then the defender against the attacker, then the
    // common start.
    void OnStart() override;
    // One day: war dates, dice and phase, roll modifiers, both sides' attacks, losses, dead regiments,
    // then a beaten side (the attacker tested first) ends the battle and retreats or is destroyed. True
    // when the battle is over, also at once when a side has no army.
    bool DailyUpdate() override;

    // The kill factor: the defines' military value at index 11 (read once per day).
    static CFixedPoint GetKillFactor();
    // The beaten side ends the battle and then retreats, or, weaker than a tenth of the winner, is wiped
    // out, ends the battle and is destroyed.
    void ResolveBeaten(CBattleSide& loser, CBattleSide& winner);

    CBattleSide* GetAttackerSide() const;
    CBattleSide* GetDefenderSide() const;
};
