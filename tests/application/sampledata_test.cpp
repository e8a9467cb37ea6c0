// Loads the sample world's data files in data/ through the game's own readers: each must load
// completely and without a single error or warning line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/sounddatabase.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textdatabase.h"
#include "source/application/gamesoundsystem.h"
#include "source/application/startup.h"
#include "tests/support/recordinglogsink.h"

namespace {

namespace fs = std::filesystem;

const char* const DATA_DIR = BRENNAGARD_SOURCE_DIR "/data";
constexpr int ENGLISH = 1;

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs every test inside the data folder (the game's working directory) with the real platform
// services and records every log line.
class SampleDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousDir = fs::current_path();
        fs::current_path(DATA_DIR);
        CSystem::SetInstance(&m_system);
        SetLogSink(new CRecordingLogSink(&m_lines));
    }
    void TearDown() override {
        SetLogSink(nullptr);
        CTextDatabase::SetInstance(nullptr);
        CDirectorySettings::DestroyInstance();
        NDefines::ResetToInitialValues();
        CSystem::SetInstance(nullptr);
        fs::current_path(m_previousDir);
    }

    // The recorded lines that are neither progress messages nor the frame of the text log: every
    // error, warning or complaint about the data.
    std::vector<std::string> Complaints() const {
        static const char* const PROGRESS[] = {
            "3 directorysettings: Loading mod ",
            "3 internationalizedtext: Create table",
            "3 internationalizedtext: Create text database",
            "61453 internationalizedtext: Text-log for language: ",
        };
        std::vector<std::string> complaints;
        for (const std::string& line : m_lines) {
            bool progress = false;
            for (const char* prefix : PROGRESS) progress = progress || line.rfind(prefix, 0) == 0;
            // The closing line of the text log: line breaks and asterisks only.
            const std::string frame = "61453 internationalizedtext: ";
            if (line.rfind(frame, 0) == 0 &&
                line.find_first_not_of("\n*", frame.size()) == std::string::npos) {
                progress = true;
            }
            if (!progress) complaints.push_back(line);
        }
        return complaints;
    }

    // The localisation tables of the game and of the active mod, as start-up gathers them, loaded
    // into the text database in English.
    void LoadTextDatabase() {
        CByteBuffer tables;
        GatherLocalisationTables(tables);
        ASSERT_GT(tables.GetSize(), 0u);
        CreateTextDatabase(tables, ENGLISH);
    }

    // True when the key has a text of the loaded language (not only a fallback made from the key).
    static bool HasTableText(const std::string& key) {
        CTextEntry* entry = CTextDatabase::GetInstance()->FindEntry(key);
        return entry != nullptr && !entry->GetVariants().empty() &&
               entry->GetVariants().front().GetGrammar().language == ENGLISH;
    }

    static std::string Resolve(const std::string& key) {
        return CInternationalizedText(key).GetString(CTextContext(0, 0, 0, ENGLISH));
    }

    fs::path m_previousDir;
    CWinSystem m_system;
    std::vector<std::string> m_lines;
};

TEST_F(SampleDataTest, SettingsAreTheWritersOwnDefaults) {
    CGameSettings settings;
    settings.ReadFile("settings.txt");
    EXPECT_TRUE(Complaints().empty()) << ::testing::PrintToString(Complaints());
    EXPECT_EQ(settings.GetTextContext().language, ENGLISH);
    EXPECT_EQ(settings.GetDifficulty(), CGameSettings::NORMAL);
    EXPECT_EQ(settings.GetAutosave(), CGameSettings::AUTOSAVE_YEARLY);
    EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 50.0f);

    // Written back by the settings' own writer, the file comes out byte for byte the same: its keys,
    // their order and their formats are the writer's.
    const fs::path copy = fs::temp_directory_path() /
                          ("sampledata_settings_" + std::to_string(std::random_device()()) + ".txt");
    settings.ReadFile(copy.string());  // missing: only the name that Save writes to changes
    ASSERT_TRUE(settings.Save());
    const std::string written = ReadWholeFile(copy);
    fs::remove(copy);
    EXPECT_EQ(written, ReadWholeFile("settings.txt"));
}

