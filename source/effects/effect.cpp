// CEffect: the effect block, its reader with the keyword factory, the scope words and the default
// execution, tooltip and affected characters.
#include "source/effects/effect.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/conditions/valueplace.h"
#include "source/effects/effectfactory.h"
#include "source/effects/eventscope.h"
#include "source/effects/scopeeffect.h"

// ---- CAffectedCharacters ----

void CAffectedCharacters::Add(CCharacter* character) {
    if (character && !Contains(character)) m_characters.push_back(character);
}

void CAffectedCharacters::Merge(const CAffectedCharacters& other) {
    for (CCharacter* character : other.m_characters) Add(character);
}

bool CAffectedCharacters::Contains(const CCharacter* character) const {
    return std::find(m_characters.begin(), m_characters.end(), character) != m_characters.end();
}

// ---- CEffect ----

CEffect::CEffect() { SetTypeToken(TOKEN_NONE); }

CEffect::~CEffect() = default;

void CEffect::ReadField(CParser& parser, int keyId) {
    // A "{" standing where a key belongs has a block value but is no statement of a key.
    const bool blockValue = parser.IsBlockStatement();
    const SEffectKeyword* row = CEffectFactory::Find(keyId);
    if (row && row->m_make) {
        // A keyword without "=" has no value at all.
        const bool hasValue = parser.GetOperatorToken().Is(TOKEN_EQUALS);
        if ((row->m_form == EffectForm::BLOCK) != blockValue || !hasValue) {
            // A block where the keyword takes one token, one token where it takes a block, or no
            // value: the whole value is passed over so that nothing of it reaches this block.
            Log("effect", __LINE__, LOGCAT_ERROR)
                << "Effect '" << parser.GetKeyToken().GetText() << "' expects "
                << (row->m_form == EffectForm::BLOCK ? "a block" : "a single value") << " in "
                << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
            parser.SkipValue();
            return;
        }
        std::unique_ptr<CEffect> made = row->m_make(keyId);
        CEffect* child = made.get();
        // Appended before the right-hand side is looked at: a refused value still leaves the effect in
        // the block, with its default.
        m_children.push_back(std::move(made));
        if (blockValue) {
            child->Read(parser);
        } else {
            const CValuePlace place(parser);
            child->SetValue(parser.GetValueToken());
        }
        return;
    }
    if (blockValue && !row) {
        // Any other key with a block is a change of scope: a scope keyword, a province number or a
        // landed title key.
        std::unique_ptr<CScopeEffect> scope(new CScopeEffect(parser.GetKeyToken()));
        if (!scope->NamesScope()) {
            Log("effect", __LINE__, LOGCAT_ERROR)
                << "Effect block under '" << parser.GetKeyToken().GetText() << "', which names no scope, in "
                << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
        }
        CScopeEffect* child = scope.get();
        m_children.push_back(std::move(scope));
        child->Read(parser);
        return;
    }
    // No effect, or a keyword whose class is not built yet: logged, and its value (a block too) skipped.
    Log("effect", __LINE__, LOGCAT_ERROR)
        << "Unknown effect-type '" << parser.GetKeyToken().GetText() << "' in " << parser.GetFileName()
        << " : " << parser.GetLineNumber() << std::endl;
    parser.SkipValue();
}

bool CEffect::SetValue(const CToken& value) {
    switch (value.GetType()) {
        case TOKEN_FROM:
            m_from = true;
            return true;
        case TOKEN_THIS:
            m_this = true;
            return true;
        case TOKEN_ROOT:
            m_root = true;
            return true;
        case TOKEN_PREV:
            m_prev = true;
            return true;
        default:
            return false;
    }
}

std::string CEffect::GetTooltip(CEventScope& scope) const {
    return GetTooltipLine(scope) + GetChildrenTooltip(scope);
}

std::string CEffect::GetTooltipLine(CEventScope& /*scope*/) const { return std::string(); }

void CEffect::GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const {
    CCharacter* character = scope.GetCharacterField();
    if (character->IsValid()) {
        into.Add(character);
    } else {
        // The FROM character is taken whenever the reference is set, the null character included.
        into.Add(scope.GetFrom().GetCharacterField());
    }
    GetChildrenAffectedCharacters(scope, into);
}

void CEffect::Execute(CEventScope& scope) const { ExecuteChildren(scope); }

int CEffect::GetKeyword() const { return TOKEN_EFFECT; }

CCharacter* CEffect::GetTargetCharacter(const CEventScope& scope) const {
    if (m_prev) return scope.GetPrev().GetCharacterField();
    if (m_from) return scope.GetFrom().GetCharacterField();
    if (m_root) return scope.GetRootCharacter();
    if (m_this) return scope.GetCharacter();
    return GetNullCharacter();
}

int32_t CEffect::GetTargetProvinceId(const CEventScope& scope) const {
    if (m_prev) return scope.GetPrev().GetProvinceId();
    if (m_from) return scope.GetFrom().GetProvinceId();
    if (m_root) return scope.GetRoot().GetProvinceId();
    if (m_this) return scope.GetProvinceId();
    return 0;
}

std::unique_ptr<CEffect> CEffect::ReadBlock(CParser& parser) {
    std::unique_ptr<CEffect> block(new CEffect());
    block->Read(parser);
    return block;
}

void CEffect::ExecuteChildren(CEventScope& scope) const {
    for (const std::unique_ptr<CEffect>& child : m_children) child->Execute(scope);
}

std::string CEffect::GetChildrenTooltip(CEventScope& scope) const {
    std::string text;
    for (const std::unique_ptr<CEffect>& child : m_children) text += child->GetTooltip(scope);
    return text;
}

void CEffect::GetChildrenAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const {
    for (const std::unique_ptr<CEffect>& child : m_children) child->GetAffectedCharacters(scope, into);
}

bool CEffect::ReadSubBlock(CParser& parser, CPersistent& block) {
    if (!parser.IsBlockStatement()) {
        Log("effect", __LINE__, LOGCAT_ERROR)
            << "Effect key '" << parser.GetKeyToken().GetText() << "' expects a block in "
            << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
        parser.SkipValue();
        return false;
    }
    block.Read(parser);
    return true;
}

void CEffect::AddChild(std::unique_ptr<CEffect> child) { m_children.push_back(std::move(child)); }
