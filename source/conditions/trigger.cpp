// The condition base: children, scope words and value readers, descriptions, and the logical blocks.
#include "source/conditions/trigger.h"

#include <cstring>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/triggerfactory.h"
#include "source/conditions/valueplace.h"
#include "source/titles/landedtitle.h"

namespace {

// The marker of a top-level line: green when the requirement is met, red when not ("§" is byte 0xA7).
const char* const MARKER_MET =
    "(\xA7"
    "G*\xA7"
    "W)";
const char* const MARKER_NOT_MET =
    "(\xA7"
    "R*\xA7"
    "W)";

// True when the token is the word: by its keyword id, or by its text for a token read as a string.
bool IsWord(const CToken& token, int keywordId, const char* text) {
    // The text comparison is exact and case-sensitive, so "ROOT" matches only if the token carries
    // the keyword id.
    return token.Is(keywordId) || std::strcmp(token.GetText(), text) == 0;
}

}  // namespace

// Leaves m_logic at LOGIC_NONE, so a parent neither merges this condition nor takes its answer as
// known, but asks it through Evaluate.
CTrigger::CTrigger() = default;

// Only for classes whose Evaluate is exactly the named combination of the children. A parent may
// ask those children directly and bypass Evaluate, so extra work done there would be lost.
CTrigger::CTrigger(ELogic logic) : m_logic(logic) {}

CTrigger::~CTrigger() = default;

void CTrigger::ReadField(CParser& parser, int keyId) {
    std::unique_ptr<CTrigger> child = CTriggerFactory::GetTable().ReadStatement(parser, keyId);
    // A statement that gave no condition leaves no trace in the block: it makes the block neither
    // true nor false.
    if (child) AddChild(std::move(child));
}

void CTrigger::PostRead() { PlanChildren(false); }

// Example for and { A or { } B }: A is asked, the empty or is known to be false and decides, so
// m_asked is { A }, m_rest is false and B is dropped. The plan copies pointers out of merged child
// blocks, so after a change to a nested block the blocks above it must be planned again, innermost
// first.
void CTrigger::PlanChildren(bool orLogic) {
    // The answer that ends the combination early: false for and, true for or.
    const bool deciding = orLogic;
    // A not child matches neither value, so it is asked as a whole unless its answer is known.
    const ELogic merged = orLogic ? LOGIC_OR : LOGIC_AND;
    m_asked.clear();
    // Starts with the neutral answer, which is also that of an empty block: true for and, false
    // for or.
    m_rest = !deciding;
    for (const std::unique_ptr<CTrigger>& child : m_children) {
        if (child->m_planned && child->m_logic == merged) {
            // Its conditions are asked here, in its order; where it would end early, so does this block.
            m_asked.insert(m_asked.end(), child->m_asked.begin(), child->m_asked.end());
            // The merged child's conditions may all pass and its remaining answer still decide, so
            // that answer has to be carried over.
            if (child->m_rest == deciding) {
                m_rest = deciding;
                // Later children cannot change the result any more. They stay in m_children, so
                // tooltips and AI goals still include them.
                break;
            }
            continue;
        }
        // A child whose answer is known is not asked: one that decides ends the block, any other
        // changes nothing.
        bool answer = false;
        if (!child->GetKnownAnswer(answer)) {
            // A borrowed pointer: m_children owns the object, and growth of that vector does not
            // move it.
            m_asked.push_back(child.get());
            continue;
        }
        if (answer == deciding) {
            m_rest = deciding;
            break;
        }
    }
    // Set for an empty block as well, which is what lets its parent read the answer through
    // GetKnownAnswer.
    m_planned = true;
}

bool CTrigger::SetValue(CToken token) { return SetScopeWord(token); }

std::string CTrigger::Describe(const CEventScope&, bool, int) const { return "MISSING TOOLTIP!"; }

std::string CTrigger::DescribeChildren(const CEventScope& scope, bool negate, int level) const {
    return DescribeChildLines(scope, negate, level);
}

// Each child gets the full weight, since an and block needs all of them. This walks m_children and
// not the plan, which may have left children out.
void CTrigger::CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const {
    for (const std::unique_ptr<CTrigger>& child : m_children)
        child->CollectAIGoals(agent, scope, negate, weight);
}

