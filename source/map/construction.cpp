// CConstruction: the dates and daily advance of a construction, its save record and tooltips; the
// settlement construction's stall test and completion; the null construction.
#include "source/map/construction.h"

#include <algorithm>
#include <atomic>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/chronicle.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/province.h"
#include "source/map/selectionlist.h"
#include "source/map/settlement.h"
#include "source/world/worldcontext.h"

namespace {

std::atomic<CNullConstruction*> g_nullConstruction{nullptr};

std::string DisplayDate(CDate date) { return date.ToDisplayString(false, CTextContext()); }

// A construction names its country when the text is no placeholder ("---").
bool HasCountry(const CPersistent& record) {
    const std::string& country = static_cast<const CConstruction&>(record).GetCountry();
    return !country.empty() && country[0] != '-';
}

// The settlement construction stands for the saved form of every construction.
const CRecordRegistration CONSTRUCTION_RECORD({"construction", &CConstruction::Table,
                                               []() -> std::unique_ptr<CPersistent> {
                                                   return std::make_unique<CSettlementConstruction>(nullptr);
                                               }});

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CConstruction

CConstruction::CConstruction(CProvince* province) : m_province(province) {}

CConstruction::~CConstruction() = default;

SRecordTable CConstruction::Table() {
    // The landed title of the country is looked up once titles keep the key record; the text is kept.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CConstruction::m_startDate>(TOKEN_START_DATE),
        RecordField<&CConstruction::m_endDate>(TOKEN_DATE),
        RecordField<&CConstruction::m_country>(TOKEN_COUNTRY, &HasCountry),
    };
    return RecordTable(FIELDS);
}

void CConstruction::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CConstruction::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, Table())) CPersistent::ReadField(parser, keyId);
}

void CConstruction::PostRead() {
    // Restarted on the dates read, without the stall step of UpdateProgress: the day of the save has
    // already moved them, and a second move would make a loaded game run a day behind a straight one.
    m_totalDays = m_endDate.GetDayNumber() - m_startDate.GetDayNumber();
    ComputeProgress(GetWorldDate());
}

void CConstruction::Start(CDate start, CDate end) {
    m_startDate = start;
    m_endDate = end;
    m_totalDays = end.GetDayNumber() - start.GetDayNumber();
    UpdateProgress(GetWorldDate());
}

void CConstruction::UpdateProgress(CDate today) {
    if (IsStalled() || (m_province && m_province->HasSiege())) {
        m_startDate = CDate(m_startDate.GetRaw() + CDate::HOURS_PER_DAY);
        m_endDate = CDate(m_endDate.GetRaw() + CDate::HOURS_PER_DAY);
    }
    ComputeProgress(today);
}

void CConstruction::ComputeProgress(CDate today) {
    // In 64 bits: a start date far from today (a hostile save) must not overflow the percentage.
    const int64_t elapsed = int64_t{today.GetDayNumber()} - m_startDate.GetDayNumber();
    const int64_t progress = elapsed * 100 / (m_totalDays != 0 ? m_totalDays : 1);
    m_progress = static_cast<int32_t>(std::clamp<int64_t>(progress, INT32_MIN, INT32_MAX));
    // The progress bar on the map takes the value here once the map graphics show constructions.
}

void CConstruction::MoveEndBy(int32_t days) {
    m_endDate = CDate(m_endDate.GetRaw() - days * CDate::HOURS_PER_DAY);
    m_totalDays = m_endDate.GetDayNumber() - m_startDate.GetDayNumber();
}

std::string CConstruction::GetTooltip(const STooltipContext& /*context*/) const {
    return DisplayDate(m_endDate);
}

void CConstruction::OnSelected(CSelectionList& list) {
    // A construction is never kept selected: it leaves the list again at once, so that the list never
    // holds a construction that ends (and is deleted) while selected.
    list.Deselect(*this);
}

// ---------------------------------------------------------------------------------------------------------
// CSettlementConstruction

CSettlementConstruction::CSettlementConstruction(CSettlement* settlement)
    : CConstruction(settlement ? settlement->GetProvince() : nullptr), m_settlement(settlement) {}

