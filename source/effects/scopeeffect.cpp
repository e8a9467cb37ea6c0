// CScopeEffect: the change of scope of an effect block, its header and its affected characters.
#include "source/effects/scopeeffect.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"

CScopeEffect::CScopeEffect(const CToken& key) : m_keyword(key) {}

CScopeEffect::~CScopeEffect() = default;

std::string CScopeEffect::GetTooltip(CEventScope& scope) const {
    // The body is built in the named scope whether or not it is valid: the player sees what the block
    // would do.
    CEventScope named = scope.EnterScopeKeyword(m_keyword);
    std::string body = GetChildrenTooltip(named);
    if (body.empty()) return body;
    if (body[0] == '(') return body;
    return GetTooltipLine(scope) + body;
}

std::string CScopeEffect::GetTooltipLine(CEventScope& scope) const {
    const CEventScope named = scope.EnterScopeKeyword(m_keyword);
    const CCharacter* character = named.GetCharacterField();
    if (!named.IsValid() || !character->IsValid()) return std::string();
    return "(" + character->GetFullName() + "): ";
}

void CScopeEffect::GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const {
    CEventScope named = scope.EnterScopeKeyword(m_keyword);
    GetChildrenAffectedCharacters(named, into);
}

void CScopeEffect::Execute(CEventScope& scope) const {
    CEventScope named = scope.EnterScopeKeyword(m_keyword);
    if (named.IsValid()) ExecuteChildren(named);
}

bool CScopeEffect::NamesScope() const { return m_keyword.NamesScope(); }
