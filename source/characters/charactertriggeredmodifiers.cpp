// The triggered modifiers a character holds: their monthly update and their passing to a new owner.
#include <algorithm>

#include "brennagardlib/core/log.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/messagerecipient.h"
#include "source/characters/playermessage.h"
#include "source/map/triggeredmodifier.h"
#include "source/map/triggeredmodifiermanager.h"
#include "source/world/worldplayers.h"

namespace {

const char* const SOURCE = "charactertriggeredmodifiers";

// The government message of a triggered modifier come or gone, for the player's own character: his
// message keys, the modifier's name and its text (and, when it came, the text of its condition).
void RaiseGovernmentMessage(const char* type, const CCharacter* character, const CTriggeredModifier* modifier,
                            bool explained) {
    const CWorldPlayers* players = GetWorldPlayers();
    if (!players || GetMessageRecipient() != character) return;
    CTextParameterList parameters;
    character->FillTextScope(parameters);
    parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_GOV"));
    parameters.Append("NAME", modifier->GetName());
    parameters.Append("EFFECT", modifier->GetDescription());
    if (explained) parameters.Append("EXPLANATION", modifier->GetDescription());
    PostEffectMessage(type, parameters, character, nullptr, nullptr);
}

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
        RaiseGovernmentMessage("TRIGMOD", this, modifier, true);
        m_triggeredModifiers.push_back(modifier);
    }
    for (auto it = m_triggeredModifiers.begin(); it != m_triggeredModifiers.end();) {
        if ((*it)->IsActiveFor(this)) {
            ++it;
            continue;
        }
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "TRIGMODLOST " << (*it)->GetTag() << " for " << GetFullName()
                                           << " (" << GetId().GetId() << ")" << std::endl;
        RaiseGovernmentMessage("TRIGMODLOST", this, *it, false);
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
