// The war, rebel and unit effects: reading their values, the civil war and its armies, rebels and
// regiments, and their lines.
#include "source/effects/wareffects.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/effects/charactereffects.h"
#include "source/effects/familyeffects.h"
#include "source/effects/peacemaker.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/rebeltype.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/revoltmanager.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/world/idcounters.h"
#include "source/world/worldlists.h"

namespace {

// The scope's province when the scope names one (id above 0) in the world; null otherwise.
CProvince* ScopeProvince(const CEventScope& scope) {
    return scope.GetProvinceId() > 0 ? FindWorldProvince(scope.GetProvinceId()) : nullptr;
}

const CRebelType* FindRebelType(const std::string& name) {
    return name.empty() ? nullptr : CRebelTypeDatabase::GetInstance()->FindType(name);
}

// The regiment type of the name; null for a name the database does not hold.
const CSubUnitType* FindRegimentType(const std::string& name) {
    const CSubUnitType* type = CSubUnitTypeDatabase::GetInstance()->FindType(name);
    return type && type->IsValid() ? type : nullptr;
}

// The first army in the province of the owner.
CUnit* FirstArmyOf(const CProvince& province, const CCharacter* owner) {
    for (CUnit* unit : province.GetUnits())
        if (unit && unit->GetOwner() == owner) return unit;
    return nullptr;
}

// A new army of the owner in the province, named after him, led by him.
CUnit* NewArmyOf(CCharacter* owner, CProvince* province) {
    CIdCounters* counters = GetIdCounters();
    if (!counters) return nullptr;
    CUnit* army = new CArmy();
    army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(counters->TakeNextUnitId())));
    army->SetName(EffectText("ARMY_OF", {{"CHARACTER", owner->GetFullName()}}));
    army->SetOwner(owner);
    owner->GetDemesne().AddUnit(army);
    army->SetLocation(province);
    CUnit::AssignUnitLeader(army, owner);
    if (CWorldLists* lists = GetWorldLists()) lists->NewUnitArrived(army, province);
    return army;
}

// The whole regiments of a size (rounded toward zero), never negative.
int32_t WholeRegiments(CFixedPoint size) { return size.GetRaw() > 0 ? size.GetRaw() / 1000 : 0; }

}  // namespace

// ---- war ----

// The value names nothing the declaration uses: a scope word or any title key is taken.
bool CWarEffect::SetValue(const CToken& value) {
    CEffect::SetValue(value);
    return true;
}

void CWarEffect::Execute(CEventScope& scope) const {
    CCharacter* actor = scope.GetRoot().GetCharacterField();
    CCharacter* recipient = scope.GetCharacterField();
    if (!IsValidCharacter(actor) || !IsValidCharacter(recipient)) return;
    const CLandedTitle* attacker = actor->GetClan();
    const CLandedTitle* defender = recipient->GetClan();
    const char* refusal = nullptr;
    if (!attacker->IsValid() || !defender->IsValid())
        refusal = "a clan is missing";
    else if (attacker == defender)
        refusal = "they are of one clan";
    else if (actor->GetWarWith(recipient))
        refusal = "their clans are at war already";
    if (refusal) {
        Log("effect", __LINE__, LOGCAT_GAME) << actor->GetFullName() << " declares no war on "
                                             << recipient->GetFullName() << ": " << refusal << std::endl;
        return;
    }
    CCharacterInteraction::ResolveAtOnce(TOKEN_DECLARE_WAR_INTERACTION, actor, recipient);
}

std::string CWarEffect::GetTooltipLine(CEventScope& scope) const {
    return EffectText("WAR_EFFECT", {{"WHO", scope.GetCharacterField()->GetFullName()}});
}

// ---- end_war ----

CEndWarEffect::CEndWarEffect() : m_outcome(TOKEN_NONE) {}

bool CEndWarEffect::SetValue(const CToken& value) {
    const int type = value.GetType();
    if (type != TOKEN_ON_SUCCESS && type != TOKEN_ON_FAIL && type != TOKEN_ON_REVERSE_DEMAND) return false;
    m_outcome = type;
    return true;
}

namespace {

// The holder of the first title of a side of a war (the side's leader); the null character for a side
// without titles.
CCharacter* SideLeader(const CList<CLandedTitle*>& side) {
    for (CLandedTitle* title : side)
        if (title) return title->GetHolder();
    return GetNullCharacter();
}

}  // namespace

void CEndWarEffect::Execute(CEventScope& scope) const {
    const CWar* war = scope.GetWar();
    const CPeaceMaker* peace = CPeaceMaker::Get();
    if (!war || m_outcome == TOKEN_NONE || !peace) return;
    peace->MakeWhitePeace(SideLeader(war->GetAttackers()), SideLeader(war->GetDefenders()));
}

