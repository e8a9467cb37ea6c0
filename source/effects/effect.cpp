// CEffect: the effect block, its reader with the keyword factory, the scope words and the default
// execution, tooltip and affected characters.
#include "source/effects/effect.h"

#include <algorithm>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/effects/effectfactory.h"

// ---- CAffectedCharacters ----

void CAffectedCharacters::Add(CCharacter* character) {
    // The test is on the pointer alone, so the null character object, which is a real object,
    // passes it and can be listed; only a null pointer is dropped.
    if (character && !Contains(character)) m_characters.push_back(character);
}

// Going through Add keeps the list distinct and in first-met order: {A, B} merged with {B, C}
// gives {A, B, C}. Merging a list into itself adds nothing, so the loop never grows the vector it
// walks.
void CAffectedCharacters::Merge(const CAffectedCharacters& other) {
    for (CCharacter* character : other.m_characters) Add(character);
}

// Characters are compared by address, in a linear search that Add repeats for each candidate.
bool CAffectedCharacters::Contains(const CCharacter* character) const {
    return std::find(m_characters.begin(), m_characters.end(), character) != m_characters.end();
}

// ---- CEffect ----

CEffect::CEffect() { SetTypeToken(TOKEN_NONE); }

CEffect::~CEffect() = default;

void CEffect::Read(CParser& parser) {
    // The blocks being read on this thread, this one not counted.
    static thread_local int32_t s_depth = 0;
    // With MAX_DEPTH at 16, the sixteenth nested block arrives with a count of 15 and is read,
    // while the seventeenth arrives with 16 and is skipped. This return comes before the
    // increment, so the count stays balanced.
    if (s_depth >= MAX_DEPTH) {
        // Mended: nothing bounded the nesting of effect blocks but the parser's depth of objects.
        Log("effect", __LINE__, LOGCAT_ERROR)
            << "Effect block nested deeper than " << MAX_DEPTH << " blocks, skipped, in file "
            << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
        // The skipped block still has to be consumed, or the enclosing block would take its
        // statements for its own.
        parser.SkipToBlockEnd();
        return;
    }
    // The count belongs to the thread and not to the object, because every nested block is another
    // CEffect. Each increment needs its decrement, or blocks read later on this thread would start
    // with less depth left.
    ++s_depth;
    CPersistent::Read(parser);
    --s_depth;
}

void CEffect::ReadField(CParser& parser, int keyId) {
    // Appended whatever its value held: a refused value still leaves the effect in the block, with its
    // default.
    std::unique_ptr<CEffect> child = CEffectFactory::GetTable().ReadStatement(parser, keyId);
    // The pointer is null when the statement produced no effect, for instance an unknown key with
    // a plain value; such a statement leaves no gap in the list.
    if (child) m_children.push_back(std::move(child));
}

bool CEffect::SetValue(const CToken& value) {
    // Flags are only ever set here, so a second scope word adds to the first and the order of
    // tests in the target getters decides which one counts.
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
    // Children get the same scope and the same list, so a child that keeps this base method offers
    // the same character again; Add drops the repeat.
    GetChildrenAffectedCharacters(scope, into);
}

void CEffect::Execute(CEventScope& scope) const { ExecuteChildren(scope); }

int CEffect::GetKeyword() const { return TOKEN_EFFECT; }

// The first flag that is set wins, so an effect with both prev and root acts on PREV's character.
// With no flag the result is the null character object and not a null pointer.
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

// The result is never null: a block refused for its depth comes back as an effect without
// children, which does nothing when executed.
std::unique_ptr<CEffect> CEffect::ReadBlock(CParser& parser) {
    std::unique_ptr<CEffect> block(new CEffect());
    block->Read(parser);
    return block;
}

// The children share one scope object, so whatever a child changes in it or in the world is seen
// by the children after it.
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
    if (!keywordreading::TakeForm("effect", parser, EKeywordForm::BLOCK)) return false;
    block.Read(parser);
    return true;
}

// The child must not be null: the loops over the children call through each pointer without a
// test, which is why ReadField checks before it appends.
void CEffect::AddChild(std::unique_ptr<CEffect> child) { m_children.push_back(std::move(child)); }
