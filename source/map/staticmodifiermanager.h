// CStaticModifierManager: the static and event modifiers by name, the well-known ones the game code
// applies itself, and the precomputed scaled series.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/namedregistry.h"
#include "source/map/namedmodifier.h"

class CParser;

// The modifiers that game code applies itself, looked up once after each file is read. Their order is
// the order of lookup; STATIC_MODIFIER_NAMES in the .cpp holds their names.
enum EStaticModifier {
    STATIC_MODIFIER_WAR,
    STATIC_MODIFIER_PEACE,
    STATIC_MODIFIER_WAR_EXHAUSTION,
    STATIC_MODIFIER_SAME_CULTURE_GROUP,
    STATIC_MODIFIER_NON_ACCEPTED_CULTURE,
    STATIC_MODIFIER_SAME_RELIGION_GROUP,
    STATIC_MODIFIER_DIFFERENT_RELIGION,
    STATIC_MODIFIER_OVERSEAS,
    STATIC_MODIFIER_TROPICAL,
    STATIC_MODIFIER_COASTAL,
    STATIC_MODIFIER_NON_COASTAL,
    STATIC_MODIFIER_COASTAL_SEA,
    STATIC_MODIFIER_NO_ADJACENT_CONTROLLED,
    STATIC_MODIFIER_LOOTED,
    STATIC_MODIFIER_UNDER_SIEGE,
    STATIC_MODIFIER_OCCUPIED,
    STATIC_MODIFIER_MILD_WINTER,
    STATIC_MODIFIER_NORMAL_WINTER,
    STATIC_MODIFIER_SEVERE_WINTER,
    STATIC_MODIFIER_OUT_OF_SUPPLY,
    STATIC_MODIFIER_BLOCKADED,
    STATIC_MODIFIER_LAND_PROVINCE,
    STATIC_MODIFIER_SEA_ZONE,
    STATIC_MODIFIER_REVOLT_RISK,
    STATIC_MODIFIER_BASE_VALUES,
    STATIC_MODIFIER_PROVINCE_BASE_VALUES,
    STATIC_MODIFIER_VERY_EASY_PLAYER,
    STATIC_MODIFIER_EASY_PLAYER,
    STATIC_MODIFIER_HARD_PLAYER,
    STATIC_MODIFIER_VERY_HARD_PLAYER,
    STATIC_MODIFIER_VERY_EASY_AI,
    STATIC_MODIFIER_EASY_AI,
    STATIC_MODIFIER_HARD_AI,
    STATIC_MODIFIER_VERY_HARD_AI,
    STATIC_MODIFIER_UNEMPLOYED_ADULT_MALE,
    STATIC_MODIFIER_STATIC_DIPLOMACY_MOD,
    STATIC_MODIFIER_STATIC_INTRIGUE_MOD,
    STATIC_MODIFIER_STATIC_MARTIAL_MOD,
    STATIC_MODIFIER_PRETENDER,
    STATIC_MODIFIER_SHINTO_TEMPLE,
    STATIC_MODIFIER_BUDDHIST_TEMPLE,
    STATIC_MODIFIER_CHRISTIAN_TEMPLE,
    STATIC_MODIFIER_SHINTO_RATIO,
    STATIC_MODIFIER_BUDDHIST_RATIO,
    STATIC_MODIFIER_CHRISTIAN_RATIO,
    STATIC_MODIFIER_NEGATIVE_MONEY,
    STATIC_MODIFIER_RECENTLY_CONQUERED,
    STATIC_MODIFIER_CLAN_LEADER_PEACE,
    STATIC_MODIFIER_SHINTO_BONUS,
    STATIC_MODIFIER_BUDDHIST_BONUS,
    STATIC_MODIFIER_CHRISTIAN_BONUS,
    STATIC_MODIFIER_SHINTO_LEADER,
    STATIC_MODIFIER_BUDDHIST_LEADER,
    STATIC_MODIFIER_CHRISTIAN_LEADER,
    STATIC_MODIFIER_COUNT_TIER,
    STATIC_MODIFIER_KING_TIER,
    STATIC_MODIFIER_DUKE_TIER,
    STATIC_MODIFIER_EMPEROR_TIER,
    STATIC_MODIFIER_SLOT_COUNT
};

