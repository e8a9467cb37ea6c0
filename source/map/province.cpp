// CProvince: the live state of a province of the world, reached by id through the map.
#include "source/map/province.h"
#include "source/map/selectionlist.h"

#include <algorithm>
#include <atomic>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/core/prefetch.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/building.h"
#include "source/map/construction.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/map.h"
#include "source/map/maprenamelistener.h"
#include "source/map/provincetemplate.h"
#include "source/map/staticmodifiermanager.h"
#include "source/military/revoltmanager.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"

namespace {

const CNamedModifier* StaticModifier(EStaticModifier slot) {
    return CStaticModifierManager::GetInstance()->GetStaticModifier(slot);
}

void AddStatic(CModifier& sum, EStaticModifier slot) {
    if (const CNamedModifier* modifier = StaticModifier(slot)) sum.Add(*modifier);
}

CFixedPoint NotNegative(CFixedPoint value) { return std::max(value, CFixedPoint()); }

// Stores the value only when it differs: the daily step passes over every province, and a line left
// unwritten stays shared with the threads that read it.
template <typename T>
void Store(T& field, T value) {
    if (field != value) field = value;
}

}  // namespace

CProvince::CProvince(int32_t id) : m_id(id), m_modifiers(this) {
    if (CMap* map = CMap::GetCurrent()) m_template = map->GetProvinceTemplate(id);
    Reset();
}

namespace {

// The provinces of the process that hold a save's sum or revolt risk (CProvince::AnyHoldsSavedSum).
std::atomic<int64_t> g_savedSumHolders{0};

}  // namespace

CProvince::~CProvince() {
    if (HoldsSavedSum()) g_savedSumHolders.fetch_sub(1, std::memory_order_relaxed);
}

bool CProvince::AnyHoldsSavedSum() { return g_savedSumHolders.load(std::memory_order_relaxed) != 0; }

void CProvince::CountSavedSum(bool heldBefore) const {
    const bool held = HoldsSavedSum();
    if (held != heldBefore) g_savedSumHolders.fetch_add(held ? 1 : -1, std::memory_order_relaxed);
}

