// A year of the sample world from the start save with its events: the pulse fires them by their mean
// time to happen, the host's AI answers each by an option order, and the saves hold what the options
// and the immediate blocks left (flags, variables, events waiting in a chain).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/application/kalruntest.h"

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(KalrunTest, AYearFromTheStartSaveFiresTheSampleEventsAndTheAIAnswersThem) {
    fs::create_directories(m_folder / "save games");
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv",
                  SaveFile("akitsu_start"));
    const SKalrunResult run = Run({"load=akitsu_start", "days=365", "threads=1", "autosave=10", "save=year"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string setup = ReadFile(m_folder / "logs" / "setup.log");
    EXPECT_TRUE(Has(setup, "Events loaded events\\akitsu_court.txt")) << setup;
    EXPECT_TRUE(Has(setup, "Events loaded events\\akitsu_provinces.txt")) << setup;

    const std::string year = ReadFile(SaveFile("year"));
    ASSERT_FALSE(year.empty());
    // The comet, a major event: its immediate block set the global flag, and the lord it came to
    // answered it (each of its options leaves a mark of its own, and options run only by the order).
    const size_t flags = year.find("\nflags=\n{\n");
    ASSERT_NE(flags, std::string::npos);
    const std::string worldFlags = year.substr(flags, year.find("\n}\n", flags) - flags);
    EXPECT_TRUE(Has(worldFlags, "\tcomet_seen=")) << worldFlags;
    EXPECT_TRUE(Has(year, "heaven_smiles=") || Has(year, "shrine_prayers=") || Has(year, "comet_dismissed="));
    // The poet at court, by mean time to happen with modifiers, answered by the AI.
    EXPECT_TRUE(Has(year, "poets_received=") || Has(year, "poet_sent_away="));
    // The harvest, a province event: its option's province flag and variable.
    EXPECT_TRUE(Has(year, "good_harvest=")) << "no province event was answered";
    EXPECT_TRUE(Has(year, "granaries_full=1.000"));
    // The quarrel chain: the judgement waits a month as an event of the lord's, then its outcome runs.
    EXPECT_TRUE(Has(year, "quarrels_settled=")) << "no quarrel chain came to its end";
    bool waiting = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder / "save games")) {
        if (entry.path().filename().string().rfind("year_", 0) != 0) continue;
        const std::string save = ReadFile(entry.path());
        const size_t delayed = save.find("delayed_event=\n");
        if (delayed != std::string::npos && Has(save.substr(delayed, 40), "event=19003")) waiting = true;
    }
    EXPECT_TRUE(waiting) << "no save holds the quarrel's outcome waiting";
}

}  // namespace
