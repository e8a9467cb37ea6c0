// CSettlement: the save record of a holding, its buildings and modifier set, what it may build and its
// colour; the null settlement.
#include "source/map/settlement.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/namedmodifier.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"
#include "source/military/subunittypedatabase.h"
#include "source/titles/landedtitle.h"

namespace {

CNullSettlement* g_nullSettlement = nullptr;
CSettlement::OnActionFirer g_onActionFirer = nullptr;

}  // namespace

CSettlement::CSettlement() : m_construction(GetNullConstruction()) {}

CSettlement::~CSettlement() {
    if (m_construction->IsActive()) delete m_construction;
}

// ---------------------------------------------------------------------------------------------------------
// Save record

void CSettlement::WriteFields(CWriter& writer) const {
    writer.WriteKeyword(TOKEN_TYPE, GetTokenId(HoldingTypeName(m_holdingType)));
    if (m_construction->IsActive()) writer.WriteObject(m_construction->GetSaveKey(), *m_construction);
    if (m_controller && m_controller->IsValid() && m_controller != GetOwner()) {
        writer.WriteUnsigned(TOKEN_CONTROLLER, m_controller->GetId().GetId());
        writer.WriteString(TOKEN_DATE, m_controllerDate.ToString());
    }
    writer.WriteInt(TOKEN_TRADE_POST, m_tradePostSlots);
    for (const CBuilding* type : m_buildings) writer.WriteKeyword(type->GetToken(), TOKEN_YES);
    writer.WriteObject(TOKEN_LEVY, m_levy);
    m_levy.WriteRaisedRegiments(writer);
}

