// CClaimCommand: a character claims the victory.
#pragma once

#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/characters/characterorder.h"

// claim: a character claims the victory; valid while his realm holds the victory share. Its own key is
// written before the base keys.
class CClaimCommand : public TDeclaredCommand<CClaimCommand, CWorldCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CClaimCommand();
    explicit CClaimCommand(const CObjectRef& character);
    void Execute() override;
    const CNamedObjectRef& GetCharacter() const { return m_character; }

protected:
    bool IsValidHere() const override;
    // Another machine may claim only for the character its player holds.
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;

private:
    CNamedObjectRef m_character;
};