void CProvince::Reset() {
    const bool heldSavedSum = HoldsSavedSum();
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
    m_builtRevoltRisk = CFixedPoint();
    m_savedRevoltRisk = CFixedPoint();
    m_useSavedRevoltRisk = false;
    m_savedSum.reset();
    CountSavedSum(heldSavedSum);
    m_modifiers.Clear();
    m_sumKnown = false;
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

namespace {

const CProvince& Self(const CPersistent& record) { return static_cast<const CProvince&>(record); }

const CRecordRegistration PROVINCE_RECORD({"province", &CProvince::Table,
                                           []() -> std::unique_ptr<CPersistent> {
                                               return std::make_unique<CProvince>(1);
                                           }});

// The largest fixed-point number, in thousandths: the top of the ranges that only exclude values below 0.
constexpr int64_t FIXED_POINT_MAX = INT32_MAX;

}  // namespace

SRecordTable CProvince::Table() {
    typedef CProvince P;
    struct SNameField {
        static void Read(CParser& p, CProvince& r) {
            std::string name;
            if (p.ReadString(name)) r.SetName(name);
        }
        static void Write(CWriter& w, int key, const CProvince& r) { w.WriteString(key, r.GetName()); }
    };
    struct SCultureField {
        static void Read(CParser& p, CProvince& r) {
            std::string key;
            if (p.ReadString(key)) r.SetCulture(CCultureDatabase::GetInstance()->FindCulture(key));
        }
        static void Write(CWriter& w, int key, const CProvince& r) {
            w.WriteString(key, r.m_culture->GetKey());
        }
    };
    struct SPureRevoltRiskField {
        static void Read(CParser& p, CProvince& r) {
            P& province = r;
            CFixedPoint risk;
            if (!p.ReadFixedPoint(risk)) return;
            const bool held = province.HoldsSavedSum();
            province.m_savedRevoltRisk = risk;
            province.m_useSavedRevoltRisk = true;
            province.CountSavedSum(held);
        }
        static void Write(CWriter& w, int key, const CProvince& r) {
            w.WriteFixedPoint(key, r.m_builtRevoltRisk);
        }
    };
    struct SSavedSumField {
        static void Read(CParser& p, CProvince& r) {
            auto sum = std::make_unique<CModifier>();
            p.ReadObject(*sum);
            P& province = r;
            const bool held = province.HoldsSavedSum();
            province.m_savedSum = std::move(sum);
            province.CountSavedSum(held);
        }
        static void Write(CWriter& w, int key, const CProvince& r) { r.m_modifiers.WriteValues(w, key); }
    };
    struct SModifierField {
        static void Read(CParser& p, CProvince& r) { r.m_timedModifiers.ReadEntry(p); }
        static void Write(CWriter& w, int key, const CProvince& r) { r.m_timedModifiers.Write(w, key); }
    };
    struct SCastleField {
        static void Read(CParser& p, CProvince& r) {
            P& province = r;
            p.ReadObject(province.m_castle);
            province.m_castle.RefreshModifier();
        }
        static void Write(CWriter& w, int key, const CProvince& r) { w.WriteObject(key, r.m_castle); }
    };
    struct STitleField {
        static void Read(CParser& p, CProvince& r) {
            std::string key;
            if (!p.ReadString(key)) return;
            P& province = r;
            province.m_countyTitle = GetTitleDatabase()->GetLandedTitle(key);
            if (province.m_countyTitle->IsValid()) return;
            Log("province", __LINE__, LOGCAT_ERROR)
                << "The county " << key << " of province " << province.m_id
                << " names no landed title, dropped, in file " << p.GetFileName() << " : "
                << p.GetLineNumber() << std::endl;
        }
        static void Write(CWriter& w, int key, const CProvince& r) {
            w.WriteString(key, r.GetCountyTitle()->GetTag());
        }
        static void Fill(CProvince& r, const CId& reference) {
            r.m_countyTitle = GetCharacterById(reference)->GetClan();
        }
    };
    struct SDelayedEventField {
        static void Read(CParser& p, CProvince& r) { r.m_pendingEvents.ReadEntry(p); }
        static void Write(CWriter& w, int key, const CProvince& r) { r.m_pendingEvents.Write(w, key); }
    };
    struct SGarrisonField {
        static void Read(CParser& p, CProvince& r) {
            CFixedPoint garrison;
            if (!p.ReadFixedPoint(garrison)) return;
            long long raw = garrison.GetRaw();
            p.ClampToRange(raw, 0, FIXED_POINT_MAX);
            r.m_garrison = CFixedPoint::FromRaw(static_cast<int32_t>(raw));
        }
        static void Write(CWriter& w, int key, const CProvince& r) { w.WriteFixedPoint(key, r.m_garrison); }
    };
    struct SUnitField {
        static void Read(CParser& p, CProvince& r) { r.ReadUnitOrder(p); }
        static void Write(CWriter& w, int key, const CProvince& r) {
            for (const CUnit* unit : r.m_units) w.WriteId(key, unit->GetId());
        }
    };
    struct SHistoryField {
        static void Read(CParser& p, CPersistent&) { p.SkipValue(); }
    };
    static const SRecordField FIELDS[] = {
        RecordObject<&P::m_flags>(TOKEN_FLAGS),
        RecordObject<&P::m_variables>(TOKEN_VARIABLES),
        // The template's name: reading renames the template.
        RecordCustom<SNameField>(TOKEN_NAME, RECORD_FORM_VALUE),
        // The culture by its key; an unknown one gives the null culture.
        RecordCustom<SCultureField>(TOKEN_CULTURE, RECORD_FORM_VALUE,
                                    [](const CPersistent& r) { return Self(r).m_culture->IsValid(); }),
        // Neither revolt risk nor base tax nor garrison may be below 0 in play: a save's value below is
        // taken as 0.
        RecordField<&P::m_revoltRisk>(
            TOKEN_REVOLT_RISK, [](const CPersistent& r) { return Self(r).m_revoltRisk > CFixedPoint(); })
            .Within(0, FIXED_POINT_MAX),
        // The revolt risk the modifier sum was built with: while the save is read the sum is built with it
        // again (DropSavedSum ends that).
        RecordCustom<SPureRevoltRiskField>(TOKEN_PURE_REVOLT_RISK, RECORD_FORM_VALUE),
        // The sum as it stood: the refreshes take its values until the game's start drops it.
        RecordCustom<SSavedSumField>(GetTokenId(CModifier::SAVED_SUM_KEY),
                                     RECORD_FORM_BLOCK,  // A sum of nothing but zeros (a province not
                                                         // refreshed yet) is built by the load.
                                     [](const CPersistent& r) {
                                         const CFixedPoint* values = Self(r).m_modifiers.GetValues();
                                         return std::any_of(
                                             values, values + MODIFIER_TYPE_COUNT,
                                             [](CFixedPoint value) { return value != CFixedPoint(); });
                                     }),
        // A date read sets its mark (ReadField); the next daily step recomputes the marks from the dates.
        RecordField<&P::m_lootedDate>(TOKEN_LOOTED, &WhenSet<&P::m_recentlyLooted>),
        RecordField<&P::m_conqueredDate>(TOKEN_CONQUERED, &WhenSet<&P::m_recentlyConquered>),
        RecordField<&P::m_winter>(TOKEN_WINTER, [](const CPersistent& r) { return Self(r).m_winter > 0; }),
        RecordCustom<SModifierField>(TOKEN_MODIFIER, RECORD_FORM_BLOCK),
        // The castle's buildings count at once, also when the block held errors (which skip PostRead).
        RecordCustom<SCastleField>(TOKEN_CASTLE, RECORD_FORM_BLOCK),
        RecordField<&P::m_western>(TOKEN_WESTERN),
        // The county by its tag. The title is not told the province: a save names the county its province
        // already has. An unknown tag is logged and dropped.
        RecordCustom<STitleField>(TOKEN_TITLE, RECORD_FORM_VALUE,
                                  [](const CPersistent& r) { return Self(r).GetCountyTitle()->IsValid(); }),
        RecordCustom<SDelayedEventField>(TOKEN_DELAYED_EVENT, RECORD_FORM_ANY),
        RecordObject<&P::m_technology>(TOKEN_TECHNOLOGY),
        RecordField<&P::m_baseTax>(TOKEN_BASE_TAX,
                                   [](const CPersistent& r) {
                                       return Self(r).m_baseTax !=
                                              CFixedPoint(NDefines::NProvince::DEFAULT_BASE_TAX);
                                   })
            .Within(0, FIXED_POINT_MAX),
        // Not below 0 (logged), and bounded by the fort level once the sum is rebuilt (PostRead): a filled
        // record has none, as the fort level of a province alone is 0.
        RecordCustom<SGarrisonField>(TOKEN_GARRISON, RECORD_FORM_VALUE,
                                     [](const CPersistent& r) { return Self(r).m_garrison > CFixedPoint(); }),
        // The armies standing here take their daily and monthly steps in the order they came, and each
        // step reads the others' strength: with two or more that order goes with the save.
        RecordCustom<SUnitField>(TOKEN_UNIT, RECORD_FORM_ANY,
                                 [](const CPersistent& r) { return Self(r).m_units.GetCount() > 1; }),
        // Read by the history when it comes; passed over until then.
        RecordCustom<SHistoryField>(TOKEN_HISTORY, RECORD_FORM_ANY),
    };
    return RecordTable(FIELDS);
}

void CProvince::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CProvince::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CProvince>())) {
        CDefinitionReader::ReadField(parser, keyId);
        return;
    }
    // The dates are saved only while their marks are set: a date read brings its mark back, so that a
    // loaded game counts the mark's modifier on its first day as the unbroken game does.
    if (keyId == TOKEN_CONQUERED) m_recentlyConquered = true;
    if (keyId == TOKEN_LOOTED) m_recentlyLooted = true;
}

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
    if (!m_template || m_template->GetName() == name) return;
    m_template->SetName(name);
    // The names written on the map follow.
    CMapRenameListener::NotifyProvince(m_id);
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

