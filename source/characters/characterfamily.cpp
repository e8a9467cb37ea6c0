// CCharacterFamily: the child list's queries and the repair of empty slots.
#include "source/characters/characterfamily.h"

#include "source/characters/character.h"

// Keeps one character's family links usable and answers questions about his children. The counts
// and the search for the eldest son call through each child without a null test, so a list that
// may hold empty entries has to go through the repair first.
int32_t CCharacterFamily::RepairNullSlots(CCharacter* null) {
    for (CCharacter** slot : {&m_father, &m_mother, &m_regent, &m_betrothed}) {
        if (!*slot) *slot = null;
    }
    int32_t dropped = 0;
    while (m_children.Remove(nullptr)) ++dropped;
    return dropped;
}

void CCharacterFamily::InsertChildByBirthDate(CCharacter* child) {
    InsertCharacterByBirthDate(m_children, child);
}

int32_t CCharacterFamily::CountLivingChildren() const {
    int32_t count = 0;
    for (const CCharacter* child : m_children) count += child->IsLiving() ? 1 : 0;
    return count;
}

int32_t CCharacterFamily::CountLivingSons() const {
    int32_t count = 0;
    for (const CCharacter* child : m_children) count += child->IsLiving() && !child->IsFemale() ? 1 : 0;
    return count;
}

CCharacter* CCharacterFamily::GetEldestLivingSon() const {
    CCharacter* eldest = GetNullCharacter();
    for (CCharacter* child : m_children) {
        if (child->IsFemale() || !child->IsLiving()) continue;
        // The null character is not valid, so the first living son replaces it whatever his age.
        // The strict comparison keeps the earlier of equals: ages 20, 25, 25 give the second son.
        if (!eldest->IsValid() || child->GetAge() > eldest->GetAge()) eldest = child;
    }
    return eldest;
}
