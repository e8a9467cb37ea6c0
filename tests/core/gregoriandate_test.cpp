// Tests of the game date: decomposition, parsing, setters, month arithmetic, years between and text forms.
#include "brennagardlib/core/gregoriandate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/core/textcontext.h"

namespace {

// The raw value of year 0, January 1, in hours. Raw 0 is year -5000 and a year is 365 * 24 = 8760
// hours, so this is 5000 * 8760 = 43800000, and many expected values below are offsets from it.
constexpr int32_t B = CDate::YEAR_ZERO;

// The constants must be usable while other files are statically initialised: constant-initialised values.
static_assert(DATE_MAX.GetRaw() == 131391240, "DATE_MAX");
static_assert(DATE_MIN.GetRaw() == 43791240, "DATE_MIN");
static_assert(DATE_SETUP.GetRaw() == 43817520, "DATE_SETUP");
const int32_t g_maxRawDuringStaticInit = DATE_MAX.GetRaw();

// A refused text is not reported here: the date is then year 0, January 1, so a mistyped literal
// in a test shows up as a wrong date and not as a parse failure.
CDate Parsed(const std::string& text) { return CDate(text); }

TEST(GregorianDateTest, ConstantsEqualTheirParsedTexts) {
    EXPECT_EQ(DATE_MAX, Parsed("9999.1.1"));
    EXPECT_EQ(DATE_MIN, Parsed("-1.1.1"));
    EXPECT_EQ(DATE_SETUP, Parsed("2.1.1"));
    EXPECT_EQ(g_maxRawDuringStaticInit, 131391240);
    EXPECT_EQ(DATE_MAX.ToString(), "9999.1.1");
    EXPECT_EQ(DATE_MIN.ToString(), "-1.1.1");
    EXPECT_EQ(DATE_SETUP.ToString(), "2.1.1");
}

TEST(GregorianDateTest, DefaultIsYearOneJanuaryFirst) {
    const CDate date;
    EXPECT_EQ(date.GetRaw(), 43808760);
    EXPECT_EQ(date.ToString(), "1.1.1");
    EXPECT_EQ(date.GetHour(), 0);
    // A text that does not parse leaves year 0, January 1.
    EXPECT_EQ(Parsed("nonsense").GetRaw(), B);
}

// The month and day getters count from 0, the text from 1: day 364 of the year is month 11, day
// 30, and prints as 12.31. The hour does not appear in the text.
TEST(GregorianDateTest, DecomposesRawValues) {
    struct Case {
        int32_t raw;
        int32_t year, month, day, hour;
        const char* text;
    };
    // For INT32_MAX the offset from B is 2103683647 hours: 240146 years of 8760 leave 4687 hours,
    // or 195 days and 7 hours, and day 195 is index 14 of July. For INT32_MIN the offset is
    // -2191283648, which no longer fits 32 bits.
    const Case cases[] = {
        {B, 0, 0, 0, 0, "0.1.1"},
        {B + 24 * 364, 0, 11, 30, 0, "0.12.31"},
        {B + 24 * 365, 1, 0, 0, 0, "1.1.1"},
        {43791240, -1, 0, 0, 0, "-1.1.1"},
        {0, -5000, 0, 0, 0, "-5000.1.1"},
        // Before year 0 the parts are zero or negative (truncating division).
        {B - 24, 0, 0, -1, 0, "0.1.0"},
        {B - 1, 0, 0, 0, -1, "0.1.1"},
        // The extremes of the raw range decompose without leaving the month table.
        {INT32_MAX, 240146, 6, 14, 7, "240146.7.15"},
        {INT32_MIN, -250146, 0, -195, -8, "-250146.1.-194"},
        {Parsed("1066.9.15").GetRaw() + 13, 1066, 8, 14, 13, "1066.9.15"},
    };
    for (const Case& c : cases) {
        const CDate date(c.raw);
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(date.GetYear(), c.year);
        EXPECT_EQ(date.GetMonth(), c.month);
        EXPECT_EQ(date.GetDay(), c.day);
        EXPECT_EQ(date.GetHour(), c.hour);
        EXPECT_EQ(date.ToString(), c.text);
    }
}

// Walks one year day by day against a month table of its own, so a wrong length in the library
// shows at once. There is no leap day: 365 steps lead to the next January 1.
TEST(GregorianDateTest, EveryDayOfAYearRoundTripsThroughItsText) {
    const int32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int32_t raw = Parsed("1066.1.1").GetRaw();
    for (int32_t month = 0; month < 12; ++month) {
        for (int32_t day = 0; day < lengths[month]; ++day) {
            const CDate date(raw);
            ASSERT_EQ(date.GetMonth(), month);
            ASSERT_EQ(date.GetDay(), day);
            ASSERT_EQ(Parsed(date.ToString()), date);
            raw += 24;
        }
    }
    EXPECT_EQ(CDate(raw).ToString(), "1067.1.1");
}

// Day and month numbers past the end carry over. February 30 is index 31 + 29 = 60 of the year and
// March starts at 59, which gives March 2. Day 1000000 is 999999 days after January 1: 2739 years
// and 264 days, so 3805.9.22.
TEST(GregorianDateTest, ParsesTexts) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"1066.9.15", "1066.9.15"},
        {"1066.sep.15", "1066.9.15"},
        {"1066.09.15", "1066.9.15"},
        {"1066.dec.31", "1066.12.31"},
        {"-1.1.1", "-1.1.1"},
        {"1066.2.30", "1066.3.2"},
        {"1066.13.1", "1067.1.1"},
        {"1066.1.0", "1065.12.31"},
        {"1066.1.-1", "1065.12.30"},
        {"1066.1.366", "1067.1.1"},
        // The far ends of the calendar's range.
        {"1066.1.1000000", "3805.9.22"},
        {"200000.12.31", "200000.12.31"},
        {"-5000.1.1", "-5000.1.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parsed(c.text).ToString(), c.expected) << c.text;
    }
    EXPECT_EQ(Parsed("-1.1.1").GetRaw(), 43791240);
}

