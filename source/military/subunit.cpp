// CSubUnit: a regiment.
#include "source/military/subunit.h"

#include <algorithm>

#include "source/characters/character.h"
#include "source/military/subunittypedatabase.h"

namespace {
int32_t g_liveRegiments = 0;
}

CSubUnit::CSubUnit(const CSubUnitType* type) : m_type(nullptr) {
    SetType(type);
    ++g_liveRegiments;
}

CSubUnit::~CSubUnit() { --g_liveRegiments; }

int32_t CSubUnit::GetLiveCount() { return g_liveRegiments; }

void CSubUnit::WriteFields(CWriter& writer) const { CIdHolder::WriteFields(writer); }

void CSubUnit::ReadField(CParser& parser, int keyId) { CIdHolder::ReadField(parser, keyId); }

void CSubUnit::PostRead() {}

void CSubUnit::CreateNewId() {}

void CSubUnit::Relink() {}

CFixedPoint CSubUnit::GetMaxMorale() const { return CFixedPoint(); }

CFixedPoint CSubUnit::GetCombatValue(bool /*reduced*/, bool /*moraleWeighted*/, bool /*crossing*/) const {
    return CFixedPoint();
}

std::string CSubUnit::GetTroopText() const { return FormatTroopCount(m_strength); }

CFixedPoint CSubUnit::GetMaxTroops() const { return CFixedPoint(1); }

std::string CSubUnit::GetTooltip() const { return std::string(); }

void CSubUnit::SetType(const CSubUnitType* type) {
    m_type = type ? type : CSubUnitTypeDatabase::GetInstance()->GetDefaultType();
}

void CSubUnit::SetStrength(CFixedPoint strength) {
    m_strength = std::min(std::max(strength, CFixedPoint()), CFixedPoint(1));
}

void CSubUnit::SetMorale(CFixedPoint morale) { m_morale = std::max(morale, CFixedPoint()); }

void CSubUnit::RecoverMorale(CFixedPoint /*max*/) {}

bool CSubUnit::CanFight() const { return false; }

void CSubUnit::AddPendingLosses(CFixedPoint strengthLoss, CFixedPoint moraleLoss) {
    m_pendingStrengthLoss += strengthLoss;
    m_pendingMoraleLoss += moraleLoss;
}

CFixedPoint CSubUnit::ApplyPendingLosses() { return CFixedPoint(); }

CFixedPoint CSubUnit::GetBaseAttack(bool /*shock*/) const { return CFixedPoint(); }

CCharacter* CSubUnit::GetOwner() const { return m_firstOwner ? m_firstOwner : GetNullCharacter(); }

void CSubUnit::SetOwner(CCharacter* owner) { m_firstOwner = owner; }

bool CSubUnit::ChangeOwner(CCharacter* owner) {
    const bool hadFirst = GetOwner()->IsValid();
    m_owner.SetObject(owner);
    if (!hadFirst) m_firstOwner = owner;
    return hadFirst;
}

CCharacter* CSubUnit::ResolveOwner() const { return GetNullCharacter(); }

CCharacter* CSubUnit::GetHolder() const { return m_holder ? m_holder : GetNullCharacter(); }

void CSubUnit::SetHolder(CCharacter* holder) { m_holder = holder; }

CCharacter* CSubUnit::GetLiege() const { return GetHolder(); }

void CSubUnit::SetTarget(const CSubUnit* target) { m_target = target ? target->GetId() : CId(); }

std::string FormatTroopCount(CFixedPoint /*strength*/) { return std::string(); }