// The first flag set wins, so the order matters if a condition was given more than one scope word.
CCharacter* CTrigger::GetReferencedCharacter(const CEventScope& scope) const {
    if (m_prev) return scope.GetPrev().GetCharacterField();
    if (m_from) return scope.GetFrom().GetCharacterField();
    if (m_root) return scope.GetRootCharacter();
    if (m_this) return scope.GetCharacter();
    return GetNullCharacter();
}

CLandedTitle* CTrigger::GetReferencedTitle(const CEventScope& scope) const {
    if (m_prev) return scope.GetPrev().GetTitle();
    if (m_from) return scope.GetFrom().GetTitle();
    if (m_root) return scope.GetRoot().GetTitle();
    if (m_this) return scope.GetTitle();
    return GetNullLandedTitle();
}

int32_t CTrigger::GetReferencedProvinceId(const CEventScope& scope) const {
    if (m_prev) return scope.GetPrev().GetProvinceId();
    if (m_from) return scope.GetFrom().GetProvinceId();
    if (m_root) return scope.GetRoot().GetProvinceId();
    if (m_this) return scope.GetProvinceId();
    return 0;
}

// Flags are only set here, not cleared, so a second value adds its word to the first. The false
// answer tells the value readers to go on and convert the text.
bool CTrigger::SetScopeWord(const CToken& token) {
    if (IsWord(token, TOKEN_ROOT, "root")) {
        m_root = true;
    } else if (IsWord(token, TOKEN_FROM, "from")) {
        m_from = true;
    } else if (IsWord(token, TOKEN_PREV, "prev")) {
        m_prev = true;
    } else if (IsWord(token, TOKEN_THIS, "this")) {
        m_this = true;
    } else {
        return false;
    }
    return true;
}

bool CTrigger::SetIntValue(const CToken& token, int32_t& value) {
    value = 0;
    if (SetScopeWord(token)) return true;
    // The check that follows only logs; the converted number is kept either way. Text such as
    // 12abc starts with an integer and passes without a log entry.
    value = token.GetInt();
    if (!CValuePlace::StartsWithInteger(token)) CValuePlace::Report(token, "an integer");
    return true;
}

bool CTrigger::SetBoolValue(const CToken& token, bool& value) {
    value = false;
    if (SetScopeWord(token)) return true;
    value = IsWord(token, TOKEN_YES, "yes");
    // Both "no" and an unknown word leave the value false, and only the unknown word is logged.
    if (!value && !IsWord(token, TOKEN_NO, "no")) CValuePlace::Report(token, "yes or no");
    return true;
}

bool CTrigger::SetFixedValue(const CToken& token, CFixedPoint& value) {
    value = CFixedPoint();
    if (SetScopeWord(token)) return true;
    value = token.GetFixedPoint();
    if (!CValuePlace::StartsWithNumber(token)) CValuePlace::Report(token, "a number");
    return true;
}

bool CTrigger::EvaluateAll(const CEventScope& scope) const {
    if (m_planned) {
        for (const CTrigger* child : m_asked) {
            if (!child->Evaluate(scope)) return false;
        }
        // Not simply true: m_rest is false when planning met a child that can never hold. Without
        // a plan, the loop below walks all children and comes to the same answer.
        return m_rest;
    }
    for (const std::unique_ptr<CTrigger>& child : m_children) {
        if (!child->Evaluate(scope)) return false;
    }
    return true;
}

bool CTrigger::EvaluateAny(const CEventScope& scope) const {
    if (m_planned) {
        for (const CTrigger* child : m_asked) {
            if (child->Evaluate(scope)) return true;
        }
        // True when planning met a child that always holds. A not block inverts this result in its
        // own Evaluate.
        return m_rest;
    }
    for (const std::unique_ptr<CTrigger>& child : m_children) {
        if (child->Evaluate(scope)) return true;
    }
    return false;
}

// Level 2 gives six spaces and no marker, level 0 the marker alone. A negative level gives an
// empty prefix, as the clamp keeps it from becoming a huge unsigned count.
std::string CTrigger::LinePrefix(int level, bool met) {
    std::string prefix(static_cast<size_t>(level > 0 ? level : 0) * 3, ' ');
    if (level == 0) prefix += met ? MARKER_MET : MARKER_NOT_MET;
    return prefix;
}

