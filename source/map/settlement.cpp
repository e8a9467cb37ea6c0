// CSettlement: the save record of a holding, its buildings and modifier set, what it may build and its
// colour; the null settlement.
#include "source/map/settlement.h"

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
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
#include "source/world/worldcontext.h"

namespace {

std::atomic<CNullSettlement*> g_nullSettlement{nullptr};
CSettlement::OnActionFirer g_onActionFirer = nullptr;

}  // namespace

namespace {

// The settlements of the process that have a controller.
std::atomic<int32_t> g_controlledSettlements{0};

}  // namespace

CSettlement::CSettlement() : m_construction(GetNullConstruction()) {}

CSettlement::~CSettlement() {
    if (m_construction->IsActive()) delete m_construction;
    AssignController(nullptr);
}

bool CSettlement::IsAnyControlled() { return g_controlledSettlements.load(std::memory_order_relaxed) > 0; }

void CSettlement::AssignController(CCharacter* controller) {
    if ((m_controller == nullptr) != (controller == nullptr))
        g_controlledSettlements.fetch_add(controller ? 1 : -1, std::memory_order_relaxed);
    m_controller = controller;
}

// ---------------------------------------------------------------------------------------------------------
// Save record

namespace {

const CSettlement& Self(const CPersistent& record) { return static_cast<const CSettlement&>(record); }

const CRecordRegistration SETTLEMENT_RECORD({"settlement", &CSettlement::Table, &MakeRecord<CSettlement>});

// The row of the buildings: each is written under its own key (`<building> = yes`), which the record's
// fallback reads; the row has no key of its own.
constexpr int32_t BUILDING_KEYS = -1;

}  // namespace

SRecordTable CSettlement::Table() {
    typedef CSettlement S;
    // Written while someone other than the owner controls the castle.
    static constexpr auto foreignController = [](const CPersistent& r) {
        const S& settlement = Self(r);
        return settlement.m_controller && settlement.m_controller->IsValid() &&
               settlement.m_controller != settlement.GetOwner();
    };
    struct STypeField {
        static void Read(CParser& p, CSettlement& r) {
            std::string keyword;
            if (!p.ReadString(keyword)) return;
            S& settlement = r;
            settlement.m_holdingType = HoldingTypeFromKeyword(keyword);
            settlement.RefreshModifier();
        }
        static void Write(CWriter& w, int key, const CSettlement& r) {
            w.WriteKeyword(key, GetTokenId(HoldingTypeName(r.m_holdingType)));
        }
        static void Fill(CSettlement& r, const CId&) {
            S& settlement = r;
            settlement.m_holdingType = 1;
            settlement.m_modifierStale = true;
        }
    };
    struct SBuildingConstructionField {
        static void Read(CParser& p, CSettlement& r) { r.ReadConstruction(p); }
        static void Write(CWriter& w, int, const CSettlement& r) {
            const CConstruction& construction = *r.m_construction;
            w.WriteObject(construction.GetSaveKey(), construction);
        }
    };
    struct SControllerField {
        static void Read(CParser& p, CSettlement& r) {
            uint32_t number = 0;
            if (!p.ReadUnsigned(number)) return;
            S& settlement = r;
            CCharacter* const controller = GetCharacterById(number);
            settlement.AssignController(controller->IsValid() ? controller : nullptr);
            if (!settlement.m_controller)
                LogUnknownCharacter(p, "controller", "a castle", CId(ID_TYPE_CHARACTER, number));
        }
        static void Write(CWriter& w, int key, const CSettlement& r) {
            w.WriteUnsigned(key, r.m_controller->GetId().GetId());
        }
        static void Fill(CSettlement& r, const CId& reference) {
            r.AssignController(GetCharacterById(reference));
        }
    };
    struct SBuildingsField {
        static void Write(CWriter& w, int, const CSettlement& r) {
            for (const CBuilding* type : r.m_buildings) w.WriteKeyword(type->GetToken(), TOKEN_YES);
        }
    };
    struct SLevyField {
        static void Read(CParser& p, CSettlement& r) {
            S& settlement = r;
            p.ReadObject(settlement.m_levy);
            settlement.m_levy.SetFilled(true);
        }
        static void Write(CWriter& w, int key, const CSettlement& r) { w.WriteObject(key, r.m_levy); }
    };
    struct SUnitField {
        static void Read(CParser& p, CSettlement& r) { r.m_levy.ReadRaisedRegiment(p); }
        static void Write(CWriter& w, int, const CSettlement& r) { r.m_levy.WriteRaisedRegiments(w); }
    };
    static constexpr SRecordField FIELDS[] = {
        // The holding type by its keyword.
        RecordCustom<STypeField>(TOKEN_TYPE, RECORD_FORM_VALUE),
        // A construction in progress; one read over a running one replaces it.
        RecordCustom<SBuildingConstructionField>(
            TOKEN_BUILDING_CONSTRUCTION, RECORD_FORM_BLOCK,
            [](const CPersistent& r) { return Self(r).m_construction->IsActive(); }),
        // The controller by his number; an id of no character hands control back to the owner (logged).
        RecordCustom<SControllerField>(TOKEN_CONTROLLER, RECORD_FORM_VALUE, foreignController),
        RecordField<&S::m_controllerDate>(TOKEN_DATE, foreignController),
        RecordField<&S::m_tradePostSlots>(TOKEN_TRADE_POST),
        RecordCustom<SBuildingsField>(BUILDING_KEYS, RECORD_FORM_ANY),
        // A saved levy keeps its troops, also when its block held errors (which skip its PostRead).
        RecordCustom<SLevyField>(TOKEN_LEVY, RECORD_FORM_BLOCK),
        // The regiments raised from the levy, an id block each; an id of a regiment that no longer exists is
        // skipped.
        RecordCustom<SUnitField>(TOKEN_UNIT, RECORD_FORM_BLOCK),
    };
    return RecordTable(FIELDS);
}

