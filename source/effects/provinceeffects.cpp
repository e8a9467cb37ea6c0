// The province effects: reading their values, changing the province and their lines.
#include "source/effects/provinceeffects.h"

#include <vector>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/valueplace.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/culture.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/siege.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The lines of buildings of GetNextAvailableBuilding.
const int32_t CASTLE_LINE = 0;
const int32_t CITY_LINE = 1;

// The scope's province; null in a scope without one (province 0 is no province to change).
CProvince* ScopeProvince(const CEventScope& scope) { return FindWorldProvince(scope.GetProvinceId()); }

// The provinces of the held titles of the scope's valid character, in the order of his titles.
std::vector<CProvince*> CharacterProvinces(const CEventScope& scope) {
    std::vector<CProvince*> provinces;
    const CCharacter* character = scope.GetCharacterField();
    if (!character || !character->IsValid()) return provinces;
    for (const CLandedTitle* title : character->GetDemesne().GetTitles()) {
        if (CProvince* province = FindWorldProvince(title->GetProvince())) provinces.push_back(province);
    }
    return provinces;
}

// Where a building effect acts: the scope's province, else the first (or last) province of the scope's
// character; null when there is none.
CProvince* BuildingPlace(const CEventScope& scope, bool first) {
    if (CProvince* province = ScopeProvince(scope)) return province;
    const std::vector<CProvince*> provinces = CharacterProvinces(scope);
    if (provinces.empty()) return nullptr;
    return first ? provinces.front() : provinces.back();
}

std::string BuildingLine(const char* key, const CBuilding& building, const CProvince& province) {
    return LocalizeKeyWithArgs(key, "NAME", LocalizeKey(building.GetName()), "WHERE",
                               LocalizeKey(province.GetName()));
}

// A line with an integer and the province's name.
std::string CountLine(const char* key, const char* name, int32_t count, const CProvince& province) {
    CInternationalizedText text(key);
    text.AddInt(name, count);
    text.AddString("WHERE", LocalizeKey(province.GetName()));
    return text.GetString(GetLocalizationContext());
}

}  // namespace

// ---- culture ----

void CCultureEffect::Execute(CEventScope& scope) const {
    CProvince* province = ScopeProvince(scope);
    CCulture* culture = GetNamedCulture(scope);
    if (province && culture) province->SetCulture(culture);
}

std::string CCultureEffect::GetTooltipLine(CEventScope& scope) const {
    const CProvince* province = ScopeProvince(scope);
    const CCulture* culture = GetNamedCulture(scope);
    if (!province || !culture) return std::string();
    return LocalizeKeyWithArgs("PCULTURE_CHANGE", "NAME", LocalizeKey(culture->GetKey()), "WHERE",
                               LocalizeKey(province->GetName()));
}

// ---- buildings ----

bool CBuildingEffect::SetValue(const CToken& value) {
    m_building = CBuildingDatabase::GetInstance()->FindBuildingOrNull(value.GetText());
    // An unknown key would otherwise add the null building to the castle's list.
    if (!m_building) CValuePlace::Report(value, "a building");
    return true;
}

void CAddBuildingEffect::Execute(CEventScope& scope) const {
    CProvince* province = BuildingPlace(scope, true);
    if (!m_building || !province) return;
    CSettlement& castle = province->GetCastle();
    if (!castle.HasBuilding(m_building)) castle.AddBuilding(m_building, true, true);
}

std::string CAddBuildingEffect::GetTooltipLine(CEventScope& scope) const {
    // The line names the province the building goes to.
    const CProvince* province = BuildingPlace(scope, true);
    if (!m_building || !province) return std::string();
    return BuildingLine("ADD_BUILDING", *m_building, *province);
}

void CRemoveBuildingEffect::Execute(CEventScope& scope) const {
    CProvince* province = BuildingPlace(scope, false);
    if (!m_building || !province) return;
    CSettlement& castle = province->GetCastle();
    if (!castle.HasBuilding(m_building)) return;
    castle.RemoveBuilding(m_building, true, true);
    // A building pulled down may lower the fort level: the garrison shrinks to it at once, so that a game
    // saved this day holds what a game loaded from that save holds.
    province->RefreshModifiers(GetWorldDate());
}

std::string CRemoveBuildingEffect::GetTooltipLine(CEventScope& scope) const {
    const CProvince* province = BuildingPlace(scope, false);
    if (!m_building || !province || !province->GetCastle().HasBuilding(m_building)) return std::string();
    return BuildingLine("REM_BUILDING", *m_building, *province);
}

// ---- levels ----

std::unique_ptr<CEffect> CBuildingLevelEffect::Make(int token) {
    return std::make_unique<CBuildingLevelEffect>(token == TOKEN_ADD_CITY_LEVEL ? CITY_LINE : CASTLE_LINE);
}

