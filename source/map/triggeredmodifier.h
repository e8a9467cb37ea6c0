// CTriggeredModifier: a named modifier that a character holds while a condition block holds for him.
#pragma once

#include <memory>
#include <string>

#include "source/map/conditionblock.h"
#include "source/map/namedmodifier.h"

class CCharacter;

// A named modifier with two condition blocks: `potential` (kept, not evaluated here) and `trigger`, which
// decides whether the modifier applies to a character. Character code checks each triggered modifier in
// registry order and adds or removes it as IsActiveFor changes. The blocks come from
// CreateConditionBlock, so the condition code decides how they read and evaluate.
class CTriggeredModifier : public CNamedModifier {
public:
    // A modifier named `tag` with two empty condition blocks.
    explicit CTriggeredModifier(const std::string& tag);
    ~CTriggeredModifier() override;

    // `potential` and `trigger` read their condition blocks (a second block of a key adds to the
    // first); every other key is a modifier key (CModifier::ReadField).
    void ReadField(CParser& parser, int keyId) override;

    // True when the trigger block holds for the character on the world's date. A modifier without a
    // `trigger` key holds for everyone.
    bool IsActiveFor(CCharacter* character) const;

    const CConditionBlock& GetPotential() const { return *m_potential; }
    const CConditionBlock& GetTrigger() const { return *m_trigger; }

private:
    void ReadPotential(CParser& parser);
    void ReadTrigger(CParser& parser);

    std::unique_ptr<CConditionBlock> m_potential;
    std::unique_ptr<CConditionBlock> m_trigger;
};
