// The title conditions: held titles, claims, job actions, holder, key, tier, laws and kinds of titles.
#include "source/conditions/titletriggers.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/aiwishes.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/valueplace.h"
#include "source/map/province.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/law.h"
#include "source/titles/lawtable.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldlists.h"

// What a kind row asks about.
enum class ETitleKind : uint8_t { PRIMARY_HOLDER, PRIMARY_TYPE, LANDLESS_TYPE, GOVERNMENT };

// One keyword of the kind family. The three government keywords share one kind and differ only in
// m_government; the other rows carry a 0 there that is not read.
struct STitleKindRow {
    int32_t m_token;
    ETitleKind m_kind;
    int32_t m_government;  // GOVERNMENT rows: 0 feudal, 1 republic, 2 theocracy
    const char* m_passKey;
    const char* m_failKey;
};

namespace {

const STitleKindRow KIND_ROWS[] = {
    {TOKEN_IS_PRIMARY_HOLDER_TITLE, ETitleKind::PRIMARY_HOLDER, 0, "IS_PRIMARY_HOLDER_TITLE",
     "ISNT_PRIMARY_HOLDER_TITLE"},
    {TOKEN_IS_PRIMARY_TYPE_TITLE, ETitleKind::PRIMARY_TYPE, 0, "IS_PRIMARY_TYPE_TITLE",
     "ISNT_PRIMARY_TYPE_TITLE"},
    {TOKEN_IS_LANDLESS_TYPE_TITLE, ETitleKind::LANDLESS_TYPE, 0, "IS_LANDLESS_TYPE_TITLE",
     "ISNT_LANDLESS_TYPE_TITLE"},
    {TOKEN_IS_FEUDAL, ETitleKind::GOVERNMENT, 0, "IS_FEUDAL", "ISNT_FEUDAL"},
    {TOKEN_IS_REPUBLIC, ETitleKind::GOVERNMENT, 1, "IS_REPUBLIC", "ISNT_REPUBLIC"},
    {TOKEN_IS_THEOCRACY, ETitleKind::GOVERNMENT, 2, "IS_THEOCRACY", "ISNT_THEOCRACY"},
};

// The tier words, 1 baron .. 5 emperor.
const char* const TIER_WORDS[] = {"", "baron", "count", "duke", "king", "emperor"};

bool IsValidTitle(const CLandedTitle* title) { return title && title->IsValid(); }

// GetCharacterFullName needs a string from its caller to work with. This wrapper supplies one, so
// that a name can be used inside an expression, and returns by value so that the result outlives
// the local string.
std::string FullName(const CCharacter* character) {
    std::string name;
    return GetCharacterFullName(character, name);
}

}  // namespace

// A scope word is tried before the title keys, so a word that is both is read as a scope word. A
// null result therefore has two meanings, told apart by the flag: a scope word when it is true, an
// unknown key when it is false.
CLandedTitle* ReadLandedTitleValue(CTrigger& trigger, const CToken& token, bool& scopeWord) {
    // The call must name the base class. The triggers that use this helper call it from their own
    // SetValue, so a virtual call would come back here without end.
    scopeWord = trigger.CTrigger::SetValue(token);
    if (scopeWord) return nullptr;
    CLandedTitle* title = GetTitleDatabase()->GetLandedTitle(token.GetText());
    if (IsValidTitle(title)) return title;
    CValuePlace::ReportUnknown("title", token);
    return nullptr;
}

// ---- has_landed_title, has_claim ----

CHasLandedTitleTrigger::CHasLandedTitleTrigger(int token) : m_claim(token == TOKEN_HAS_CLAIM) {}

std::unique_ptr<CTrigger> CHasLandedTitleTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CHasLandedTitleTrigger(token));
}

bool CHasLandedTitleTrigger::SetValue(CToken token) {
    bool scopeWord = false;
    m_title = ReadLandedTitleValue(*this, token, scopeWord);
    // An unknown key still counts as read: it has been logged, and m_title stays null, which makes
    // Evaluate false.
    return true;
}

// Asked anew for each scope, because the title a scope word names depends on the scope. A valid
// referenced title wins; otherwise m_title is returned, which is null for a scope word, so callers
// must test the result.
const CLandedTitle* CHasLandedTitleTrigger::GetChosenTitle(const CEventScope& scope) const {
    const CLandedTitle* referenced = GetReferencedTitle(scope);
    return IsValidTitle(referenced) ? referenced : m_title;
}

