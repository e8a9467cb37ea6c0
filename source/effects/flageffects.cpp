// The flag and variable effects: which set or list they change and how.
#include "source/effects/flageffects.h"

#include "brennagardlib/core/persistentlist.h"
#include "brennagardlib/core/variabletable.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The province of the scope's id; null without a province or outside the world's table.
CProvince* ScopeProvince(const CEventScope& scope) { return FindWorldProvince(scope.GetProvinceId()); }

// The scope's character when valid, else null (the shared null character is never changed).
CCharacter* ScopeCharacter(const CEventScope& scope) {
    CCharacter* character = scope.GetCharacterField();
    return character && character->IsValid() ? character : nullptr;
}

}  // namespace

// Each holder leads to one owner of a flag set, and null means the effect has nothing to change.
// The final return is reached only if the holder is none of the three enumerators, since each case
// returns by itself.
CPersistentList* CFlagEffect::FindFlags(const CEventScope& scope) const {
    switch (m_holder) {
        case HOLDER_WORLD: {
            const CWorldLists* lists = GetWorldLists();
            return lists ? lists->GetGlobalFlags() : nullptr;
        }
        case HOLDER_PROVINCE: {
            // A scope without a province changes nothing (no flag lands on the placeholder province).
            CProvince* province = ScopeProvince(scope);
            return province ? &province->GetFlags() : nullptr;
        }
        case HOLDER_CHARACTER: {
            CCharacter* character = ScopeCharacter(scope);
            return character ? &character->GetFlags() : nullptr;
        }
    }
    return nullptr;
}

// Both branches may create the entry, so clearing a flag that was never set still leaves an entry
// under its name. Setting goes through the marked variant, clearing through the plain one.
void CFlagEffect::Execute(CEventScope& scope) const {
    CPersistentList* flags = FindFlags(scope);
    if (!flags) return;
    if (m_set) {
        flags->FindOrCreateMarked(m_value);
    } else {
        flags->FindOrCreate(m_value);
    }
}

void CVariableEffect::ReadField(CParser& parser, int keyId) {
    // The table is static, built at the first call and shared by all variable effects, so its
    // handlers receive the effect as a parameter and capture nothing. The two keys may come in
    // either order, and a repeated key overwrites the earlier value.
    static const CKeyTable<CVariableEffect> KEYS(
        {{TOKEN_WHICH, KEY_VALUE,
          [](CVariableEffect& e, CParser& p) { e.m_name = p.GetValueToken().GetText(); }},
         {TOKEN_VALUE, KEY_VALUE,
          [](CVariableEffect& e, CParser& p) { e.m_value = p.GetValueToken().GetFixedPoint(); }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

void CVariableEffect::GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const {
    if (scope.GetProvinceId() == 0) into.Add(ScopeCharacter(scope));
}

CVariableTable* CVariableEffect::FindVariables(const CEventScope& scope) {
    // A nonzero province id settles the choice: if the world's table lacks that province the
    // result is null, with no fallback to the character.
    if (scope.GetProvinceId() != 0) {
        CProvince* province = ScopeProvince(scope);
        return province ? &province->GetVariables() : nullptr;
    }
    CCharacter* character = ScopeCharacter(scope);
    return character ? &character->GetVariables() : nullptr;
}

void CSetVariableEffect::Execute(CEventScope& scope) const {
    if (CVariableTable* variables = FindVariables(scope)) variables->SetValue(m_name, m_value);
}

void CChangeVariableEffect::Execute(CEventScope& scope) const {
    CVariableTable* variables = FindVariables(scope);
    if (!variables) return;
    // With a stored 1.500 and a value of -2.000 the variable becomes -0.500.
    const CFixedPoint current = variables->GetValue(m_name);
    variables->SetValue(m_name, current + m_value);
}