void CProvince::ClampGarrison() {
    Store(m_garrison, std::min(NotNegative(m_garrison), CFixedPoint(m_fortLevel)));
}

bool CProvince::s_fogOfWarEnabled = true;

void CProvince::SetFogOfWar(bool fog) {
    m_fogOfWar = fog;
    if (m_template) m_template->SetFogOfWar(fog);
}

void CProvince::SetLooted(CDate today) {
    m_lootedDate = today;
    m_recentlyLooted = true;
}

void CProvince::SetSiege(std::weak_ptr<CCombat> siege) {
    m_siege = std::move(siege);
    // While a game is read the sum waits for the refresh after the load: the world is only partly read.
    const CWorldContext* world = GetWorldContext();
    if (world && world->IsGameStarted()) RefreshModifiers(GetWorldDate());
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

void CProvince::DropSavedSum() {
    // Written only when there is something to drop: every province passes here every day.
    if (!HoldsSavedSum()) return;
    m_sumKnown = false;
    m_useSavedRevoltRisk = false;
    m_savedSum.reset();
    CountSavedSum(true);
}

void CProvince::DailyUpdate(const CDate& date) {
    if (RunDailyStep(date)) MarkOwnerForSum();
}

bool CProvince::IsDailyStepOwn(const CDate& date) const {
    // What the step does beyond its own record: the due events, the end of a construction, the county's
    // revolt and the steps of armies that are not their own (CUnit::IsDailyStepOwn). The countdown of
    // events not yet due, the progress of a construction, the sum and the other armies' steps write only
    // the province's own records and its armies'.
    if (m_pendingEvents.HasRecordDueAtNextPass()) return false;
    for (const CUnit* unit : m_units) {
        if (!unit->IsDailyStepOwn()) return false;
    }
    const CConstruction* construction = m_castle.GetConstruction();
    if (construction->IsActive() && !(date < construction->GetEndDate())) return false;
    return !CRevoltManager::IsCountyRevoltDue(*this, *GetCountyTitle());
}

template <typename Step>
void CProvince::UpdateUnits(Step step) {
    // The next entry is taken before each step: a step may take its own army out of the list (a move, a
    // deletion). An army that moves on into a later province is not stepped there again the same day
    // (CUnit::DailyUpdate keeps the day of its last step).
    for (auto* node = m_units.GetHead(); node;) {
        auto* next = node->GetNext();
        step(*node->GetValue());
        node = next;
    }
}

bool CProvince::RunDailyStep(const CDate& date) {
    // Play goes on: the sum is built afresh (a load may have left the saved one in use).
    DropSavedSum();
    // A county whose holder is dead or outside a top-tier clan goes to the rebels.
    CRevoltManager::GetInstance()->CheckCountyRevolt(*this, *GetCountyTitle());
    UpdateConstruction(date);
    // Nearly every province's list is empty: the call is passed over then.
    if (m_pendingEvents.GetCount() != 0) m_pendingEvents.DailyPass();
    UpdateUnits([](CUnit& unit) { unit.DailyUpdate(); });
    // Marking the holder for its realm values joins here with the realm values.
    Store(m_recentlyLooted, CDate(date.GetRaw() - LOOTED_HOURS) < m_lootedDate);
    Store(m_recentlyConquered, CDate(date.GetRaw() - NDefines::NProvince::CONQUERED_DAYS *
                                                         CDate::HOURS_PER_DAY) < m_conqueredDate);
    Store(m_revoltRisk, NotNegative(m_revoltRisk - DAILY_REVOLT_DECAY));
    return RefreshSum(date);
}

namespace {

// How many provinces ahead the daily walk asks for a record (chosen by measurement, bench/daily_bench.cpp:
// 2 to 8 ahead all halved the walk's time on one thread when it asked for whole records; asking for a
// quiet day's lines alone, 8 ahead took about a tenth less time than 4, and 16 no less than 8).
constexpr size_t DAILY_PREFETCH_AHEAD = 8;

}  // namespace

void CProvince::PrefetchForDailyStep(CProvince* const* provinces, size_t i, size_t count) {
    // The record DAILY_PREFETCH_AHEAD provinces ahead first: only the lines that a quiet day's step
    // reads, at the front of the record and of its castle (asked for whole, its 1,900 bytes took the walk
    // about 40% more time on one thread: bench/daily_bench.cpp at 10,000 characters, the walk timed on
    // days alternating in one run). Half way there its county title, whose record has come by then; the
    // next province's owner (the front of his record and the value of his total that the refresh's
    // revolt risk reads) last. The links are read as they stand now, never kept from an earlier step, so
    // that a step that changed them (a revolt) leaves no stale pointer behind.
    if (i + DAILY_PREFETCH_AHEAD < count) {
        if (const CProvince* ahead = provinces[i + DAILY_PREFETCH_AHEAD]) {
            prefetch::Range(ahead, ahead->m_castle.GetDailyStepEnd());
            // The castle's levy reads its maximum from the sum every day (the levy size and the three
            // shares), on lines of the sum far behind the castle: missed, they cost the walk as much as
            // the rest of its step.
            const CFixedPoint* sum = ahead->m_modifiers.GetValues();
            __builtin_prefetch(sum + MODIFIER_LEVY_SIZE);
            __builtin_prefetch(sum + MODIFIER_INFANTRY_LEVY);
            __builtin_prefetch(sum + MODIFIER_ARTILLERY_LEVY);
        }
    }
    const size_t half = i + DAILY_PREFETCH_AHEAD / 2;
    if (half < count && provinces[half]) __builtin_prefetch(provinces[half]->GetCountyTitle());
    if (i + 1 < count && provinces[i + 1]) {
        const CCharacter* owner = provinces[i + 1]->GetOwner();
        prefetch::Bytes(owner, 2 * prefetch::LINE_BYTES);
        __builtin_prefetch(owner->GetModifierTotal().GetValues() + MODIFIER_GLOBAL_REVOLT_RISK);
    }
}

template <typename Own, typename OwnStep, typename Finish, typename Step>
void CProvince::RunStepsInRuns(const std::vector<CProvince*>& provinces, size_t from,
                               const IndexRunner& runner, Own own, OwnStep ownStep, Finish finish,
                               Step step) {
    const size_t count = provinces.size();
    CProvince* const* list = provinces.data();
    // Whether each province's step is its own, looked at through the runner as the steps begin; this holds
    // until a province whose step is not its own has stepped (it may have brought an army or an event to
    // a later province, or a death), from when on each is looked at again as the walk reaches it.
    std::vector<uint8_t> owns(count, 0);
    runner(count - std::min(from, count), [list, count, from, &own, &owns](size_t k) {
        const size_t i = from + k;
        PrefetchForDailyStep(list, i, count);
        owns[i] = !list[i] || own(*list[i]);
    });
    bool ownKnown = true;
    // What each province's step left to be done once its run has ended (the owner's mark, shared
    // draws): a step of the run may not write the owner, whom other provinces of the run share, nor draw.
    std::vector<uint32_t> left(count, 0);
    size_t first = from;
    while (first < count) {
        size_t end = first;
        for (; end < count; ++end) {
            if (!ownKnown) {
                PrefetchForDailyStep(list, end, count);
                owns[end] = !list[end] || own(*list[end]);
            }
            if (!owns[end]) break;
        }
        runner(end - first, [list, count, first, &ownStep, &left](size_t k) {
            const size_t i = first + k;
            PrefetchForDailyStep(list, i, count);
            if (CProvince* province = list[i]) left[i] = ownStep(*province);
        });
        for (size_t i = first; i < end; ++i) {
            if (left[i]) finish(*list[i], left[i]);
        }
        if (end < count) {
            step(*list[end]);
            ownKnown = false;
        }
        first = end + 1;
    }
}

void CProvince::RunDailySteps(const std::vector<CProvince*>& provinces, const CDate& date,
                              const IndexRunner& runner) {
    if (!runner) {
        const size_t count = provinces.size();
        CProvince* const* list = provinces.data();
        for (size_t i = 0; i < count; ++i) {
            PrefetchForDailyStep(list, i, count);
            if (CProvince* province = list[i]) province->DailyUpdate(date);
        }
        return;
    }
    RunStepsInRuns(
        provinces, 0, runner, [&date](const CProvince& p) { return p.IsDailyStepOwn(date); },
        [&date](CProvince& p) { return p.RunDailyStep(date) ? 1u : 0u; },
        [](CProvince& p, uint32_t) { p.GetOwner()->MarkModifiersDirty(); },
        [&date](CProvince& p) { p.DailyUpdate(date); });
}

void CProvince::RunMonthlySteps(const std::vector<CProvince*>& provinces, const IndexRunner& runner) {
    if (!runner) {
        for (size_t i = 1; i < provinces.size(); ++i) {
            if (provinces[i]) provinces[i]->MonthlyUpdate();
        }
        return;
    }
    // An army's monthly step may reach beyond the province (its deletion) and draws from the shared
    // generator: the province's step is its own when every army's is (CUnit::IsMonthlyStepOwn), and the
    // draws of a run are taken after it, in table order with the owners' marks. No other step of the run
    // draws, so the generator stands as after the walk in order.
    RunStepsInRuns(
        provinces, 1, runner,
        [](const CProvince& p) {
            for (const CUnit* unit : p.m_units) {
                if (!unit->IsMonthlyStepOwn()) return false;
            }
            return true;
        },
        [](CProvince& p) {
            int32_t draws = 0;
            const bool mark = p.RunMonthlyStep(&draws);
            return static_cast<uint32_t>(draws) << 1 | (mark ? 1u : 0u);
        },
        [](CProvince& p, uint32_t left) {
            if (left & 1u) p.GetOwner()->MarkModifiersDirty();
            CUnit::TakeAttritionDraws(static_cast<int32_t>(left >> 1));
        },
        [](CProvince& p) { p.MonthlyUpdate(); });
}

void CProvince::MonthlyUpdate() {
    if (RunMonthlyStep(nullptr)) MarkOwnerForSum();
}

bool CProvince::RunMonthlyStep(int32_t* deferredDraws) {
    // In table order the owner is marked after the first refresh as it comes, before the armies step. In
    // a run nothing between the two refreshes reads the mark: both refreshes' marks are one.
    bool mark = RefreshSum(GetWorldDate());
    if (!deferredDraws && mark) {
        MarkOwnerForSum();
        mark = false;
    }
    // The garrison grows only while no siege of the province is alive.
    if (!HasSiege()) {
        const CFixedPoint fort(m_fortLevel);
        const CFixedPoint growth = fort * m_modifiers.GetValue(MODIFIER_GARRISON_GROWTH);
        m_garrison = std::min(fort, NotNegative(m_garrison + growth));
    }
    UpdateUnits([deferredDraws](CUnit& unit) { unit.MonthlyUpdate(deferredDraws); });
    m_castle.Reinforce();
    m_revoltRisk = NotNegative(m_revoltRisk - MONTHLY_REVOLT_DECAY);
    // The sum follows the lower risk at once, as a game saved now and loaded computes it: the treasuries
    // that settle before the next daily refresh read the tax it gives.
    return RefreshSum(GetWorldDate()) || mark;
}

// ---------------------------------------------------------------------------------------------------------
// Revolt risk and modifier sum

CFixedPoint CProvince::ComputeRevoltRisk() const {
    return ComputeRevoltRisk(*GetOwner(), m_modifiers.GetValue(MODIFIER_LOCAL_REVOLT_RISK));
}

CFixedPoint CProvince::ComputeRevoltRisk(const CCharacter& owner, CFixedPoint local) const {
    return m_revoltRisk + local + owner.GetModifierTotal().GetValue(MODIFIER_GLOBAL_REVOLT_RISK) +
           GetRebelNeighbourRisk();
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
    return GetRevoltRisk(*GetOwner(), m_modifiers.GetValue(MODIFIER_LOCAL_REVOLT_RISK),
                         m_modifiers.GetValue(MODIFIER_MINIMUM_REVOLT_RISK));
}

CFixedPoint CProvince::GetRevoltRisk(const CCharacter& owner, CFixedPoint local, CFixedPoint minimum) const {
    if (owner.IsRebel()) return CFixedPoint();
    return std::max(ComputeRevoltRisk(owner, local), minimum);
}

void CProvince::RefreshModifiers(CDate today) {
    if (RefreshSum(today)) MarkOwnerForSum();
}

void CProvince::MarkOwnerForSum() {
    if (!IsInParallelPass()) GetOwner()->MarkModifiersDirty();
}

uint8_t CProvince::GetSumMarks() const {
    return static_cast<uint8_t>((m_recentlyConquered ? SUM_MARK_CONQUERED : 0) |
                                (m_recentlyLooted ? SUM_MARK_LOOTED : 0) | (HasSiege() ? SUM_MARK_SIEGE : 0) |
                                (IsLand() ? SUM_MARK_LAND : 0));
}

bool CProvince::IsSumBuiltFrom(uint8_t marks) const {
    return m_sumKnown && marks == m_sumMarks && m_charactersPresent.empty() && !HoldsSavedSum() &&
           m_timedModifiers.GetChangeCount() == m_sumTimedChanges &&
           m_castle.GetModifierChangeCount() == m_sumCastleChanges;
}

bool CProvince::RefreshSum(CDate today) {
    // The castle's own modifier is brought up to date first, so that buildings placed without a refresh
    // (the scenario history's) count in a new game exactly as they do once the game is saved and loaded;
    // it is built again after the static modifiers were read again too, and a rebuild changes its count,
    // so the sum follows them.
    m_castle.RefreshModifierIfStale();
    // An entry that expires changes the list, and so the sum.
    m_timedModifiers.RemoveExpired(today);
    // Every province is refreshed every day, and its sum nearly always comes out as it stood: while what
    // it is built from is as it was at the last build (IsSumBuiltFrom) and the revolt risk, which reads
    // the owner and the neighbours, comes out as it was built with, the sum stands as it is. Measured
    // with callgrind on the daily benchmark (10,000 characters, a year): the refreshes' instructions
    // fell from about 700 to about 250 a province.
    const uint8_t marks = GetSumMarks();
    const CLandedTitle* county = GetCountyTitle();
    const CCharacter* owner = county->GetHolder();
    bool changed = false;
    if (IsSumBuiltFrom(marks) &&
        GetRevoltRisk(*owner, m_sumLocalRevoltRisk, m_sumMinimumRevoltRisk) == m_builtRevoltRisk) {
        // The levy follows the sum as it stands: its raised regiments and troops may have changed since.
        m_castle.RefreshLevy();
    } else {
        changed = BuildSum(today, marks);
    }
    // Without a valid owner the province has neither fort nor castle. The castle count is 1 + the
    // castle's buildings of type 0, read as holding type 0 (CountBuildingsOfType takes a holding type):
    // every building of the castle block of the building types counts once. Both are taken from what
    // the last builds of the sum and of the castle's modifier kept.
    const bool owned = county->IsValid() && owner->IsValid();
    Store(m_fortLevel, owned ? m_sumFortLevel : 0);
    Store(m_castleCount, owned ? 1 + m_castle.GetCastleBuildingCount() : 0);
    if (!m_holdGarrison) ClampGarrison();
    return owned && changed;
}

bool CProvince::BuildSum(CDate today, uint8_t marks) {
    // The sum is built aside and taken only where it differs (CModifier::TakeSum): other threads read it.
    // One per thread: refreshes may run in parallel passes.
    thread_local CModifier built;
    built.Clear();
    built.SetUnset(m_modifiers.IsUnset());
    AddStatic(built, STATIC_MODIFIER_PROVINCE_BASE_VALUES);
    AddJobActionModifiers(built);
    if (marks & SUM_MARK_CONQUERED) AddStatic(built, STATIC_MODIFIER_RECENTLY_CONQUERED);
    if (marks & SUM_MARK_LOOTED) AddStatic(built, STATIC_MODIFIER_LOOTED);
    if (marks & SUM_MARK_SIEGE) AddStatic(built, STATIC_MODIFIER_UNDER_SIEGE);
    if (marks & SUM_MARK_LAND) AddStatic(built, STATIC_MODIFIER_LAND_PROVINCE);
    m_timedModifiers.AddTo(built, today);

    // The revolt risk reads the local values of the sum as built so far.
    const CFixedPoint local = built.GetValue(MODIFIER_LOCAL_REVOLT_RISK);
    const CFixedPoint minimum = built.GetValue(MODIFIER_MINIMUM_REVOLT_RISK);
    const CFixedPoint risk =
        m_useSavedRevoltRisk ? m_savedRevoltRisk : GetRevoltRisk(*GetOwner(), local, minimum);
    Store(m_builtRevoltRisk, risk);
    const CNamedModifier* riskModifier = StaticModifier(STATIC_MODIFIER_REVOLT_RISK);
    if (risk > CFixedPoint() && riskModifier) {
        m_revoltRiskModifier.CopyFrom(*riskModifier);
        m_revoltRiskModifier.Scale(risk);
        built.Add(m_revoltRiskModifier);
    }
    built.Add(m_castle.GetModifier());
    // The owner's total holds this sum: when its values change he is marked for recalculation, so that
    // his total follows the province's as a game loaded today (which builds every total afresh) has it.
    // With a loaded sum in use the values that stand are the loaded ones.
    const bool loadedChanged =
        m_savedSum && !std::equal(m_modifiers.GetValues(), m_modifiers.GetValues() + MODIFIER_TYPE_COUNT,
                                  m_savedSum->GetValues());
    const bool builtChanged = m_modifiers.TakeSum(built);
    // The levy reads the sum as built.
    m_castle.RefreshLevy();
    // A loaded sum's values stand for the ones just built; the sources stay for the breakdowns.
    if (m_savedSum) {
        const bool unset = m_modifiers.IsUnset();
        m_modifiers.CopyValues(*m_savedSum);
        m_modifiers.SetUnset(unset);
    }
    // What the sum was built from, for the refreshes that follow. A sum that holds a save's values, or
    // the parts of the job actions (which follow their performers' skills), is built at every refresh.
    m_sumKnown = m_charactersPresent.empty() && !HoldsSavedSum();
    m_sumMarks = marks;
    m_sumTimedChanges = m_timedModifiers.GetChangeCount();
    m_sumCastleChanges = m_castle.GetModifierChangeCount();
    m_sumLocalRevoltRisk = local;
    m_sumMinimumRevoltRisk = minimum;
    m_sumFortLevel = m_modifiers.GetValue(MODIFIER_FORT_LEVEL).ToInt();
    return m_savedSum ? loadedChanged : builtChanged;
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

void CProvince::OnSelected(CSelectionList& list) {
    // The in-game screen is told through the list; it shows the province's panel.
    list.OnProvinceSelected(*this);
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
