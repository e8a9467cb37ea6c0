// The conditions between two characters: reading the other character, the relations and their lines.
#include "source/conditions/familytriggers.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/valueplace.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"

// The relation a row asks about.
enum class ERelation : uint8_t { RIVAL, FRIEND, SIBLING, MOTHER, FATHER, LIEGE, DYNASTY };

// Declared outside the unnamed namespace because the header forward-declares it for
// CRelationTrigger's row pointer. The relation picks the test in IsRelated, and the two keys pick
// the text in Describe.
struct SRelationRow {
    int32_t m_token;
    ERelation m_relation;
    const char* m_passKey;
    const char* m_failKey;
};

namespace {

// The scope's character is the one described: is_mother asks whether he is the mother of the
// character named by the value, not the reverse. Two keywords share the DYNASTY relation and its
// texts, so a change to one of those rows usually belongs in the other too.
const SRelationRow RELATION_ROWS[] = {
    {TOKEN_IS_RIVAL, ERelation::RIVAL, "IS_A_RIVAL_OF", "IS_NOT_A_RIVAL_OF"},
    {TOKEN_IS_FRIEND, ERelation::FRIEND, "IS_A_FRIEND_OF", "IS_NOT_A_FRIEND_OF"},
    {TOKEN_SIBLING, ERelation::SIBLING, "IS_A_SIBLING", "IS_NOT_A_SIBLING"},
    {TOKEN_IS_MOTHER, ERelation::MOTHER, "IS_MOTHER_OF", "IS_NOT_MOTHER_OF"},
    {TOKEN_IS_FATHER, ERelation::FATHER, "IS_FATHER_OF", "IS_NOT_FATHER_OF"},
    {TOKEN_IS_LIEGE, ERelation::LIEGE, "IS_LIEGE_OF", "IS_NOT_LIEGE_OF"},
    {TOKEN_DYNASTY, ERelation::DYNASTY, "SAME_FAMILY_AS", "NOT_SAME_FAMILY_AS"},
    {TOKEN_FAMILY, ERelation::DYNASTY, "SAME_FAMILY_AS", "NOT_SAME_FAMILY_AS"},
};

// Two characters without a dynasty share the null dynasty and count as one dynasty.
bool OfOneDynasty(const CCharacter& a, const CCharacter& b) { return a.GetDynasty() == b.GetDynasty(); }

// The validity test matters as much as the comparison: without it, two characters whose parent is
// the same null character would count as siblings.
bool Shares(const CCharacter* parent, const CCharacter* otherParent) {
    return IsValidCharacter(parent) && parent == otherParent;
}

// The relation between two valid characters (one dynasty: the other may be the null character).
bool IsRelated(ERelation relation, const CCharacter& subject, const CCharacter& other) {
    // There is no default case, so a compiler that checks enum switches can point out a relation
    // added without a test. The return after the switch covers values outside the enum.
    switch (relation) {
        case ERelation::RIVAL:
            return subject.DislikesCharacter(&other);
        case ERelation::FRIEND:
            return subject.LikesCharacter(&other);
        case ERelation::SIBLING:
            // One shared parent suffices; a character with a parent is his own sibling.
            return Shares(subject.GetFather(), other.GetFather()) ||
                   Shares(subject.GetMother(), other.GetMother());
        // Parent and liege are read from the other character and compared with the subject by
        // address, so both references must be to the characters themselves, not to copies.
        case ERelation::MOTHER:
            return other.GetMother() == &subject;
        case ERelation::FATHER:
            return other.GetFather() == &subject;
        case ERelation::LIEGE:
            return other.GetLiege() == &subject;
        case ERelation::DYNASTY:
            return OfOneDynasty(subject, other);
    }
    return false;
}

}  // namespace

// ---- the other character of the block forms ----

