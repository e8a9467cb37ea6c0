// CCharacterOrder: the base of the commands a machine sends for its player's character, with the check
// of the sending machine's right, and the character references the commands carry.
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

// A command made on this machine (the player's order, the AI's) may always run. One received from
// another machine is checked on the host, which orders the commands: a type declared for the host alone
// is refused; any other runs only when that machine plays a valid character and the type lets that
// character give it (IsAllowedFor). A refusal is logged with the type, the machine and its character.
// Other machines run what the host ordered, checked there.
class CCharacterOrder : public CCommand {
public:
    // The sender check, then the type's own validity.
    bool IsValid() const final;
    // The sender check alone (logs a refusal).
    bool IsSenderAllowed() const;

protected:
    explicit CCharacterOrder(int32_t typeId) : CCommand(typeId) {}
    CCharacterOrder(const CCharacterOrder& other) = default;
    // The type's own validity on this machine.
    virtual bool IsValidHere() const = 0;
    // Whether the sending machine's character (valid) may give this order; `reason` says why not.
    virtual bool IsAllowedFor(const CCharacter* character, std::string& reason) const = 0;
    // The common test: the order acts for the character the reference names.
    static bool IsActingFor(const CCharacter* character, const CObjectRef& actor, std::string& reason);
};
