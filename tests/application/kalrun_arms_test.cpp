// A year of the sample world from the start save: every dynasty's coat of arms holds an atlas cell of its
// own, each new year records the dynasties' realm sizes, and both reach the save.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/application/kalruntest.h"

namespace {

TEST_F(KalrunTest, EachDynastyHoldsItsOwnAtlasCellAndEveryYearRecordsTheRealmSizes) {
    CopyStartSave();
    const SKalrunResult run = Run({"load=akitsu_start", "days=400", "threads=1", "save=year"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");

    // "Coat of arms <id> in atlas slot <slot>" since the atlas was last cleared (the game's reset): no id
    // and no slot twice, and as many as the different arms in the save (dynasties whose arms are the
    // same share one cell).
    const std::string log = ReadFile(m_folder / "logs" / "graphics.log");
    const size_t cleared = log.rfind("every cell freed");
    ASSERT_NE(cleared, std::string::npos);
    std::istringstream graphics(log.substr(cleared));
    std::set<std::string> ids;
    std::set<std::string> slots;
    int cells = 0;
    for (std::string line; std::getline(graphics, line);) {
        const size_t at = line.find("Coat of arms ");
        if (at == std::string::npos) continue;
        std::istringstream words(line.substr(at + 13));
        std::string id, in, atlas, slotWord, slot;
        words >> id >> in >> atlas >> slotWord >> slot;
        ids.insert(id);
        slots.insert(slot);
        ++cells;
    }
    EXPECT_GE(cells, 40);
    EXPECT_EQ(static_cast<int>(ids.size()), cells);
    EXPECT_EQ(static_cast<int>(slots.size()), cells);
    const std::string save = ReadFile(SaveFile("year"));
    std::set<std::string> arms;
    const std::string head = "coat_of_arms=\n\t\t{\n\t\t\tdata=\n\t\t\t{\n";
    for (size_t at = save.find(head); at != std::string::npos; at = save.find(head, at + 1)) {
        const size_t from = at + head.size();
        arms.insert(save.substr(from, save.find('}', from) - from));
    }
    EXPECT_GE(Count(save, "coat_of_arms="), arms.size());
    EXPECT_EQ(arms.size(), static_cast<size_t>(cells));

    // The start save holds the recording of the game's start; the new year adds one value per ruling
    // dynasty.
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    EXPECT_EQ(game.find("Statistics 0 on"), std::string::npos);
    EXPECT_NE(game.find("Statistics 1 on 1561.1.1: Asahara="), std::string::npos);
    EXPECT_NE(save.find("statistics_entries=2"), std::string::npos);
    EXPECT_NE(save.find("statistics=\n{\n\tname=\"Asahara\"\n\tdynasty=1\n\tdata=\n\t{\n"),
              std::string::npos);
    // The Asahara's arms as the dynasties file gives them; the Kiriya's layer with colours of their id.
    EXPECT_NE(save.find("coat_of_arms=\n\t\t{\n\t\t\tdata=\n\t\t\t{\n0 0 1 0 0 5 5 \t\t\t}"),
              std::string::npos);
    EXPECT_NE(
        save.find(
            "\t\tname=\"Kiriya\"\n\t\tculture=\"Japanese\"\n\t\tprestige=80.000\n\t\tcoat_of_arms=\n\t\t{\n"
            "\t\t\tdata=\n\t\t\t{\n0 1 0 0 "),
        std::string::npos);
}

}  // namespace