TEST_F(SampleDataTest, DefinesSpanTheGameAndKeepTheRuleDefaults) {
    CDefines defines;
    defines.Read("common\\defines.txt");
    EXPECT_TRUE(Complaints().empty()) << ::testing::PrintToString(Complaints());
    EXPECT_EQ(defines.GetStartDate().ToString(), "1560.1.1");
    EXPECT_EQ(defines.GetEndDate().ToString(), "1650.1.1");

    // Every position of the four tables restates the value the rules are built around.
    const CDefines defaults;
    for (int i = 0; i < CDefines::CHARACTER_VALUE_COUNT; ++i) {
        EXPECT_EQ(defines.GetCharacterValue(i), defaults.GetCharacterValue(i)) << "character " << i;
    }
    for (int i = 0; i < CDefines::ECONOMY_VALUE_COUNT; ++i) {
        EXPECT_EQ(defines.GetEconomyValue(i), defaults.GetEconomyValue(i)) << "economy " << i;
    }
    for (int i = 0; i < CDefines::MILITARY_VALUE_COUNT; ++i) {
        if (i == CDefines::MILITARY_ARMY_SPEED) continue;
        EXPECT_EQ(defines.GetMilitaryValue(i), defaults.GetMilitaryValue(i)) << "military " << i;
    }
    // An army's daily progress is set so that a step over a border of the sample map takes days.
    EXPECT_EQ(defines.GetMilitaryValue(CDefines::MILITARY_ARMY_SPEED), CFixedPoint(10));
    for (int i = 0; i < CDefines::DIPLOMACY_VALUE_COUNT; ++i) {
        EXPECT_EQ(defines.GetDiplomacyValue(i), defaults.GetDiplomacyValue(i)) << "diplomacy " << i;
    }
}

TEST_F(SampleDataTest, LuaDefinesSetEveryKeyToItsInitialValue) {
    // A constant of every sub-table and kind, and a cost, start away from their initial values, so
    // that the file visibly sets them.
    NDefines::ResetToInitialValues();
    NDefines::NMilitary::REGIMENT_SIZE = -1;
    NDefines::NMilitary::BASE_LEVY_INF_REINFORCE = CFixedPoint::FromRaw(-1);
    NDefines::NMilitary::LEVY_RETENTION_NEUTRAL = CFixedPoint::FromRaw(-1);
    NDefines::NCharacter::SEPPUKU_DEATH_HONOR_FACTION = CFixedPoint::FromRaw(-1);
    NDefines::NProvince::EXTEND_MANUFACTORY_DAYS = -1;
    NDefines::NNinja::UNDERMINE_HONOR = CFixedPoint::FromRaw(-1);
    NDefines::NAI::OPTIMAL_VASSALS = -1;
    NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = -1.0f;
    NDefines::INTERACTION_COSTS[37][NDefines::COST_PRESTIGE] = CFixedPoint::FromRaw(-1);

    // Through the data directories, as start-up reads it. A key the file lacks or gives no number
    // would be logged, so a clean log means that all 117 constants and 152 costs are set.
    CDefines::ReadLua();
    EXPECT_TRUE(Complaints().empty()) << ::testing::PrintToString(Complaints());

    EXPECT_EQ(NDefines::NDiplomacy::BREAK_TRUCE_HONOR_COST.GetRaw(), 20000);
    EXPECT_EQ(NDefines::NDiplomacy::TRUCE_MONTHS, 24);
    EXPECT_EQ(NDefines::NCharacter::SEPPUKU_DEATH_HONOR_FACTION.GetRaw(), 300);
    EXPECT_EQ(NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE, 50);
    EXPECT_EQ(NDefines::NMilitary::REGIMENT_SIZE, 1000);
    EXPECT_EQ(NDefines::NMilitary::BASE_LEVY_INF_REINFORCE.GetRaw(), 100);
    EXPECT_EQ(NDefines::NMilitary::LEVY_RETENTION_NEUTRAL.GetRaw(), 700);
    EXPECT_EQ(NDefines::NProvince::EXTEND_MANUFACTORY_DAYS, 365);
    EXPECT_EQ(NDefines::NNinja::UNDERMINE_HONOR.GetRaw(), 10000);
    EXPECT_EQ(NDefines::NAI::OPTIMAL_VASSALS, 6);
    EXPECT_EQ(NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE, 500.0f);
    EXPECT_EQ(NDefines::NAI::INTERACTION_MIN_DAYS_REJECTED, 90);
    EXPECT_EQ(NDefines::NAI::INTERACTION_DAYS_REJECTED_RANDOM, 180);
    // A few rows of the interaction cost table, each column once; the last row's prestige is set to 0.
    EXPECT_EQ(NDefines::GetInteractionCost(13, NDefines::COST_MONEY).GetRaw(), 25000);
    EXPECT_EQ(NDefines::GetInteractionCost(30, NDefines::COST_HONOR_BASE).GetRaw(), 20000);
    EXPECT_EQ(NDefines::GetInteractionCost(30, NDefines::COST_HONOR_EXTRA).GetRaw(), 10000);
    EXPECT_EQ(NDefines::GetInteractionCost(36, NDefines::COST_PRESTIGE).GetRaw(), 10000);
    EXPECT_EQ(NDefines::GetInteractionCost(37, NDefines::COST_PRESTIGE).GetRaw(), 0);
}

