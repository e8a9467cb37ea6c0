#include "source/military/combatmanager.h"

#include "source/military/combat.h"

CCombatManager::CCombatManager() = default;
CCombatManager::~CCombatManager() = default;

void CCombatManager::WriteFields(CWriter& /*writer*/) const {}
void CCombatManager::ReadField(CParser& /*parser*/, int /*keyId*/) {}
void CCombatManager::DailyUpdate() {}
void CCombatManager::NewUnitArrived(CUnit* /*unit*/, CProvince* /*province*/) {}
void CCombatManager::OnDiplomaticRelationChanged(CCharacter* /*character*/) {}
void CCombatManager::EndCombat(const std::shared_ptr<CCombat>& /*combat*/) {}
std::shared_ptr<CCombat> CCombatManager::FindCombat(const CCombat* combat) const {
    for (const auto& held : m_combats) {
        if (held.get() == combat) return held;
    }
    return {};
}
bool CCombatManager::Contains(const CCombat* combat) const { return FindCombat(combat) != nullptr; }
void CCombatManager::Clear() { m_combats.clear(); }
int32_t CCombatManager::GetCount() const { return static_cast<int32_t>(m_combats.size()); }
int32_t CCombatManager::PickFight(CProvince* /*province*/, CUnit* /*unit*/) { return 0; }
int32_t CCombatManager::CheckSiege(CProvince* /*province*/, CUnit* /*unit*/) { return 0; }
std::shared_ptr<CCombat> CCombatManager::CreateCombat(CProvince* /*province*/, int32_t /*type*/,
                                                      CUnit* /*unit*/, CUnit* /*opponent*/) {
    return {};
}
int32_t CCombatManager::JoinCombat(CProvince* /*province*/, CUnit* /*unit*/) { return 0; }
void CCombatManager::RemoveCombat(const std::shared_ptr<CCombat>& /*combat*/) {}
