// The game date: decomposition of the hour count, setters, month arithmetic, parsing and text forms.
#include "brennagardlib/core/gregoriandate.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "brennagardlib/core/stringutils.h"

namespace {

// Days before the start of each month; the thirteenth entry is the length of the year.
constexpr int64_t MONTH_START[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

const char* const MONTH_KEYS[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
const char* const MONTH_SHORT_KEYS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const WEEKDAY_KEYS[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
const char* const WEEKDAY_SHORT_KEYS[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

std::atomic<DateTextResolver> g_resolver{nullptr};

// The parts of a raw value. Divisions truncate toward zero, so before year 0 every part is zero or negative.
struct DateParts {
    int64_t days;
    int64_t hour;
    int64_t year;
    int64_t dayOfYear;   // -364..364
    int64_t month;       // 0..11
    int64_t dayOfMonth;  // dayOfYear minus the days before the month
};

DateParts Decompose(int32_t raw) {
    DateParts p;
    const int64_t x = static_cast<int64_t>(raw) - CDate::YEAR_ZERO;
    p.days = x / CDate::HOURS_PER_DAY;
    p.hour = x % CDate::HOURS_PER_DAY;
    p.year = p.days / CDate::DAYS_PER_YEAR;
    p.dayOfYear = p.days - CDate::DAYS_PER_YEAR * p.year;
    // Count the months that fit. dayOfYear is at most 364 and the twelve months hold 365 days, so the
    // count stops at 11 at the latest; a negative dayOfYear gives month 0.
    int64_t month = 0;
    int64_t rest = p.dayOfYear - MONTH_START[1];
    while (rest >= 0 && month < 11) {
        ++month;
        rest -= MONTH_START[month + 1] - MONTH_START[month];
    }
    p.month = month;
    p.dayOfMonth = p.dayOfYear - MONTH_START[month];
    return p;
}

// Floor division and its non-negative remainder for a positive divisor.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Days from the start of the year to the start of month index m; indices outside 0..11 run on into
// later or earlier years, so the table is never read outside its bounds.
int64_t MonthStartDays(int64_t m) {
    const int64_t years = FloorDiv(m, 12);
    const int64_t index = m - 12 * years;
    return CDate::DAYS_PER_YEAR * years + MONTH_START[index];
}

// The low 32 bits of the value as a signed number (two's complement wrap without undefined behaviour).
int32_t Wrap(int64_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    return u <= 0x7fffffffu ? static_cast<int32_t>(u) : -static_cast<int32_t>(~u) - 1;
}

int64_t Sign(int64_t year) { return year < 0 ? -1 : 1; }
int64_t Abs(int64_t year) { return year < 0 ? -year : year; }

// The setters on 64-bit arguments, so that parsed and computed values never overflow before the wrap.
int32_t WithYear(int32_t raw, int64_t year) {
    const DateParts p = Decompose(raw);
    return Wrap(CDate::YEAR_ZERO + p.hour +
                CDate::HOURS_PER_DAY * Sign(year) * (CDate::DAYS_PER_YEAR * Abs(year) + p.dayOfYear));
}

int32_t WithMonth(int32_t raw, int64_t month) {
    const DateParts p = Decompose(raw);
    return Wrap(CDate::YEAR_ZERO + p.hour +
                CDate::HOURS_PER_DAY * Sign(p.year) *
                    (CDate::DAYS_PER_YEAR * Abs(p.year) + MonthStartDays(month) + p.dayOfMonth));
}

int32_t WithDay(int32_t raw, int64_t day) {
    const DateParts p = Decompose(raw);
    return Wrap(CDate::YEAR_ZERO +
                Sign(p.year) * (p.hour + CDate::HOURS_PER_DAY * (CDate::DAYS_PER_YEAR * Abs(p.year) +
                                                                 MONTH_START[p.month] + day)));
}

std::string TwoDigits(int64_t value) {
    std::string text = std::to_string(value);
    return value < 10 ? "0" + text : text;
}

// The weekday index (days - 1) mod 7 with the remainder's sign following the dividend; 0 is Monday.
int64_t WeekdayIndex(int32_t raw) { return (Decompose(raw).days - 1) % 7; }

// The field [begin, end) of a date text as StringToInt reads it: up to its first NUL, leading white space,
// a sign and decimal digits, clamped to the int range; 0 without digits.
int64_t FieldToInt(const char* begin, const char* end) {
    const char* c = begin;
    while (c < end && (*c == ' ' || (*c >= '\t' && *c <= '\r'))) ++c;
    bool negative = false;
    if (c < end && (*c == '+' || *c == '-')) negative = *c++ == '-';
    int64_t value = 0;
    // Past 2^31 the value only needs to stay past the range, so it stops growing there.
    for (; c < end && *c >= '0' && *c <= '9'; ++c) {
        if (value <= INT32_MAX) value = value * 10 + (*c - '0');
    }
    value = negative ? -value : value;
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : value);
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// Year 1, January 1, hour 0, given as its raw value: every character, history entry and record starts
// with dates of its own, and setting the parts one by one would take each date apart three times.
CDate::CDate() : m_raw(YEAR_ZERO + HOURS_PER_YEAR) {}

CDate::CDate(const std::string& text) : m_raw(YEAR_ZERO) { Parse(text); }

int32_t CDate::GetYear() const { return static_cast<int32_t>(Decompose(m_raw).year); }
int32_t CDate::GetMonth() const { return static_cast<int32_t>(Decompose(m_raw).month); }
int32_t CDate::GetDay() const { return static_cast<int32_t>(Decompose(m_raw).dayOfMonth); }
int32_t CDate::GetHour() const { return static_cast<int32_t>(Decompose(m_raw).hour); }
int32_t CDate::GetDayOfYear() const { return static_cast<int32_t>(Decompose(m_raw).dayOfYear); }

int32_t CDate::GetDayNumber() const { return static_cast<int32_t>(Decompose(m_raw).days); }

int32_t CDate::GetDaysInMonth(int32_t month) {
    if (month < 0 || month >= MONTHS_PER_YEAR) return 0;
    return static_cast<int32_t>(MONTH_START[month + 1] - MONTH_START[month]);
}

void CDate::SetYear(int32_t year) { m_raw = WithYear(m_raw, year); }
void CDate::SetMonth(int32_t month) { m_raw = WithMonth(m_raw, month); }
void CDate::SetDay(int32_t day) { m_raw = WithDay(m_raw, day); }

void CDate::AddMonths(int32_t n) {
    const DateParts p = Decompose(m_raw);
    const int64_t t = p.month + n;
    const int64_t yearChange = FloorDiv(t, 12);
    const int64_t month = t - 12 * yearChange;
    if (t >= -11 && t <= -1) {
        // Back into the previous year by one year's worth of hours.
        m_raw = Wrap(static_cast<int64_t>(m_raw) - HOURS_PER_YEAR);
    } else if (yearChange != 0) {
        m_raw = WithYear(m_raw, p.year + yearChange);
    }
    m_raw = WithMonth(m_raw, month);
}

bool CDate::Parse(const std::string& text) { return Parse(text.data(), text.size()); }

bool CDate::Parse(const char* text, size_t length) { return ParseText(text, length) == PARSED; }

CDate::EParseResult CDate::ParseText(const char* text, size_t length) {
    // Three fields separated by dots, each ending at its first NUL, each read as strtoll reads it.
    const char* const end = text + length;
    const char* const firstDot = static_cast<const char*>(std::memchr(text, '.', length));
    if (!firstDot) return NOT_A_DATE;
    const char* const secondDot =
        static_cast<const char*>(std::memchr(firstDot + 1, '.', static_cast<size_t>(end - firstDot - 1)));
    if (!secondDot || std::memchr(secondDot + 1, '.', static_cast<size_t>(end - secondDot - 1)))
        return NOT_A_DATE;
    const int64_t year = FieldToInt(text, firstDot);
    const int64_t monthNumber = FieldToInt(firstDot + 1, secondDot);
    const int64_t day = FieldToInt(secondDot + 1, end);
    int64_t month = monthNumber - 1;
    if (monthNumber == 0) {
        const char* const nul = static_cast<const char*>(
            std::memchr(firstDot + 1, '\0', static_cast<size_t>(secondDot - firstDot - 1)));
        month = MonthIndexFromName(std::string(firstDot + 1, nul ? nul : secondDot));
    }
    if (month < 0) {
        return NOT_A_DATE;
    }
    // Mended: a month number past 13 ran on into later years (99999.99.99 became a day of the year
    // 100007), and fields past the hour count's range wrapped round; such a text is no date of the
    // calendar. Days past the month's end roll over into the next months, as the calendar says.
    if (year < MIN_YEAR || year > MAX_YEAR || month > 12 || day < -MAX_DAY_FIELD || day > MAX_DAY_FIELD)
        return OUT_OF_RANGE;
    // A save and the history files hold hundreds of thousands of dates: the common one (a year of the era,
    // a month of the year, over a date of the era) is worked out with one decomposition instead of three.
    // It gives what the three setters below give: the year and then the month keep the old day of the
    // month, which may run on into a later month, and the day counts from that month.
    if (m_raw >= YEAR_ZERO && year >= 1 && year <= 200000 && month <= 11) {
        const DateParts p = Decompose(m_raw);
        const int64_t dayOfYear = MONTH_START[month] + p.dayOfMonth;
        int64_t reached = month;
        while (reached < 11 && dayOfYear >= MONTH_START[reached + 1]) ++reached;
        const int64_t raw =
            YEAR_ZERO + p.hour + HOURS_PER_DAY * (DAYS_PER_YEAR * year + MONTH_START[reached] + day - 1);
        if (raw >= INT32_MIN && raw <= INT32_MAX) {
            m_raw = static_cast<int32_t>(raw);
            return PARSED;
        }
    }
    int32_t raw = WithYear(m_raw, year);
    raw = WithMonth(raw, month);
    m_raw = WithDay(raw, day - 1);
    return PARSED;
}

std::string CDate::ToString() const {
    const DateParts p = Decompose(m_raw);
    return std::to_string(p.year) + "." + std::to_string(p.month + 1) + "." +
           std::to_string(p.dayOfMonth + 1);
}

std::string CDate::ToFileString() const {
    const DateParts p = Decompose(m_raw);
    return std::to_string(p.year) + "_" + TwoDigits(p.month + 1) + "_" + TwoDigits(p.dayOfMonth + 1);
}

std::string CDate::ToCompactString() const {
    const DateParts p = Decompose(m_raw);
    return std::to_string(p.year) + TwoDigits(p.month + 1) + TwoDigits(p.dayOfMonth + 1);
}

std::string CDate::ToDisplayString(bool shortName, const CTextContext& context) const {
    const DateParts p = Decompose(m_raw);
    return std::to_string(p.dayOfMonth + 1) + " " + ResolveDateText(GetMonthName(*this, shortName), context) +
           ", " + std::to_string(p.year);
}

std::string CDate::Format(const std::string& pattern, const CTextContext& context) const {
    const DateParts p = Decompose(m_raw);
    std::string result;
    size_t at = 0;
    while (at < pattern.size()) {
        if (IsWhiteSpace(pattern[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < pattern.size() && !IsWhiteSpace(pattern[end])) {
            ++end;
        }
        const std::string word = pattern.substr(at, end - at);
        at = end;
        if (word == "y" || word == "Y") {
            result += std::to_string(Abs(p.year));
        } else if (word == "m" || word == "M") {
            result += std::to_string(p.month + 1);
        } else if (word == "mw" || word == "MW") {
            result += ResolveDateText(GetMonthName(*this, false), context);
        } else if (word == "mws" || word == "MWS") {
            result += ResolveDateText(GetMonthName(*this, true), context);
        } else if (word == "d" || word == "D") {
            result += std::to_string(p.dayOfMonth + 1);
        } else if (word == "dw" || word == "DW") {
            result += ResolveDateText(GetWeekdayName(*this, false), context);
        } else if (word == "dws" || word == "DWS") {
            result += ResolveDateText(GetWeekdayName(*this, true), context);
        } else if (word == "e" || word == "E") {
            result += p.year < 0 ? "BC" : "AD";
        } else if (word == "h" || word == "H") {
            result += std::to_string(p.hour);
        } else if (word == "p" || word == "P") {
            result += p.hour <= 12 ? "AM" : "PM";
        } else if (word == "w" || word == "W") {
            result += " ";
        } else {
            result += word;
        }
    }
    return result;
}

int32_t YearsBetween(const CDate& later, const CDate& earlier) {
    if (later.GetRaw() <= earlier.GetRaw()) {
        return 0;
    }
    const DateParts l = Decompose(later.GetRaw());
    const DateParts e = Decompose(earlier.GetRaw());
    int64_t years = l.year - e.year;
    if (e.month > l.month) {
        --years;
    } else if (e.month == l.month && e.dayOfMonth > l.dayOfMonth) {
        --years;
    }
    return years < 0 ? 0 : static_cast<int32_t>(years);
}

const char* GetMonthName(const CDate& date, bool shortName) {
    const int32_t month = date.GetMonth();  // always 0..11
    return shortName ? MONTH_SHORT_KEYS[month] : MONTH_KEYS[month];
}

const char* GetWeekdayName(const CDate& date, bool shortName) {
    const int64_t index = WeekdayIndex(date.GetRaw());  // -6..6
    if (index < 0) {
        return "";
    }
    return shortName ? WEEKDAY_SHORT_KEYS[index] : WEEKDAY_KEYS[index];
}

int32_t MonthIndexFromName(const std::string& text) {
    static const char* const NAMES[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int32_t i = 0; i < 12; ++i) {
        if (text == NAMES[i]) {
            return i;
        }
    }
    return -1;
}

void SetDateTextResolver(DateTextResolver resolver) { g_resolver.store(resolver); }

std::string ResolveDateText(const std::string& key, const CTextContext& context) {
    const DateTextResolver resolver = g_resolver.load();
    return resolver ? resolver(key, context) : key;
}
