// Test support for the dynasties and clans: a world with three cultures and the two clan title templates.
#pragma once

#include <memory>
#include <string>

#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "tests/support/gameworld.h"

namespace titlestest {

// Cultures: "Japanese" (clans Kiriya, Hinoe, Sakaki; no name affixes), "minase_folk" (suffix "-shu"),
// "emishi" (bastard prefix "Kita-"). The title database holds e_clanleader (tier 5) and k_clanleader
// (tier 4).
class TitlesWorldTest : public gametest::GameWorldTest {
protected:
    // The cultures are read before the world is made: reading them makes the null culture afresh, and the
    // world makes the null character, who keeps the null culture for good.
    void SetUp() override {
        std::unique_ptr<CParser> cultures = TextParser(
            "yamato_group = {\n"
            "  Japanese = { clans = { Kiriya Hinoe Sakaki } }\n"
            "  minase_folk = { from_dynasty_suffix = \"-shu\" }\n"
            "}\n"
            "emishi_group = { emishi = { bastard_dynasty_prefix = \"Kita-\" } }\n");
        CCultureDatabase::GetInstance()->Read(*cultures);
        GameWorldTest::SetUp();
        GetTitleDatabase()->CreateLandedTitle("e_clanleader", 5);
        GetTitleDatabase()->CreateLandedTitle("k_clanleader", 4);
    }

    void TearDown() override {
        GameWorldTest::TearDown();
        CCultureDatabase::DestroyInstance();
    }

    static CCulture* Culture(const std::string& name) {
        return CCultureDatabase::GetInstance()->FindCulture(name);
    }

    // Reads the text as the dynasties file, under the file name "dynasties.txt".
    static void ReadDynasties(const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text, "dynasties.txt");
        GetDynastyDatabase()->ReadDynastiesFile(*parser);
    }

    // A dead character {45, id}, born 1500.1.1 and dead 1550.1.1.
    CCharacter* AddDeadCharacter(uint32_t id, const std::string& name) {
        CCharacter* character = AddCharacter(id, name);
        character->SetBirthDate(CDate("1500.1.1"));
        character->SetDeathDate(CDate("1550.1.1"));
        return character;
    }
};

}  // namespace titlestest
