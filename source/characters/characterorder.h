// CWorldCommand and CCharacterOrder: the bases of the world's commands and of those a machine sends for
// its player's character; and the character references the commands carry.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/order.h"

class CCharacter;

// A reference to the character by id and name (empty for null).
CNamedObjectRef CharacterRef(const CCharacter* character);
// The character the reference names, or null when it names none.
CCharacter* ResolveCharacterRef(const CNamedObjectRef& reference);
// The valid character the sending machine's player plays, or null when it plays none.
CCharacter* SenderCharacter(const SCommandSender& sender);

// The base of the world's commands that check their sender themselves (IsAllowedFrom) beyond the
// declared rule: refused from another machine while no world runs.
class CWorldCommand : public CCommand {
protected:
    explicit CWorldCommand(int32_t typeId) : CCommand(typeId) {}
    CWorldCommand(const CWorldCommand& other) = default;
    SSenderNeeds GetSenderNeeds() const final;
};

// The sender check (CCommand::IsSenderAllowed) lets another machine send an order only when it plays a
// valid character (named in a refusal) whom the type lets give it (IsAllowedFor); a type declared for
// the host alone is refused.
class CCharacterOrder : public CCommand {
protected:
    explicit CCharacterOrder(int32_t typeId) : CCommand(typeId) {}
    CCharacterOrder(const CCharacterOrder& other) = default;
    SSenderNeeds GetSenderNeeds() const final;
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const final;
    // Whether the sending machine's character (valid) may give this order; `reason` says why not.
    virtual bool IsAllowedFor(const CCharacter* character, std::string& reason) const = 0;
    // The common test: the order acts for the character the reference names.
    static bool IsActingFor(const CCharacter* character, const CObjectRef& actor, std::string& reason);
};
