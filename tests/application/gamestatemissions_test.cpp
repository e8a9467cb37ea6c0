// The game state's missions: saved and read back in order, and dropped by the day's step once their
// creation trigger fails.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/application/createmissioncommand.h"
#include "source/characters/eventscope.h"
#include "source/characters/mission.h"
#include "source/characters/missiontype.h"
#include "source/conditions/trigger.h"
#include "tests/support/gameworld.h"

namespace {

using MissionsTest = gametest::GameWorldTest;

// A name already in the database returns the type registered there and ignores the fields, so
// tests that share a name must also share its fields.
const CMissionType* AddType(const std::string& name, const std::string& fields) {
    if (FindMissionType(name)->IsValid()) return FindMissionType(name);
    auto type = std::make_unique<CMissionType>(name);
    std::unique_ptr<CParser> parser = TextParser(name + " = { " + fields + " }");
    // Next steps onto the name and its block, and ReadObject then fills the type from inside the
    // braces. With empty fields, as for test_idle, the block is empty and the type keeps its
    // defaults.
    if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(*type);
    // The raw pointer has to be taken before the move, because type is null once the database owns
    // the object.
    const CMissionType* added = type.get();
    GetMissionDatabase()->Add(std::move(type));
    return added;
}

// A mission of the type made in a scope of the creator whose root scope is the second character's.
std::unique_ptr<CMission> MakeMission(CCharacter* creator, CCharacter* root, const CMissionType* type) {
    CEventScope creation(0);
    creation.SetCharacter(creator);
    CEventScope rootScope(0);
    rootScope.SetCharacter(root);
    // Both scopes have the same class, so swapping them would still compile but would exchange
    // ROOT and FROM in the mission's triggers.
    return std::make_unique<CMission>(creation, rootScope, type);
}

TEST_F(MissionsTest, MissionsAreSavedInOrderAndALapsedOneLeavesTheList) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacter* jiro = AddCharacter(2, "Jiro");
    // Honour 10 meets both thresholds, 5 and 8. The later drop to 6 still meets 5 but not 8, so
    // exactly one mission lapses.
    taro->SetHonor(CFixedPoint(10));
    const CMissionType* keep = AddType("test_keep", "creation_trigger = { honor = 5 }");
    const CMissionType* fade = AddType("test_fade", "creation_trigger = { honor = 8 }");
    // The mission that will lapse goes in first, so its removal has to move the other one from
    // index 1 to index 0.
    m_state->AddMission(MakeMission(taro, jiro, fade));
    m_state->AddMission(MakeMission(taro, jiro, keep));

    const std::string saved = gametest::SaveText(*m_state);
    ASSERT_TRUE(gametest::LoadText(*m_state, saved));
    // The load goes into the state that already held both missions, so a size of 2 rather than 4
    // shows that loading replaces the list. The assertion also guards the indexing below.
    ASSERT_EQ(m_state->GetMissions().size(), 2u);
    EXPECT_EQ(m_state->GetMissions()[0]->GetType(), fade);
    EXPECT_EQ(m_state->GetMissions()[1]->GetType(), keep);
    // The missions write back as they were read (the bare test world's characters gain their looks).
    const std::string again = gametest::SaveText(*m_state);
    // The comparison runs from the first mission to the end of the text. If either text had no
    // mission, find would return npos and substr would throw.
    EXPECT_EQ(again.substr(again.find("mission=")), saved.substr(saved.find("mission=")));

    // The character is reached through the loaded mission's scope instead of the taro pointer,
    // which shows that the saved reference resolves again, and to id 1.
    CCharacter* loadedTaro = m_state->GetMissions()[0]->GetCreationScope().GetCharacterField();
    ASSERT_NE(loadedTaro, nullptr);
    EXPECT_EQ(loadedTaro->GetId().GetId(), 1u);
    // With honour still at 10 both creation triggers hold, so this check must drop nothing.
    m_state->CheckMissions();
    EXPECT_EQ(m_state->GetMissions().size(), 2u);
    loadedTaro->SetHonor(CFixedPoint(6));
    m_state->CheckMissions();
    ASSERT_EQ(m_state->GetMissions().size(), 1u);
    EXPECT_EQ(m_state->GetMissions()[0]->GetType(), keep);
    EXPECT_TRUE(Logged("The mission test_fade lapses"));
}

