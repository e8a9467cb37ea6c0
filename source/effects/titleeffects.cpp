// The title, law and succession effects: reading their values, changing the titles and their lines.
#include "source/effects/titleeffects.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/valueplace.h"
#include "source/map/province.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/law.h"
#include "source/titles/lawtable.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldlists.h"

namespace {

// The scope's valid title; null without one (the shared null title is never changed).
CLandedTitle* ScopeTitle(const CEventScope& scope) {
    CLandedTitle* title = scope.GetTitle();
    return title && title->IsValid() ? title : nullptr;
}

// The token the effect was made with selects the text only; Execute treats the three keywords
// alike. Any token other than the two cases gets the gain text.
const char* GainTitleKey(int keyword) {
    switch (keyword) {
        case TOKEN_INHERIT_TITLE:
            return "SET_TITLE_HOLDER_INHERIT_EFFECT";
        case TOKEN_GRANT_TITLE:
            return "SET_TITLE_HOLDER_GRANT_EFFECT";
        default:
            return "SET_TITLE_HOLDER_GAIN_EFFECT";
    }
}

}  // namespace

// ---- inherit_title, grant_title, gain_title ----

std::unique_ptr<CEffect> CGainTitleEffect::Make(int token) {
    return std::make_unique<CGainTitleEffect>(token);
}

// The target character goes first and the scope's own character field is the fallback. The result
// is null or valid, so Execute and the line need only a null test.
CCharacter* CGainTitleEffect::ChooseHolder(const CEventScope& scope) const {
    CCharacter* holder = GetTargetCharacter(scope);
    if (!holder->IsValid()) holder = scope.GetCharacterField();
    return holder && holder->IsValid() ? holder : nullptr;
}

// A title that its chosen holder already has is left alone, so SetHolder runs only for a real
// change of holder.
void CGainTitleEffect::Execute(CEventScope& scope) const {
    CLandedTitle* title = ScopeTitle(scope);
    CCharacter* holder = ChooseHolder(scope);
    // A title scope holds no character of its own: without a named one the title would fall vacant.
    if (title && holder && title->GetHolder() != holder) title->SetHolder(holder, true, true, true);
}

// The line asks for a title and a holder but does not compare them, so it also appears when the
// chosen character already holds the title.
std::string CGainTitleEffect::GetTooltipLine(CEventScope& scope) const {
    const CLandedTitle* title = ScopeTitle(scope);
    const CCharacter* holder = ChooseHolder(scope);
    if (!title || !holder) return std::string();
    return LocalizeKeyWithArgs(GainTitleKey(m_keyword), "CHAR", holder->GetFullName(), "TITLE",
                               title->GetName());
}

// ---- succession ----

bool CSuccessionEffect::SetValue(const CToken& value) {
    // The word must match exactly. Any other text is accepted as a value but stored as NO_LAW,
    // which makes both Execute and the line do nothing.
    const std::string text = value.GetText();
    m_law = text == "primogeniture"     ? CLandedTitle::LAW_PRIMOGENITURE
            : text == "feudal_elective" ? CLandedTitle::LAW_FEUDAL_ELECTIVE
                                        : NO_LAW;
    return true;
}

void CSuccessionEffect::Execute(CEventScope& scope) const {
    CLandedTitle* title = ScopeTitle(scope);
    if (title && m_law != NO_LAW) title->SetSuccessionLaw(m_law);
}

// The scope is not read, so the line also appears where there is no title to change.
std::string CSuccessionEffect::GetTooltipLine(CEventScope& /*scope*/) const {
    if (m_law == NO_LAW) return std::string();
    // Two names are enough because SetValue stores just two laws besides NO_LAW, which has already
    // returned. A further law needs a case here as well as there, or it would be shown as
    // feudal_elective.
    const char* name = m_law == CLandedTitle::LAW_PRIMOGENITURE ? "primogeniture" : "feudal_elective";
    return LocalizeKey("SUCCESSION_BY") + " " + LocalizeKey(name) + "\n";
}

// ---- add_law, revoke_law ----

std::unique_ptr<CEffect> CLawEffect::Make(int token) {
    // One class serves both keywords: m_add is true for add_law and false for any other token.
    return std::make_unique<CLawEffect>(token == TOKEN_ADD_LAW);
}

bool CLawEffect::SetValue(const CToken& value) {
    // Only the key is kept here. FindLaw looks it up anew each time the effect runs or its line is
    // built.
    m_name.Set(value);
    return true;
}

