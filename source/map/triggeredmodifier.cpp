// CTriggeredModifier: reading its condition blocks and modifier values, and testing it for a character.
#include "source/map/triggeredmodifier.h"

#include "brennagardlib/script/keytable.h"
#include "source/world/worldcontext.h"

// Splits a modifier's script between two condition blocks and the plain modifier values, and
// answers whether the trigger holds on the world's date. Both blocks are created with the object,
// so reading and testing use them without a null check.
CTriggeredModifier::CTriggeredModifier(const std::string& tag)
    : CNamedModifier(tag), m_potential(CreateConditionBlock()), m_trigger(CreateConditionBlock()) {}

CTriggeredModifier::~CTriggeredModifier() = default;

void CTriggeredModifier::ReadField(CParser& parser, int keyId) {
    typedef CTriggeredModifier M;
    // The table is built once, on the first call. The fallback names CModifier::ReadField
    // explicitly: a virtual call would come back to this override and recurse without end.
    static const CKeyTable<M> KEYS(
        {{TOKEN_POTENTIAL, KEY_BLOCK, &M::ReadPotential}, {TOKEN_TRIGGER, KEY_BLOCK, &M::ReadTrigger}},
        {KEY_ANY, [](M& m, CParser& p) { m.CModifier::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

bool CTriggeredModifier::IsActiveFor(CCharacter* character) const {
    return m_trigger->Holds(character, GetWorldDate());
}

void CTriggeredModifier::ReadPotential(CParser& parser) { m_potential->ReadBlock(parser); }

void CTriggeredModifier::ReadTrigger(CParser& parser) { m_trigger->ReadBlock(parser); }