void CBuildingLevelEffect::Execute(CEventScope& scope) const {
    CProvince* province = ScopeProvince(scope);
    if (!province) return;
    CSettlement& castle = province->GetCastle();
    // Each step chooses again: a level built or pulled down changes the next available building.
    for (int32_t step = 0; step < m_value; ++step) {
        CBuilding* next = GetNextAvailableBuilding(m_kind, castle);
        if (next->IsValid()) castle.AddBuilding(next, true, false);
    }
    bool pulledDown = false;
    for (int32_t step = 0; step < -m_value; ++step) {
        CBuilding* next = GetNextAvailableBuilding(m_kind, castle);
        if (next->IsValid() && !next->GetPrerequisites().empty()) {
            castle.RemoveBuilding(next->GetPrerequisites().front(), true, false);
            pulledDown = true;
        }
    }
    // As for a building removed: the garrison follows a lower fort level at once.
    if (pulledDown) province->RefreshModifiers(GetWorldDate());
}

std::string CBuildingLevelEffect::GetTooltipLine(CEventScope& scope) const {
    const CProvince* province = ScopeProvince(scope);
    if (!province) return std::string();
    const CBuilding* next = GetNextAvailableBuilding(m_kind, province->GetCastle());
    if (m_value == 1) return next->IsValid() ? BuildingLine("ADD_BUILDING", *next, *province) : std::string();
    if (m_value > 1) return CountLine("ADD_FORT_LEVEL", "LEVELS", m_value, *province);
    if (m_value == -1) {
        if (!next->IsValid() || next->GetPrerequisites().empty()) return std::string();
        return BuildingLine("REMOVE_BUILDING", *next->GetPrerequisites().front(), *province);
    }
    return CountLine("REMOVE_FORT_LEVEL", "LEVELS", -m_value, *province);
}

// ---- construction ----

void CAddConstructionTimeEffect::Execute(CEventScope& scope) const {
    CProvince* province = ScopeProvince(scope);
    if (!province || !province->HasConstruction()) return;
    CConstruction* construction = province->GetCastle().GetConstruction();
    construction->MoveEndBy(-m_value);
    construction->UpdateProgress(GetWorldDate());
}

std::string CAddConstructionTimeEffect::GetTooltipLine(CEventScope& scope) const {
    const CProvince* province = ScopeProvince(scope);
    if (!province) return std::string();
    return m_value > 0 ? CountLine("ADD_CONSTRUCTION_TIME", "DAYS", m_value, *province)
                       : CountLine("REMOVE_CONSTRUCTION_TIME", "DAYS", -m_value, *province);
}

// ---- siege ----

void CChangeSiegeEffect::Execute(CEventScope& scope) const {
    const CProvince* province = ScopeProvince(scope);
    const std::shared_ptr<CCombat> siege = province ? province->GetSiege() : nullptr;
    if (siege && siege->GetType() == CCombat::TYPE_SIEGE) static_cast<CSiege&>(*siege).AddResult(m_value);
}

// ---- revolt risk ----

namespace {

// The flagged province, or the scope's own when no flag names one.
CProvince* FlaggedProvince(const CEffect& effect, const CEventScope& scope) {
    if (CProvince* flagged = FindWorldProvince(effect.GetTargetProvinceId(scope))) return flagged;
    return ScopeProvince(scope);
}

}  // namespace

void CRevoltRiskEffect::Execute(CEventScope& scope) const {
    CProvince* province = FlaggedProvince(*this, scope);
    if (!province) return;
    // The province keeps its stored risk at 0 or above. Its modifier sum, scaled by the risk, follows at
    // once, as a game saved now and loaded computes it.
    province->SetRevoltRisk(province->GetStoredRevoltRisk() + m_value);
    province->RefreshModifiers(GetWorldDate());
}

std::string CRevoltRiskEffect::GetTooltipLine(CEventScope& scope) const {
    if (!FlaggedProvince(*this, scope)) return std::string();
    return GetValueTooltip(scope, "REVOLTRISK_EFFECT");
}

// ---- western influence ----

void CWesternEffect::Execute(CEventScope& scope) const {
    CWorldLists* world = GetWorldLists();
    if (!world) return;
    world->SetWesternInfluenceActive(m_value);
    if (CProvince* province = FlaggedProvince(*this, scope)) world->SetProvinceWestern(province, m_value);
}

std::string CWesternEffect::GetTooltip(CEventScope& scope) const {
    const CProvince* province = FlaggedProvince(*this, scope);
    CInternationalizedText text(m_value ? "WESTERN_INFLUENCE" : "WESTERN_INFLUENCE_NO");
    text.AddString("PROV", province ? LocalizeKey(province->GetName()) : std::string());
    return text.GetString(GetLocalizationContext());
}

void CWesternCompleteEffect::Execute(CEventScope& /*scope*/) const {
    if (CWorldLists* world = GetWorldLists()) world->SetWesternInfluenceComplete(m_value);
}

std::string CWesternCompleteEffect::GetTooltip(CEventScope& /*scope*/) const {
    return LocalizeKey("WESTERN_INFLUENCE_COMPLETE") + ": " + LocalizeKey(m_value ? "YES" : "NO");
}
