// CCharacterOpinions: the held opinion modifiers, given, refreshed, tested, removed and expired.
#include "source/characters/characteropinions.h"

#include "brennagardlib/session/worldcontext.h"
#include "source/characters/character.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/opinionmodifierentry.h"

CCharacterOpinions::CCharacterOpinions() = default;

CCharacterOpinions::~CCharacterOpinions() = default;

void CCharacterOpinions::Forget(CCharacter* target) { m_lists.erase(target); }

void CCharacterOpinions::Clear() { m_lists.clear(); }

COpinionModifierEntryList& CCharacterOpinions::GetOrCreate(CCharacter* target) {
    std::unique_ptr<COpinionModifierEntryList>& list = m_lists[target];
    if (!list) list = std::make_unique<COpinionModifierEntryList>();
    return *list;
}

void CCharacterOpinions::AddByKey(CCharacter* target, const std::string& key) {
    COpinionModifier* modifier = GetOpinionModifierDatabase()->GetModifier(key);
    if (!modifier->IsValid() || modifier->GetOpinion() == 0) return;
    Add(target, modifier, COpinionModifierEntry::GetExpiryFrom(*modifier, GetWorldDate()));
}

void CCharacterOpinions::Add(CCharacter* target, COpinionModifier* modifier, CDate expiry) {
    if (!target || !target->IsValid() || !modifier || !modifier->IsValid() || modifier->GetOpinion() == 0)
        return;
    GetOrCreate(target).AddOrExtend(modifier, expiry);
}

bool CCharacterOpinions::Has(const CCharacter* target, const COpinionModifier* modifier) const {
    if (target && target->IsValid()) {
        auto found = m_lists.find(const_cast<CCharacter*>(target));
        return found != m_lists.end() && found->second->Contains(modifier);
    }
    for (const auto& entry : m_lists) {
        if (entry.second->Contains(modifier)) return true;
    }
    return false;
}

void CCharacterOpinions::Remove(CCharacter* target, const std::string& key) {
    auto found = m_lists.find(target);
    if (found == m_lists.end()) return;
    found->second->RemoveKey(key);
    if (found->second->IsEmpty()) m_lists.erase(found);
}

void CCharacterOpinions::Expire(CDate today) {
    for (auto it = m_lists.begin(); it != m_lists.end();) {
        if (it->first->IsLivingOn(today)) {
            it->second->RemoveExpiredBefore(today);
            if (!it->second->IsEmpty()) {
                ++it;
                continue;
            }
        }
        it = m_lists.erase(it);
    }
}