CLaw* CLawEffect::FindLaw() const {
    CLaw* law = CLawTable::FindValid(m_name.Get());
    // Check is told the outcome of the lookup; its result is not needed, since an unknown law is
    // already null.
    m_name.Check(law != nullptr, "law");
    return law;
}

void CLawEffect::Execute(CEventScope& scope) const {
    CLandedTitle* title = ScopeTitle(scope);
    // Without a title the law is not looked up, so the key is not checked either.
    CLaw* law = title ? FindLaw() : nullptr;
    if (!law) return;
    if (m_add) {
        title->AddLaw(law);
    } else {
        title->RemoveLaw(law);
    }
}

// HasLaw is compared with m_add to cover both directions: for add_law with the law in force, true
// == true gives no line; for revoke_law with the law not in force, false == false gives none.
std::string CLawEffect::GetTooltipLine(CEventScope& scope) const {
    const CLandedTitle* title = ScopeTitle(scope);
    const CLaw* law = title ? FindLaw() : nullptr;
    // A law already in force is not enacted again, nor is one not in force revoked.
    if (!law || title->HasLaw(law) == m_add) return std::string();
    // The hex escape ends at Y and W because they are not hex digits. A letter from A to F placed
    // directly after it would be read as part of the escape.
    return LocalizeKey(m_add ? "IMPLEMENT_LAW" : "REVOKE_LAW") + "'\xA7Y" + LocalizeKey(law->GetKey()) +
           "\xA7W'\n";
}

// ---- set_hereditary_job ----

