// CProvince: the live state of a province of the world, reached by id through the map.
#include "source/map/province.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/building.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/map.h"
#include "source/map/provincetemplate.h"
#include "source/map/staticmodifiermanager.h"
#include "source/military/revoltmanager.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

const CNamedModifier* StaticModifier(EStaticModifier slot) {
    return CStaticModifierManager::GetInstance()->GetStaticModifier(slot);
}

void AddStatic(CModifier& sum, EStaticModifier slot) {
    if (const CNamedModifier* modifier = StaticModifier(slot)) sum.Add(*modifier);
}

CFixedPoint NotNegative(CFixedPoint value) { return std::max(value, CFixedPoint()); }

}  // namespace

CProvince::CProvince(int32_t id) : m_id(id), m_modifiers(this) {
    if (CMap* map = CMap::GetCurrent()) m_template = map->GetProvinceTemplate(id);
    Reset();
}

CProvince::~CProvince() = default;

void CProvince::Reset() {
    m_winter = 0;
    m_garrison = CFixedPoint();
    m_western = false;
    m_fogOfWar = false;
    if (m_template) m_template->SetFogOfWar(false);
    m_flags.Clear();
    m_variables.Clear();
    m_countyTitle = nullptr;
    m_castle.Init(this, HOLDING_CASTLE);
    m_charactersPresent.clear();
    // History, the battle and siege links and units are reset here once their subsystems keep them in
    // the province.
    m_culture = CCultureDatabase::GetInstance()->GetDefaultCulture();
    m_baseTax = CFixedPoint(NDefines::NProvince::DEFAULT_BASE_TAX);
    m_timedModifiers.Clear();
    m_revoltRisk = CFixedPoint();
    m_modifiers.Clear();
    m_lootedDate = CDate();
    m_recentlyLooted = false;
    m_conqueredDate = CDate();
    m_recentlyConquered = false;
    m_fortLevel = 0;
    m_castleCount = 1;
    // The units are not deleted: they belong to their owners.
    m_units.Clear();
    m_unitDisplayOrder.Clear();
}

// ---------------------------------------------------------------------------------------------------------
// Save record

void CProvince::WriteFields(CWriter& writer) const {
    writer.WriteObject(TOKEN_FLAGS, m_flags);
    writer.WriteObject(TOKEN_VARIABLES, m_variables);
    writer.WriteString(TOKEN_NAME, GetName());
    if (m_culture->IsValid()) writer.WriteString(TOKEN_CULTURE, m_culture->GetKey());
    if (m_revoltRisk > CFixedPoint()) writer.WriteFixedPoint(TOKEN_REVOLT_RISK, m_revoltRisk);
    if (m_recentlyLooted) writer.WriteString(TOKEN_LOOTED, m_lootedDate.ToString());
    if (m_recentlyConquered) writer.WriteString(TOKEN_CONQUERED, m_conqueredDate.ToString());
    if (m_winter > 0) writer.WriteInt(TOKEN_WINTER, m_winter);
    m_timedModifiers.Write(writer);
    writer.WriteObject(TOKEN_CASTLE, m_castle);
    writer.WriteBool(TOKEN_WESTERN, m_western);
    if (GetCountyTitle()->IsValid()) writer.WriteString(TOKEN_TITLE, GetCountyTitle()->GetTag());
    m_pendingEvents.Write(writer);
    writer.WriteObject(TOKEN_TECHNOLOGY, m_technology);
    if (m_baseTax != CFixedPoint(NDefines::NProvince::DEFAULT_BASE_TAX))
        writer.WriteFixedPoint(TOKEN_BASE_TAX, m_baseTax);
    if (m_garrison > CFixedPoint()) writer.WriteFixedPoint(TOKEN_GARRISON, m_garrison);
    // The armies standing here take their daily and monthly steps in the order they came, and each
    // step reads the others' strength: with two or more that order goes with the save.
    if (m_units.GetCount() > 1) {
        for (const CUnit* unit : m_units) writer.WriteId(TOKEN_UNIT, unit->GetId());
    }
}

