// CCharacterAIData: the AI's picture of one character's world: provinces worth conquering, wanted titles,
// allies, friends, enemies, rivals, threats, war targets, building wishes, personality and AI flags.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/aiwishes.h"

class CAIRebuildTables;
class CCharacter;
class CFixedPoint;
class CLandedTitle;

// A list of values kept in descending order of value, equal values in the order of their keys (characters
// by id, titles by index), with a look-up by key beside it. The order depends on nothing but the entries,
// so a list read back from a save is in the order of the list that was written, however its entries came
// in. The look-up is never walked, so its order changes nothing.
template <typename Key>
class CAIValueList {
public:
    struct SEntry {
        Key m_key;
        int32_t m_value;
    };

    // Adds the amount to the key's entry: nothing for 0; an entry falling to 0 or below goes; a missing
    // entry is made only for an amount of at least 1.
    void Add(Key key, int32_t amount);
    // The same as Add of each entry in turn, for entries whose keys differ from one another: the new keys
    // are sorted once and merged in, instead of each being inserted alone (a list of thousands of
    // entries made in one go).
    void AddDistinct(const std::vector<SEntry>& additions);
    // The key's value; 0 without an entry.
    int32_t Get(Key key) const {
        auto it = m_values.find(key);
        return it == m_values.end() ? 0 : it->second;
    }
    bool Contains(Key key) const { return m_values.count(key) != 0; }
    // Removes the key's entry, if any.
    void Remove(Key key);
    void Clear() {
        m_entries.clear();
        m_values.clear();
    }
    // When the first value is above the ceiling: the first becomes the ceiling and every other value v
    // becomes v x 1000000 / (first x 1000 / ceiling) thousandths, rounded to the nearest (ties to even).
    // An entry that comes out at 0 goes (a saved entry of 0 would not be read back).
    void Normalise(int32_t ceiling);
    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    size_t GetSize() const { return m_entries.size(); }

private:
    // True when a goes before b: a higher value, or an equal value and a lower key.
    static bool ComesBefore(const SEntry& a, const SEntry& b);
    void Insert(const SEntry& entry);
    // The position of the key's entry, which has the value.
    size_t Find(Key key, int32_t value) const;

    std::vector<SEntry> m_entries;
    std::unordered_map<Key, int32_t> m_values;
};

class CAICharacterList : public CAIValueList<CCharacter*> {};
class CAITitleList : public CAIValueList<CLandedTitle*> {};

// Whether an entry for the character is shown on the day: he is living then.
bool IsShownInAIRecord(const CCharacter* character, CDate today);

// What the readers of a record see of one of its character lists: the entries in the list's order, less
// those of characters dead on the day the view is made. A record keeps a character who died since its last
// rebuild until the next (and its save keeps him, so that a loaded game holds the record the unbroken game
// holds); but what the dead link to (clan, religion relations, lands) is not saved, so that a reader who
// saw him would answer one way in an unbroken game and another in a loaded one.
class CAILivingEntries {
public:
    using SEntry = CAICharacterList::SEntry;

    class CIterator {
    public:
        CIterator(const SEntry* at, const SEntry* end, CDate today) : m_at(at), m_end(end), m_today(today) {
            SkipDead();
        }
        const SEntry& operator*() const { return *m_at; }
        const SEntry* operator->() const { return m_at; }
        CIterator& operator++() {
            ++m_at;
            SkipDead();
            return *this;
        }
        bool operator==(const CIterator& other) const { return m_at == other.m_at; }
        bool operator!=(const CIterator& other) const { return m_at != other.m_at; }

    private:
        void SkipDead() {
            while (m_at != m_end && !IsShownInAIRecord(m_at->m_key, m_today)) ++m_at;
        }
        const SEntry* m_at;
        const SEntry* m_end;
        CDate m_today;
    };

    // The living entries of the list on the world's day.
    explicit CAILivingEntries(const CAICharacterList& list);
    CIterator begin() const { return CIterator(m_begin, m_end, m_today); }
    CIterator end() const { return CIterator(m_end, m_end, m_today); }
    // No living entry.
    bool IsEmpty() const { return begin() == end(); }

private:
    const SEntry* m_begin;
    const SEntry* m_end;
    CDate m_today;
};