bool COtherCharacterTrigger::ReadWho(CParser& parser, bool anyAllowed) {
    // The word is only recorded here, not resolved, because the characters it stands for depend on
    // the scope given at evaluation. GetOther does the resolving.
    const CToken who = parser.GetValueToken();
    switch (who.GetType()) {
        case TOKEN_LIEGE:
            m_liege = true;
            return true;
        // Where it is allowed, `any` records nothing, which leaves the same state as a block
        // without `who`. Where it is not allowed, it falls to the error path below the switch.
        case TOKEN_ANY:
            if (!anyAllowed) break;
            return true;
        case TOKEN_THIS:
            // `this` is the scope's own character: no second one.
            break;
        default:
            if (SetScopeWord(who)) return true;
            break;
    }
    // Nothing resets this flag, so one refused `who` keeps the condition false even if the block
    // holds a second, valid one.
    m_badWho = true;
    const CValuePlace place(parser);
    CValuePlace::Report(who, anyAllowed ? "root, from, prev, liege or any" : "root, from, prev or liege");
    return false;
}

// Two kinds of "nobody" must stay apart: a null pointer means that `who` was refused, while the
// null character is an object that can be passed on. Callers test for the pointer before using the
// result.
const CCharacter* COtherCharacterTrigger::GetOther(const CEventScope& scope) const {
    if (m_badWho) return nullptr;
    if (m_liege) {
        const CCharacter* subject = scope.GetCharacterField();
        return IsValidCharacter(subject) ? subject->GetLiege() : GetNullCharacter();
    }
    return GetReferencedCharacter(scope);
}

// ---- opinion, their_opinion ----

COpinionTrigger::COpinionTrigger(int token) : m_their(token == TOKEN_THEIR_OPINION) {}

std::unique_ptr<CTrigger> COpinionTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new COpinionTrigger(token));
}