// NOT_A_DATE means that there are not three fields, or that the month is neither a positive number
// nor a known name. OUT_OF_RANGE means that the fields were read but one exceeds its limit.
TEST(GregorianDateTest, RejectedTextsLeaveTheDateUnchanged) {
    struct Case {
        const char* text;
        CDate::EParseResult result;
    };
    const Case cases[] = {
        {"1066.Sep.15", CDate::NOT_A_DATE},
        {"1066.0.15", CDate::NOT_A_DATE},
        {"1066.-1.15", CDate::NOT_A_DATE},
        {"1066.-5.15", CDate::NOT_A_DATE},
        {"1066.9", CDate::NOT_A_DATE},
        {"1066.9.15.3", CDate::NOT_A_DATE},
        {"", CDate::NOT_A_DATE},
        {"1066", CDate::NOT_A_DATE},
        {"1066.september.15", CDate::NOT_A_DATE},
        {"1066..15", CDate::NOT_A_DATE},
        // Past the calendar's range: a month past 13, a year or a day too far for the hour count.
        {"99999.99.99", CDate::OUT_OF_RANGE},
        {"1066.14.1", CDate::OUT_OF_RANGE},
        {"200001.1.1", CDate::OUT_OF_RANGE},
        {"-5001.12.31", CDate::OUT_OF_RANGE},
        {"99999999999.12.31", CDate::OUT_OF_RANGE},
        {"1066.1.1000001", CDate::OUT_OF_RANGE},
        {"1066.1.-1000001", CDate::OUT_OF_RANGE},
    };
    const int32_t start = Parsed("1200.6.7").GetRaw() + 5;
    for (const Case& c : cases) {
        CDate date(start);
        // Both entry points run on the same date, ParseText naming the reason and Parse giving
        // false for either. The raw value is checked after the two, so neither may set a part
        // before refusing.
        EXPECT_EQ(date.ParseText(c.text, std::strlen(c.text)), c.result) << c.text;
        EXPECT_FALSE(date.Parse(c.text)) << c.text;
        EXPECT_EQ(date.GetRaw(), start) << c.text;
    }
}