// Every character carries one record. It is rebuilt by the daily update's parallel pass over characters
// (Rebuild writes nothing but this record and draws no random number), saved with the character under
// "ai", and read by the AI's plans, its King and its choice of interactions, and by the votes.
// The condition blocks of an ambition collect their goals into it (CTrigger::CollectAIGoals): a false
// "has_building" becomes a building wish, a false "holder" a wanted title.
class CCharacterAIData : public CPersistent, public CAIWishes {
public:
    // Personality value of a record whose personality has not been chosen.
    static constexpr int32_t NO_PERSONALITY = 4;
    static constexpr int32_t AI_FLAG_COUNT = 6;
    // Every list is brought down to this ceiling after the evaluation.
    static constexpr int32_t LIST_CEILING = 400;
    // The weight with which an ambition's goals are collected.
    static constexpr int32_t GOAL_WEIGHT = 400;

    struct SBuildingWish {
        std::string m_building;
        int32_t m_province;
        int32_t m_value;
    };

    // The record of the character (not owned): dirty, not initialized, personality not chosen, flags 0.
    explicit CCharacterAIData(CCharacter* character);
    ~CCharacterAIData() override;
    CCharacterAIData(const CCharacterAIData&) = delete;
    CCharacterAIData& operator=(const CCharacterAIData&) = delete;

    // "initialized", "consolidate", "date", "static", the entries, "flags", "character"; "dirty" when set.
    void WriteFields(CWriter& writer) const override;
    // Reads the block: a record read is not dirty unless its block says so. Entries are kept aside with
    // their lines until ResolveReadEntries.
    void Read(CParser& parser) override;
    void ReadField(CParser& parser, int keyId) override;
    // Enters the entries read: characters by id, titles by key, provinces by id; an entry naming nothing
    // is logged with the file and line it was read at and skipped. A "threat" naming a vassal of the
    // character becomes a clan threat. Then the trait sums are taken from the traits (they are not saved).
    void ResolveReadEntries(const std::string& fileName);

    // ---- The rebuild ----

    // Does nothing for an invalid character; otherwise forgets what the last evaluation found (Reset
    // keeping the personality, the flags and the trait sums), evaluates and chooses the personality when
    // the character holds a landed title (the date becomes today's), then initialized and not dirty.
    // `rulers`, when given, is ListIndependentRulers of the living list, made once for a pass of
    // rebuilds; without it the allies' evaluation walks the living itself.
    void Rebuild(CDate today, const std::vector<CCharacter*>* rulers = nullptr);
    // The same rebuild with what a pass of rebuilds lists once (the rulers among it): the record comes out
    // as the one above makes it.
    void Rebuild(CDate today, const CAIRebuildTables& tables);
    // The daily pass rebuilds the record of a character with provinces when this is true.
    bool IsRebuildDue() const { return m_dirty || (!m_initialized && !m_static); }
    // Due as above, or on the record's refresh day. Realm strengths, troops and opinions drift every day
    // without marking anyone dirty, and the war targets, threats and allies are weighed from them; so each
    // record is also rebuilt once every REFRESH_DAYS days, on a day staggered by the character's id so that
    // the refreshes spread evenly over the days.
    static constexpr int32_t REFRESH_DAYS = 30;
    bool IsRebuildDue(CDate today) const;
    // Everything back to empty: conquest values, lists, trait sums, personality (not chosen), flags 0.
    void Reset();
    // The evaluation passes: goals of the ambition (AI-run characters), conquest values, wanted titles,
    // enemies and rivals, allies and friends, threats, war targets; then the lists normalised. With
    // `tables`, the conquest values and the wanted titles are found through them.
    void Evaluate(CDate today, const std::vector<CCharacter*>* rulers = nullptr,
                  const CAIRebuildTables* tables = nullptr);
    void ChoosePersonality();
    // The four sums from the traits of the character (of his regent when he has a valid one), each
    // clamped to -100..100; clears consolidate. Summed again only when they may have changed: a
    // character without a valid regent whose sums were taken from his own traits since they last
    // changed (MarkTraitSumsStale) has them already.
    void SumTraitWeights() { SumTraitWeights(*m_character); }
    // The same, with the record's own character handed in by a caller that has his record at hand (his
    // daily and monthly steps): the back reference lies on a line of the record of its own, which those
    // walks over thousands of characters need not read.
    void SumTraitWeights(const CCharacter& character);
    // SumTraitWeights for the daily pass, which asks it of everyone every day: the sums are taken again
    // only when marked stale or to be consolidated. A ward's sums stay stale, and a character who
    // becomes a ward has them marked (CCharacter::SetRegent, and after a save is read): so the two marks,
    // inline, tell without a read of his regent.
    void SumStaleTraitWeights(const CCharacter& character) {
        if (m_traitSumsStale || m_consolidate) SumTraitWeights(character);
    }
    // Notes that the character's own trait sums changed: the next SumTraitWeights takes them again.
    void MarkTraitSumsStale() { m_traitSumsStale = true; }