bool CHasLandedTitleTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    const CLandedTitle* title = GetChosenTitle(scope);
    // No claims are kept: has_claim holds for nobody.
    if (m_claim || !IsValidCharacter(character) || !IsValidTitle(title)) return false;
    return character->GetDemesne().HoldsTitle(title);
}

std::string CHasLandedTitleTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    const CLandedTitle* title = GetChosenTitle(scope);
    if (!IsValidTitle(title)) return std::string();
    // A has_claim condition gets its line whenever a title is found, although Evaluate answers
    // false for it.
    if (m_claim) return LocalizeKey(negate ? "DOES_NOT_HAVE_CLAIM" : "HAS_CLAIM") + title->GetName() + "\n";
    return LocalizeKeyWithArgs(negate ? "DOES_NOT_HAVE_LANDED_TITLE" : "HAS_LANDED_TITLE", "RULERTITLE",
                               title->GetName(), "TITLE", title->GetTag()) +
           "\n";
}

// ---- claimed_by ----

bool CClaimedByTrigger::Evaluate(const CEventScope&) const { return false; }

std::string CClaimedByTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    if (!IsValidTitle(scope.GetTitle())) return std::string();
    return LocalizeKey(negate ? "NOT_CLAIMED_BY" : "CLAIMED_BY") + FullName(scope.GetRootCharacter());
}

// ---- has_minor_title, has_job_title, can_hold_title ----

CHeldTitleTrigger::CHeldTitleTrigger(int token) : m_token(token) {}

std::unique_ptr<CTrigger> CHeldTitleTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CHeldTitleTrigger(token));
}

// The keyword decides where the key is sought: has_minor_title looks only among minor titles,
// has_job_title only among job titles, and can_hold_title among jobs first and then, if none fits,
// among minor titles. One reading thus sets at most one of m_job and m_minor.
bool CHeldTitleTrigger::SetValue(CToken token) {
    m_key = token.GetText();
    const CTitleDatabase* titles = GetTitleDatabase();
    if (m_token != TOKEN_HAS_MINOR_TITLE) {
        m_job = titles->GetJobTitle(m_key);
        // An unknown key comes back as an invalid title object. Turning it into null lets the
        // later code get by with plain pointer tests.
        if (!m_job->IsValid()) m_job = nullptr;
    }
    if (m_token != TOKEN_HAS_JOB_TITLE && !m_job) {
        m_minor = titles->GetMinorTitle(m_key);
        if (!m_minor->IsValid()) m_minor = nullptr;
    }
    // SetScopeWord is reached only for has_minor_title and only when no title was found, so a
    // title key wins over a scope word of the same spelling. An accepted scope word keeps the
    // value from being logged as unknown.
    if (!m_job && !m_minor && !(m_token == TOKEN_HAS_MINOR_TITLE && SetScopeWord(token)))
        CValuePlace::ReportUnknown("title", token);
    return true;
}

bool CHeldTitleTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    if (!IsValidCharacter(character)) return false;
    switch (m_token) {
        case TOKEN_HAS_MINOR_TITLE:
            return m_minor && character->HasMinorTitle(m_minor);
        case TOKEN_HAS_JOB_TITLE:
            return m_job && character->HasJobTitle() && character->GetJobTitle() == m_job;
        default: {
            // The cast gives both branches a common type: pointers to job and minor titles do not
            // convert to each other, but both convert to CTitle.
            const CTitle* title = m_job ? static_cast<const CTitle*>(m_job) : m_minor;
            return title && character->CanBeGrantedTitle(title, character->GetHost(), false);
        }
    }
}

// Prints the key as the script wrote it, so even a key that names no title has a line.
std::string CHeldTitleTrigger::Describe(const CEventScope&, bool negate, int) const {
    if (m_token == TOKEN_CAN_HOLD_TITLE)
        return LocalizeKey(negate ? "CANNOT_HOLD_TITLE" : "CAN_HOLD_TITLE") + "'" + m_key + "'\n";
    return LocalizeKey(negate ? "DOES_NOT_HAVE_TITLE" : "HAS_TITLE") + m_key + "\n";
}