// Parse as it was first written, through the string helpers: split at every dot, each field cut at its
// first NUL and read with StringToInt. The allocation-free parse must give the same date for every text.
bool ReferenceParse(CDate& date, const std::string& text) {
    const std::vector<std::string> fields = SplitString(text, '.');
    // A NUL does not end the splitting: "1066.9.15\0.2" gives four fields and is refused, although
    // its third field alone would read as 15.
    if (fields.size() != 3) return false;
    const int64_t monthNumber = StringToInt(fields[1]);
    // A month that reads as 0 is tried as a name: "sep" gives index 8, while "0" is no name and
    // gives -1. Other numbers become an index by subtracting 1, so -3 turns into -4 and is refused
    // below.
    const int64_t month = monthNumber != 0 ? monthNumber - 1 : MonthIndexFromName(fields[1]);
    if (month < 0) return false;
    // The calendar's range.
    const int64_t year = StringToInt(fields[0]);
    const int64_t day = StringToInt(fields[2]);
    // The limits are checked before the first setter runs, so a refused text leaves the date as it
    // was. The month limit is 12, one past December's index, which lets month 13 through.
    if (year < CDate::MIN_YEAR || year > CDate::MAX_YEAR || month > 12 || day < -CDate::MAX_DAY_FIELD ||
        day > CDate::MAX_DAY_FIELD)
        return false;
    // The order matters because each setter keeps the other parts. With "1066.2.7" read over
    // 1200.1.31, the year gives 1066.1.31, month index 1 gives 1066.3.3, and day index 6 then
    // gives 1066.3.7. The parser under test has to agree.
    date.SetYear(StringToInt(fields[0]));
    date.SetMonth(static_cast<int32_t>(month));
    date.SetDay(StringToInt(fields[2]) - 1);
    return true;
}

TEST(GregorianDateTest, ParseReadsFieldsAsTheStringHelpersDo) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after a NUL, which a plain literal would lose on conversion to
    // std::string. \x31 and \x32 are the digits 1 and 2: a plain 2 after \0 would be read as part
    // of the octal escape \02.
    const std::string texts[] = {
        "1066.9.15"s,
        " 1066.\t9.\n15"s,
        "+1066.+9.+15"s,
        "1066 .9x.15y"s,
        "-0.1.1"s,
        "1066.9.15\0.2"s,
        "1066.9\0.15"s,
        "1066.s\0p.15"s,
        "1066.sep\0x.15"s,
        "1066.\0.15"s,
        "10\0x.9.15"s,
        "1066.9.\x31\0\x32"s,
        "1066.-3.1"s,
        "99999999999.12.31"s,
        "1066.+0.1"s,
        "1066. 0.1"s,
        "1066.dec.31"s,
        "1066.DEC.31"s,
        ".9.15"s,
        "1066.9."s,
        ".."s,
        "1066.-.1"s,
        "1066.+-1.1"s,
        "-2147483649.1.1"s,
        "1066.1.99999999999"s,
        "1066.9.15\0"s,
        "1066.jan.1."s,
        "\x80.1.1"s,
        "1066.\v\f\r5.1"s,
        "1066.jan\0.1"s,
        // The month reached when the old day of the month runs past the new month's end.
        "1066.2.7"s,
        "1066.4.1"s,
        "1066.11.30"s,
        "1066.12.31"s,
        "1.1.1"s,
        "0.6.1"s,
        "200000.12.31"s,
        "200001.1.1"s,
        "200000.12.2147483647"s,
        "1066.2.-1000000"s,
    };
    // The date read into keeps its hour and, through the year and the month, its day of the month.
    const int32_t starts[] = {
        CDate(std::string("1200.6.7")).GetRaw() + 5,
        CDate(std::string("1200.1.31")).GetRaw() + 23,
        CDate(std::string("1201.2.28")).GetRaw(),
        CDate(std::string("1200.3.30")).GetRaw() + 1,
        CDate(std::string("1200.12.31")).GetRaw() + 23,
        CDate().GetRaw(),
        CDate::YEAR_ZERO,
        CDate::YEAR_ZERO - 1,
        CDate(std::string("-3.8.31")).GetRaw() + 7,
        0,
    };
    for (const int32_t start : starts) {
        for (const std::string& text : texts) {
            CDate expected(start);
            const bool expectedOk = ReferenceParse(expected, text);
            CDate date(start);
            // The form with pointer and length is used so that the bytes after a NUL reach the
            // parser.
            EXPECT_EQ(date.Parse(text.data(), text.size()), expectedOk) << text << " over " << start;
            EXPECT_EQ(date.GetRaw(), expected.GetRaw()) << text << " over " << start;
        }
    }
}

