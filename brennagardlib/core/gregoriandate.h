// The game date (CDate: hours since a fixed origin, 365-day years), its text forms and the date constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CTextContext;

// A calendar date with an hour of the day, stored as one signed 32-bit count of hours.
// Raw YEAR_ZERO is year 0, January 1, hour 0; raw 0 (year -5000) serves as the empty date. Every year has
// twelve months and 365 days. Parts of a date are derived with truncating division, so every part is zero
// or negative before year 0. Dates compare by their raw values. A plain value without shared state.
//
// Raw values that a setter computes beyond the 32-bit range keep their low 32 bits (two's complement
// wrap, computed in 64 bits so no overflow is undefined); no date of play comes near that range.
class CDate {
public:
    // Raw value of year 0, January 1, hour 0 (5000 years of 365 days).
    static constexpr int32_t YEAR_ZERO = 43800000;
    static constexpr int32_t HOURS_PER_DAY = 24;
    static constexpr int32_t HOURS_PER_YEAR = 8760;
    static constexpr int32_t DAYS_PER_YEAR = 365;
    static constexpr int32_t MONTHS_PER_YEAR = 12;

    // Year 1, January 1, hour 0 (raw 43808760).
    CDate();
    // A date from a raw hour count, stored unchanged (0 makes the empty date).
    constexpr explicit CDate(int32_t raw) : m_raw(raw) {}
    // Year 0, January 1, then Parse(text): a text that does not parse leaves year 0, January 1.
    explicit CDate(const std::string& text);
    explicit CDate(const char* text) : CDate(std::string(text ? text : "")) {}

    // The raw hour count.
    constexpr int32_t GetRaw() const { return m_raw; }
    // Replaces the raw hour count.
    void SetRaw(int32_t raw) { m_raw = raw; }

    // The year, negative before year 0.
    int32_t GetYear() const;
    // The month 0..11 (0 for every date before year 0 whose day of year is negative).
    int32_t GetMonth() const;
    // The day of the month counted from 0 (negative before year 0).
    int32_t GetDay() const;
    // The hour of the day 0..23 (negative before year 0).
    int32_t GetHour() const;
    // The day of the year counted from 0, -364..364 (negative before year 0).
    int32_t GetDayOfYear() const;
    // Whole days since year 0, January 1 (counted toward zero before it).
    int32_t GetDayNumber() const;
    // The length in days of month 0..11 of the game calendar, which has no leap years; 0 for any other
    // index.
    static int32_t GetDaysInMonth(int32_t month);

    // Sets the year, keeping the day of the year and the hour.
    void SetYear(int32_t year);
    // Sets the month (0..11), keeping year, day of the month and hour; the day is not limited to the
    // month's length and runs on into the next months. 12 gives January of the next year; indices
    // beyond continue into later years and negative ones count back into earlier years (month m is
    // month m mod 12 of year + floor(m / 12)).
    void SetMonth(int32_t month);
    // Sets the day of the month (from 0), keeping year, month and hour; days past the month or
    // negative days move into the following or preceding months (-1 is the previous month's last day).
    void SetDay(int32_t day);
    // Moves the date by n months (any sign), carrying into years; the day of the month and the hour
    // stay and a day past the new month's end runs on into the next month.
    void AddMonths(int32_t n);

    // What a date text is: a date, no date (not three fields, or an unknown month), or three fields past
    // the calendar's range (a year outside MIN_YEAR..MAX_YEAR, a month number past 13, or a day further
    // than MAX_DAY_FIELD days from the month's start), which no date of the game is written as. Within
    // the range no field can carry the hour count past 32 bits.
    enum EParseResult { PARSED, NOT_A_DATE, OUT_OF_RANGE };
    static constexpr int32_t MIN_YEAR = -5000;
    static constexpr int32_t MAX_YEAR = 200000;
    static constexpr int32_t MAX_DAY_FIELD = 1000000;

