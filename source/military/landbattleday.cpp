// The day of a land battle: roll modifiers, attacks, losses, beaten sides, wipe-out and retreat.
#include "source/military/battleside.h"
#include "source/military/combatside.h"
#include "source/military/landbattle.h"

void CCombatSide::ComputeRollModifiers(int32_t /*phase*/, const CCombatSide& /*enemy*/) {}
void CCombatSide::ApplyLosses() {}
bool CCombatSide::IsBeaten() const { return false; }
void CCombatSide::WipeOut() {}
void CCombatSide::DestroyArmies() {}
void CCombatSide::Retreat() {}
CFixedPoint CCombatSide::GetTotalStrength() const { return CFixedPoint(); }
void CBattleSide::Fight(CCombatSide& /*enemy*/, int32_t /*phase*/) {}
void CBattleSide::Attack(CBattleSide& /*enemy*/, CSubUnit* /*regiment*/, int32_t /*position*/,
                         int32_t /*modifier*/, CFixedPoint /*killFactor*/, int32_t /*phase*/) {}
CFixedPoint CLandBattle::GetKillFactor() { return CFixedPoint(); }
void CLandBattle::ResolveBeaten(CBattleSide& /*loser*/, CBattleSide& /*winner*/) {}