TEST(GregorianDateTest, ParseKeepsTheHour) {
    CDate date(Parsed("1200.6.7").GetRaw() + 5);
    date.Parse("1066.9.15");
    EXPECT_EQ(date.GetRaw(), Parsed("1066.9.15").GetRaw() + 5);
}

// Values at the ends of the 32-bit range, where subtracting 1 or multiplying by the hours of a
// year could overflow. A refused text gives year 0, January 1, which meets these checks too, so no
// exact date is pinned down.
TEST(GregorianDateTest, ExtremeFieldsNeverLeaveTheTablesOrOverflow) {
    const char* const texts[] = {"1066.2147483647.1", "1066.-2147483648.1",        "2147483647.1.1",
                                 "-2147483648.1.1",   "1066.1.-2147483648",        "1066.1.2147483647",
                                 "99999999999.12.31", "-2147483648.12.-2147483648"};
    for (const char* text : texts) {
        const CDate date = Parsed(text);
        EXPECT_GE(date.GetMonth(), 0) << text;
        EXPECT_LE(date.GetMonth(), 11) << text;
        EXPECT_FALSE(date.ToString().empty());
        EXPECT_FALSE(GetMonthName(date, false)[0] == '\0');
    }
    CDate date = Parsed("1066.1.1");
    // 2147483647 months are about 178956970 years, far above the 240146 that a raw value can
    // reach, so the result is not compared with a date.
    date.SetMonth(INT32_MAX);
    EXPECT_LE(date.GetMonth(), 11);
    date.SetMonth(INT32_MIN);
    EXPECT_LE(date.GetMonth(), 11);
    date.AddMonths(INT32_MAX);
    date.AddMonths(INT32_MIN);
    EXPECT_LE(date.GetMonth(), 11);
}

TEST(GregorianDateTest, SettersKeepTheOtherParts) {
    CDate date = Parsed("1066.1.31");
    date.SetMonth(1);  // the 31st set into February runs on into March
    EXPECT_EQ(date.ToString(), "1066.3.3");

    date = Parsed("1066.5.20");
    date.SetMonth(12);
    EXPECT_EQ(date.ToString(), "1067.1.20");
    date = Parsed("1066.5.20");
    date.SetMonth(-1);
    EXPECT_EQ(date.ToString(), "1065.12.20");

    date = Parsed("1066.3.1");
    // Day index -1 is the day before the 1st, which moves the date into February. The next call
    // therefore counts from February 1: index 40 less its 28 days is index 12 of March, the 13th.
    date.SetDay(-1);
    EXPECT_EQ(date.ToString(), "1066.2.28");
    date.SetDay(40);
    EXPECT_EQ(date.ToString(), "1066.3.13");

    date = CDate(Parsed("1066.9.15").GetRaw() + 7);
    date.SetYear(1100);
    EXPECT_EQ(date.GetRaw(), Parsed("1100.9.15").GetRaw() + 7);
    // The parts truncate toward zero, so year -1 covers offsets from -8760 down to -17519 hours.
    // Adding September 15, 7 o'clock to -8760 would give -2585 and read as year 0, so the setter
    // has to treat a negative year differently.
    date.SetYear(-1);
    EXPECT_EQ(date.GetYear(), -1);
    EXPECT_EQ(CDate(Parsed("1066.1.1")).GetRaw() - 1066 * 8760, B);
}

