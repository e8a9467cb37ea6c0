// Test support for the world layer: a fixture template that gives every test a fresh world and clears
// the process-wide databases afterwards, with helpers that build characters, titles and wars; and its
// form on a world without the game state (CTestWorld).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "source/characters/character.h"
#include "source/military/war.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "source/titles/traitdatabase.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworld.h"

namespace worldtest {

// A fresh world of the type for every test (made and destroyed by the derived fixture); the lines logged
// during the test in `m_log`.
template <class World>
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitIdRegistry(0, 0);
        SetLogSink(new CLineSink(&m_log));
        m_state = MakeWorld();
        m_state->SetDate(CDate("1600.1.1"));
    }

    void TearDown() override {
        DestroyWorld();
        m_state = nullptr;
        // Dynasties hold clan titles: they go before the titles.
        DestroyDynastyDatabase();
        DestroyNullDynasty();
        DestroyTitleDatabase();
        DestroyOpinionModifierDatabase();
        DestroyTraitDatabase();
        SetLogSink(nullptr);
    }

    // A living character {45, id} of the current world, born 1560.1.1.
    CCharacter* AddCharacter(uint32_t id, const std::string& name) {
        CCharacter* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetName(name);
        character->SetBirthDate(CDate("1560.1.1"));
        CurrentWorld().GetCharacterManager().AddLiving(character);
        return character;
    }

    // A clan title of the tier held by the character, who becomes its clan leader.
    CLandedTitle* AddClan(const std::string& key, CCharacter* holder, int32_t tier = 5) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, tier);
        // The law a title has in a game begun from history.
        title->SetSuccessionLawValue(CLandedTitle::LAW_FEUDAL_ELECTIVE);
        if (holder) {
            title->AssignHolder(holder);
            holder->GetDemesne().AddTitle(title);
            holder->SetClan(title);
            holder->SetPlayable(true);
        }
        return title;
    }

    // A new active war of the world with the parties.
    CWar* AddWar(const std::string& name, const std::vector<CLandedTitle*>& attackers,
                 const std::vector<CLandedTitle*>& defenders) {
        CWar* war = new CWar();
        war->SetName(name);
        for (CLandedTitle* title : attackers) war->AddAttacker(title, true);
        for (CLandedTitle* title : defenders) war->AddDefender(title, true);
        CurrentWorld().AddWar(std::unique_ptr<CWar>(war));
        return war;
    }

    // A fresh directory for the files of the test.
    std::filesystem::path TempDirectory() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            (std::string("gamestate_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }

    // True when a logged line contains the text.
    bool Logged(const std::string& text) const {
        for (const SLogLine& line : m_log) {
            if (line.m_text.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // The world of the test, made before the date is set; destroyed at the end of the test.
    virtual World* MakeWorld() = 0;
    virtual void DestroyWorld() = 0;
    // The world the helpers add to (the running one).
    virtual World& CurrentWorld() { return *m_state; }

    World* m_state = nullptr;
    std::vector<SLogLine> m_log;
};

// A fresh world without the game state for every test: the world layer's own tests.
class WorldTest : public WorldFixture<CTestWorld> {
protected:
    CTestWorld* MakeWorld() override { return new CTestWorld(); }
    void DestroyWorld() override { delete m_state; }
};

}  // namespace worldtest
