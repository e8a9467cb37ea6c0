// The title, law and succession effects: reading their values, changing the titles and their lines.
#include "source/effects/titleeffects.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/session/worldlists.h"
#include "source/characters/character.h"
#include "source/conditions/valueplace.h"
#include "source/effects/eventscope.h"
#include "source/map/province.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/law.h"
#include "source/titles/lawtable.h"
#include "source/titles/titledatabase.h"

namespace {

// The scope's valid title; null without one (the shared null title is never changed).
CLandedTitle* ScopeTitle(const CEventScope& scope) {
    CLandedTitle* title = scope.GetTitle();
    return title && title->IsValid() ? title : nullptr;
}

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

CCharacter* CGainTitleEffect::ChooseHolder(const CEventScope& scope) const {
    CCharacter* holder = GetTargetCharacter(scope);
    if (!holder->IsValid()) holder = scope.GetCharacterField();
    return holder && holder->IsValid() ? holder : nullptr;
}

void CGainTitleEffect::Execute(CEventScope& scope) const {
    CLandedTitle* title = ScopeTitle(scope);
    CCharacter* holder = ChooseHolder(scope);
    // A title scope holds no character of its own: without a named one the title would fall vacant.
    if (title && holder && title->GetHolder() != holder) title->SetHolder(holder, true, true, true);
}

std::string CGainTitleEffect::GetTooltipLine(CEventScope& scope) const {
    const CLandedTitle* title = ScopeTitle(scope);
    const CCharacter* holder = ChooseHolder(scope);
    if (!title || !holder) return std::string();
    return LocalizeKeyWithArgs(GainTitleKey(m_keyword), "CHAR", holder->GetFullName(), "TITLE",
                               title->GetName());
}

// ---- succession ----

std::unique_ptr<CEffect> CSuccessionEffect::Make(int /*token*/) {
    return std::make_unique<CSuccessionEffect>();
}

bool CSuccessionEffect::SetValue(const CToken& value) {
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

std::string CSuccessionEffect::GetTooltipLine(CEventScope& /*scope*/) const {
    if (m_law == NO_LAW) return std::string();
    const char* name = m_law == CLandedTitle::LAW_PRIMOGENITURE ? "primogeniture" : "feudal_elective";
    return LocalizeKey("SUCCESSION_BY") + " " + LocalizeKey(name) + "\n";
}

// ---- add_law, revoke_law ----

std::unique_ptr<CEffect> CLawEffect::Make(int token) {
    return std::make_unique<CLawEffect>(token == TOKEN_ADD_LAW);
}

bool CLawEffect::SetValue(const CToken& value) {
    m_name = value.GetText();
    m_place = CValuePlace::Describe();
    return true;
}

CLaw* CLawEffect::FindLaw() const {
    CLaw* law = CLawTable::FindValid(m_name);
    if (!law && !m_reported) {
        m_reported = true;
        Log("effect", __LINE__, LOGCAT_ERROR) << "Unknown law '" << m_name << "' in " << m_place << std::endl;
    }
    return law;
}

void CLawEffect::Execute(CEventScope& scope) const {
    CLandedTitle* title = ScopeTitle(scope);
    CLaw* law = title ? FindLaw() : nullptr;
    if (!law) return;
    if (m_add) {
        title->AddLaw(law);
    } else {
        title->RemoveLaw(law);
    }
}

std::string CLawEffect::GetTooltipLine(CEventScope& scope) const {
    const CLandedTitle* title = ScopeTitle(scope);
    const CLaw* law = title ? FindLaw() : nullptr;
    // A law already in force is not enacted again, nor is one not in force revoked.
    if (!law || title->HasLaw(law) == m_add) return std::string();
    return LocalizeKey(m_add ? "IMPLEMENT_LAW" : "REVOKE_LAW") + "'\xA7Y" + LocalizeKey(law->GetKey()) +
           "\xA7W'\n";
}

// ---- set_hereditary_job ----

std::unique_ptr<CEffect> CSetHereditaryJobEffect::Make(int /*token*/) {
    return std::make_unique<CSetHereditaryJobEffect>();
}

void CSetHereditaryJobEffect::ReadField(CParser& parser, int keyId) {
    typedef CSetHereditaryJobEffect E;
    static const CKeyTable<E> KEYS(
        {{TOKEN_TITLE, KEY_ANY,
          [](E& e, CParser& p) {
              if (p.ExpectScalarValue()) e.m_job = p.GetValueToken().GetText();
          }},
         {TOKEN_STATUS, KEY_ANY, [](E& e, CParser& p) { p.ReadBool(e.m_status); }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

void CSetHereditaryJobEffect::Execute(CEventScope& scope) const {
    if (CLandedTitle* title = ScopeTitle(scope)) title->SetHereditary(m_job, m_status);
}

std::string CSetHereditaryJobEffect::GetTooltipLine(CEventScope& /*scope*/) const {
    const CJobTitle* job = GetTitleDatabase()->GetJobTitle(m_job);
    CInternationalizedText text(m_status ? "HEREDITARY_JOB_ON" : "HEREDITARY_JOB_OFF");
    text.AddString("JOB", job ? job->GetLocalizedName() : m_job);
    return text.GetString(GetLocalizationContext());
}

// ---- set_province_owner ----

std::unique_ptr<CEffect> CSetProvinceOwnerEffect::Make(int /*token*/) {
    return std::make_unique<CSetProvinceOwnerEffect>();
}

void CSetProvinceOwnerEffect::Execute(CEventScope& scope) const {
    const CProvince* province = FindWorldProvince(m_value);
    CCharacter* character = scope.GetCharacterField();
    if (!province || !character || !character->IsValid() || province->GetOwner() == character) return;
    CLandedTitle* county = province->GetCountyTitle();
    if (county && county->IsValid()) county->SetHolder(character, false, true, true);
}

std::string CSetProvinceOwnerEffect::GetTooltipLine(CEventScope& /*scope*/) const {
    const CProvince* province = FindWorldProvince(m_value);
    if (!province) return std::string();
    return LocalizeKey("GRANT_PROVINCE") + " " + LocalizeKey(province->GetName()) + "\n";
}
