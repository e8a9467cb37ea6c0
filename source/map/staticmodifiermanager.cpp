// CStaticModifierManager: reading the files of named modifiers, the lookups, the well-known slots and
// the series.
#include "source/map/staticmodifiermanager.h"

#include <atomic>
#include <ostream>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/building.h"
#include "source/map/namedmodifierreader.h"

namespace {

// Loads named modifiers from script files into a registry and derives two kinds of table from it:
// pointers for the well-known tags and holding types, and scaled copies for the series. Read runs
// the steps in order: parse, log, fill the slots, build the series, then raise the generation
// count. Lookups by slot or series index into those tables, while lookups by tag go to the
// registry. The one instance is reached through g_instance, and the static releaser deletes it at
// exit.
const char* const SOURCE = "staticmodifiermanager";

// The tags of the well-known slots, in the order of EStaticModifier.
const char* const STATIC_MODIFIER_NAMES[STATIC_MODIFIER_SLOT_COUNT] = {
    "war",
    "peace",
    "war_exhaustion",
    "same_culture_group",
    "non_accepted_culture",
    "same_religion_group",
    "different_religion",
    "overseas",
    "tropical",
    "coastal",
    "non_coastal",
    "coastal_sea",
    "no_adjacent_controlled",
    "looted",
    "under_siege",
    "occupied",
    "mild_winter",
    "normal_winter",
    "severe_winter",
    "out_of_supply",
    "blockaded",
    "land_province",
    "sea_zone",
    "revolt_risk",
    "base_values",
    "province_base_values",
    "very_easy_player",
    "easy_player",
    "hard_player",
    "very_hard_player",
    "very_easy_ai",
    "easy_ai",
    "hard_ai",
    "very_hard_ai",
    "unemployed_adult_male",
    "static_diplomacy_mod",
    "static_intrigue_mod",
    "static_martial_mod",
    "pretender_modifier",
    "shinto_temple_modifier",
    "buddhist_temple_modifier",
    "christian_temple_modifier",
    "shinto_ratio_modifier",
    "buddhist_ratio_modifier",
    "christian_ratio_modifier",
    "negative_money_modifier",
    "recently_conquered",
    "clan_leader_peace",
    "shinto_bonus",
    "buddhist_bonus",
    "christian_bonus",
    "shinto_leader",
    "buddhist_leader",
    "christian_leader",
    "COUNT_modifier",
    "KING_modifier",
    "DUKE_modifier",
    "EMPEROR_modifier",
};

// The tags of the series, in the order of EModifierSeries.
const char* const SERIES_NAMES[MODIFIER_SERIES_COUNT] = {
    "demesne_limit_penalty",
    "retinue_limit_penalty",
    "cannot_afford_levy_modifier",
};

std::atomic<CStaticModifierManager*> g_instance{nullptr};

// Deletes the manager at program exit, after everything that holds its modifiers.
struct SInstanceReleaser {
    ~SInstanceReleaser() { CStaticModifierManager::DestroyInstance(); }
} g_releaser;

}  // namespace

// Static, so the count carries on when one manager is destroyed and another made. A sum built at
// count 3 sees 4 after the destruction and 5 after the new manager, and cannot match by accident.
std::atomic<uint32_t> CStaticModifierManager::s_generation{0};

// The null slots make lookups valid before the first Read: they answer as if the tags were not
// defined.
CStaticModifierManager::CStaticModifierManager() {
    for (const CNamedModifier*& slot : m_slots) slot = nullptr;
    for (const CNamedModifier*& slot : m_holdingSlots) slot = nullptr;
    // Relaxed order makes the count itself atomic but does not publish the modifiers to other
    // threads. Loading has to be finished before worker threads start reading.
    s_generation.fetch_add(1, std::memory_order_relaxed);
}

// Deleting the modifiers is a change too: sums built from them go out of date here, before a new
// manager exists.
CStaticModifierManager::~CStaticModifierManager() { s_generation.fetch_add(1, std::memory_order_relaxed); }

CStaticModifierManager* CStaticModifierManager::GetInstance() {
    return CreateOnce(g_instance, [] { return new CStaticModifierManager; });
}

void CStaticModifierManager::DestroyInstance() {
    // The destructor is private, so the delete stands in a lambda inside a member function, which
    // has access to it. GetInstance does the same for the constructor.
    DestroyOnce(g_instance, [](CStaticModifierManager* manager) { delete manager; });
}

// FillSlots and BuildSeries look tags up in the registry, so they follow the parsing. They run
// again over the whole registry after a further file, which may define a missing tag or replace a
// known one. The count rises last, when the tables already match it.
void CStaticModifierManager::Read(CParser& parser) {
    ReadNamedModifiers(m_registry, parser, SOURCE, "modifier");
    LogModifiers();
    FillSlots();
    BuildSeries();
    s_generation.fetch_add(1, std::memory_order_relaxed);
}

void CStaticModifierManager::ReadFile(const std::string& path) {
    CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
    Read(parser);
}

