// The order that a player follows or ignores the messages of a character.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/application/controlcommand.h"

class CCharacter;

// add_character_message_interest_command: with positive, the actor joins the characters whose messages
// interest the character (his followed list); otherwise he is ignored. Valid while both resolve; another
// machine may send it only for its own player's character. Not saved with the character: the lists last
// for the session.
class CAddCharacterMessageInterestCommand
    : public TDeclaredCommand<CAddCharacterMessageInterestCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    // The prototype refers to the null character twice.
    CAddCharacterMessageInterestCommand();
    CAddCharacterMessageInterestCommand(const CCharacter* character, const CCharacter* actor, bool positive);
    void Execute() override;
    // Lets CCharacter::ToggleMessageInterest make this command, and installs the message handler's
    // test of whether a message's subjects concern the player (the same interest lists and levels).
    static void RegisterMaker();

protected:
    bool IsValidHere() const override;
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;

private:
    CNamedObjectRef m_character;
    CNamedObjectRef m_actor;
    bool m_positive = false;
};
