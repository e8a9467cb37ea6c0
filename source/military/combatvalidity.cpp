// CCombat::IsValid: whether a combat's sides still have a reason to fight.
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/combat.h"
#include "source/military/combatside.h"
#include "source/military/unit.h"

namespace {

// True when every party of the one side is hostile to every party of the other.
bool AllHostile(const CCombatSide& from, const CCombatSide& to) {
    for (const CCharacter* party : from.GetParticipants()) {
        for (const CCharacter* other : to.GetParticipants()) {
            if (!party->IsHostileTo(other)) return false;
        }
    }
    return true;
}

}  // namespace

bool CCombat::IsValid() const {
    if (m_attacker->GetParticipants().empty()) return false;
    if (GetType() == TYPE_SIEGE) {
        const CCharacter* owner = m_location ? m_location->GetOwner() : nullptr;
        if (!owner) return false;
        for (const CUnit* unit : m_attacker->GetUnits()) {
            if (unit->GetOwner() != owner && unit->GetOwner()->IsHostileTo(owner)) return true;
        }
        return false;
    }
    if (m_defender->GetParticipants().empty()) return false;
    return AllHostile(*m_attacker, *m_defender) && AllHostile(*m_defender, *m_attacker);
}