// Going back, the year changes once the month index falls below 0: from June, -5 is still January
// 1066 and -6 is December 1065. From January, -12 must land on the January one year before, not
// two.
TEST(GregorianDateTest, AddsMonths) {
    struct Case {
        const char* start;
        int32_t months;
        const char* expected;
    };
    const Case cases[] = {
        {"1066.1.31", 1, "1066.3.3"},   {"1066.1.15", -1, "1065.12.15"}, {"1066.1.15", -13, "1064.12.15"},
        {"1066.5.1", 24, "1068.5.1"},   {"1066.1.15", 0, "1066.1.15"},   {"1066.1.15", 11, "1066.12.15"},
        {"1066.1.15", 12, "1067.1.15"}, {"1066.12.15", 1, "1067.1.15"},  {"1066.6.15", -6, "1065.12.15"},
        {"1066.6.15", -5, "1066.1.15"}, {"1066.1.15", -12, "1065.1.15"}, {"1066.1.15", -24, "1064.1.15"},
    };
    for (const Case& c : cases) {
        CDate date(Parsed(c.start).GetRaw() + 9);
        date.AddMonths(c.months);
        EXPECT_EQ(date.ToString(), c.expected) << c.start << " + " << c.months;
        EXPECT_EQ(date.GetHour(), 9) << c.start << " + " << c.months;
    }
}

// A year counts once its month and day are reached: 25 on September 14, 26 on the 15th. The month
// decides before the day, so August 30 has not reached September 1. With the dates swapped the
// result is 0, not negative.
TEST(GregorianDateTest, CountsWholeYearsBetween) {
    struct Case {
        const char* later;
        const char* earlier;
        int32_t years;
    };
    const Case cases[] = {
        {"1066.9.14", "1040.9.15", 25}, {"1066.9.15", "1040.9.15", 26}, {"1040.9.15", "1066.9.15", 0},
        {"1066.9.15", "1066.9.15", 0},  {"1066.8.30", "1040.9.1", 25},  {"1066.10.1", "1040.9.30", 26},
        {"1041.1.1", "1040.12.31", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YearsBetween(Parsed(c.later), Parsed(c.earlier)), c.years) << c.later << " " << c.earlier;
    }
    // Hours are not compared.
    const CDate birth(Parsed("1040.9.15").GetRaw() + 20);
    EXPECT_EQ(YearsBetween(CDate(Parsed("1066.9.15").GetRaw() + 1), birth), 26);
}

// Month and day are padded to two digits but the year is not: 769 gives seven characters, and year
// -1 keeps its sign in front.
TEST(GregorianDateTest, FileAndCompactForms) {
    struct Case {
        const char* date;
        const char* file;
        const char* compact;
    };
    const Case cases[] = {
        {"1066.9.5", "1066_09_05", "10660905"},   {"1066.12.25", "1066_12_25", "10661225"},
        {"1066.10.10", "1066_10_10", "10661010"}, {"769.1.1", "769_01_01", "7690101"},
        {"-1.1.1", "-1_01_01", "-10101"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parsed(c.date).ToFileString(), c.file);
        EXPECT_EQ(Parsed(c.date).ToCompactString(), c.compact);
    }
}