void CProvince::ReadField(CParser& parser, int keyId) {
    typedef CProvince P;
    static const CKeyTable<P> KEYS(
        {{TOKEN_NAME, KEY_VALUE,
          [](P& p, CParser& r) {
              std::string name;
              if (r.ReadString(name)) p.SetName(name);
          }},
         {TOKEN_CULTURE, KEY_VALUE,
          [](P& p, CParser& r) {
              std::string key;
              if (r.ReadString(key)) p.SetCulture(CCultureDatabase::GetInstance()->FindCulture(key));
          }},
         // A value below 0 in a save is taken as 0: neither may be negative in play.
         {TOKEN_REVOLT_RISK, KEY_VALUE,
          [](P& p, CParser& r) {
              if (r.ReadFixedPoint(p.m_revoltRisk)) p.m_revoltRisk = NotNegative(p.m_revoltRisk);
          }},
         {TOKEN_BASE_TAX, KEY_VALUE,
          [](P& p, CParser& r) {
              if (r.ReadFixedPoint(p.m_baseTax)) p.m_baseTax = NotNegative(p.m_baseTax);
          }},
         // Bounded by the fort level once the sum is rebuilt (PostRead).
         {TOKEN_GARRISON, KEY_VALUE,
          [](P& p, CParser& r) {
              if (r.ReadFixedPoint(p.m_garrison)) p.m_garrison = NotNegative(p.m_garrison);
          }},
         {TOKEN_TECHNOLOGY, KEY_BLOCK, [](P& p, CParser& r) { r.ReadObject(p.m_technology); }},
         {TOKEN_FLAGS, KEY_BLOCK, [](P& p, CParser& r) { r.ReadObject(p.m_flags); }},
         {TOKEN_VARIABLES, KEY_BLOCK, [](P& p, CParser& r) { r.ReadObject(p.m_variables); }},
         // The marks themselves are recomputed from the dates by the next daily step.
         {TOKEN_LOOTED, KEY_VALUE, [](P& p, CParser& r) { r.ReadDate(p.m_lootedDate); }},
         {TOKEN_CONQUERED, KEY_VALUE, [](P& p, CParser& r) { r.ReadDate(p.m_conqueredDate); }},
         {TOKEN_MODIFIER, KEY_BLOCK, &P::ReadTimedModifier},
         {TOKEN_WINTER, KEY_VALUE, [](P& p, CParser& r) { r.ReadInt(p.m_winter); }},
         {TOKEN_WESTERN, KEY_VALUE, [](P& p, CParser& r) { r.ReadBool(p.m_western); }},
         // The title is not told the province: a save names the county its province already has.
         {TOKEN_TITLE, KEY_VALUE,
          [](P& p, CParser& r) {
              std::string key;
              if (!r.ReadString(key)) return;
              p.m_countyTitle = GetTitleDatabase()->GetLandedTitle(key);
              if (p.m_countyTitle->IsValid()) return;
              Log("province", __LINE__, LOGCAT_ERROR)
                  << "The county " << key << " of province " << p.m_id
                  << " names no landed title, dropped, in file " << r.GetFileName() << " : "
                  << r.GetLineNumber() << std::endl;
          }},
         // The castle's buildings count at once, also when the block held errors (which skip PostRead).
         {TOKEN_CASTLE, KEY_BLOCK,
          [](P& p, CParser& r) {
              r.ReadObject(p.m_castle);
              p.m_castle.RefreshModifier();
          }},
         {TOKEN_DELAYED_EVENT, KEY_ANY, [](P& p, CParser& r) { p.m_pendingEvents.ReadEntry(r); }},
         {TOKEN_UNIT, KEY_ANY, &P::ReadUnitOrder},
         // Read by the history when it comes; passed over until then.
         {TOKEN_HISTORY, KEY_IGNORED}},
        {KEY_ANY, [](P& p, CParser& r) { p.CPersistent::ReadField(r, r.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CProvince::ReadTimedModifier(CParser& parser) { m_timedModifiers.ReadEntry(parser); }

void CProvince::ReadUnitOrder(CParser& parser) {
    // The armies were placed here as their owners were read; each one named goes to the back of the
    // list, so that those named end in the saved order.
    CId id;
    if (!parser.ReadId(id)) return;
    for (CUnit* unit : m_units) {
        if (unit->GetId() != id) continue;
        m_units.Remove(unit);
        m_units.AddTail(unit);
        return;
    }
    Log("province", __LINE__, LOGCAT_ERROR)
        << "The army " << id.GetId() << " listed in province " << m_id
        << " does not stand there, skipped, in file " << parser.GetFileName() << " : "
        << parser.GetLineNumber() << std::endl;
}

void CProvince::PostRead() { RefreshModifiers(GetWorldDate()); }

// ---------------------------------------------------------------------------------------------------------
// Accessors

bool CProvince::IsLand() const { return m_template && m_template->IsLand(); }

int32_t CProvince::GetSeaZone() const { return m_template ? m_template->GetSeaZone() : 0; }

std::string CProvince::GetName() const { return m_template ? m_template->GetName() : std::string(); }

void CProvince::SetName(const std::string& name) {
    if (m_template) m_template->SetName(name);
}

void CProvince::SetCulture(CCulture* culture) {
    m_culture = culture ? culture : CCultureDatabase::GetInstance()->GetDefaultCulture();
}

void CProvince::SetBaseTax(CFixedPoint value) { m_baseTax = NotNegative(value); }

void CProvince::SetRevoltRisk(CFixedPoint value) { m_revoltRisk = NotNegative(value); }

void CProvince::SetGarrison(CFixedPoint value) {
    m_garrison = value;
    ClampGarrison();
}

void CProvince::AddGarrison(CFixedPoint delta) {
    CFixedPoint garrison = m_garrison + delta;
    // What the garrison cannot give, the castle's levy loses.
    if (garrison < CFixedPoint()) {
        m_castle.GetLevy().TakeLosses(CFixedPoint() - garrison);
        garrison = CFixedPoint();
    }
    SetGarrison(garrison);
}

CFixedPoint CProvince::GetBattleGarrison() const {
    const CSettlementLevy& levy = m_castle.GetLevy();
    return levy.IsRaised() ? m_garrison : m_garrison + levy.GetTotal();
}

void CProvince::ClampGarrison() { m_garrison = std::min(NotNegative(m_garrison), CFixedPoint(m_fortLevel)); }

void CProvince::SetFogOfWar(bool fog) {
    m_fogOfWar = fog;
    if (m_template) m_template->SetFogOfWar(fog);
}

void CProvince::SetLooted(CDate today) {
    m_lootedDate = today;
    m_recentlyLooted = true;
}

void CProvince::SetConquered(CDate today) {
    m_conqueredDate = today;
    m_recentlyConquered = NDefines::NProvince::CONQUERED_DAYS > 0;
    m_castle.DisbandLevy();
    m_castle.GetLevy().ClearCurrent();
    m_castle.ClearConstruction();
}

bool CProvince::AddTimedModifier(const std::string& name, CDate today, int32_t days, bool hidden) {
    if (!m_timedModifiers.Add(name, today, days, hidden)) {
        Log("province", __LINE__, LOGCAT_ERROR)
            << "Unknown timed modifier '" << name << "' for province " << m_id << " skipped" << std::endl;
        return false;
    }
    RefreshModifiers(today);
    return true;
}

void CProvince::RemoveTimedModifier(const CNamedModifier* modifier, CDate today) {
    m_timedModifiers.Remove(modifier);
    RefreshModifiers(today);
}

// ---------------------------------------------------------------------------------------------------------
// Daily and monthly steps

void CProvince::DailyUpdate(const CDate& date) {
    // A county whose holder is dead or outside a top-tier clan goes to the rebels.
    CRevoltManager::GetInstance()->CheckCountyRevolt(*this, *GetCountyTitle());
    UpdateConstruction(date);
    m_pendingEvents.DailyPass();
    UpdateUnits(&CUnit::DailyUpdate);
    // Marking the holder for its realm values joins here with the realm values.
    m_recentlyLooted = CDate(date.GetRaw() - LOOTED_HOURS) < m_lootedDate;
    m_recentlyConquered =
        CDate(date.GetRaw() - NDefines::NProvince::CONQUERED_DAYS * CDate::HOURS_PER_DAY) < m_conqueredDate;
    m_revoltRisk = NotNegative(m_revoltRisk - DAILY_REVOLT_DECAY);
    RefreshModifiers(date);
}

void CProvince::MonthlyUpdate() {
    RefreshModifiers(GetWorldDate());
    // The garrison grows only while no siege of the province is alive; sieges come with the military.
    const CFixedPoint fort(m_fortLevel);
    const CFixedPoint growth = fort * m_modifiers.GetValue(MODIFIER_GARRISON_GROWTH);
    m_garrison = std::min(fort, NotNegative(m_garrison + growth));
    UpdateUnits(&CUnit::MonthlyUpdate);
    m_castle.Reinforce();
    m_revoltRisk = NotNegative(m_revoltRisk - MONTHLY_REVOLT_DECAY);
}

void CProvince::UpdateUnits(bool (CUnit::*step)()) {
    // The next entry is taken before each step: a step may take its own army out of the list (a move, a
    // deletion). An army that moves on into a later province is not stepped there again the same day
    // (CUnit::DailyUpdate keeps the day of its last step).
    for (auto* node = m_units.GetHead(); node;) {
        auto* next = node->GetNext();
        (node->GetValue()->*step)();
        node = next;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Revolt risk and modifier sum

CFixedPoint CProvince::ComputeRevoltRisk() const {
    return m_revoltRisk + m_modifiers.GetValue(MODIFIER_LOCAL_REVOLT_RISK) +
           GetOwner()->GetModifierTotal().GetValue(MODIFIER_GLOBAL_REVOLT_RISK) + GetRebelNeighbourRisk();
}

CFixedPoint CProvince::GetRebelNeighbourRisk() const {
    const CMap* map = CMap::GetCurrent();
    if (!map || !m_template) return CFixedPoint();
    // Every adjacency record counts, whatever its kind: a neighbour reached twice counts twice.
    CFixedPoint risk;
    for (int32_t i = 0; i < m_template->GetAdjacencyCount(); ++i) {
        const CProvince* neighbour = map->GetProvince(m_template->GetNeighbour(i));
        if (neighbour && neighbour->GetOwner()->IsRebel()) risk += REBEL_NEIGHBOUR_RISK;
    }
    return risk;
}

CFixedPoint CProvince::GetRevoltRisk() const {
    if (GetOwner()->IsRebel()) return CFixedPoint();
    return std::max(ComputeRevoltRisk(), m_modifiers.GetValue(MODIFIER_MINIMUM_REVOLT_RISK));
}

void CProvince::RefreshModifiers(CDate today) {
    m_modifiers.Clear();
    AddStatic(m_modifiers, STATIC_MODIFIER_PROVINCE_BASE_VALUES);
    // The modifiers of the characters' actions in the province are added here once actions exist.
    if (m_recentlyConquered) AddStatic(m_modifiers, STATIC_MODIFIER_RECENTLY_CONQUERED);
    if (m_recentlyLooted) AddStatic(m_modifiers, STATIC_MODIFIER_LOOTED);
    // under_siege is added while a siege is alive, once sieges exist.
    if (IsLand()) AddStatic(m_modifiers, STATIC_MODIFIER_LAND_PROVINCE);
    m_timedModifiers.AddTo(m_modifiers, today);

    const CFixedPoint risk = GetRevoltRisk();
    const CNamedModifier* riskModifier = StaticModifier(STATIC_MODIFIER_REVOLT_RISK);
    if (risk > CFixedPoint() && riskModifier) {
        m_revoltRiskModifier.CopyFrom(*riskModifier);
        m_revoltRiskModifier.Scale(risk);
        m_modifiers.Add(m_revoltRiskModifier);
    }
    // The castle's own modifier is rebuilt first, so that buildings placed without a refresh (the
    // scenario history's) count in a new game exactly as they do once the game is saved and loaded.
    m_castle.RefreshModifier();
    m_modifiers.Add(m_castle.GetModifier());
    m_castle.RefreshLevy();
    // Without a valid owner the province has neither fort nor castle. The castle count is 1 + the
    // castle's buildings of type 0, read as holding type 0 (CountBuildingsOfType takes a holding type):
    // every building of the castle block of the building types counts once.
    const bool owned = HasValidOwner();
    m_fortLevel = owned ? m_modifiers.GetValue(MODIFIER_FORT_LEVEL).ToInt() : 0;
    m_castleCount = owned ? 1 + m_castle.CountBuildingsOfType(HOLDING_CASTLE) : 0;
    if (!m_holdGarrison) ClampGarrison();
}

// ---------------------------------------------------------------------------------------------------------
// County title and owner

CLandedTitle* CProvince::GetCountyTitle() const {
    return m_countyTitle ? m_countyTitle : GetNullLandedTitle();
}

void CProvince::SetCountyTitle(CLandedTitle* title) {
    if (GetCountyTitle()->IsValid()) GetCountyTitle()->SetProvince(0);
    m_countyTitle = title;
    if (GetCountyTitle()->IsValid()) GetCountyTitle()->SetProvince(m_id);
}

CCharacter* CProvince::GetOwner() const { return GetCountyTitle()->GetHolder(); }

bool CProvince::HasValidOwner() const { return GetCountyTitle()->IsValid() && GetOwner()->IsValid(); }

bool CProvince::BordersClan(const CCharacter* character, bool passableOnly) const {
    const CMap* map = CMap::GetCurrent();
    if (!map || !m_template || !character || !character->IsValid()) return false;
    const CLandedTitle* clan = character->GetClan();
    if (!clan->IsValid()) return false;
    for (const CAdjacency& record : m_template->GetAdjacencies()) {
        if (passableOnly && record.m_type == CAdjacency::TYPE_IMPASSABLE) continue;
        const CProvince* neighbour = map->GetProvince(record.m_neighbour);
        if (neighbour && neighbour->GetOwner()->IsValid() && neighbour->GetOwner()->GetClan() == clan)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Selection and geometry

void CProvince::OnSelected(CSelectionList& /*list*/) {
    // The in-game screen is told of the selection (and clears it again for a sea zone) once it exists.
}

CFixedPoint CProvince::GetDistanceTo(const CProvince& other) const { return GetDistanceTo(other.GetId()); }

CFixedPoint CProvince::GetDistanceTo(int32_t provinceId) const {
    const CMap* map = CMap::GetCurrent();
    return map ? map->GetDistance(m_id, provinceId) : CFixedPoint();
}

// ---------------------------------------------------------------------------------------------------------
// Units standing in the province

void CProvince::AddUnit(CUnit* unit) {
    m_units.AddTail(unit);
    m_unitDisplayOrder.AddTail(unit);
}

void CProvince::RemoveUnit(CUnit* unit) {
    m_units.Remove(unit);
    m_unitDisplayOrder.Remove(unit);
}

void CProvince::MoveUnitToFront(CUnit* unit) {
    m_unitDisplayOrder.Remove(unit);
    m_unitDisplayOrder.AddHead(unit);
}

void CProvince::BringUnitToFront(CUnit* unit) {
    if (m_units.Contains(unit)) MoveUnitToFront(unit);
}