void CSetHereditaryJobEffect::ReadField(CParser& parser, int keyId) {
    typedef CSetHereditaryJobEffect E;
    // The table is built on the first call and shared by all effects of this class, so its readers
    // capture nothing and get the effect to fill as a parameter.
    static const CKeyTable<E> KEYS(
        {{TOKEN_TITLE, KEY_ANY,
          [](E& e, CParser& p) {
              // A value that is not a scalar leaves m_job as it was.
              if (p.ExpectScalarValue()) e.m_job = p.GetValueToken().GetText();
          }},
         {TOKEN_STATUS, KEY_ANY, [](E& e, CParser& p) { p.ReadBool(e.m_status); }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

void CSetHereditaryJobEffect::Execute(CEventScope& scope) const {
    // The job goes to the title as its key text; it is not looked up first.
    if (CLandedTitle* title = ScopeTitle(scope)) title->SetHereditary(m_job, m_status);
}

// Only the effect's own fields are read, so the line does not depend on the scope having a title.
std::string CSetHereditaryJobEffect::GetTooltipLine(CEventScope& /*scope*/) const {
    const CJobTitle* job = GetTitleDatabase()->GetJobTitle(m_job);
    CInternationalizedText text(m_status ? "HEREDITARY_JOB_ON" : "HEREDITARY_JOB_OFF");
    text.AddString("JOB", job ? job->GetLocalizedName() : m_job);
    return text.GetString(GetLocalizationContext());
}

// ---- set_province_owner ----

void CSetProvinceOwnerEffect::Execute(CEventScope& scope) const {
    const CProvince* province = FindWorldProvince(m_value);
    CCharacter* character = scope.GetCharacterField();
    // A character who already owns the province is skipped, so the county title is not set again
    // for him.
    if (!province || !character || !character->IsValid() || province->GetOwner() == character) return;
    CLandedTitle* county = province->GetCountyTitle();
    // The province is only read: the change is made through its county title. The first flag is
    // false here, while the other SetHolder calls of these effects pass true.
    if (county && county->IsValid()) county->SetHolder(character, false, true, true);
}

// The line needs only the province, not a character in the scope.
std::string CSetProvinceOwnerEffect::GetTooltipLine(CEventScope& /*scope*/) const {
    const CProvince* province = FindWorldProvince(m_value);
    if (!province) return std::string();
    return LocalizeKey("GRANT_PROVINCE") + " " + LocalizeKey(province->GetName()) + "\n";
}

// ---- give_job_title ----

namespace {

// The scope's valid character; null without one (the null character is never changed).
CCharacter* ScopeCharacter(const CEventScope& scope) {
    // GetCharacter is used here, not GetCharacterField as in ChooseHolder and ChooseLiege, which
    // want the scope's own field alone.
    CCharacter* character = scope.GetCharacter();
    return character && character->IsValid() ? character : nullptr;
}

// The text of the key with one named value, followed by a line break.
std::string LocalizeKeyWith(const char* key, const char* name, const std::string& value) {
    CInternationalizedText text(key);
    text.AddString(name, value);
    return text.GetString(GetLocalizationContext()) + "\n";
}

// Lets a line be built without a character: the null character's name then stands in for his.
std::string CharacterName(const CCharacter* character) {
    return character ? character->GetFullName() : GetNullCharacter()->GetFullName();
}

}  // namespace

bool CGiveJobTitleEffect::SetValue(const CToken& value) {
    m_key.Set(value);
    return true;
}

// The database answers an unknown key with a title that is not valid; this turns it into null, so
// callers need only a null test.
CJobTitle* CGiveJobTitleEffect::FindJob() const {
    CJobTitle* job = GetTitleDatabase()->GetJobTitle(m_key.Get());
    return m_key.Check(job->IsValid(), "job title") ? job : nullptr;
}

// The job is looked up before the character is tested, so the key is checked even in a scope
// without a character. The grant also depends on CanBeGrantedTitle, asked with the character's
// host.
void CGiveJobTitleEffect::Execute(CEventScope& scope) const {
    CJobTitle* job = FindJob();
    CCharacter* character = ScopeCharacter(scope);
    if (!job || !character) return;
    if (character->CanBeGrantedTitle(job, character->GetHost(), true)) character->SetJobTitle(job);
}

// The line appears for any known job. It does not ask CanBeGrantedTitle, so it can be shown where
// Execute grants nothing.
std::string CGiveJobTitleEffect::GetTooltipLine(CEventScope& scope) const {
    const CJobTitle* job = FindJob();
    if (!job) return std::string();
    return LocalizeKeyWithArgs("GIVE_TITLE_EFFECT", "CHAR", CharacterName(ScopeCharacter(scope)), "TITLE",
                               job->GetLocalizedName());
}

// ---- remove_title ----

bool CRemoveTitleEffect::SetValue(const CToken& value) {
    m_key.Set(value);
    return true;
}

// The key is tried as a job title, then a minor title, then a landed title, and the first kind
// that knows it decides. Only the last lookup goes through Check, because failing the first two is
// normal for a landed title's key.
void CRemoveTitleEffect::Execute(CEventScope& scope) const {
    const CTitleDatabase* titles = GetTitleDatabase();
    CCharacter* character = ScopeCharacter(scope);
    if (titles->GetJobTitle(m_key.Get())->IsValid()) {
        // The key only chooses the branch: whatever job he holds goes.
        if (character && character->GetJobTitle()->IsValid()) character->RemoveJobTitle(true);
        // Returns even when nothing was removed, so a job's key is not tried as another kind of
        // title.
        return;
    }
    if (CMinorTitle* minor = titles->GetMinorTitle(m_key.Get()); minor->IsValid()) {
        if (character) character->RemoveMinorTitle(minor, true);
        return;
    }
    CLandedTitle* landed = titles->GetLandedTitle(m_key.Get());
    if (!m_key.Check(landed->IsValid(), "title")) return;
    // The scope's character plays no part here: whoever holds the title loses it to the null
    // character. A title already without a valid holder is skipped.
    if (landed->GetHolder()->IsValid()) landed->SetHolder(GetNullCharacter(), true, true, true);
}

// The kinds are tried in the same order as in Execute; keep the two in step, or the line could
// name a different title from the one removed. An unknown key gives no line.
std::string CRemoveTitleEffect::GetTooltipLine(CEventScope& scope) const {
    const CTitleDatabase* titles = GetTitleDatabase();
    std::string name;
    if (const CJobTitle* job = titles->GetJobTitle(m_key.Get()); job->IsValid()) {
        name = job->GetLocalizedName();
    } else if (const CMinorTitle* minor = titles->GetMinorTitle(m_key.Get()); minor->IsValid()) {
        name = minor->GetLocalizedName();
    } else if (const CLandedTitle* landed = titles->GetLandedTitle(m_key.Get()); landed->IsValid()) {
        name = landed->GetName();
    } else {
        return std::string();
    }
    return LocalizeKeyWithArgs("REMOVE_TITLE_EFFECT", "CHAR", CharacterName(ScopeCharacter(scope)), "TITLE",
                               name);
}

// ---- the landed title value form ----

bool CLandedTitleValueEffect::SetValue(const CToken& value) {
    // The base class has first claim on the value. Only what it declines is kept as a title key,
    // and m_named records that there is one.
    if (CEffect::SetValue(value)) return true;
    m_key.Set(value);
    m_named = true;
    return true;
}

CLandedTitle* CLandedTitleValueEffect::FindTitle() const {
    // Leaves before Check when no title key was given, so a value taken by the base class is not
    // checked as a title.
    if (!m_named) return nullptr;
    CLandedTitle* title = GetTitleDatabase()->GetLandedTitle(m_key.Get());
    return m_key.Check(title->IsValid(), "landed title") ? title : nullptr;
}

// ---- gain_all_occupied_titles ----

CLandedTitle* CGainAllOccupiedTitlesEffect::ChooseTitle(const CEventScope& scope) const {
    // A valid target character stands for his primary title; otherwise the title is the one named
    // by key.
    const CCharacter* named = GetTargetCharacter(scope);
    CLandedTitle* title = named->IsValid() ? named->GetDemesne().GetPrimaryTitle() : FindTitle();
    return title && title->IsValid() ? title : nullptr;
}

// One title changes hands per run: the chosen one goes to the scope's character, unless he already
// holds it.
void CGainAllOccupiedTitlesEffect::Execute(CEventScope& scope) const {
    CLandedTitle* title = ChooseTitle(scope);
    CCharacter* character = ScopeCharacter(scope);
    if (title && character && title->GetHolder() != character) title->SetHolder(character, true, true, true);
}

// The line names the title's present holder, so it has to be built before Execute; afterwards it
// would name the new one.
std::string CGainAllOccupiedTitlesEffect::GetTooltipLine(CEventScope& scope) const {
    const CLandedTitle* title = ChooseTitle(scope);
    if (!title) return std::string();
    return LocalizeKeyWith("GAIN_ALL_OCCUPIED_TITLES_EFFECT", "HOLDER",
                           "\xA7Y" + title->GetHolder()->GetFullName() + "\xA7W");
}

// ---- set_defacto_liege ----

CCharacter* CSetDefactoLiegeEffect::ChooseLiege(const CEventScope& scope, CCharacter*& vassal) const {
    // The scopes' own character fields, without the title holder or province owner they stand for.
    CCharacter* liege = IsRootFlag()   ? scope.GetRoot().GetCharacterField()
                        : IsFromFlag() ? scope.GetFrom().GetCharacterField()
                        : IsPrevFlag() ? scope.GetPrev().GetCharacterField()
                        : IsThisFlag() ? scope.GetCharacterField()
                                       : nullptr;
    // Reached without a flag, and also when the flagged scope's character field is null. The liege
    // is then the holder of the named title, if there is one.
    if (!liege) {
        const CLandedTitle* title = FindTitle();
        liege = title ? title->GetHolder() : nullptr;
    }
    // Set before the returns below, so a non-null liege comes with a non-null vassal. Both callers
    // receive the pair and Execute uses the vassal without testing it.
    vassal = ScopeCharacter(scope);
    if (!vassal || !liege || !liege->IsValid()) return nullptr;
    // A character without a death date never counts as dead.
    if (!vassal->IsLiving() || !liege->IsLiving()) return nullptr;
    return liege;
}

void CSetDefactoLiegeEffect::Execute(CEventScope& scope) const {
    CCharacter* vassal = nullptr;
    // Liege and vassal may be the same character; the pair is passed on as it is, and the line
    // describes that case as becoming independent.
    if (CCharacter* liege = ChooseLiege(scope, vassal)) vassal->SetLiege(liege);
}

std::string CSetDefactoLiegeEffect::GetTooltipLine(CEventScope& scope) const {
    CCharacter* vassal = nullptr;
    const CCharacter* liege = ChooseLiege(scope, vassal);
    if (!liege) return std::string();
    if (liege == vassal) return LocalizeKey("BECOMES_INDEPENDENT_EFFECT") + "\n";
    return LocalizeKeyWith("BECOMES_LIEGE_EFFECT", "LIEGE", "\xA7Y" + liege->GetFullName() + "\xA7W");
}

// ---- set_investiture ----

bool CSetInvestitureEffect::SetValue(const CToken& value) {
    // Any other word is free investiture.
    m_crown = value.GetType() == TOKEN_KING;
    // A token has one type, so crown and church cannot both be true; for any word but these two,
    // both are false.
    m_church = value.GetType() == TOKEN_HEAD;
    return true;
}

void CSetInvestitureEffect::Execute(CEventScope& scope) const {
    if (CLandedTitle* title = ScopeTitle(scope)) title->SetInvestiture(m_crown, m_church);
}

std::string CSetInvestitureEffect::GetTooltipLine(CEventScope& /*scope*/) const {
    // The scope is not read, so the line appears even without a title. Crown is tested first, but
    // the order does not matter, since SetValue sets at most one of the two.
    return LocalizeKey(m_crown ? "CROWN_INVESTITURE" : m_church ? "CHURCH_INVESTITURE" : "FREE_INVESTITURE");
}