    // ---- The lists ----

    // Adds to the province's conquest value (the array made on first use); a result below 0 becomes 0.
    void AddConquerValue(int32_t province, int32_t amount);
    int32_t GetConquerValue(int32_t province) const;
    void AddBuildingWish(const std::string& building, int32_t province, int32_t weight) override;
    void AddWantedTitle(CLandedTitle* title, int32_t weight);
    // A title wish collected from a condition is a wanted title.
    void AddTitleWish(CLandedTitle* title, int32_t weight) override { AddWantedTitle(title, weight); }
    int32_t GetBuildingWishValue(const std::string& building, int32_t province) const;

    // The values kept of a character: 0 for one dead on the world's day (see CAILivingEntries).
    int32_t GetAllyValue(const CCharacter* c) const { return LivingValue(m_allies, c); }
    int32_t GetFriendValue(const CCharacter* c) const { return LivingValue(m_friends, c); }
    int32_t GetEnemyValue(const CCharacter* c) const { return LivingValue(m_enemies, c); }
    int32_t GetRivalValue(const CCharacter* c) const { return LivingValue(m_rivals, c); }
    int32_t GetThreatValue(const CCharacter* c) const { return LivingValue(m_threats, c); }
    int32_t GetClanThreatValue(const CCharacter* c) const { return LivingValue(m_clanThreats, c); }
    int32_t GetWantedTitleValue(const CLandedTitle* t) const { return m_wantedTitles.Get(Key(t)); }
    bool IsWarTarget(const CLandedTitle* t) const { return m_warTargets.Contains(Key(t)); }
    int32_t GetWarTargetValue(const CLandedTitle* t) const { return m_warTargets.Get(Key(t)); }
    void RemoveWarTarget(const CLandedTitle* t) { m_warTargets.Remove(Key(t)); }

    const CAITitleList& GetWantedTitles() const { return m_wantedTitles; }
    // The character lists, each without the characters dead on the world's day (see CAILivingEntries).
    CAILivingEntries GetAllies() const { return CAILivingEntries(m_allies); }
    CAILivingEntries GetFriends() const { return CAILivingEntries(m_friends); }
    CAILivingEntries GetEnemies() const { return CAILivingEntries(m_enemies); }
    CAILivingEntries GetRivals() const { return CAILivingEntries(m_rivals); }
    CAILivingEntries GetThreats() const { return CAILivingEntries(m_threats); }
    CAILivingEntries GetClanThreats() const { return CAILivingEntries(m_clanThreats); }
    const CAITitleList& GetWarTargets() const { return m_warTargets; }
    const std::vector<SBuildingWish>& GetBuildingWishList() const { return m_buildingWishes; }
    const std::vector<int32_t>& GetConquerValues() const { return m_conquest; }

    // ---- Personality, trait sums, flags ----

    // 0..3, NO_PERSONALITY when none is chosen.
    int32_t GetPersonality() const { return m_personality; }
    // The four trait sums by index: 0 ambition, 1 rationality, 2 honor, 3 innovation (0 outside).
    int32_t GetPersonalityValue(int32_t index) const;
    int32_t GetAmbition() const { return m_ambition; }
    int32_t GetRationality() const { return m_rationality; }
    int32_t GetHonor() const { return m_honor; }
    int32_t GetInnovation() const { return m_innovation; }
    // The rationality sum / 100 when positive, else 0; the size of a negative one / 100, else 0.
    CFixedPoint GetPositiveRationality() const;
    CFixedPoint GetNegativeRationality() const;
    // AI flag 0..5 (0 outside).
    int32_t GetAIFlag(int32_t index) const;
    // Only the "set_ai_flag" command calls it; an index outside 0..5 changes nothing.
    void SetAIFlag(int32_t index, int32_t value);

    // ---- The marks ----

    CDate GetDate() const { return m_date; }
    bool IsInitialized() const { return m_initialized; }
    bool IsDirty() const { return m_dirty; }
    // Asks for a rebuild on the next daily update (a year-old record, a change of titles).
    void SetDirty() { m_dirty = true; }
    bool IsStatic() const { return m_static; }
    void SetStatic(bool value) { m_static = value; }
    bool IsConsolidate() const { return m_consolidate; }
    CCharacter* GetCharacter() const { return m_character; }
    // The marks the daily due test reads, for the walks that ask for them ahead.
    const void* GetMarks() const { return &m_initialized; }
    // Back to a new record: Reset, then dirty, not initialized, not static, consolidate, no date.
    void Clear();