std::string CEndWarEffect::GetTooltipLine(CEventScope& scope) const {
    const CWar* war = scope.GetWar();
    const CPeaceMaker* peace = CPeaceMaker::Get();
    if (!war || m_outcome == TOKEN_NONE || !peace) return std::string();
    return LocalizeKey("END_WAR_EFFECT") +
           peace->GetWhitePeaceText(SideLeader(war->GetAttackers()), SideLeader(war->GetDefenders())) + "\n";
}

// ---- civil_war ----

// yes (or any word) names no one: the scope's character rises.
bool CCivilWarEffect::SetValue(const CToken& value) {
    CEffect::SetValue(value);
    return true;
}

CCharacter* CCivilWarEffect::FindRebel(const CEventScope& scope) const {
    CCharacter* rebel = GetTargetCharacter(scope);
    if (!rebel->IsValid()) rebel = scope.GetCharacterField();
    return rebel && rebel->IsValid() ? rebel : nullptr;
}

void CCivilWarEffect::Execute(CEventScope& scope) const {
    CCharacter* rebel = FindRebel(scope);
    if (!rebel) {
        Log("effect", __LINE__, LOGCAT_ERROR) << "Civilwar effect must be in character scope" << std::endl;
        return;
    }
    rebel->GetClan()->StartCivilWar(rebel);
    SplitArmiesOfCharacter(rebel);
    const std::vector<CCharacter*> vassals = rebel->GetDemesne().GetVassals();
    for (CCharacter* vassal : vassals) SplitArmiesOfCharacter(vassal);
}

// Without a character the error goes to the log (Execute writes it); the player sees no line.
std::string CCivilWarEffect::GetTooltipLine(CEventScope& scope) const {
    const CCharacter* rebel = FindRebel(scope);
    if (!rebel) return std::string();
    return EffectText("CIVIL_WAR_EFFECT",
                      {{"NAME", rebel->GetFullName()}, {"CLAN", rebel->GetClan()->GetName()}});
}

void SplitArmiesOfCharacter(CCharacter* character) {
    if (!character || !character->IsValid()) return;
    const CLandedTitle* clan = character->GetClan();
    std::vector<CUnit*> emptied;
    std::vector<CUnit*> ownArmies;
    // His regiments from both of his lists, once each, in the order of their ids: the lists' own order
    // depends on whether the game was loaded since they were raised.
    std::vector<CSubUnit*> regiments = character->GetOwnedRegiments();
    for (CSubUnit* regiment : character->GetHeldRegiments())
        if (regiment && regiment->GetOwner() == character) regiments.push_back(regiment);
    std::sort(regiments.begin(), regiments.end(),
              [](const CSubUnit* a, const CSubUnit* b) { return a->GetId().GetId() < b->GetId().GetId(); });
    regiments.erase(std::unique(regiments.begin(), regiments.end()), regiments.end());
    for (CSubUnit* regiment : regiments) {
        CUnit* army = regiment ? regiment->GetUnit() : nullptr;
        if (!army || !army->GetLocation()) continue;
        const CCharacter* owner = army->GetOwner();
        if (owner == character || (owner->IsValid() && owner->GetClan() == clan)) continue;
        CUnit* own = nullptr;
        for (CUnit* candidate : ownArmies)
            if (candidate->GetLocation() == army->GetLocation()) own = candidate;
        if (!own) {
            own = NewArmyOf(character, army->GetLocation());
            if (!own) return;
            ownArmies.push_back(own);
        }
        army->RemoveSubUnit(regiment);
        own->AddSubUnit(regiment);
        if (army->GetRegimentCount() == 0) emptied.push_back(army);
    }
    CWorldLists* lists = GetWorldLists();
    for (CUnit* army : emptied)
        if (lists && army->GetRegimentCount() == 0) lists->DeleteUnit(army);
}

// ---- war_exhaustion ----

// War exhaustion scales a modifier of his (the realm's revolt risk): his totals are rebuilt at once, as a
// load rebuilds them. Without it a game saved and loaded after the effect went on differently from one
// played straight.
void CWarExhaustionEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    if (!character) return;
    character->GetDemesne().AddWarExhaustion(m_value);
    RecalculateModifiersOf(*character);
}

std::string CWarExhaustionEffect::GetTooltipLine(CEventScope& scope) const {
    return GetValueTooltip(scope, "WAREXHAUSTION_EFFECT");
}

// ---- create_revolt ----