// ---- has_job_action ----

bool CHasJobActionTrigger::SetValue(CToken token) {
    // The result is kept even when it is invalid, unlike the titles above, which are reset to
    // null. After a reading m_action is therefore set, and Evaluate has to test its validity too.
    m_action = GetTitleDatabase()->FindJobAction(token.GetText());
    if (!m_action->IsValid()) CValuePlace::ReportUnknown("job action", token);
    return true;
}

bool CHasJobActionTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    // The null action stands for a name that named none: it is nobody's action, though it is what a
    // character without one reports.
    return IsValidCharacter(character) && m_action && m_action->IsValid() &&
           character->GetJobAction() == m_action;
}

std::string CHasJobActionTrigger::Describe(const CEventScope&, bool negate, int) const {
    // Until a value has been read m_action is null, and the null action then supplies the display
    // name.
    const CCharacterAction* action = m_action ? m_action : GetNullCharacterAction();
    return LocalizeKey(negate ? "DOES_NOT_HAVE_ACTION" : "HAS_ACTION") + action->GetDisplayName() + "\n";
}

// ---- holder ----

bool CHolderTrigger::SetValue(CToken token) {
    // The result of the base class is not passed on, so the statement counts as read whatever its
    // value.
    CTrigger::SetValue(token);
    return true;
}

bool CHolderTrigger::Evaluate(const CEventScope& scope) const {
    const CLandedTitle* title = scope.GetTitle();
    return IsValidTitle(title) && GetReferencedCharacter(scope) == title->GetHolder();
}

std::string CHolderTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    if (!IsValidTitle(scope.GetTitle())) return std::string();
    return LocalizeKey(negate ? "IS_NOT_HOLDER" : "IS_HOLDER") + FullName(GetReferencedCharacter(scope)) +
           "\n";
}

void CHolderTrigger::CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate,
                                    int weight) const {
    // A wish arises only when the condition is wanted as written, the agent belongs to the
    // character the scope word names, and he does not hold the title yet. A negated condition
    // gives no wish.
    if (negate || agent.GetWishOwner() != GetReferencedCharacter(scope) || Evaluate(scope)) return;
    CLandedTitle* title = scope.GetTitle();
    // Evaluate is also false for a scope without a valid title, so getting past the line above
    // does not prove that there is one to wish for.
    if (IsValidTitle(title)) agent.AddTitleWish(title, weight);
}

// ---- title ----

bool CTitleTrigger::SetValue(CToken token) {
    bool scopeWord = false;
    m_title = ReadLandedTitleValue(*this, token, scopeWord);
    return true;
}

// The title a scope word names goes before the stored one. The result is null when neither exists,
// and both callers handle that.
const CLandedTitle* CTitleTrigger::GetComparedTitle(const CEventScope& scope) const {
    const CLandedTitle* referenced = GetReferencedTitle(scope);
    return IsValidTitle(referenced) ? referenced : m_title;
}

bool CTitleTrigger::Evaluate(const CEventScope& scope) const {
    // A key that names no title compares with nothing: not with the empty title of a scope without one.
    const CLandedTitle* compared = GetComparedTitle(scope);
    return compared && scope.GetTitle() == compared;
}

std::string CTitleTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    const CLandedTitle* compared = GetComparedTitle(scope);
    // The line is printed even when there is no title to compare with; the quotes then enclose an
    // empty name.
    return LocalizeKey(negate ? "TITLE_IS_NOT" : "TITLE_IS") + ": '\xA7Y" +
           (compared ? compared->GetName() : "") + "\xA7W'\n";
}

// ---- tier ----

bool CTierTrigger::SetValue(CToken token) {
    // Reset first, so that an unknown word leaves tier 0 and not the tier of an earlier reading.
    m_tier = 0;
    const std::string word = token.GetText();
    // The index in TIER_WORDS is the tier itself, so "duke" gives 3. The loop starts at 1 because
    // entry 0 is the empty word that stands for no tier.
    for (int32_t tier = 1; tier <= 5; ++tier) {
        if (word == TIER_WORDS[tier]) m_tier = tier;
    }
    if (m_tier == 0) CValuePlace::Report(token, "a tier (baron, count, duke, king or emperor)");
    return true;
}

