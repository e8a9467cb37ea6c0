// CLandBattle: a combat of two armies' battle lines in the field.
#pragma once

#include <cstdint>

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
    // Deploys the attacker against the defender, then the defender against the attacker, and
    // registers the battle as its location's battle.
    void OnStart() override;
    // The battle is over when a side has no army left. The day's fighting comes with the battle rules.
    bool DailyUpdate() override;

    CBattleSide* GetAttackerSide() const;
    CBattleSide* GetDefenderSide() const;
};
