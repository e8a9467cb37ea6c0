// The triggered modifiers a character holds: their monthly update and their passing to a new owner.
#include <algorithm>

#include "brennagardlib/core/log.h"
#include "source/characters/character.h"
#include "source/map/triggeredmodifier.h"
#include "source/map/triggeredmodifiermanager.h"

namespace {

const char* const SOURCE = "charactertriggeredmodifiers";

bool Holds(const std::vector<const CTriggeredModifier*>& list, const CTriggeredModifier* modifier) {
    return std::find(list.begin(), list.end(), modifier) != list.end();
}

}  // namespace

void CCharacter::UpdateTriggeredModifiers() {
    if (!HoldsTitles()) return;
    for (const CTriggeredModifier* modifier : CTriggeredModifierManager::GetInstance()->GetModifiers()) {
        if (Holds(m_triggeredModifiers, modifier) || !modifier->IsActiveFor(this)) continue;
        // The government message of the player's own character; a log line for everyone.
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "TRIGMOD " << modifier->GetTag() << " for " << GetFullName()
                                           << " (" << GetId().GetId() << ")" << std::endl;
        m_triggeredModifiers.push_back(modifier);
    }
    for (auto it = m_triggeredModifiers.begin(); it != m_triggeredModifiers.end();) {
        if ((*it)->IsActiveFor(this)) {
            ++it;
            continue;
        }
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "TRIGMODLOST " << (*it)->GetTag() << " for " << GetFullName()
                                           << " (" << GetId().GetId() << ")" << std::endl;
        it = m_triggeredModifiers.erase(it);
    }
}

void CCharacter::TakeTriggeredModifiersFrom(CCharacter& other) {
    if (&other == this) return;
    for (auto it = other.m_triggeredModifiers.begin(); it != other.m_triggeredModifiers.end();) {
        if (Holds(m_triggeredModifiers, *it)) {
            ++it;
            continue;
        }
        m_triggeredModifiers.push_back(*it);
        it = other.m_triggeredModifiers.erase(it);
    }
}