TEST(GregorianDateTest, MonthIndexFromNameMatchesWholeLowerCaseNames) {
    const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                 "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(MonthIndexFromName(names[i]), i);
    }
    for (const char* text : {"Jan", "JAN", "janu", "ja", "", " jan", "january"}) {
        EXPECT_EQ(MonthIndexFromName(text), -1) << text;
    }
}

TEST(GregorianDateTest, MonthAndWeekdayKeys) {
    EXPECT_STREQ(GetMonthName(Parsed("1066.9.15"), false), "September");
    EXPECT_STREQ(GetMonthName(Parsed("1066.9.15"), true), "Sep");
    EXPECT_STREQ(GetMonthName(Parsed("1066.5.15"), true), "May");
    EXPECT_STREQ(GetMonthName(Parsed("1066.12.15"), false), "December");
    // 100 days before year 0 the month index stays 0 and the day goes negative, so the name is
    // January and not September.
    EXPECT_STREQ(GetMonthName(CDate(B - 24 * 100), false), "January");

    struct Case {
        int32_t day;  // days after year 0, January 1
        const char* name;
        const char* shortName;
    };
    // The rows fit (day - 1) % 7 with a remainder that keeps its sign, 0 being Monday. Day 8 gives
    // 0 and so does -6, while days 0 and -5 give -1 and -6, for which there is no name but an
    // empty text.
    const Case cases[] = {
        {0, "", ""},
        {1, "Monday", "Mon"},
        {2, "Tuesday", "Tue"},
        {3, "Wednesday", "Wed"},
        {4, "Thursday", "Thu"},
        {5, "Friday", "Fri"},
        {6, "Saturday", "Sat"},
        {7, "Sunday", "Sun"},
        {8, "Monday", "Mon"},
        {-1, "", ""},
        {-5, "", ""},
        {-6, "Monday", "Mon"},
        {-7, "", ""},
        {-13, "Monday", "Mon"},
    };
    for (const Case& c : cases) {
        // An hour added before year 0 would move the truncated day count, so only later days get one.
        const CDate date(B + 24 * c.day + (c.day >= 0 ? 11 : 0));
        EXPECT_STREQ(GetWeekdayName(date, false), c.name) << c.day;
        EXPECT_STREQ(GetWeekdayName(date, true), c.shortName) << c.day;
    }
}

// Puts the key and the language into the result, so a test can see that both reached the resolver.
std::string BracketResolver(const std::string& key, const CTextContext& context) {
    return "<" + key + "/" + std::to_string(context.language) + ">";
}

class GregorianDateTextTest : public ::testing::Test {
protected:
    // The resolver is kept outside this object, so one left behind would change the texts of later
    // tests.
    void TearDown() override { SetDateTextResolver(nullptr); }
    CTextContext m_context;
};

TEST_F(GregorianDateTextTest, DisplayFormResolvesTheMonthName) {
    const CDate date = Parsed("1066.9.15");
    EXPECT_EQ(date.ToDisplayString(false, m_context), "15 September, 1066");
    EXPECT_EQ(date.ToDisplayString(true, m_context), "15 Sep, 1066");
    SetDateTextResolver(&BracketResolver);
    m_context.language = 3;
    EXPECT_EQ(date.ToDisplayString(false, m_context), "15 <September/3>, 1066");
    EXPECT_EQ(date.ToDisplayString(true, m_context), "15 <Sep/3>, 1066");
    SetDateTextResolver(nullptr);
    EXPECT_EQ(ResolveDateText("Monday", m_context), "Monday");
}

