// CScopeEffect: a key that names a scope (a scope keyword, a province number, a landed title key) with
// an effect block; its children run in the scope the key names.
#pragma once

#include <string>

#include "source/effects/effect.h"
#include "source/effects/scopekeyword.h"

class CScopeEffect : public CEffect {
public:
    // The keyword is built from the statement's key token.
    explicit CScopeEffect(const CToken& key);
    ~CScopeEffect() override;

    // The children's text in the named scope, behind the header "(" + its character's full name + "): ";
    // empty when the children say nothing, and without the header when their text begins with "(" (an
    // inner change of scope brought its own).
    std::string GetTooltip(CEventScope& scope) const override;
    // The header alone; empty when the named scope is not valid or stands for no valid character.
    std::string GetTooltipLine(CEventScope& scope) const override;
    // The children's sets in the named scope (its own character is not added).
    void GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const override;
    // Runs the children in the named scope when it is valid; otherwise nothing happens.
    void Execute(CEventScope& scope) const override;

    const CScopeKeyword& GetScopeKeyword() const { return m_keyword; }
    // False when the key is no scope keyword, no province number and no landed title key: such a
    // block never runs.
    bool NamesScope() const;

private:
    CScopeKeyword m_keyword;
};