    // Sets the date from "year.month.day" (month 1..12, or one of "jan".."dec"; day from 1), keeping
    // the hour. Anything but three fields, an unknown month or fields past the calendar's range leave
    // the date unchanged. Day 0 is the previous month's last day, days past the month's end run on into
    // the next months; month 13 is January of the next year. True when the text was a date.
    bool Parse(const std::string& text);
    // The same for the first `length` characters of text (NULs included, as in a string), without
    // allocating: the readers of saves parse a date for every dated history entry.
    bool Parse(const char* text, size_t length);
    // Parse, telling a text that is no date from one past the calendar's range (readers log the latter).
    EParseResult ParseText(const char* text, size_t length);

    // "year.month.day" with month 1..12 and day 1..31, as in 1066.9.15: the form of scripts and saves.
    std::string ToString() const;
    // "year_MM_DD", as in 1066_09_05 (month and day below 10 get a leading "0").
    std::string ToFileString() const;
    // "yearMMDD", as in 10660905.
    std::string ToCompactString() const;
    // Day, " ", the localised month name (short form when shortName is set), ", ", year, as in
    // "15 September, 1066"; the name is resolved in the given text context.
    std::string ToDisplayString(bool shortName, const CTextContext& context) const;
    // The date through a pattern of words separated by white space, their outputs joined without
    // separators: y/Y year without sign, m/M month 1..12, mw/MW and mws/MWS long and short month name,
    // d/D day 1..31, dw/DW and dws/DWS long and short weekday name, e/E "BC" or "AD", h/H hour,
    // p/P "AM" (hour up to 12) or "PM", w/W one space; any other word is copied unchanged.
    std::string Format(const std::string& pattern, const CTextContext& context) const;

    friend constexpr bool operator==(CDate a, CDate b) { return a.m_raw == b.m_raw; }
    friend constexpr bool operator!=(CDate a, CDate b) { return a.m_raw != b.m_raw; }
    friend constexpr bool operator<(CDate a, CDate b) { return a.m_raw < b.m_raw; }
    friend constexpr bool operator<=(CDate a, CDate b) { return a.m_raw <= b.m_raw; }
    friend constexpr bool operator>(CDate a, CDate b) { return a.m_raw > b.m_raw; }
    friend constexpr bool operator>=(CDate a, CDate b) { return a.m_raw >= b.m_raw; }

private:
    int32_t m_raw;
};

// Whole years from the earlier to the later date (hours are not compared); 0 when the first date is
// not later than the second.
int32_t YearsBetween(const CDate& later, const CDate& earlier);

// The localisation key of the date's month: "January".."December", or "Jan".."Dec" in the short form.
const char* GetMonthName(const CDate& date, bool shortName);
// The localisation key of the date's weekday, "Monday".."Sunday" or "Mon".."Sun" (year 0, January 2 is a
// Monday); the empty key for dates whose weekday index is negative (year 0, January 1 and most earlier).
const char* GetWeekdayName(const CDate& date, bool shortName);
// 0..11 when the text is exactly one of "jan".."dec" (lower case), else -1.
int32_t MonthIndexFromName(const std::string& text);

// Turns a localisation key into its text in a text context.
using DateTextResolver = std::string (*)(const std::string& key, const CTextContext& context);
// Installs the resolver through which the date's month and weekday names are localised. The core
// library cannot reach the localisation database, so the localisation installs its resolver at start-up,
// once the text database exists; null (the default) returns every key unchanged.
void SetDateTextResolver(DateTextResolver resolver);
// The key resolved by the installed resolver (the key itself while none is installed).
std::string ResolveDateText(const std::string& key, const CTextContext& context);

// Later than any date of play: "9999.1.1".
inline constexpr CDate DATE_MAX{131391240};
// Earlier than any date of play: "-1.1.1".
inline constexpr CDate DATE_MIN{43791240};
// End of the base-setup window of the scenario history: "2.1.1".
inline constexpr CDate DATE_SETUP{43817520};
