// The game state's missions: saved and read back in order, and dropped by the day's step once their
// creation trigger fails.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/application/createmissioncommand.h"
#include "source/characters/mission.h"
#include "source/characters/missiontype.h"
#include "source/effects/eventscope.h"
#include "tests/support/gameworld.h"

namespace {

using MissionsTest = gametest::GameWorldTest;

const CMissionType* AddType(const std::string& name, const std::string& fields) {
    if (FindMissionType(name)->IsValid()) return FindMissionType(name);
    auto type = std::make_unique<CMissionType>(name);
    std::unique_ptr<CParser> parser = TextParser(name + " = { " + fields + " }");
    if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(*type);
    const CMissionType* added = type.get();
    GetMissionDatabase()->Add(std::move(type));
    return added;
}

TEST_F(MissionsTest, MissionsAreSavedInOrderAndALapsedOneLeavesTheList) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacter* jiro = AddCharacter(2, "Jiro");
    taro->SetHonor(CFixedPoint(10));
    CEventScope creation(0);
    creation.SetCharacter(taro);
    CEventScope root(0);
    root.SetCharacter(jiro);
    const CMissionType* keep = AddType("test_keep", "creation_trigger = { honor = 5 }");
    const CMissionType* fade = AddType("test_fade", "creation_trigger = { honor = 8 }");
    m_state->AddMission(std::make_unique<CMission>(creation, root, fade));
    m_state->AddMission(std::make_unique<CMission>(creation, root, keep));

    const std::string saved = gametest::SaveText(*m_state);
    ASSERT_TRUE(gametest::LoadText(*m_state, saved));
    ASSERT_EQ(m_state->GetMissions().size(), 2u);
    EXPECT_EQ(m_state->GetMissions()[0]->GetType(), fade);
    EXPECT_EQ(m_state->GetMissions()[1]->GetType(), keep);
    // The missions write back as they were read (the bare test world's characters gain their looks).
    const std::string again = gametest::SaveText(*m_state);
    EXPECT_EQ(again.substr(again.find("mission=")), saved.substr(saved.find("mission=")));

    CCharacter* loadedTaro = m_state->GetMissions()[0]->GetCreationScope().GetCharacterField();
    ASSERT_NE(loadedTaro, nullptr);
    EXPECT_EQ(loadedTaro->GetId().GetId(), 1u);
    m_state->CheckMissions();
    EXPECT_EQ(m_state->GetMissions().size(), 2u);
    loadedTaro->SetHonor(CFixedPoint(6));
    m_state->CheckMissions();
    ASSERT_EQ(m_state->GetMissions().size(), 1u);
    EXPECT_EQ(m_state->GetMissions()[0]->GetType(), keep);
    EXPECT_TRUE(Logged("The mission test_fade lapses"));
}

TEST_F(MissionsTest, AMissionKeyWithoutABlockIsLoggedAndSkipped) {
    const std::string saved = gametest::SaveText(*m_state);
    ASSERT_TRUE(gametest::LoadText(*m_state, "mission = 3\n" + saved));
    EXPECT_TRUE(m_state->GetMissions().empty());
    EXPECT_TRUE(Logged("Mission without a block, skipped"));
}

TEST_F(MissionsTest, AMissionOfAnUnknownTypeOrOfNoneIsLoggedWithFileAndLineAndDropped) {
    AddCharacter(1, "Taro");
    AddType("test_known", "creation_trigger = { always = yes }");
    const std::string saved = gametest::SaveText(*m_state);
    const struct {
        const char* m_mission;
        size_t m_kept;
        const char* m_logged;
    } cases[] = {
        {"mission = { type = \"test_known\" }", 1, nullptr},
        {"mission = { type = \"guard_the_pass\" }", 0,
         "Unknown mission type 'guard_the_pass', the mission dropped, in file  : 2"},
        {"mission = { }", 0, "Mission without a type, dropped, in file  : 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_mission);
        m_log.clear();
        ASSERT_TRUE(gametest::LoadText(*m_state, "\n" + std::string(c.m_mission) + "\n" + saved));
        EXPECT_EQ(m_state->GetMissions().size(), c.m_kept);
        if (c.m_logged) {
            EXPECT_TRUE(Logged(c.m_logged)) << ::testing::PrintToString(TextsOfCategory(m_log, LOGCAT_ERROR));
        } else {
            EXPECT_TRUE(TextsOfCategory(m_log, LOGCAT_ERROR).empty());
        }
    }
}

}  // namespace

namespace {

TEST_F(MissionsTest, TheCreateOrderAppendsAMissionOnlyWithARootScope) {
    CCharacter* taro = AddCharacter(1, "Taro");
    const auto read = [](const std::string& fields) {
        auto command = std::make_unique<CCreateMissionCommand>();
        std::unique_ptr<CParser> parser = TextParser("command = { " + fields + " }");
        if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(*command);
        return command;
    };
    std::unique_ptr<CCreateMissionCommand> rootless = read("mission = \"guard\" scope = { char = 1 }");
    EXPECT_FALSE(rootless->HasRootScope());
    rootless->Execute();
    EXPECT_TRUE(m_state->GetMissions().empty());

    std::unique_ptr<CCreateMissionCommand> order =
        read("mission = \"guard\" scope = { char = 1 } root_scope = { char = 1 }");
    ASSERT_TRUE(order->IsValid());
    std::unique_ptr<CCommand> copy(order->Clone(""));
    copy->Execute();
    ASSERT_EQ(m_state->GetMissions().size(), 1u);
    const CMission& mission = *m_state->GetMissions()[0];
    EXPECT_EQ(mission.GetType()->GetName(), "no_mission");
    EXPECT_EQ(mission.GetCreationScope().GetCharacterField(), taro);
    EXPECT_EQ(mission.GetRootScope().GetCharacterField(), taro);
    EXPECT_FALSE(order->IsRecorded());
}

}  // namespace
