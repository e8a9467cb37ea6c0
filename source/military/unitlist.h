// CUnitList: the sums, morale and hostility tests over a list of armies (a province's, a combat side's or
// a character's).
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/list.h"
#include "source/characters/characterstypes.h"
#include "source/military/militarytypes.h"

// A view of a list of armies; every operation walks the list in order. The list stays its keeper's.
class CUnitList {
public:
    explicit CUnitList(const CList<CUnit*>& units) : m_units(units) {}

    const CList<CUnit*>& GetUnits() const { return m_units; }

    CFixedPoint GetTotal(CFixedPoint& out, int32_t category) const;
    CFixedPoint GetTotalStrength(CFixedPoint& out) const;
    CFixedPoint GetSnapshotStrength(CFixedPoint& out) const;
    // The total strength of the armies (IsArmy).
    CFixedPoint GetArmyStrength(CFixedPoint& out) const;
    CFixedPoint ApplyPendingLosses(CFixedPoint& out, int32_t category) const;
    int32_t CountRegimentsOfCategory(int32_t category) const;
    // The regiments of the armies of the owner (all armies when null).
    int32_t CountRegiments(const CCharacter* owner) const;
    int32_t CountSnapshotRegiments() const;
    // False for a null army or an empty list; else whether every listed army can fight it.
    bool AllHostileTo(const CUnit* army) const;
    // Morale averaged over all regiments.
    CFixedPoint GetWeightedMorale(CFixedPoint& out) const;
    // Morale averaged over the non-cavalry regiments.
    CFixedPoint GetNonCavalryMorale(CFixedPoint& out) const;
    // Effective strength of the armies whose owner is of the character's clan.
    CFixedPoint GetClanEffectiveStrength(CFixedPoint& out, const CCharacter* character) const;
    // Strength, effective strength and regiments of the armies whose owner is hostile to the character.
    CFixedPoint GetHostileStrength(CFixedPoint& out, const CCharacter* character) const;
    CFixedPoint GetHostileEffectiveStrength(CFixedPoint& out, const CCharacter* character) const;
    int32_t CountHostileRegiments(const CCharacter* character) const;
    // RemoveDeadRegiments of every army; an army left without regiments is deleted through the world.
    void RemoveDeadRegimentsAll() const;
    // At least two armies, all out of battle, not retreating, in the first one's location and of its kind.
    bool CanMerge() const;
    // TakeSnapshot and ClearSnapshot of every army (a character's list at the AI step).
    void TakeSnapshots() const;
    void ClearSnapshots() const;

private:
    const CList<CUnit*>& m_units;
};