// The three modifiers kept as series of scaled copies.
enum EModifierSeries {
    MODIFIER_SERIES_DEMESNE_LIMIT_PENALTY,
    MODIFIER_SERIES_RETINUE_LIMIT_PENALTY,
    MODIFIER_SERIES_CANNOT_AFFORD_LEVY,
    MODIFIER_SERIES_COUNT
};

// The registry of static and event modifiers (one for the process, made on first use). Filled on the main
// thread while loading and only read afterwards, also from the worker threads of the daily update; no
// locks. Holders keep pointers to its modifiers, so they are reloaded or gone before it is destroyed.
class CStaticModifierManager {
public:
    // Entries of each series: entry k is the modifier times k, 0..19.
    static constexpr int32_t SERIES_LENGTH = 20;

    // The manager, made empty on first use.
    static CStaticModifierManager* GetInstance();
    // Deletes the manager and its modifiers (program exit, tests); the next GetInstance makes a new one.
    static void DestroyInstance();
    // A count of the changes of what the manager holds (a new manager, every file read): the holders that
    // keep a sum built from its modifiers (a castle's modifier, a province's sum) build it again when the
    // count is no longer the one they built it at.
    static uint32_t GetGeneration() { return s_generation.load(std::memory_order_relaxed); }

    // Reads a file of named modifiers: every top-level statement with a block defines one, named by its
    // key, and adds to what earlier files defined (a repeated name shadows the earlier one in lookups).
    // Then lists every modifier in the "Setup" log, fills the well-known slots and rebuilds the series.
    // A statement without a block is logged with its file and line and skipped.
    void Read(CParser& parser);
    // The same for the file at the path; raises CFileException when it cannot be opened.
    void ReadFile(const std::string& path);
    // Reads "static_modifiers.txt" and then "event_modifiers.txt" of the common directory (through the
    // directory settings, so a mod's files count); raises CFileException for a missing file.
    void LoadCommonFiles();
    // The path of a file of the common directory (the mod's when the directory settings say so).
    static std::string GetCommonFilePath(const std::string& name);

    // The modifier of that tag defined last, or null.
    const CNamedModifier* FindModifier(const std::string& tag) const;
    // The same lookup, under the name the province, character, effect and view code use.
    const CNamedModifier* GetModifier(const std::string& tag) const { return FindModifier(tag); }
    // A well-known modifier; null when the data files do not define it (or for a slot out of range).
    const CNamedModifier* GetStaticModifier(EStaticModifier slot) const;
    // The modifier named after a holding type (HoldingTypeName's name: "castle" ... "trade_post", "none"
    // for any other type), looked up once after each file is read; null when the data files do not
    // define it. Each castle adds it to its own modifier every day.
    const CNamedModifier* GetHoldingModifier(int32_t holdingType) const;
    // The tag of a well-known slot; empty out of range.
    static const char* GetStaticModifierName(EStaticModifier slot);

    // Entry k of a series: the modifier times k, k limited to 0..19 (an index of 20 or more gives entry
    // 19). A series whose modifier is not defined holds only unset all-zero sets, which add nothing.
    const CNamedModifier& GetSeriesEntry(EModifierSeries series, int32_t k) const;
    const CNamedModifier& GetDemesneLimitPenalty(int32_t k) const;
    const CNamedModifier& GetRetinueLimitPenalty(int32_t k) const;
    const CNamedModifier& GetCannotAffordLevyModifier(int32_t k) const;

    // Every modifier in load order (a repeated name appears each time).
    const std::vector<CNamedModifier*>& GetModifiers() const { return m_registry.GetObjects(); }

private:
    CStaticModifierManager();
    ~CStaticModifierManager();

    void LogModifiers() const;
    void FillSlots();
    void BuildSeries();

    // GetGeneration; written on the main thread while loading, read by the daily update's passes.
    static std::atomic<uint32_t> s_generation;

    CNamedRegistry<CNamedModifier, SModifierTag<CNamedModifier>> m_registry;
    const CNamedModifier* m_slots[STATIC_MODIFIER_SLOT_COUNT];
    // The holding types' modifiers, then the one of "none" (every other type).
    static constexpr int32_t HOLDING_SLOT_COUNT = 5;
    const CNamedModifier* m_holdingSlots[HOLDING_SLOT_COUNT];
    CNamedModifier m_series[MODIFIER_SERIES_COUNT][SERIES_LENGTH];
};