void CSettlement::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CSettlement::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CSettlement>())) return;
    // `<building> = yes`: a valid type not yet present is appended; anything else is passed over.
    const CToken& key = parser.GetKeyToken();
    if (parser.IsValueBlock()) {
        parser.SkipValue();
        return;
    }
    if (!parser.GetValueToken().Is(TOKEN_YES)) return;
    CBuilding* const type = CBuildingDatabase::GetInstance()->FindBuilding(
        std::string(key.GetText(), static_cast<size_t>(key.GetLength())));
    // A building read from a save counts at once, as one built in play does.
    if (type->IsValid() && !HasBuilding(type)) {
        m_buildings.push_back(type);
        RefreshModifier();
    }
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
    m_modifierStale = true;
    if (refresh) {
        RefreshModifier();
        MarkOwnerDirty();
    }
    if (fire) FireOnAction("on_built_", type);
}

void CSettlement::RemoveBuilding(CBuilding* type, bool refresh, bool fire) {
    const auto it = std::find(m_buildings.begin(), m_buildings.end(), type);
    if (it != m_buildings.end()) {
        m_buildings.erase(it);
        m_modifierStale = true;
    }
    if (refresh) {
        RefreshModifier();
        MarkOwnerDirty();
    }
    if (fire && type && type->GetReligion() != 3) FireOnAction("on_destroyed_", type);
}

void CSettlement::MarkOwnerDirty() const {
    // The owner's lieges count the province's faith among their realm's too: each up the chain is
    // marked. The walk stops at the top of the realm, and after a bounded number of steps should bad
    // data have made a loop of lieges.
    constexpr int32_t MAX_LIEGE_STEPS = 64;
    CCharacter* character = GetOwner();
    for (int32_t step = 0; character && character->IsValid() && step < MAX_LIEGE_STEPS; ++step) {
        character->MarkModifiersDirty();
        CCharacter* const liege = character->GetLiege();
        if (liege == character) break;
        character = liege;
    }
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
    // Built aside and taken only where it differs (CModifier::TakeSum): the cache lines that other
    // threads read from it stay shared. One per thread: refreshes may run in parallel passes.
    thread_local CModifier built;
    built.Clear();
    built.SetUnset(m_modifier.IsUnset());
    int32_t religion = 3;
    // A holding type the data files give no modifier adds nothing.
    if (const CNamedModifier* holding =
            CStaticModifierManager::GetInstance()->GetHoldingModifier(m_holdingType))
        built.Add(*holding);
    for (const CBuilding* type : m_buildings) {
        built.Add(*type);
        if (type->GetReligion() != 3) religion = type->GetReligion();
    }
    m_modifier.TakeSum(built);
    if (m_religion != religion) m_religion = religion;
    m_modifierStale = false;
    m_modifierGeneration = CStaticModifierManager::GetGeneration();
    m_castleBuildings = CountBuildingsOfType(HOLDING_CASTLE);
    ++m_modifierChanges;
}

void CSettlement::RefreshModifierIfStale() {
    if (m_modifierStale || m_modifierGeneration != CStaticModifierManager::GetGeneration()) RefreshModifier();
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
    AssignController(controller && controller->IsValid() ? controller : nullptr);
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
    CreateOnce(g_nullSettlement, [] { return new CNullSettlement(); });
}

CSettlement* GetNullSettlement() {
    CreateNullSettlement();
    return g_nullSettlement.load(std::memory_order_acquire);
}