TEST_F(SampleDataTest, LocalisationNamesTheDatesAndTheLanguages) {
    LoadTextDatabase();
    EXPECT_TRUE(Complaints().empty()) << ::testing::PrintToString(Complaints());

    // Every month and weekday key that the game date asks for, long and short, comes from the table.
    CDate date("1560.1.1");
    for (int month = 0; month < 12; ++month) {
        date.SetMonth(month);
        EXPECT_TRUE(HasTableText(GetMonthName(date, false))) << month;
        EXPECT_TRUE(HasTableText(GetMonthName(date, true))) << month;
    }
    for (int day = 0; day < 7; ++day) {
        date.SetDay(day);
        EXPECT_TRUE(HasTableText(GetWeekdayName(date, false))) << day;
        EXPECT_TRUE(HasTableText(GetWeekdayName(date, true))) << day;
    }
    const CTextContext english(0, 0, 0, ENGLISH);
    EXPECT_EQ(CDate("1560.3.14").Format("dw w d w mw w Y", english), "Monday 14 March 1560");
    EXPECT_EQ(CDate("1575.6.29").Format("dws w d w mws", english), "Thu 29 Jun");

    // The language names, and English as the one language offered.
    for (int language = 1; language < LANGUAGE_COUNT; ++language) {
        EXPECT_TRUE(HasTableText(GetLanguageName(language))) << language;
    }
    EXPECT_EQ(Resolve("ENGLISH"), "English");
    EXPECT_EQ(Resolve("PORTUGESE"), "Portuguese");
    EXPECT_NE(Resolve("ENGLISH_SUPPORTED"), "ENGLISH_SUPPORTED");
    EXPECT_EQ(Resolve("FRENCH_SUPPORTED"), "FRENCH_SUPPORTED");
    EXPECT_FALSE(HasTableText("SAKURA_MOD_TITLE"));
}

TEST_F(SampleDataTest, EveryPlaceTitleRegionAndBookmarkOfTheWorldHasItsName) {
    LoadTextDatabase();
    std::vector<std::string> keys = {"SEA"};
    // The land provinces of the colour table ("PROV" + id), whose names the generators of the map and
    // its localisation share.
    std::istringstream definitions(ReadWholeFile("map/definition.csv"));
    const std::string seaStart = ReadWholeFile("map/default.map");
    const int32_t firstSea = std::stoi(seaStart.substr(seaStart.find("sea_starts = ") + 13));
    std::string line;
    std::getline(definitions, line);
    while (std::getline(definitions, line)) {
        const int32_t id = std::stoi(line);
        if (id < firstSea) keys.push_back("PROV" + std::to_string(id));
    }
    ASSERT_GE(keys.size(), 61u);
    // Every key that opens a block of the continent, region and landed title files; every bookmark's
    // name and description.
    const auto blockKeys = [](const std::string& text, const std::string& prefix) {
        std::vector<std::string> found;
        std::istringstream lines(text);
        for (std::string row; std::getline(lines, row);) {
            const size_t start = row.find_first_not_of('\t');
            const size_t equals = row.find(" = {");
            if (start == std::string::npos || equals == std::string::npos || row[start] == '#') continue;
            const std::string key = row.substr(start, equals - start);
            if (key.rfind(prefix, 0) == 0 && key.find(' ') == std::string::npos) found.push_back(key);
        }
        return found;
    };
    size_t titles = 0;
    for (const char* prefix : {"c_", "d_", "k_", "e_"}) {
        const std::vector<std::string> found = blockKeys(ReadWholeFile("common/landed_titles.txt"), prefix);
        titles += found.size();
        keys.insert(keys.end(), found.begin(), found.end());
    }
    EXPECT_GE(titles, 62u + 20u);
    for (const char* file : {"map/continent.txt", "map/region.txt"}) {
        const std::vector<std::string> found = blockKeys(ReadWholeFile(file), "");
        EXPECT_GE(found.size(), 3u) << file;
        keys.insert(keys.end(), found.begin(), found.end());
    }
    std::istringstream bookmarks(ReadWholeFile("common/bookmarks.txt"));
    for (std::string row; std::getline(bookmarks, row);) {
        for (const char* field : {"\tname = \"", "\tdesc = \""}) {
            const size_t at = row.find(field);
            if (at != std::string::npos) {
                const size_t start = at + std::string(field).size();
                keys.push_back(row.substr(start, row.find('"', start) - start));
            }
        }
    }
    for (const std::string& key : keys) EXPECT_TRUE(HasTableText(key)) << key;
}

TEST_F(SampleDataTest, EveryLanguageColumnLoadsWithoutWarnings) {
    CByteBuffer tables;
    GatherLocalisationTables(tables);
    for (int language = 1; language < LANGUAGE_COUNT; ++language) {
        CreateTextDatabase(tables, language);
        EXPECT_TRUE(Complaints().empty())
            << GetLanguageName(language) << ::testing::PrintToString(Complaints());
        m_lines.clear();
    }
}