std::string CTrigger::DescribeChildLines(const CEventScope& scope, bool negate, int level) const {
    std::string text;
    for (const std::unique_ptr<CTrigger>& child : m_children) {
        // An empty line means that the child has none of its own; its children are still described
        // below, at the same level. The conditions of a nested and block thus appear as if they
        // stood in this block.
        std::string line = child->Describe(scope, negate, level);
        if (!line.empty()) {
            // Evaluated only for a top-level line: below it the marker is not written.
            const bool met = level == 0 && child->Evaluate(scope) != negate;
            text += LinePrefix(level, met);
            text += line;
        }
        text += child->DescribeChildren(scope, negate, level);
    }
    return text;
}

std::string CTrigger::DescribeUnderHeader(const CEventScope& scope, const CEventScope& childScope,
                                          const std::string& header, bool negate, int level,
                                          bool withChildren) const {
    // Under negation the marker is green when the condition fails: an answer of true with negate
    // true compares equal, so met is false.
    const bool met = level == 0 && Evaluate(scope) != negate;
    std::string text = LinePrefix(level, met);
    text += header;
    text += ":\n";
    // From level 0 the children stand at level 1, where no marker is written, so their own answers
    // about childScope are not evaluated for the text.
    if (withChildren) text += DescribeChildLines(childScope, negate, level + 1);
    return text;
}

// ---- and ----

CAndTrigger::CAndTrigger() : CTrigger(LOGIC_AND) {}

bool CAndTrigger::Evaluate(const CEventScope& scope) const { return EvaluateAll(scope); }

std::string CAndTrigger::Describe(const CEventScope&, bool, int) const { return std::string(); }

// ---- or ----

COrTrigger::COrTrigger() : CTrigger(LOGIC_OR) {}

// With the base's and plan an empty or block would get m_rest true and wrongly hold.
void COrTrigger::PostRead() { PlanChildren(true); }

bool COrTrigger::Evaluate(const CEventScope& scope) const { return EvaluateAny(scope); }

std::string COrTrigger::Describe(const CEventScope&, bool, int) const { return std::string(); }

// The header is written here and not in Describe, which stays empty, so that one marker speaks for
// the whole block and the alternatives below it carry none.
std::string COrTrigger::DescribeChildren(const CEventScope& scope, bool negate, int level) const {
    const bool met = level == 0 && Evaluate(scope) != negate;
    std::string text = LinePrefix(level, met);
    text += LocalizeKey("OR_TRIGGER_STARTS");
    text += ":\n";
    text += DescribeChildLines(scope, negate, level + 1);
    return text;
}

void COrTrigger::CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const {
    // Also keeps the division below from dividing by zero.
    if (m_children.empty()) return;
    // The alternatives share the weight; each keeps at least 1.
    int share = weight / static_cast<int>(m_children.size());
    // A weight of 10 over three children gives 3 each. A weight of 2 gives 0, raised to 1, so the
    // shares may add up to more than the weight.
    if (share < 1) share = 1;
    for (const std::unique_ptr<CTrigger>& child : m_children)
        child->CollectAIGoals(agent, scope, negate, share);
}

// ---- not ----

CNotTrigger::CNotTrigger() : CTrigger(LOGIC_NOT) {}

// Not holds when the or of its children does not: its children are planned as an or block's.
void CNotTrigger::PostRead() { PlanChildren(true); }

bool CNotTrigger::Evaluate(const CEventScope& scope) const { return !EvaluateAny(scope); }

std::string CNotTrigger::Describe(const CEventScope&, bool, int) const { return std::string(); }

std::string CNotTrigger::DescribeChildren(const CEventScope& scope, bool negate, int level) const {
    // Adds no header and no indentation; only the negation flips, so a not inside a not shows the
    // plain texts again.
    return DescribeChildLines(scope, !negate, level);
}

// The weight is not shared as in an or block, because every child has to fail for the block to
// hold.
void CNotTrigger::CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const {
    for (const std::unique_ptr<CTrigger>& child : m_children)
        child->CollectAIGoals(agent, scope, !negate, weight);
}

// ---- yes/no leaves ----

bool CYesNoTrigger::SetValue(CToken token) { return SetBoolValue(token, m_value); }

std::string CYesNoTrigger::DescribeYesNo(bool negate, const char* passKey, const char* failKey) const {
    // With value yes and no negation the two differ and the pass text is shown; value no shows the
    // fail text. Negating value no gives the pass text again.
    return LocalizeKey(negate == m_value ? failKey : passKey) + "\n";
}