// Province 0 is the placeholder of the province table: no rebels rise there.
void CCreateRevoltEffect::Execute(CEventScope& scope) const {
    if (CProvince* province = ScopeProvince(scope))
        CRevoltManager::GetInstance()->SpawnRebels(province, m_value);
}

// ---- spawn_rebels, spawn_regiment ----

void CRegimentBlockEffect::ReadField(CParser& parser, int keyId) {
    typedef CRegimentBlockEffect E;
    static const CKeyTable<E> KEYS(
        {{TOKEN_SIZE, KEY_ANY, [](E& e, CParser& p) { p.ReadFixedPoint(e.m_size); }},
         {TOKEN_TYPE, KEY_ANY,
          [](E& e, CParser& p) {
              if (!p.ExpectScalarValue()) return;
              e.m_type = p.GetValueToken().GetText();
              const bool known =
                  e.m_rebels ? FindRebelType(e.m_type) != nullptr : FindRegimentType(e.m_type) != nullptr;
              if (!known) {
                  Log("effect", __LINE__, LOGCAT_ERROR)
                      << "Unknown " << (e.m_rebels ? "rebel" : "regiment") << " type '" << e.m_type << "' in "
                      << p.GetFileName() << " : " << p.GetLineNumber() << std::endl;
              }
          }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

int32_t CSpawnRebelsEffect::GetCount(const CEventScope& scope, const CRebelType& type) const {
    const CProvince* province = ScopeProvince(scope);
    const int32_t count =
        province ? CRevoltManager::GetInstance()->GetRebelCount(*province, m_size, &type) : 1;
    return count < 1 ? 1 : count;
}

void CSpawnRebelsEffect::Execute(CEventScope& scope) const {
    CProvince* province = ScopeProvince(scope);
    const CRebelType* type = FindRebelType(m_type);
    if (province && type)
        CRevoltManager::GetInstance()->SpawnRebelsOfType(province, type, GetCount(scope, *type));
}

std::string CSpawnRebelsEffect::GetTooltipLine(CEventScope& scope) const {
    const CProvince* province = ScopeProvince(scope);
    const CRebelType* type = FindRebelType(m_type);
    if (!province || !type) return std::string();
    return EffectText("CREATE_REBELS", {{"WHERE", "\xA7Y" + province->GetName() + "\xA7W"},
                                        {"SIZE", "\xA7R" + std::to_string(GetCount(scope, *type)) + "\xA7W"},
                                        {"TYPE", "\xA7R" + type->GetTitleText() + "\xA7W"}});
}

void CSpawnRegimentEffect::Execute(CEventScope& scope) const {
    CProvince* province = ScopeProvince(scope);
    CCharacter* owner = province ? province->GetOwner() : nullptr;
    CIdCounters* counters = GetIdCounters();
    const CSubUnitType* type = FindRegimentType(m_type);
    const int32_t count = WholeRegiments(m_size);
    // A province without an owner adds regiments to no one; and no army is made to stay empty (an unknown
    // type, or less than one whole regiment).
    if (!owner || !owner->IsValid() || !counters || !type || count == 0) return;
    CUnit* army = FirstArmyOf(*province, owner);
    if (!army) {
        if (!owner->GetDemesne().GetUnits().IsEmpty()) return;
        army = NewArmyOf(owner, province);
        if (!army) return;
    }
    CFixedPoint morale = owner->GetLandMorale();
    if (morale < CFixedPoint()) morale = CFixedPoint();
    for (int32_t i = 0; i < count; ++i) {
        CSubUnit* regiment = new CSubUnit(type);
        regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(counters->TakeNextRegimentId())));
        regiment->SetName(type->GetName());
        regiment->SetStrength(CFixedPoint(1));
        regiment->SetMorale(morale);
        regiment->SetOwner(owner);
        owner->AddOwnedRegiment(regiment);
        regiment->SetHolder(owner);
        army->AddSubUnit(regiment);
    }
}

std::string CSpawnRegimentEffect::GetTooltipLine(CEventScope& scope) const {
    const CProvince* province = ScopeProvince(scope);
    const CCharacter* owner = province ? province->GetOwner() : nullptr;
    const CSubUnitType* type = FindRegimentType(m_type);
    if (!owner || !owner->IsValid() || !type || !FirstArmyOf(*province, owner)) return std::string();
    CInternationalizedText text("SPAWN_REGIMENT_EFFECT");
    text.AddInt("SIZE", WholeRegiments(m_size));
    text.AddString("WHO", owner->GetFullName());
    text.AddString("TYPE", type->GetName());
    text.AddString("PROVINCE", province->GetName());
    return text.GetString(GetLocalizationContext());
}

// ---- troop counts ----
