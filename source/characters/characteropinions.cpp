// CCharacter: the held opinion modifiers, given, refreshed, tested, removed and expired.
#include "brennagardlib/session/worldcontext.h"
#include "source/characters/character.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/opinionmodifierentry.h"

void CCharacter::AddOpinionModifier(CCharacter* target, const std::string& key) {
    COpinionModifier* modifier = GetOpinionModifierDatabase()->GetModifier(key);
    if (!modifier->IsValid() || modifier->GetOpinion() == 0) return;
    AddOpinionModifierEntry(target, modifier,
                            COpinionModifierEntry::GetExpiryFrom(*modifier, GetWorldDate()));
}

void CCharacter::AddOpinionModifierEntry(CCharacter* target, COpinionModifier* modifier, CDate expiry) {
    if (!target || !target->IsValid() || !modifier || !modifier->IsValid() || modifier->GetOpinion() == 0)
        return;
    GetOrCreateOpinionModifiers(target).AddOrExtend(modifier, expiry);
}

bool CCharacter::HasOpinionModifier(const CCharacter* target, const COpinionModifier* modifier) const {
    if (target && target->IsValid()) {
        auto found = m_opinionModifiers.find(const_cast<CCharacter*>(target));
        return found != m_opinionModifiers.end() && found->second->Contains(modifier);
    }
    for (const auto& entry : m_opinionModifiers) {
        if (entry.second->Contains(modifier)) return true;
    }
    return false;
}

void CCharacter::RemoveOpinionModifier(CCharacter* target, const std::string& key) {
    auto found = m_opinionModifiers.find(target);
    if (found == m_opinionModifiers.end()) return;
    found->second->RemoveKey(key);
    if (found->second->IsEmpty()) m_opinionModifiers.erase(found);
}

void CCharacter::ExpireOpinionModifiers(CDate today) {
    for (auto it = m_opinionModifiers.begin(); it != m_opinionModifiers.end();) {
        if (it->first->IsLivingOn(today)) {
            it->second->RemoveExpiredBefore(today);
            if (!it->second->IsEmpty()) {
                ++it;
                continue;
            }
        }
        it = m_opinionModifiers.erase(it);
    }
}
