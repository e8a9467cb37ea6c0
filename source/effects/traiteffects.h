// The effects that give or take one character's traits and give him a culture.
#pragma once

#include <memory>
#include <string>

#include "source/effects/valueeffect.h"

class CCulture;
class CTrait;

// The value of add_trait and remove_trait: a trait key (scope words are keys like any other). A key the
// trait database does not hold is logged with file and line; the effect then does nothing.
class CTraitEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    // The trait; the null trait when the key named none.
    const CTrait* GetTrait() const { return m_trait; }

protected:
    // The line of the key ("ADDTRAITEFFECT", "REMOVETRAITEFFECT") for the trait and the character.
    static std::string TraitLine(const char* key, const CTrait& trait, const CCharacter& character);

    CTrait* m_trait = nullptr;
};

// add_trait: a character who lacks the trait first loses every held trait that names it as opposite (in
// the order he holds them), then gains it; his modifiers and portrait follow at once.
class CAddTraitEffect : public CTraitEffect {
public:
    void Execute(CEventScope& scope) const override;
    // One removal line per opposite that goes, then the addition line, joined by "\n"; empty when the
    // scope has no valid character or he holds the trait.
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// remove_trait: the scope's valid character loses the trait; his modifiers and portrait follow at once.
class CRemoveTraitEffect : public CTraitEffect {
public:
    void Execute(CEventScope& scope) const override;
    // The removal line when he holds the trait, else empty.
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// character_culture = name | from | this | root | prev: the scope's valid character takes the named
// culture, or the culture of the character the scope word names (nothing when that one is not valid).
// A name the culture database does not hold is logged with file and line; the effect then does nothing.
class CCharacterCultureEffect : public CCultureValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    // "CHANGECULTUREFFECT" with the culture that would be given; empty when none would be.
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    // The culture the scope's character would receive; null when he is not valid or none would be given.
    CCulture* ChooseCulture(const CEventScope& scope) const;
};
