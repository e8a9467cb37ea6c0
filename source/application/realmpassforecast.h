// The forecasts of the daily update's third character pass, made ahead of the walk and again, lazily and
// in two blocks, after a step that may change what they read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "source/characters/realmforecastday.h"

class CCharacter;
class CDayContext;

// Whether the daily update forecasts pass 3 (on unless turned off, on any number of threads). Off, every
// living character runs his whole step of the pass: the reference that the forecasts must match, which
// the tests compare them with.
void SetRealmPassForecastsEnabled(bool enabled);
bool AreRealmPassForecastsEnabled();

class CRealmPassForecast {
public:
    // A forecast that runs the whole step (CCharacter::REALM_PASS_BUSY).
    static const int32_t BUSY;
    // The forecast of a character that the pass passes by (not living on the day).
    static const int32_t SKIPPED;
    // The positions forecast again, on the main thread, after a change; the next block is the rest of
    // the list.
    static constexpr size_t FIRST_BLOCK = 64;
    // How far FindKnownBusy looks (the busy ones of a day lie a few dozen positions apart).
    static constexpr size_t LOOK_AHEAD = 256;
    // How many positions ahead a walk that makes forecasts asks for a record (as pass 3's walk does when
    // everyone is busy).
    static constexpr size_t PREFETCH_AHEAD = 16;

    // Over the list as it is at each request (a death may shorten it); nothing is forecast yet.
    // Without `enabled` every position is busy and nothing is forecast.
    CRealmPassForecast(const std::vector<CCharacter*>& list, const CDayContext& day, bool autoMinorTitles,
                       bool enabled);

    bool IsEnabled() const { return m_enabled; }

    // The forecast of one character, as ForecastRealmPass would make it from the state now, with whether a
    // quiet one is on his monthly slot.
    int32_t Forecast(const CCharacter* character, uint8_t& monthly) const;
    int32_t Forecast(const CCharacter* character) const {
        uint8_t monthly = 0;
        return Forecast(character, monthly);
    }
    // The first passes make the forecasts of every position of the list (MakeAt, in their walk).
    void SetAllKnown();
    // Makes the forecast of position j of a walk that makes them up to position `end`, asking for what
    // the forecast PREFETCH_AHEAD positions ahead reads. Writes position j alone (a parallel pass may call
    // it).
    void MakeAt(size_t j, size_t end);
    // MakeAt for the character of position j known to live on the day, with whether the day is his monthly
    // slot: the first passes' walk has asked both (CCharacter::ForecastRealmPassOfLiving).
    void MakeOfLivingAt(size_t j, size_t end, bool monthlySlot);

    // The forecast of position i (below the list's size), made first with those after it in the block
    // when it is not known.
    int32_t At(size_t i) {
        if (i >= m_known) MakeBlock(i);
        return m_values[i];
    }
    bool IsBusy(size_t i) { return !m_enabled || At(i) == BUSY; }
    // Whether the forecast of position i is known without making it (for asking ahead, which must not
    // make any).
    bool IsKnownBusy(size_t i) const { return !m_enabled || (i < m_known && m_values[i] == BUSY); }
    // The first position from i on whose forecast is known busy, looking at most LOOK_AHEAD positions
    // ahead and never past the known ones (it makes none); the list's size when there is none.
    size_t FindKnownBusy(size_t i) const;
    // The first position from i on, below `end`, whose forecast is busy, is quiet on the monthly slot or
    // is not known yet; `end` when there is none (i when it is not below `end`). Makes no forecast: the
    // walk asks At or IsBusy there.
    size_t FindStop(size_t i, size_t end) const;
    // The first position from i on, below `end` and among the known forecasts, that is quiet on the
    // monthly slot; `end` when there is none.
    size_t FindMonthlySlot(size_t i, size_t end) const;
    // The known forecasts from position i on; At(j) was asked for every position used.
    const int32_t* From(size_t i) const { return m_values.data() + i; }
    // Whether the character at position i, forecast quiet (At(i) asked), is on his monthly slot: the walk
    // asks CCharacter::IsMonthlyStepOwn of him, else his whole step runs.
    bool IsMonthlySlot(size_t i) const { return m_monthly[i] != 0; }
    // The check of the forecasts against the full step: the first position of [first, end) whose known
    // forecast differs from the one made now from the state the step would find (Forecast), or `end` when
    // none does. Asked where the walk is about to pass the positions by on their forecasts alone.
    size_t FindParting(size_t first, size_t end) const;
    // The positions [0, GetKnownCount()) hold forecasts made after the last change.
    size_t GetKnownCount() const { return m_known; }
    // A count that moves on whenever a forecast is made again, forgotten or first made after the walk of
    // the first passes: what was found among the forecasts holds while it stays the same.
    uint32_t GetChanges() const { return m_changes; }
    // A step at a position before `first` may have changed what the forecasts read: those from `first` on
    // are made again when asked for.
    void ForgetFrom(size_t first);
    // A step at a position before `first` may have changed what the character's own forecast reads, and
    // nothing that another's reads: his forecast, when known at a position from `first` on, is made again
    // now.
    void MakeAgain(size_t first, const CCharacter* character);
    // A death at a position before `first`, in a list of `sizeBefore` positions, that changed of what the
    // forecasts read the records of the readers alone (CCharacter::IsDeathConfined): the list's last
    // entry took the dead's place and new characters may have come after it, so the forecasts from
    // sizeBefore - 1 on are made again when asked for, and the readers' (null for none) now. Should the
    // list have lost more than him, every forecast from `first` on is made again.
    void KeepAfterConfinedDeath(size_t first, size_t sizeBefore, const CCharacter* const (&readers)[3]);

private:
    void MakeBlock(size_t i);

    const std::vector<CCharacter*>& m_list;
    const SRealmForecastDay m_day;
    bool m_enabled;
    std::vector<int32_t> m_values;
    // By position, 1 for a quiet forecast on the monthly slot.
    std::vector<uint8_t> m_monthly;
    // The positions [0, m_known) hold forecasts made after the last change.
    size_t m_known = 0;
    size_t m_nextBlock = FIRST_BLOCK;
    uint32_t m_changes = 0;
};