void CSettlementConstruction::WriteFields(CWriter& writer) const {
    CConstruction::WriteFields(writer);
    if (m_building) writer.WriteInt(TOKEN_BUILDING, m_building->GetIndex());
    if (m_tradePost) writer.WriteBool(TOKEN_TRADE_POST, true);
    if (m_builder) writer.WriteId(TOKEN_CHARACTER, m_builder->GetId());
}

void CSettlementConstruction::ReadField(CParser& parser, int keyId) {
    typedef CSettlementConstruction C;
    static const CKeyTable<C> KEYS(
        {{TOKEN_BUILDING, KEY_VALUE,
          [](C& c, CParser& p) {
              int32_t index = 0;
              if (p.ReadInt(index))
                  c.SetBuilding(CBuildingDatabase::GetInstance()->GetBuildingByIndex(index));
          }},
         {TOKEN_TRADE_POST, KEY_VALUE, [](C& c, CParser& p) { p.ReadBool(c.m_tradePost); }},
         // A builder id that names no character leaves none (logged), which never stalls the work.
         {TOKEN_CHARACTER, KEY_ANY,
          [](C& c, CParser& p) {
              CId id;
              if (!p.ReadId(id)) return;
              c.SetBuilder(GetCharacterById(id));
              if (!c.m_builder) LogUnknownCharacter(p, "builder", "a construction", id);
          }}},
        {KEY_ANY, [](C& c, CParser& p) { c.CConstruction::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

bool CSettlementConstruction::IsStalled() const {
    if (!m_builder) return false;
    if (m_builder->GetDeathDate().GetYear() > 1 && !m_builder->IsAlive()) return true;
    if (!m_province || m_builder->GetActionProvinceId() != m_province->GetId()) return true;
    return m_builder->GetBuildingActionKind() < 0;
}

bool CSettlementConstruction::Finish() {
    if (m_tradePost) {
        if (m_settlement->CanExtendTradePost())
            m_settlement->SetTradePostSlots(m_settlement->GetTradePostSlots() + 1);
    } else {
        if (m_building) {
            m_settlement->AddBuilding(m_building, true, true);
            if (m_building->GetHoldingType() == HOLDING_TEMPLE) CountInChronicle(CChronicle::TEMPLES_BUILT);
        }
    }
    // The player's message ("BUILDING_DONE", "TRADE_POST_EXTENDED") and the sound "building_completed"
    // for a province the player's character owns come with the in-game screen and the sound.
    return true;
}

int CSettlementConstruction::GetSaveKey() const { return TOKEN_BUILDING_CONSTRUCTION; }

std::string CSettlementConstruction::GetTooltip(const STooltipContext& /*context*/) const {
    std::string text = m_tradePost
                           ? LocalizeKeyWithArgs("CONSTRUCTING_MANUFACTORY_TOOLTIP", "END",
                                                 DisplayDate(m_endDate), std::string(), std::string())
                           : LocalizeKeyWithArgs("CONSTRUCTING_BUILDING_TOOLTIP", "BUILDING",
                                                 GetBuilding()->GetName(), "END", DisplayDate(m_endDate));
    if (IsStalled()) text += "\n" + LocalizeKey("STALLING_CONSTRUCTION");
    return text;
}

CCharacter* CSettlementConstruction::GetBuilder() const { return m_builder ? m_builder : GetNullCharacter(); }

void CSettlementConstruction::SetBuilder(CCharacter* builder) {
    m_builder = builder && builder->IsValid() ? builder : nullptr;
}

CBuilding* CSettlementConstruction::GetBuilding() const {
    return m_building ? m_building : CBuildingDatabase::GetInstance()->GetNoBuilding();
}

void CSettlementConstruction::SetBuilding(CBuilding* building) {
    m_building = building && building->IsValid() ? building : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// CNullConstruction

CNullConstruction::CNullConstruction() : CSettlementConstruction(nullptr) {}

int CNullConstruction::GetSaveKey() const { return TOKEN_NONE; }

void CreateNullConstruction() {
    CreateOnce(g_nullConstruction, [] { return new CNullConstruction(); });
}

CConstruction* GetNullConstruction() {
    CreateNullConstruction();
    return g_nullConstruction.load(std::memory_order_acquire);
}
