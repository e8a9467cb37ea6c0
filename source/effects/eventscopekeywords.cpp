// The scope keywords of CEventScope: the scope that a relation word, a scope word, a province number,
// a landed title or an ambition names, seen from a scope.
#include "source/characters/eventscope.h"

#include <string>

#include "brennagardlib/core/list.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/characters/demesne.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/conditions/tokentable.h"
#include "source/effects/scopekeyword.h"
#include "source/map/province.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

CCharacter* OwnerOf(int32_t provinceId) {
    const CProvince* province = FindWorldProvince(provinceId);
    return province ? province->GetOwner() : GetNullCharacter();
}

// The owner of the province when the id is above 0 and the owner is valid; else the null character.
CCharacter* ValidOwnerOf(int32_t provinceId) {
    const CProvince* province = provinceId > 0 ? FindWorldProvince(provinceId) : nullptr;
    return province && province->HasValidOwner() ? province->GetOwner() : GetNullCharacter();
}

// The holder of the first title of a war side; null when the side is empty.
CCharacter* FirstHolder(const CList<CLandedTitle*>& side) {
    for (const CLandedTitle* title : side) return title->GetHolder();
    return nullptr;
}

}  // namespace

CEventScope CEventScope::EnterScopeKeyword(const CScopeKeyword& keyword) const {
    CEventScope result = ResolveScopeKeyword(keyword);
    result.EnterFrom(*this);
    return result;
}

// ---- The scope keywords ----