TEST_F(SampleDataTest, SakuraModExtendsTheLocalisationTheEventsAndTheHistory) {
    CreateDirectorySettings();
    CDirectorySettings* directories = CDirectorySettings::GetInstance();
    ASSERT_TRUE(directories->LoadMod("sakura"));
    EXPECT_EQ(directories->GetModName(), "Sakura");
    EXPECT_EQ(directories->GetMode(CDirectorySettings::DIR_LOCALISATION), CDirectorySettings::MODE_EXTEND);
    EXPECT_EQ(directories->GetMode(CDirectorySettings::DIR_EVENTS), CDirectorySettings::MODE_EXTEND);
    EXPECT_EQ(directories->GetMode(CDirectorySettings::DIR_HISTORY), CDirectorySettings::MODE_EXTEND);
    for (int index = 0; index < CDirectorySettings::DIRECTORY_COUNT; ++index) {
        if (index == CDirectorySettings::DIR_LOCALISATION || index == CDirectorySettings::DIR_EVENTS ||
            index == CDirectorySettings::DIR_HISTORY)
            continue;
        EXPECT_EQ(directories->GetMode(index), CDirectorySettings::MODE_GAME) << index;
    }

    // The mod's table comes on top of the game's: its texts are there, the game's stay, no key is
    // defined twice.
    LoadTextDatabase();
    EXPECT_TRUE(Complaints().empty()) << ::testing::PrintToString(Complaints());
    EXPECT_TRUE(HasTableText("SAKURA_MOD_TITLE"));
    EXPECT_EQ(Resolve("SAKURA_MOD_TITLE"), "Sakura");
    EXPECT_TRUE(HasTableText("SAKURA_MOD_DESC"));
    EXPECT_EQ(Resolve("ENGLISH"), "English");
    EXPECT_EQ(Resolve("December"), "December");
}

}  // namespace

TEST_F(SampleDataTest, SoundEffectsLoadEveryFileOfTheSoundFolder) {
    CSoundDatabase::Clear();
    auto* sounds = new CGameSoundSystem(CSdlSoundSystem::OUTPUT_MANUAL);
    CSoundSystem::SetInstance(sounds);
    auto parser = CParser::OpenTextFile(
        CDirectorySettings::ResolveFilePath(CDirectorySettings::DIR_INTERFACE, "\\sound.sfx"));
    ASSERT_TRUE(parser);
    sounds->ReadSounds(*parser);
    std::vector<std::string> errors;
    for (const std::string& line : m_lines)
        // (a line that reports loading error.wav is no error)
        if (line.find("Couldn't load") != std::string::npos ||
            (line.find("rror") != std::string::npos && line.find("Loaded sound") == std::string::npos))
            errors.push_back(line);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Every sound the game plays by name is there and loaded.
    for (const char* name :
         {"click", "sample_click", "sample_open", "sample_close", "army_selected", "army_move",
          "illegal_moveorder", "disband_unit", "character_death", "we_start_war", "other_start_war",
          "diplomaticsuccess", "diplomaticfailure", "historical_event", "battle_event_musket_5",
          "battle_event_cannon_1", "battle_event_swordhit_0"}) {
        const int32_t id = CSoundSystem::FindSound(name, false);
        EXPECT_GE(id, 0) << name;
        EXPECT_GE(sounds->GetSlotOfId(id), 0) << name;
    }
    EXPECT_EQ(sounds->GetSlotCount(), CSoundDatabase::GetNextId());
    // The same names with the silent system: registered all the same.
    CSoundDatabase::Clear();
    CSoundSystem::SetInstance(new CSilentSoundSystem);
    auto again = CParser::OpenTextFile("interface/sound.sfx");
    ASSERT_TRUE(again);
    CSoundSystem::GetInstance()->ReadSounds(*again);
    EXPECT_GE(CSoundSystem::FindSound("battle_event_musket_5", false), 0);
    CSoundDatabase::Clear();
}

TEST(GameSoundDefinitionTest, FileNamesLeavingTheSoundFolderAreRefused) {
    struct Case {
        const char* value;
        bool kept;
    };
    for (const Case c :
         {Case{"click.wav", true}, Case{"sub\\click.wav", true}, Case{"..\\settings.txt", false},
          Case{"../../etc/passwd", false}, Case{"/etc/passwd", false}, Case{"\\click.wav", false},
          Case{"C:\\windows\\x.wav", false}, Case{"", false}}) {
        const std::string resolved = CGameSoundDefinition::ResolveSoundFile(c.value);
        EXPECT_EQ(!resolved.empty(), c.kept) << c.value;
        if (c.kept) {
            EXPECT_EQ(resolved.rfind("sound", 0), 0u) << resolved;
        }
    }
}
