// CAIPlanArmy: keeps the character's retinue and his clan's raised levies in line with his money and
// wars: recruits retinue he can afford, raises all levies when the clan is at war, returns levies not
// needed, disbands retinue he cannot keep.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"
#include "source/interactions/aiplan.h"

class CUnit;

class CAIPlanArmy : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return 7; }
    // Priority 9999.0, timer 1.
    void Start() override;
    void OnTimer() override;

    // The levy sum of a character: the levies of his own provinces and of his clan's other members'
    // provinces, those counted at half when asked.
    static int32_t GetLevySum(const CCharacter* character, bool halfVassals);
    // The figures of the last step.
    void SumLevies();
    void RaiseLevies();
    void BalanceLevies();
    void DisbandRetinue();
    // Orders retinue he can pay for now and keep paying for: the largest ronin band standing in a
    // province of his that no siege holds, else one regiment queued. Nothing while a recruitment of his
    // is pending or his force limit is reached.
    void RecruitRetinue();

    // The reserve: kept for other plans, nothing here reads it.
    float GetReserve() const { return m_reserve; }
    void AddReserve(float amount) { m_reserve += amount; }
    void SubtractReserve(float amount) { m_reserve -= amount; }

    int32_t GetEnemyLevies() const { return m_enemyLevies; }
    int32_t GetRaisedLevies() const { return m_raisedLevies; }
    int32_t GetTargetLevies() const { return m_targetLevies; }
    int32_t GetClanLevies() const { return m_clanLevies; }
    bool IsRich() const { return m_rich; }
    bool IsBroke() const { return m_broke; }
    // The levy target BalanceLevies aims at (-1: broke, return everything).
    int32_t GetLevyAim() const;

private:
    float m_reserve = 0.0f;
    int32_t m_retinueLimit = 0;
    int32_t m_retinueSize = 0;
    int32_t m_enemyLevies = 0;
    int32_t m_raisedLevies = 0;
    int32_t m_targetLevies = 0;
    int32_t m_clanLevies = 0;
    bool m_rich = false;
    bool m_broke = false;
    CFixedPoint m_balance;
};

// The army raised from the province's levy (null while none is).
CUnit* GetLevyArmy(const CProvince* province);