void CSettlement::ReadField(CParser& parser, int keyId) {
    typedef CSettlement S;
    static const CKeyTable<S> KEYS(
        {{TOKEN_TYPE, KEY_VALUE,
          [](S& s, CParser& p) {
              std::string keyword;
              if (p.ReadString(keyword)) {
                  s.m_holdingType = HoldingTypeFromKeyword(keyword);
                  s.RefreshModifier();
              }
          }},
         // An id of no character hands control back to the owner (logged).
         {TOKEN_CONTROLLER, KEY_VALUE,
          [](S& s, CParser& p) {
              uint32_t number = 0;
              if (!p.ReadUnsigned(number)) return;
              CCharacter* const controller = GetCharacterById(number);
              s.m_controller = controller->IsValid() ? controller : nullptr;
              if (!s.m_controller)
                  LogUnknownCharacter(p, "controller", "a castle", CId(ID_TYPE_CHARACTER, number));
          }},
         {TOKEN_DATE, KEY_VALUE, [](S& s, CParser& p) { p.ReadDate(s.m_controllerDate); }},
         {TOKEN_TRADE_POST, KEY_VALUE, [](S& s, CParser& p) { p.ReadInt(s.m_tradePostSlots); }},
         {TOKEN_BUILDING_CONSTRUCTION, KEY_BLOCK, &S::ReadConstruction},
         // A saved levy keeps its troops, also when its block held errors (which skip its PostRead).
         {TOKEN_LEVY, KEY_BLOCK,
          [](S& s, CParser& p) {
              p.ReadObject(s.m_levy);
              s.m_levy.SetFilled(true);
          }},
         // An id of a regiment that no longer exists is skipped.
         {TOKEN_UNIT, KEY_BLOCK, [](S& s, CParser& p) { s.m_levy.ReadRaisedRegiment(p); }}},
        // `<building> = yes`: a valid type not yet present is appended; anything else is passed over.
        {KEY_ANY, [](S& s, CParser& p) {
             const CToken& key = p.GetKeyToken();
             if (p.IsValueBlock()) {
                 p.SkipValue();
                 return;
             }
             if (!p.GetValueToken().Is(TOKEN_YES)) return;
             CBuilding* const type = CBuildingDatabase::GetInstance()->FindBuilding(
                 std::string(key.GetText(), static_cast<size_t>(key.GetLength())));
             // A building read from a save counts at once, as one built in play does.
             if (type->IsValid() && !s.HasBuilding(type)) {
                 s.m_buildings.push_back(type);
                 s.RefreshModifier();
             }
         }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CSettlement::ReadConstruction(CParser& parser) {
    // A construction read over a running one replaces it.
    ClearConstruction();
    CSettlementConstruction* const construction = new CSettlementConstruction(this);
    construction->Read(parser);
    m_construction = construction;
}

void CSettlement::PostRead() { m_levy.SetFilled(true); }

CCharacter* CSettlement::GetOwner() const { return m_province ? m_province->GetOwner() : GetNullCharacter(); }

CCharacter* CSettlement::GetOwnerClanLeader() const {
    const CLandedTitle* clan = GetOwner()->GetClan();
    return clan->IsValid() ? clan->GetHolder() : GetNullCharacter();
}

// ---------------------------------------------------------------------------------------------------------
// Buildings

void CSettlement::Init(CProvince* province, int32_t holdingType) {
    m_province = province;
    m_holdingType = holdingType;
    m_tradePostSlots = NDefines::NProvince::START_MANUFACTORY_SLOTS;
    // A castle of a new game starts with an empty levy that the first refresh fills, as a castle just
    // built does; no troops of an earlier game may carry over.
    m_levy.ClearRaisedRegiments();
    m_levy.ClearCurrent();
    for (int32_t kind = 0; kind < REGIMENT_CATEGORY_COUNT; ++kind) m_levy.SetMaximum(kind, CFixedPoint());
    m_levy.SetFilled(false);
    ClearConstruction();
    m_religion = 3;
    m_buildings.clear();
    // No building of an earlier game may still count, and a new game's castle counts its holding type
    // as a loaded one does.
    RefreshModifier();
}

bool CSettlement::HasBuilding(const CBuilding* type) const {
    return std::find(m_buildings.begin(), m_buildings.end(), type) != m_buildings.end();
}

void CSettlement::AddBuilding(CBuilding* type, bool refresh, bool fire) {
    if (!type || HasBuilding(type)) return;
    m_buildings.push_back(type);
    if (refresh) {
        RefreshModifier();
        MarkOwnerDirty();
    }
    if (fire) FireOnAction("on_built_", type);
}

void CSettlement::RemoveBuilding(CBuilding* type, bool refresh, bool fire) {
    const auto it = std::find(m_buildings.begin(), m_buildings.end(), type);
    if (it != m_buildings.end()) m_buildings.erase(it);
    if (refresh) {
        RefreshModifier();
        MarkOwnerDirty();
    }
    if (fire && type && type->GetReligion() != 3) FireOnAction("on_destroyed_", type);
}

void CSettlement::MarkOwnerDirty() const {
    // The owner's lieges are marked as well once characters have lieges.
    CCharacter* const owner = GetOwner();
    if (owner->IsValid()) owner->MarkModifiersDirty();
}

void CSettlement::FireOnAction(const char* prefix, const CBuilding* type) const {
    // The on-action "<prefix><type>" for the province, with a scope seeded by the next draw of the shared
    // generator. No draw is taken before the on-actions are read.
    if (!type || !m_province || !g_onActionFirer) return;
    const bool built = std::string(prefix) == "on_built_";
    const auto seed = static_cast<uint32_t>(GetGameRandom(32, built ? 13 : 14));
    g_onActionFirer(prefix + type->GetKey(), m_province->GetId(), seed);
}

void CSettlement::SetOnActionFirer(OnActionFirer firer) { g_onActionFirer = firer; }

void CSettlement::RefreshModifier() {
    m_religion = 3;
    m_modifier.Clear();
    // A holding type the data files give no modifier adds nothing.
    if (const CNamedModifier* holding =
            CStaticModifierManager::GetInstance()->GetModifier(HoldingTypeName(m_holdingType)))
        m_modifier.Add(*holding);
    for (const CBuilding* type : m_buildings) {
        m_modifier.Add(*type);
        if (type->GetReligion() != 3) m_religion = type->GetReligion();
    }
}

bool CSettlement::CanBuild(const CBuilding* type) const {
    if (HasBuilding(type)) return false;
    for (const CBuilding* exclusion : type->GetExclusions())
        if (HasBuilding(exclusion)) return false;
    for (const CBuilding* prerequisite : type->GetPrerequisites())
        if (!HasBuilding(prerequisite)) return false;
    return true;
}

int32_t CSettlement::CountBuildingsOfType(int32_t holdingType) const {
    return static_cast<int32_t>(
        std::count_if(m_buildings.begin(), m_buildings.end(),
                      [&](const CBuilding* type) { return type->GetHoldingType() == holdingType; }));
}

bool CSettlement::HasFreeTradePostSlot() const {
    return CountBuildingsOfType(HOLDING_TRADE_POST) < m_tradePostSlots;
}

bool CSettlement::CanExtendTradePost() const {
    return m_tradePostSlots < NDefines::NProvince::MAX_MANUFACTORY_SLOTS &&
           CountBuildingsOfType(HOLDING_TRADE_POST) >= m_tradePostSlots;
}

// ---------------------------------------------------------------------------------------------------------
// Construction and controller

void CSettlement::SetConstruction(CConstruction* construction) {
    m_construction = construction ? construction : GetNullConstruction();
}

void CSettlement::ClearConstruction() {
    if (m_construction->IsActive()) delete m_construction;
    m_construction = GetNullConstruction();
}

void CSettlement::ReplaceConstruction(CConstruction* construction) {
    if (construction == m_construction) return;
    ClearConstruction();
    SetConstruction(construction);
}

void CSettlement::SetController(CCharacter* controller, CDate date) {
    m_controller = controller && controller->IsValid() ? controller : nullptr;
    m_controllerDate = date;
}

void CSettlement::ClearController() { SetController(nullptr, GetWorldDate()); }

CColor CSettlement::GetColor(const CCharacter* player, const CCharacter* holder) {
    if (!player || !player->IsValid()) return CColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (holder == player) return CColor(0.0f, 0.5f, 0.0f, 1.0f);
    // The holder as the player's liege (0.3, 1, 0.3) comes with the lieges.
    if (holder && holder->GetClan() == player->GetClan() && player->GetClan()->IsValid())
        return CColor(0.1f, 0.7f, 0.1f, 1.0f);
    // The clans' alliance (0.1, 0.6, 0.4) and war (0.4, 0, 0) come with the diplomatic relations.
    return CColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------------------
// The levy

void CSettlement::RefreshLevy() {
    if (m_province) m_levy.Refresh(m_province->GetModifiers());
}

void CSettlement::Reinforce() {
    if (!m_province) return;
    const CCharacter* owner = GetOwner();
    m_levy.Reinforce(m_province->GetModifiers(), owner->IsValid() ? &owner->GetModifierTotal() : nullptr,
                     m_province->HasSiege());
}

bool CSettlement::CanRaiseLevy(const CCharacter* character, bool force, std::string* reason) const {
    const CCharacter* leader = GetOwnerClanLeader();
    return m_levy.CanRaiseLevy(character && leader->IsValid() && character == leader, force, reason);
}

CUnit* CSettlement::RaiseLevy() {
    const CBuildingDatabase* buildings = CBuildingDatabase::GetInstance();
    const CSubUnitTypeDatabase* types = CSubUnitTypeDatabase::GetInstance();
    CSettlementLevy::SRaise raise;
    raise.m_province = m_province;
    raise.m_owner = GetOwner();
    raise.m_clanLeader = GetOwnerClanLeader();
    raise.m_infantryType = types->FindType(buildings->GetInfantryTypeName(m_holdingType));
    raise.m_cavalryType = types->FindType(buildings->GetCavalryTypeName(m_holdingType));
    return m_levy.RaiseLevy(raise);
}

void CSettlement::DisbandLevy() {
    if (!m_province) return;
    const CCharacter* owner = GetOwner();
    const CLandedTitle* clan = owner->GetClan();
    m_levy.DisbandLevy(
        [&](const CProvince* where) {
            const bool sameClan = where && clan->IsValid() && where->GetOwner()->GetClan() == clan;
            // Hostility between owners comes with the diplomatic relations: until then none is hostile.
            return CSettlementLevy::GetRetention(sameClan, false);
        },
        m_province->GetModifiers());
}

int32_t CSettlement::GetLevyState(const CCharacter* character) const {
    const CCharacter* leader = GetOwnerClanLeader();
    return m_levy.GetLevyState(character && leader->IsValid() && character == leader);
}

// ---------------------------------------------------------------------------------------------------------
// The null settlement

void CreateNullSettlement() {
    if (!g_nullSettlement) g_nullSettlement = new CNullSettlement();
}

CSettlement* GetNullSettlement() {
    CreateNullSettlement();
    return g_nullSettlement;
}