// has_mission sees the missions in play, with ROOT the mission's creation scope and FROM its root scope,
// before and after a load. Mended: it was false for everyone.
TEST_F(MissionsTest, HasMissionSeesAMissionInPlayWhoseTakerTestTheCharacterPasses) {
    CCharacter* lord = AddCharacter(1, "Lord");
    CCharacter* taro = AddCharacter(2, "Taro");
    AddCharacter(3, "Jiro");
    lord->SetHonor(CFixedPoint(10));
    taro->SetHonor(CFixedPoint(3));
    // The bare honour test applies to the would-be taker and the ROOT block to the lord. Taro
    // passes with 3 against 2, and the lord with 10 against 9.
    const CMissionType* guard = AddType("test_guard", "potential_taker = { honor = 2 ROOT = { honor = 9 } }");
    // This type is registered but no mission of it is added, which separates a known type without
    // a mission from test_nowhere, a name that is not registered at all.
    AddType("test_idle", "");
    m_state->AddMission(MakeMission(lord, taro, guard));
    const auto holds = [](const std::string& text, CCharacter* character) {
        CAndTrigger block;
        // The text has no outer braces, so it is read directly as the contents of the block. It is
        // parsed afresh on each call, so the type name is looked up again after the load too.
        TextParser(text)->ReadObject(block);
        CEventScope scope(0);
        scope.SetCharacter(character);
        return block.Evaluate(scope);
    };
    struct SRow {
        const char* text;
        // Rows hold ids instead of pointers, so each pass looks its character up in the state as
        // it then is.
        uint32_t character;
        bool holds;
    };
    const SRow rows[] = {
        {"has_mission = test_guard", 2, true},
        {"has_mission = test_guard", 3, false},  // honour 0: not a taker
        {"has_mission = test_idle", 2, false},   // no such mission in play
        {"has_mission = test_nowhere", 2, false},
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before the save" : "after the load");
        for (const SRow& row : rows)
            EXPECT_EQ(holds(row.text, GetCharacterById(row.character)), row.holds) << row.text;
        if (pass == 0) {
            // The state is saved and reloaded only at the end of the first pass, so the second
            // pass asks the same questions of the loaded missions.
            ASSERT_TRUE(gametest::LoadText(*m_state, gametest::SaveText(*m_state)));
        }
    }
    EXPECT_TRUE(Logged("Unknown mission type 'test_nowhere'"));
    // The creation scope's lord no longer passes ROOT's test: nobody may take the mission.
    GetCharacterById(1)->SetHonor(CFixedPoint(5));
    // Taro's honour of 3 still passes his own test, so the false answer can only come from the
    // lord's 5 against the required 9.
    EXPECT_FALSE(holds("has_mission = test_guard", GetCharacterById(2)));
}

// A taker condition that asks for its own mission type ends; without the bound it recursed until the
// stack ran out.
TEST_F(MissionsTest, ATakerConditionAskingForItsOwnMissionEnds) {
    CCharacter* taro = AddCharacter(1, "Taro");
    const CMissionType* loop = AddType("test_loop", "potential_taker = { has_mission = test_loop }");
    // Asking whether Taro may take this mission evaluates its taker condition, which asks the same
    // question again. The bounded evaluation must end with false, not merely return.
    m_state->AddMission(MakeMission(taro, taro, loop));
    CAndTrigger block;
    TextParser("has_mission = test_loop")->ReadObject(block);
    CEventScope scope(0);
    scope.SetCharacter(taro);
    EXPECT_FALSE(block.Evaluate(scope));
}

TEST_F(MissionsTest, AMissionKeyWithoutABlockIsLoggedAndSkipped) {
    const std::string saved = gametest::SaveText(*m_state);
    // No mission was added before the save, so an empty list after the load means the stray key
    // produced none. The load still has to succeed despite it.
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
        // Without clearing, an error from an earlier case could satisfy a later one, or break the
        // case that expects no errors.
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
        // If the text does not parse as a block, the command comes back with its defaults instead
        // of null.
        if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(*command);
        return command;
    };
    std::unique_ptr<CCreateMissionCommand> rootless = read("mission = \"guard\" scope = { char = 1 }");
    EXPECT_FALSE(rootless->HasRootScope());
    // Executing without a root scope is allowed and simply leaves the list empty.
    rootless->Execute();
    EXPECT_TRUE(m_state->GetMissions().empty());

    std::unique_ptr<CCreateMissionCommand> order =
        read("mission = \"guard\" scope = { char = 1 } root_scope = { char = 1 }");
    ASSERT_TRUE(order->IsValid());
    std::unique_ptr<CCommand> copy(order->Clone(""));
    // Only the clone is executed, so the checks below also prove that Clone carries over the type
    // and both scopes.
    copy->Execute();
    ASSERT_EQ(m_state->GetMissions().size(), 1u);
    const CMission& mission = *m_state->GetMissions()[0];
    // The order names guard, a type this test does not register. The mission is still appended,
    // with the type no_mission standing in for it.
    EXPECT_EQ(mission.GetType()->GetName(), "no_mission");
    EXPECT_EQ(mission.GetCreationScope().GetCharacterField(), taro);
    EXPECT_EQ(mission.GetRootScope().GetCharacterField(), taro);
    EXPECT_FALSE(order->IsRecorded());
}

}  // namespace