bool CTierTrigger::Evaluate(const CEventScope& scope) const {
    const CLandedTitle* title = scope.GetTitle();
    // The tier must match exactly: a king's title, tier 4, does not satisfy tier = duke, which is
    // 3.
    return IsValidTitle(title) && title->GetTier() == m_tier;
}

std::string CTierTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    if (!IsValidTitle(scope.GetTitle())) return std::string();
    std::string word = TIER_WORDS[m_tier];
    // Raises the first letter: 'd' - 'a' + 'A' is 'D', so "duke" becomes "Duke". This relies on
    // each tier word starting with a lower-case letter. The empty word of tier 0 has no first
    // letter, hence the test.
    if (!word.empty()) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return LocalizeKey(negate ? "TITLE_TIER_IS_NOT" : "TITLE_TIER_IS") + "'\xA7Y" + word + "\xA7W'\n";
}

// ---- has_law ----

bool CHasLawTrigger::SetValue(CToken token) {
    // Nothing is looked up or logged here, since a name that is unknown now may name a law by the
    // time Evaluate runs.
    m_name.Set(token);
    return true;
}

bool CHasLawTrigger::Evaluate(const CEventScope& scope) const {
    // Looked up at each asking: the laws are read with the decisions, which may name one another.
    const CLaw* law = CLawTable::FindValid(m_name.Get());
    if (!m_name.Check(law != nullptr, "law")) return false;
    const CLandedTitle* title = scope.GetTitle();
    const CCharacter* character = scope.GetCharacterField();
    // Each further source is tried only while there is no valid title, so a scope with both a
    // title and a province is judged by its title. An employer without a valid primary title lets
    // the search go on to the province.
    if (!IsValidTitle(title) && IsValidCharacter(character))
        title = character->GetEmployerDemesne().GetPrimaryTitle();
    if (!IsValidTitle(title) && scope.GetProvinceId() > 0) {
        const CProvince* province = FindWorldProvince(scope.GetProvinceId());
        if (province) title = province->GetCountyTitle();
    }
    return IsValidTitle(title) && title->HasLaw(law);
}

std::string CHasLawTrigger::Describe(const CEventScope&, bool negate, int) const {
    // The text key is the law's name with "_title" added. It is built from the name alone, so the
    // line does not depend on finding the law.
    return LocalizeKey(negate ? "DOES_NOT_HAVE_LAW" : "HAS_LAW") + "'\xA7Y" +
           LocalizeKey(m_name.Get() + "_title") + "\xA7W'\n";
}

// ---- kinds of titles and realms ----

CTitleKindTrigger::CTitleKindTrigger(int token) : m_row(FindFamilyRow(KIND_ROWS, token)) {}

std::unique_ptr<CTrigger> CTitleKindTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CTitleKindTrigger(token));
}

// The cases compare what they find with m_value, the yes or no of the statement, so a "no" holds
// where the finding is false. In the three title cases a missing title makes the condition false
// for "yes" and "no" alike.
bool CTitleKindTrigger::Evaluate(const CEventScope& scope) const {
    if (!m_row) return false;
    const CLandedTitle* title = scope.GetTitle();
    switch (m_row->m_kind) {
        case ETitleKind::PRIMARY_HOLDER:
            return IsValidTitle(title) &&
                   (title->GetHolder()->GetDemesne().GetPrimaryTitle() == title) == m_value;
        case ETitleKind::PRIMARY_TYPE:
            // The equality binds tighter than &&, so the null test guards the call and m_value is
            // compared with the finding alone.
            return title && title->IsPrimary() == m_value;
        case ETitleKind::LANDLESS_TYPE:
            return title && title->IsLandless() == m_value;
        case ETitleKind::GOVERNMENT: {
            // Every realm is feudal: no other government is kept yet.
            const int32_t government = 0;
            // No title is needed here. For is_feudal the numbers are 0 and 0, so "yes" holds; for
            // is_republic they are 0 and 1, so only "no" holds.
            return (government == m_row->m_government) == m_value;
        }
    }
    return false;
}

std::string CTitleKindTrigger::Describe(const CEventScope&, bool negate, int) const {
    // A token without a row has no text keys to read, so its line is empty, just as Evaluate is
    // false for it.
    if (!m_row) return std::string();
    return DescribeYesNo(negate, m_row->m_passKey, m_row->m_failKey);
}