TEST_F(GregorianDateTextTest, FormatsPatterns) {
    SetDateTextResolver(&BracketResolver);
    m_context.language = 2;
    // Year 0, January 2 is a Monday; 1066.9.15 is day 365 * 1066 + 257 of the count.
    const CDate date(Parsed("1066.9.15").GetRaw() + 14);
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // The pattern is cut at whitespace and the pieces are joined with nothing between them; a
    // space in the output comes from the piece w. Codes match whole, in lower or upper case: "yy",
    // "Mw" and "y-m-d" are copied as they stand, as is the comma.
    const Case cases[] = {
        {"d w mw , w y w", "15 <September/2>, 1066 "},
        {"dw  d , mw y", "<Sunday/2>15,<September/2>1066"},
        {"D W MW , W Y W", "15 <September/2>, 1066 "},
        {"m M mws MWS", "99<Sep/2><Sep/2>"},
        {"dws DWS", "<Sun/2><Sun/2>"},
        {"e E h H p P", "ADAD1414PMPM"},
        {"y-m-d yy Mw x", "y-m-dyyMwx"},
        {"", ""},
        {" \t\n ", ""},
        {"y\tw\nm", "1066 9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(date.Format(c.pattern, m_context), c.expected) << c.pattern;
    }
}

TEST_F(GregorianDateTextTest, FormatsEraHourAndEmptyWeekday) {
    CDate date = Parsed("1066.9.15");
    // The year is written without its sign, and e supplies the BC.
    date.SetYear(-1066);
    EXPECT_EQ(date.Format("y e", m_context), "1066BC");
    EXPECT_EQ(CDate(Parsed("1066.9.15").GetRaw() + 12).Format("h p", m_context), "12AM");
    EXPECT_EQ(CDate(Parsed("1066.9.15").GetRaw() + 13).Format("h p", m_context), "13PM");
    EXPECT_EQ(CDate(Parsed("1066.9.15").GetRaw()).Format("h p", m_context), "0AM");
    // Year 0, January 1 has no weekday: the empty key resolves to the empty text.
    EXPECT_EQ(CDate(B).Format("dw d", m_context), "1");
}

}  // namespace

TEST(GregorianDateTest, ParseSaysWhetherTheTextWasADate) {
    for (const char* text : {"1066.9", "1066.9.15.3", "1066.foo.1", ""}) {
        CDate date(CDate::YEAR_ZERO);
        EXPECT_FALSE(date.Parse(text)) << text;
        EXPECT_EQ(CDate::YEAR_ZERO, date.GetRaw()) << text;
    }
    CDate date;
    EXPECT_TRUE(date.Parse("1066.9.15"));
}

TEST(GregorianDateTest, MonthLengthsAndDayNumbers) {
    int32_t total = 0;
    for (int32_t month = 0; month < CDate::MONTHS_PER_YEAR; ++month) total += CDate::GetDaysInMonth(month);
    EXPECT_EQ(CDate::DAYS_PER_YEAR, total);
    EXPECT_EQ(28, CDate::GetDaysInMonth(1));
    EXPECT_EQ(31, CDate::GetDaysInMonth(11));
    // An index outside 0 to 11 gives length 0 rather than a read past the table.
    EXPECT_EQ(0, CDate::GetDaysInMonth(-1));
    EXPECT_EQ(0, CDate::GetDaysInMonth(12));

    EXPECT_EQ(0, CDate(CDate::YEAR_ZERO).GetDayNumber());
    EXPECT_EQ(0, CDate(CDate::YEAR_ZERO + 23).GetDayNumber());
    EXPECT_EQ(CDate::DAYS_PER_YEAR + 1, CDate(CDate::YEAR_ZERO + CDate::HOURS_PER_YEAR + 24).GetDayNumber());
    // Before year 0 the count runs toward zero.
    EXPECT_EQ(-1, CDate(CDate::YEAR_ZERO - 24).GetDayNumber());
    // Truncation makes day number 0 wider than the others: it covers offsets from -23 to 23 hours,
    // so this moment shares its number with the first day of year 0.
    EXPECT_EQ(0, CDate(CDate::YEAR_ZERO - 5).GetDayNumber());
}