namespace {

// A resolver turns `result`, a copy of the scope `from`, into the scope the keyword names seen from
// `from`: it reads the subject of `from` and replaces the copy's.
typedef void (*ScopeResolver)(CEventScope& result, const CScopeKeyword& keyword, const CEventScope& from);

struct SScopeResolver {
    int32_t m_token;
    ScopeResolver m_resolve;
};

// Keeps the valid flag only while `holds`.
void Require(CEventScope& result, bool holds) { result.SetValid(result.IsValid() && holds); }

CCharacter* FromCharacter(const CEventScope& from) { return from.GetCharacterField(); }
bool HasCharacter(const CEventScope& from) { return from.GetCharacterField()->IsValid(); }

void ProvinceNumber(CEventScope& result, const CScopeKeyword& keyword, const CEventScope&) {
    result.SetProvince(keyword.GetValue());
}

void Parent(CEventScope& result, const CScopeKeyword& keyword, const CEventScope& from) {
    CCharacter* parent = keyword.GetToken().Is(TOKEN_FATHER) ? FromCharacter(from)->GetFather()
                                                             : FromCharacter(from)->GetMother();
    result.SetCharacter(parent);
    Require(result, IsLivingCharacter(parent));
}

void Spouse(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    result.SetCharacter(FromCharacter(from)->GetCurrentSpouse());
    Require(result, FromCharacter(from)->IsMarried());
}

void EmployerOrHost(CEventScope& result, const CScopeKeyword& keyword, const CEventScope& from) {
    if (!HasCharacter(from)) {
        result.SetCharacter(nullptr);
        result.SetValid(false);
        return;
    }
    CCharacter* character = FromCharacter(from);
    result.SetCharacter(keyword.GetToken().Is(TOKEN_EMPLOYER) ? character->GetEmployer()
                                                              : character->GetHost());
}

void OwnerOrController(CEventScope& result, const CScopeKeyword& keyword, const CEventScope& from) {
    const int32_t provinceId = from.GetProvinceId();
    result.SetCharacter(OwnerOf(provinceId));
    if (keyword.GetToken().Is(TOKEN_OWNER) && provinceId <= 0) result.SetValid(false);
}

void Location(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    int32_t id = from.GetProvinceId();
    if (HasCharacter(from)) {
        const CProvince* location = FromCharacter(from)->GetLocation();
        id = location ? location->GetId() : 0;
    }
    result.SetProvince(id);
    if (id == 0) result.SetValid(false);
}

void Country(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    result.SetTitle(FromCharacter(from)->GetPrimaryOrEmployerTitle());
}

void Realm(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    result.SetTitle(FromCharacter(from)->GetClan());
}

void PrimaryTitle(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    result.SetTitle(FromCharacter(from)->GetDemesne().GetPrimaryTitle());
    if (!result.GetTitle()->IsValid()) result.SetValid(false);
}

void Capital(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    const int32_t provinceId = from.GetProvinceId();
    const CCharacter* lord = nullptr;
    if (HasCharacter(from)) {
        lord = FromCharacter(from)->GetEmployer();
    } else if (provinceId > 0) {
        lord = OwnerOf(provinceId);
    } else {
        result.SetValid(false);
    }
    const CProvince* capital = lord ? lord->GetDemesne().GetFirstProvince() : nullptr;
    result.SetProvince(capital ? capital->GetId() : 0);
}

// The scope's province's sea zone; an inland province, or none, gives province 0.
void SeaZone(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    const CProvince* province = FindWorldProvince(from.GetProvinceId());
    result.SetProvince(province ? province->GetSeaZone() : 0);
}

void Liege(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    result.SetCharacter(HasCharacter(from) ? FromCharacter(from)->GetLiege()
                                           : ValidOwnerOf(from.GetProvinceId()));
    if (!result.GetCharacterField()->IsValid()) result.SetValid(false);
}

void TopLiege(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    const CCharacter* base = HasCharacter(from) ? FromCharacter(from) : ValidOwnerOf(from.GetProvinceId());
    result.SetCharacter(base->IsValid() ? base->GetClanLeader() : nullptr);
    if (!result.GetCharacterField()->IsValid()) result.SetValid(false);
}

void FirstSon(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    result.SetCharacter(FromCharacter(from)->GetEldestLivingSon());
}

void CurrentHeir(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    CCharacter* heir = nullptr;
    const CCharacter* character = FromCharacter(from);
    if (from.GetTitle()->IsValid()) {
        heir = from.GetTitle()->GetHeir();
    } else if (HasCharacter(from) && character->GetDemesne().GetTitles().GetLiveCount() > 0) {
        heir = character->GetDemesne().GetPrimaryTitle()->GetHeir();
    }
    result.SetCharacter(heir);
    if (!result.GetCharacterField()->IsValid()) result.SetValid(false);
}

void Holder(CEventScope& result, const CScopeKeyword&, const CEventScope& from) {
    result.SetCharacter(from.GetTitle()->GetHolder());
}

void LiegeTitle(CEventScope& result, const CScopeKeyword& keyword, const CEventScope& from) {
    const CCharacter* base = HasCharacter(from) ? FromCharacter(from) : ValidOwnerOf(from.GetProvinceId());
    if (!base->IsValid() || base->GetDemesne().GetTitles().GetLiveCount() == 0) {
        result.SetValid(false);
        return;
    }
    const CLandedTitle* primary = base->GetDemesne().GetPrimaryTitle();
    result.SetTitle(keyword.GetToken().Is(TOKEN_DEFACTO_LIEGE_TITLE) ? primary->GetLiegeTitle()
                                                                     : primary->GetDeJureLiege());
}

void CountyOrDuchy(CEventScope& result, const CScopeKeyword& keyword, const CEventScope& from) {
    const int32_t provinceId = from.GetProvinceId();
    const CProvince* province = FindWorldProvince(provinceId);
    CLandedTitle* title = province ? province->GetCountyTitle() : GetNullLandedTitle();
    const bool duchy = keyword.GetToken().Is(TOKEN_DUCHY);
    if (duchy) title = title->GetDeJureLiege();
    result.SetTitle(title);
    const int32_t tier = duchy ? CLandedTitle::TIER_DUKE : CLandedTitle::TIER_COUNT;
    if (provinceId == 0 || !result.GetTitle()->IsValid() || result.GetTitle()->GetTier() != tier) {
        result.SetValid(false);
    }
}

// Without a war or a side without titles the scope names no one.
void WarSide(CEventScope& result, const CScopeKeyword& keyword, const CEventScope& from) {
    CCharacter* holder = nullptr;
    if (const CWar* war = from.GetWar()) {
        holder =
            FirstHolder(keyword.GetToken().Is(TOKEN_ATTACKER) ? war->GetAttackers() : war->GetDefenders());
    }
    result.SetCharacter(holder);
    if (!holder) result.SetValid(false);
}

// Wars have no third party yet.
void ThirdParty(CEventScope& result, const CScopeKeyword&, const CEventScope&) {
    result.SetCharacter(nullptr);
    result.SetValid(false);
}

// ROOT, FROM or PREV of `from` itself, with `from` as its PREV.
void ScopeWord(CEventScope& result, const CScopeKeyword& keyword, const CEventScope& from) {
    const int type = keyword.GetToken().GetType();
    result = type == TOKEN_ROOT ? from.GetRoot() : type == TOKEN_FROM ? from.GetFrom() : from.GetPrev();
    result.SetPrev(from);
}

// The scope stays as it is.
void Unchanged(CEventScope&, const CScopeKeyword&, const CEventScope&) {}

// The target of the character's plot: its character (plot_target_char) or title (plot_target_title);
// invalid without a plot or when that subject is not valid.
void PlotTarget(CEventScope& result, const CScopeKeyword& keyword, const CEventScope& from) {
    const CCharacter* character = from.GetCharacterField();
    const CObjective* plot = character->IsValid() ? character->GetAmbition() : nullptr;
    if (!plot || !plot->IsPlot()) {
        result.SetValid(false);
        return;
    }
    if (keyword.GetToken().GetType() == TOKEN_PLOT_TARGET_CHAR) {
        CCharacter* target = plot->GetTargetScope().GetCharacterField();
        result.SetCharacter(target);
        if (!target->IsValid()) result.SetValid(false);
    } else {
        CLandedTitle* title = plot->GetTargetScope().GetTitle();
        result.SetTitle(title);
        if (!title->IsValid()) result.SetValid(false);
    }
}

// No kingdom, ally or guardian exists: the scope names nothing.
void Nothing(CEventScope& result, const CScopeKeyword&, const CEventScope&) { result.SetValid(false); }

// Every key that names a scope, by its token (a landed title key is found before this table). A key
// with no row is no scope keyword, unless it names an objective type (see ResolveScopeKeyword).
SScopeResolver SCOPE_RESOLVERS[] = {
    {TOKEN_INT, &ProvinceNumber},
    {TOKEN_FATHER, &Parent},
    {TOKEN_MOTHER, &Parent},
    {TOKEN_SPOUSE, &Spouse},
    {TOKEN_EMPLOYER, &EmployerOrHost},
    {TOKEN_HOST, &EmployerOrHost},
    {TOKEN_OWNER, &OwnerOrController},
    {TOKEN_CONTROLLER, &OwnerOrController},
    {TOKEN_LOCATION, &Location},
    {TOKEN_COUNTRY, &Country},
    {TOKEN_REALM, &Realm},
    {TOKEN_PRIMARY_TITLE, &PrimaryTitle},
    {TOKEN_CAPITAL_SCOPE, &Capital},
    {TOKEN_SEA_ZONE, &SeaZone},
    {TOKEN_LIEGE, &Liege},
    {TOKEN_RULER, &Liege},
    {TOKEN_TOP_LIEGE, &TopLiege},
    {TOKEN_FIRST_SON, &FirstSon},
    {TOKEN_CURRENT_HEIR, &CurrentHeir},
    {TOKEN_HOLDER_SCOPE, &Holder},
    {TOKEN_PLOT_TARGET_CHAR, &PlotTarget},
    {TOKEN_PLOT_TARGET_TITLE, &PlotTarget},
    {TOKEN_DEFACTO_LIEGE_TITLE, &LiegeTitle},
    {TOKEN_DEJURE_LIEGE_TITLE, &LiegeTitle},
    {TOKEN_COUNTY, &CountyOrDuchy},
    {TOKEN_DUCHY, &CountyOrDuchy},
    {TOKEN_ATTACKER, &WarSide},
    {TOKEN_DEFENDER, &WarSide},
    {TOKEN_THIRDPARTY, &ThirdParty},
    {TOKEN_THIRDPARTY_TITLE, &ThirdParty},
    {TOKEN_ROOT, &ScopeWord},
    {TOKEN_FROM, &ScopeWord},
    {TOKEN_PREV, &ScopeWord},
    {TOKEN_LEADER, &Unchanged},
    {TOKEN_ENEMY, &Unchanged},
    {TOKEN_KINGDOM, &Nothing},
    {TOKEN_ALLY, &Nothing},
    {TOKEN_GUARDIAN, &Nothing},
};

const CTokenTable<SScopeResolver>& ScopeResolvers() {
    static const CTokenTable<SScopeResolver> table(SCOPE_RESOLVERS);
    return table;
}

}  // namespace

bool CEventScope::IsScopeKeyword(int token) { return ScopeResolvers().Find(token) != nullptr; }

CEventScope CEventScope::ResolveScopeKeyword(const CScopeKeyword& keyword) const {
    CEventScope result(*this);
    if (keyword.NamesTitle()) {
        result.SetCharacter(keyword.GetTitle()->GetHolder());
        return result;
    }
    const SScopeResolver* row = ScopeResolvers().Find(keyword.GetToken().GetType());
    if (!row) {
        // An objective type's name: the scope of the character's ambition of that type.
        const std::string key = keyword.GetToken().GetText();
        const CObjective* ambition = m_character->IsValid() ? m_character->GetAmbitionOfType(key) : nullptr;
        if (ambition) {
            result = ambition->GetTargetScope();
            result.SetRoot(*this);
            return result;
        }
        result.m_valid = false;
        result.m_unrecognised = m_character->IsValid() || !CObjectiveDatabase::GetInstance()->Find(key);
        return result;
    }
    row->m_resolve(result, keyword, *this);
    return result;
}