    // For tests and tools: sets the trait sums and the personality directly.
    void SetTraitSums(int32_t ambition, int32_t rationality, int32_t honor, int32_t innovation);
    void SetPersonality(int32_t personality) { m_personality = personality; }

    // The six evaluation passes, each on a freshly reset record (public for tests).
    void EvaluateConquest(const CAIRebuildTables* tables = nullptr);
    void CollectWantedTitles(const CAIRebuildTables* tables = nullptr);
    void EvaluateEnemies();
    void EvaluateAllies(const std::vector<CCharacter*>* rulers);
    void EvaluateThreats();
    void EvaluateWarTargets(CDate today);
    // The score of the clan title as a war target on the day (0 or less: none). Its chance term is a
    // hash of the day, the character and the title, so every machine and every thread count agree.
    int32_t RateWarTarget(const CLandedTitle* title, CDate today) const;
    // The base score of RateWarTarget for the strength ratio A (thousandths), in thousandths.
    static int32_t WarTargetBaseScore(int32_t ratio);
    // The chance term of RateWarTarget: a number 0..32767 from the day, the character and the title.
    static int32_t WarTargetChance(CDate today, uint32_t character, int32_t title);

private:
    // The lists' keys: the record only looks the pointers up.
    static CCharacter* Key(const CCharacter* c) { return const_cast<CCharacter*>(c); }
    static CLandedTitle* Key(const CLandedTitle* t) { return const_cast<CLandedTitle*>(t); }
    // The character's value in the list, 0 when he is dead on the world's day.
    static int32_t LivingValue(const CAICharacterList& list, const CCharacter* c);
    // Adds to the rivals when the other is of the character's clan, else to the second list.
    void AddByClan(CCharacter* other, int32_t amount, CAICharacterList& otherClan);
    // Step 2 of the wanted titles for one demesne: de jure vassal titles not held by him or his vassals.
    void AddDeJureWishes(const CCharacter* holder, int32_t amount);
    // The rebuild's reset: the lists and the conquest values only.
    void ClearFindings();
    void RebuildWith(CDate today, const std::vector<CCharacter*>* rulers, const CAIRebuildTables* tables);

    // An entry read from a save, entered once the save's characters and titles are linked.
    struct SReadEntry {
        int32_t m_key;
        int32_t m_id;
        std::string m_text;
        int32_t m_value;
        int32_t m_line;
    };
    void ReadEntry(CParser& parser, int keyId);

    CCharacter* m_character;
    CDate m_date;
    bool m_initialized = false;
    bool m_dirty = true;
    bool m_static = false;
    bool m_consolidate = true;
    // The four sums below may differ from the sums of his own traits: set by MarkTraitSumsStale and
    // by every write of the sums but SumTraitWeights's own from his traits, and kept while he has a
    // valid regent (whose traits change with no mark of his).
    bool m_traitSumsStale = true;
    int32_t m_ambition = 0;
    int32_t m_rationality = 0;
    int32_t m_honor = 0;
    int32_t m_innovation = 0;
    // Beside the sums, which ChoosePersonality reads with it, in the room the mark above leaves.
    int32_t m_personality = NO_PERSONALITY;
    std::vector<int32_t> m_conquest;
    CAITitleList m_wantedTitles;
    CAICharacterList m_allies;
    CAICharacterList m_friends;
    CAICharacterList m_enemies;
    CAICharacterList m_rivals;
    CAICharacterList m_threats;
    CAICharacterList m_clanThreats;
    CAITitleList m_warTargets;
    std::vector<SBuildingWish> m_buildingWishes;
    int32_t m_flags[AI_FLAG_COUNT] = {0, 0, 0, 0, 0, 0};
    std::vector<SReadEntry> m_readEntries;
    // The rebuild mark of a block read, put back once the save is linked (linking titles marks it).
    bool m_readBlock = false;
    bool m_dirtyRead = false;
};

// The rulers whom an independent character weighs as allies, in the order of the list: the valid ones
// who hold a landed title, are no rebel and have no liege. Nothing a rebuild writes changes them, so a
// pass of rebuilds lists them once instead of each rebuild walking every living character.
std::vector<CCharacter*> ListIndependentRulers(const std::vector<CCharacter*>& living);
// Whether the character is one of those rulers (ListIndependentRulers lists those who are).
bool IsIndependentRuler(const CCharacter* other);
