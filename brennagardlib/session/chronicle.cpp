// CChronicle: the year's counts, their keys and the installed chronicle.
#include "brennagardlib/session/chronicle.h"

#include <sstream>

#include "brennagardlib/session/worldclock.h"

namespace {

// Keeps one counter per kind of event and gives each a save key and a wording for the log line.
// Callers count through CountInChronicle, which reaches the chronicle installed with SetChronicle.
// That pointer is only stored, never deleted here, so its owner must clear it before the chronicle
// goes away.
CChronicle* g_chronicle = nullptr;

// Indexed by EEntry, as is WORDS: a new entry needs its text at the same position in both tables.
const char* const KEYS[CChronicle::ENTRY_COUNT] = {
    "wars_declared", "peace_made",         "marriages",     "births",
    "deaths",        "decisions",          "castles_taken", "risings_put_down",
    "temples_built", "retinues_recruited", "missions_won",  "missions_failed"};
const char* const WORDS[CChronicle::ENTRY_COUNT] = {
    "wars declared", "peace made",         "marriages",          "births",
    "deaths",        "decisions",          "castles taken",      "risings put down",
    "temples built", "retinues recruited", "ninja missions won", "ninja missions failed"};

}  // namespace

// Atomics cannot be copied, so each count is loaded and stored singly; counts added meanwhile may
// be missed.
CChronicle& CChronicle::operator=(const CChronicle& other) {
    for (int32_t i = 0; i < ENTRY_COUNT; ++i) Set(static_cast<EEntry>(i), other.Get(static_cast<EEntry>(i)));
    return *this;
}

void CChronicle::Clear() {
    for (auto& count : m_counts) count.store(0, std::memory_order_relaxed);
}

const char* CChronicle::GetKey(int32_t entry) {
    return entry >= 0 && entry < ENTRY_COUNT ? KEYS[entry] : nullptr;
}

std::string CChronicle::Describe() const {
    std::ostringstream text;
    for (int32_t i = 0; i < ENTRY_COUNT; ++i) {
        if (i > 0) text << ", ";
        text << Get(static_cast<EEntry>(i)) << ' ' << WORDS[i];
    }
    return text.str();
}

CChronicle* GetChronicle() { return g_chronicle; }

void SetChronicle(CChronicle* chronicle) { g_chronicle = chronicle; }

void CountInChronicle(CChronicle::EEntry entry) {
    const CWorldClock* world = GetWorldClock();
    if (g_chronicle && world && world->IsGameStarted()) g_chronicle->Add(entry);
}
