// A loaded game reads the same modifier totals as the unbroken one: kalrun's modifier log of the sample
// world played straight, against the logs of the same days played on from saves made on a month's last
// day (the loaded game's first day is the 1st of a month), mid-month and later in the year. The byte-equal
// saves of the continue tests cannot show a total that the load builds differently and that a later
// recalculation puts right before the next save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/application/kalruntest.h"

namespace {

std::vector<std::string> LogLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The lines of the log from the first line of the date on.
std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& date) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(date + " ", 0) == 0)
            return std::vector<std::string>(lines.begin() + i, lines.end());
    }
    return {};
}

// Empty when the logs agree; otherwise the first line that differs in each.
std::string FirstDifference(const std::vector<std::string>& actual,
                            const std::vector<std::string>& expected) {
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    if (i == actual.size() && i == expected.size()) return "";
    const auto at = [i](const std::vector<std::string>& lines) {
        return i < lines.size() ? lines[i] : std::string("<end of log>");
    };
    return "line " + std::to_string(i + 1) + ": loaded \"" + at(actual) + "\", straight \"" + at(expected) +
           "\"";
}

class KalrunModifierLogTest : public KalrunTest {};

// The loaded game's log begins with the day of the save as the load leaves it: the totals and sums as
// they stood (also those marked for recalculation, which the next day builds in both games).
TEST_F(KalrunModifierLogTest, ALoadedGameHasTheModifierTotalsOfTheUnbrokenGameOnEveryDay) {
    constexpr int DAYS = 150;
    const SKalrunResult straight = Run({"days=" + std::to_string(DAYS), "modifierlog=straight.txt"});
    ASSERT_EQ(straight.exitCode, 0) << straight.errors;
    const std::vector<std::string> all = LogLines(ReadFile(m_folder / "straight.txt"));
    // Every living character and every province, each day and on the starting day.
    ASSERT_FALSE(From(all, "1560.1.1").empty());
    ASSERT_FALSE(From(all, "1560.5.30").empty());

    // Saved on 1560.1.31 (the loaded game's first day is a month's first), mid-month and later on.
    for (const int split : {30, 45, 120}) {
        const std::string half = "half" + std::to_string(split);
        const SKalrunResult head = Run({"days=" + std::to_string(split), "save=" + half});
        ASSERT_EQ(head.exitCode, 0) << head.errors;
        const std::string log = "rest" + std::to_string(split) + ".txt";
        const SKalrunResult rest =
            Run({"load=" + half, "days=" + std::to_string(DAYS - split), "modifierlog=" + log});
        ASSERT_EQ(rest.exitCode, 0) << rest.errors;
        const std::vector<std::string> loaded = LogLines(ReadFile(m_folder / log));
        ASSERT_FALSE(loaded.empty());
        const std::string date = loaded.front().substr(0, loaded.front().find(' '));
        EXPECT_EQ(FirstDifference(loaded, From(all, date)), "") << "split after day " << split;
    }
}

TEST_F(KalrunModifierLogTest, TheLogHasALineForEveryCharacterAndProvinceEachDay) {
    ASSERT_EQ(Run({"days=2", "modifierlog=log.txt"}).exitCode, 0);
    const std::vector<std::string> lines = LogLines(ReadFile(m_folder / "log.txt"));
    // The starting day and the two days played, each with its characters and every province.
    size_t total = 0;
    for (const std::string date : {"1560.1.1", "1560.1.2", "1560.1.3"}) {
        size_t characters = 0, provinces = 0;
        for (const std::string& line : lines) {
            if (line.rfind(date + " ", 0) != 0) continue;
            const char holder = line[date.size() + 1];
            characters += holder == 'c';
            provinces += holder == 'p';
        }
        EXPECT_GT(characters, 100u) << date;
        EXPECT_GT(provinces, 50u) << date;
        total += characters + provinces;
    }
    EXPECT_EQ(lines.size(), total);
}

}  // namespace