void COpinionTrigger::ReadField(CParser& parser, int keyId) {
    // The table is static, so it is built once and shared by all triggers of this class; the
    // handlers capture nothing and get the trigger as an argument. ReadWho's answer can be dropped
    // because m_badWho keeps the failure for GetOther.
    static const CKeyTable<COpinionTrigger> KEYS(
        {{TOKEN_VALUE, KEY_VALUE,
          [](COpinionTrigger& t, CParser& p) { t.m_threshold = p.GetValueToken().GetInt(); }},
         {TOKEN_WHO, KEY_VALUE, [](COpinionTrigger& t, CParser& p) { t.ReadWho(p, false); }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

bool COpinionTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* other = GetOther(scope);
    const CCharacter* subject = scope.GetCharacterField();
    // Only null pointers are refused here. An invalid but non-null character still goes on to
    // CalcOpinionOf.
    if (!other || !subject) return false;
    // opinion asks what the subject thinks of the other, their_opinion what the other thinks of
    // the subject. The bound is inclusive: with value = 25, an opinion of 25 holds and 24 does
    // not.
    const int32_t opinion = m_their ? other->CalcOpinionOf(subject) : subject->CalcOpinionOf(other);
    return opinion >= m_threshold;
}

std::string COpinionTrigger::Describe(const CEventScope&, bool negate, int) const {
    return LocalizeKey(negate ? "OPINION_LOWER_THAN" : "OPINION_AT_LEAST") + "\xA7Y" +
           std::to_string(m_threshold) + "\xA7W\n";
}

// ---- has_opinion_modifier ----

void CHasOpinionModifierTrigger::ReadField(CParser& parser, int keyId) {
    typedef CHasOpinionModifierTrigger T;
    static const CKeyTable<T> KEYS({{TOKEN_WHO, KEY_VALUE, [](T& t, CParser& p) { t.ReadWho(p, true); }},
                                    {TOKEN_MODIFIER, KEY_VALUE,
                                     [](T& t, CParser& p) {
                                         const CToken key = p.GetValueToken();
                                         // The text is kept even if the lookup fails, because
                                         // Describe prints this key and not a name from the
                                         // modifier.
                                         t.m_key = key.GetText();
                                         const COpinionModifier* modifier =
                                             GetOpinionModifierDatabase()->GetModifier(t.m_key);
                                         // The modifier is resolved while the block is read and
                                         // not looked up again, so the opinion modifiers must be
                                         // loaded before the conditions that name them. An invalid
                                         // entry is stored as null, which lets Evaluate test just
                                         // the pointer.
                                         t.m_modifier = modifier->IsValid() ? modifier : nullptr;
                                         if (t.m_modifier) return;
                                         const CValuePlace place(p);
                                         CValuePlace::ReportUnknown("opinion modifier", key);
                                     }}},
                                   {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

bool CHasOpinionModifierTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* other = GetOther(scope);
    const CCharacter* subject = scope.GetCharacterField();
    // A null other means a refused `who`, and a null modifier an unknown key. Both must stop here,
    // since a null other passed on below would turn a misspelt `who` into a question about
    // anybody.
    if (!other || !m_modifier || !IsValidCharacter(subject)) return false;
    // The null character stands for anybody.
    return subject->HasOpinionModifier(IsValidCharacter(other) ? other : nullptr, m_modifier);
}

std::string CHasOpinionModifierTrigger::Describe(const CEventScope&, bool negate, int) const {
    return LocalizeKey(negate ? "HAS_NOT_OPINION_MOD" : "HAS_OPINION_MOD") + "\xA7Y" + m_key + "\xA7W\n";
}

// ---- relations ----

CRelationTrigger::CRelationTrigger(int token) : m_row(FindFamilyRow(RELATION_ROWS, token)) {}

std::unique_ptr<CTrigger> CRelationTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CRelationTrigger(token));
}

bool CRelationTrigger::SetValue(CToken token) {
    if (SetScopeWord(token)) return true;
    // A character or dynasty id has no meaning here: the condition names nobody.
    CValuePlace::Report(token, "root, from, prev or this");
    // The statement is accepted even though the word was refused. With no scope word set, Evaluate
    // answers false through HasScopeWord.
    return true;
}

bool CRelationTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* subject = scope.GetCharacterField();
    // The scope word is checked before the other character is resolved, so a refused value is not
    // compared with whatever character GetReferencedCharacter gives without one.
    if (!m_row || !HasScopeWord() || !IsValidCharacter(subject)) return false;
    const CCharacter* other = GetReferencedCharacter(scope);
    // One dynasty is asked of any character the scope word names; the other relations need him valid.
    if (m_row->m_relation != ERelation::DYNASTY && !IsValidCharacter(other)) return false;
    // The argument order carries the direction: is_father = root passes the scope's character as
    // subject and ROOT as other, so it holds when ROOT's father is the scope's character.
    return IsRelated(m_row->m_relation, *subject, *other);
}

std::string CRelationTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    if (!m_row) return std::string();
    const CCharacter* other = GetReferencedCharacter(scope);
    const bool valid = IsValidCharacter(other);
    // The dynasty line is written even without a valid scope character, and an invalid other only
    // leaves the name out. The other relations give no line at all without a valid scope
    // character.
    if (m_row->m_relation == ERelation::DYNASTY) {
        return LocalizeKey(negate ? m_row->m_failKey : m_row->m_passKey) +
               (valid ? other->GetFullName() : "") + "\n";
    }
    if (!IsValidCharacter(scope.GetCharacterField())) return std::string();
    return LocalizeKey(negate ? m_row->m_failKey : m_row->m_passKey) + other->GetFullName() + "\n";
}

// ---- from_ruler_dynasty ----

bool CFromRulerDynastyTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* subject = scope.GetCharacterField();
    if (!IsValidCharacter(subject) || !IsValidCharacter(subject->GetEmployer())) return false;
    // Comparing with m_value serves both answers: for a courtier of another dynasty the left side
    // is false, so `no` holds and `yes` does not. The check above has to come first, or a missing
    // employer could satisfy `no`.
    return OfOneDynasty(*subject, *subject->GetEmployer()) == m_value;
}

std::string CFromRulerDynastyTrigger::Describe(const CEventScope&, bool negate, int) const {
    return DescribeYesNo(negate, "IS_FROM_RULER_FAMILY", "IS_NOT_FROM_RULER_FAMILY");
}
