// CChronicle: the running year's counts of what happened in the world (wars declared, peace made,
// marriages, births, deaths, decisions taken, castles taken, risings put down, temples built, retinues
// recruited, ninja missions won and failed), counted where it happens and logged once a year.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The counts of one year of play. The world's owner keeps one, installs it while the world runs, saves it
// and logs and clears it at each new year. A count may be added from a parallel pass: adding is atomic,
// and the totals do not depend on the order.
class CChronicle {
public:
    enum EEntry : int32_t {
        WARS_DECLARED = 0,
        PEACE_MADE,
        MARRIAGES,
        BIRTHS,
        DEATHS,
        DECISIONS,
        CASTLES_TAKEN,
        RISINGS_PUT_DOWN,
        TEMPLES_BUILT,
        RETINUES_RECRUITED,
        MISSIONS_WON,
        MISSIONS_FAILED,
        ENTRY_COUNT
    };

    CChronicle() { Clear(); }
    CChronicle(const CChronicle& other) { *this = other; }
    CChronicle& operator=(const CChronicle& other);

    void Add(EEntry entry) { m_counts[entry].fetch_add(1, std::memory_order_relaxed); }
    int32_t Get(EEntry entry) const { return m_counts[entry].load(std::memory_order_relaxed); }
    void Set(EEntry entry, int32_t count) { m_counts[entry].store(count, std::memory_order_relaxed); }
    void Clear();
    // The save key of the entry ("wars_declared"...), null outside the entries.
    static const char* GetKey(int32_t entry);
    // "<wars> wars declared, <peace> peace made, <marriages> marriages, <births> births, <deaths> deaths,
    // <decisions> decisions, <castles> castles taken, <risings> risings put down, <temples> temples built,
    // <retinues> retinues recruited, <won> ninja missions won, <failed> ninja missions failed".
    std::string Describe() const;

private:
    std::atomic<int32_t> m_counts[ENTRY_COUNT];
};

// The chronicle of the running world (null while none is installed).
CChronicle* GetChronicle();
void SetChronicle(CChronicle* chronicle);
// Counts the entry in the running world's chronicle once the game has started (the history played
// before the start counts nothing).
void CountInChronicle(CChronicle::EEntry entry);
