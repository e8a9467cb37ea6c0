// CWorldContext: the narrow view of the running world's values that game code reads (the date, the
// started flag, the land-province count, the western switches), and CDayContext: one day of the daily update
// as its per-character passes read it.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/session/worldclock.h"

class CBorderingClanCache;
class CCharacter;

// What game code reads of the running world's values. The world's owner (the game state) keeps it
// current and installs it with its world services (worldservices.h) while it is the running world, so
// that code below the game state needs neither the game state's header nor its instance. The world's
// lists, players and counters are services of their own.
// The date and the started flag are the session's clock (worldclock.h), which dates its messages.
class CWorldContext : public CWorldClock {
public:
    // The date the game ends (the default date until a start date and its end are chosen).
    CDate GetEndDate() const { return m_endDate; }
    void SetEndDate(CDate date) { m_endDate = date; }
    // The number of land provinces of the map.
    int32_t GetLandProvinceCount() const { return m_landProvinceCount; }
    void SetLandProvinceCount(int32_t count);
    // The western influence switches of the world (active, complete), read through the owner's own
    // values; both false while none are installed.
    bool IsWesternInfluenceActive() const { return m_westernActive && *m_westernActive; }
    bool IsWesternInfluenceComplete() const { return m_westernComplete && *m_westernComplete; }
    void SetWesternSwitches(const bool* active, const bool* complete) {
        m_westernActive = active;
        m_westernComplete = complete;
    }
    // The world's technology level, read through the owner's own value; 0 while none is installed.
    int32_t GetTechnologyLevel() const { return m_technology ? *m_technology : 0; }
    // The character whose claim to the shogunate is running, read through the owner's own value; null
    // while none runs or none is installed.
    const CCharacter* GetClaimant() const { return m_claimant ? *m_claimant : nullptr; }
    void SetClaimSources(const int32_t* technology, CCharacter* const* claimant) {
        m_technology = technology;
        m_claimant = claimant;
    }
    // The leading ruler the realm-share pass records each day, read through the owner's own value; null
    // while there is none or none is installed.
    const CCharacter* GetLeadingRuler() const { return m_leadingRuler ? *m_leadingRuler : nullptr; }
    void SetLeadingRulerSource(CCharacter* const* ruler) { m_leadingRuler = ruler; }

private:
    CDate m_endDate;
    int32_t m_landProvinceCount = 0;
    const bool* m_westernActive = nullptr;
    const bool* m_westernComplete = nullptr;
    const int32_t* m_technology = nullptr;
    CCharacter* const* m_claimant = nullptr;
    CCharacter* const* m_leadingRuler = nullptr;
};

// The context of the running world, or null while no world runs (installed with the world's services by
// CWorldServicesScope).
const CWorldContext* GetWorldContext();

// One day of the daily update, computed once before its per-character passes: the date and its parts,
// the started flag, the land-province count and the day's table of shared draws. The passes read the
// day from here instead of from the running world, so that a parallel task touches nothing shared and
// no pass decomposes the date again for every character.
class CDayContext {
public:
    // The day of the date with the world's values and the day's draws.
    CDayContext(CDate date, bool gameStarted, int32_t landProvinceCount, std::vector<int32_t> draws);
    // The day of the running world (GetWorldContext; the defaults while none runs) with the draws.
    static CDayContext FromWorld(std::vector<int32_t> draws);

    CDate GetDate() const { return m_date; }
    // The date's raw hour count over the hours of a day, toward zero.
    int32_t GetRawDays() const { return m_rawDays; }
    int32_t GetYear() const { return m_year; }
    // The month 0..11.
    int32_t GetMonth() const { return m_month; }
    // The day of the month counted from 0.
    int32_t GetDay() const { return m_day; }
    // The day of the year counted from 0.
    int32_t GetDayOfYear() const { return m_dayOfYear; }
    // The length in days of the date's month.
    int32_t GetDaysInMonth() const { return m_daysInMonth; }
    // True when the id number's monthly slot falls today: the number mod the month's length is the day of
    // the month. With the day below the length, that is a number at least the day whose difference from it
    // the length divides, which a multiplication by the length's inverse tests for every 32-bit number
    // (no division: the daily passes ask it of every character).
    bool IsSlotOf(uint32_t idNumber) const {
        return idNumber >= m_slotDay &&
               static_cast<uint64_t>(idNumber - m_slotDay) * m_slotInverse < m_slotBound;
    }
    bool IsGameStarted() const { return m_gameStarted; }
    int32_t GetLandProvinceCount() const { return m_landProvinceCount; }
    // The day's table of shared draws; null when the day has none.
    const int32_t* GetDraws() const { return m_draws.empty() ? nullptr : m_draws.data(); }
    int32_t GetDrawCount() const { return static_cast<int32_t>(m_draws.size()); }
    // The holders of the clans bordering each clan, listed once by the day's owner for the pass that
    // computes the neighbour arrays (the owner keeps the lists alive while set); null otherwise, and
    // each demesne then scans the provinces itself.
    const CBorderingClanCache* GetBorderingClans() const { return m_borderingClans; }
    void SetBorderingClans(const CBorderingClanCache* lists) { m_borderingClans = lists; }

private:
    CDate m_date;
    int32_t m_rawDays;
    int32_t m_year;
    int32_t m_month;
    int32_t m_day;
    int32_t m_dayOfYear;
    int32_t m_daysInMonth;
    // See IsSlotOf: the day of the month, 2^64 over the month's length rounded up (wrapped to 0 for a
    // length of 1), and the bound under which a product marks a multiple (0 when the date has no month).
    uint32_t m_slotDay = 0;
    uint64_t m_slotInverse = 0;
    uint64_t m_slotBound = 0;
    bool m_gameStarted;
    int32_t m_landProvinceCount;
    std::vector<int32_t> m_draws;
    const CBorderingClanCache* m_borderingClans = nullptr;
};