// The order matters: a tag defined in both files resolves to the one from the event file. Both
// reads do the full rebuild, so the generation rises by 2.
void CStaticModifierManager::LoadCommonFiles() {
    ReadFile(GetCommonFilePath("static_modifiers.txt"));
    ReadFile(GetCommonFilePath("event_modifiers.txt"));
}

std::string CStaticModifierManager::GetCommonFilePath(const std::string& name) {
    return CDirectorySettings::ResolveFilePath(CDirectorySettings::DIR_COMMON, "/" + name);
}

const CNamedModifier* CStaticModifierManager::FindModifier(const std::string& tag) const {
    return m_registry.Find(tag);
}

const CNamedModifier* CStaticModifierManager::GetStaticModifier(EStaticModifier slot) const {
    return slot >= 0 && slot < STATIC_MODIFIER_SLOT_COUNT ? m_slots[slot] : nullptr;
}

const CNamedModifier* CStaticModifierManager::GetHoldingModifier(int32_t holdingType) const {
    // The assert in FillSlots fixes HOLDING_TYPE_COUNT at 4, so types 0 to 3 have their own slots,
    // and -1 or 7 both read slot 4.
    return m_holdingSlots[holdingType >= 0 && holdingType < HOLDING_TYPE_COUNT ? holdingType
                                                                               : HOLDING_TYPE_COUNT];
}

const char* CStaticModifierManager::GetStaticModifierName(EStaticModifier slot) {
    return slot >= 0 && slot < STATIC_MODIFIER_SLOT_COUNT ? STATIC_MODIFIER_NAMES[slot] : "";
}

const CNamedModifier& CStaticModifierManager::GetSeriesEntry(EModifierSeries series, int32_t k) const {
    // A series out of range falls back to series 0, as the function returns a reference and has no
    // null to give.
    const int32_t s = series >= 0 && series < MODIFIER_SERIES_COUNT ? series : 0;
    // Callers pass an excess count of 1 or more; a negative one is taken as 0 rather than read out of
    // the table.
    const int32_t index = k < 0 ? 0 : (k >= SERIES_LENGTH ? SERIES_LENGTH - 1 : k);
    return m_series[s][index];
}

const CNamedModifier& CStaticModifierManager::GetDemesneLimitPenalty(int32_t k) const {
    return GetSeriesEntry(MODIFIER_SERIES_DEMESNE_LIMIT_PENALTY, k);
}

const CNamedModifier& CStaticModifierManager::GetRetinueLimitPenalty(int32_t k) const {
    return GetSeriesEntry(MODIFIER_SERIES_RETINUE_LIMIT_PENALTY, k);
}

const CNamedModifier& CStaticModifierManager::GetCannotAffordLevyModifier(int32_t k) const {
    return GetSeriesEntry(MODIFIER_SERIES_CANNOT_AFFORD_LEVY, k);
}

void CStaticModifierManager::LogModifiers() const {
    // Lists the whole registry, not just the file last read: after files of 3 and 2 modifiers the
    // second listing runs from #0 to #4.
    const std::vector<CNamedModifier*>& modifiers = m_registry.GetObjects();
    for (size_t n = 0; n < modifiers.size(); ++n) {
        Log(SOURCE, __LINE__, LOGCAT_SETUP) << "StaticModifier #" << n << " tag = " << modifiers[n]->GetTag()
                                            << " name = " << modifiers[n]->GetDisplayName() << std::endl;
    }
}

void CStaticModifierManager::FillSlots() {
    // Names and enum match by position alone, so a new slot needs the same place in both. A name
    // left out would leave a null pointer at the end of the table, from which no std::string can
    // be made for the lookup.
    for (int32_t i = 0; i < STATIC_MODIFIER_SLOT_COUNT; ++i)
        m_slots[i] = FindModifier(STATIC_MODIFIER_NAMES[i]);
    static_assert(HOLDING_SLOT_COUNT == HOLDING_TYPE_COUNT + 1, "a slot per holding type and one for none");
    // The last pass asks for the name of HOLDING_TYPE_COUNT itself, which is no holding type and
    // so gives "none".
    for (int32_t type = 0; type < HOLDING_SLOT_COUNT; ++type)
        m_holdingSlots[type] = FindModifier(HoldingTypeName(type));
}

// Overwrites the entries in place, so references handed out by GetSeriesEntry stay valid over a
// further Read but show the new values.
void CStaticModifierManager::BuildSeries() {
    for (int32_t s = 0; s < MODIFIER_SERIES_COUNT; ++s) {
        const CNamedModifier* modifier = FindModifier(SERIES_NAMES[s]);
        for (int32_t k = 0; k < SERIES_LENGTH; ++k) {
            CNamedModifier& entry = m_series[s][k];
            if (!modifier) {
                // An undefined series adds nothing: every entry an unset, all-zero set.
                entry.CopyFrom(CNamedModifier());
                continue;
            }
            // Starting from the unscaled modifier keeps a rebuild from multiplying values scaled
            // earlier. A value of 0.5 becomes 1.5 in entry 3 and 0 in entry 0.
            entry.CopyFrom(*modifier);
            entry.Scale(CFixedPoint(k));
        }
    }
}
