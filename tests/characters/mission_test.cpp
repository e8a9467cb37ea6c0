// Missions: reading a type, the lookup that falls back on "no_mission", creating a mission (its effect
// and scope links), its tests and its save form.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/characters/mission.h"
#include "source/characters/missiontype.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/worldfixture.h"

namespace {

// Missions are built from type blocks written inline and checked through the honour of two
// characters. Taro starts with 10 honour and is the creation scope, Jiro is the root scope, so a
// trigger or effect shows whom it looked at by whose honour counts or changes. Types made by
// ReadType stay outside the database and belong to the test, which must keep them alive as long as
// a mission points at them. Only the types that Load reads can be found by name.
class MissionTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_taro = AddCharacter(1, "Taro");
        m_jiro = AddCharacter(2, "Jiro");
        m_taro->SetHonor(CFixedPoint(10));
    }
    // A type read from the text of its block.
    static std::unique_ptr<CMissionType> ReadType(const std::string& name, const std::string& fields) {
        auto type = std::make_unique<CMissionType>(name);
        std::unique_ptr<CParser> parser = TextParser(name + " = { " + fields + " }");
        // The parser has to be moved onto the statement and find a block there before the fields
        // can be read; otherwise the type is returned with nothing read into it.
        if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(*type);
        return type;
    }
    CEventScope ScopeOf(CCharacter* character) const {
        CEventScope scope(0);
        scope.SetCharacter(character);
        return scope;
    }

    CCharacter* m_taro = nullptr;
    CCharacter* m_jiro = nullptr;
};

TEST_F(MissionTest, AnUnknownNameFindsTheInvalidNoMission) {
    const CMissionType* type = FindMissionType("guard_the_pass");
    EXPECT_EQ(type->GetName(), "no_mission");
    EXPECT_FALSE(type->IsValid());
    // The pointers are compared, not the names: a mission made without a type shares the one
    // fallback object that a failed lookup returns.
    EXPECT_EQ(CMission().GetType(), type);
}

TEST_F(MissionTest, ATypeReadsItsBlocksAndSkipsAnUnknownBlockWhole) {
    // The unknown block holds a creation trigger of its own: it must not replace the type's.
    std::unique_ptr<CMissionType> type =
        ReadType("escort",
                 "creation_trigger = { honor = 5 } notes = { creation_trigger = { honor = 500 } } "
                 "target_type = character creation_effect = { honor = 5 } colour = 3");
    EXPECT_TRUE(type->IsValid());
    EXPECT_NE(type->GetTargetType(), 0);
    const CMission mission(ScopeOf(m_taro), ScopeOf(m_jiro), type.get());
    // The creation effect ran once for Taro, whose honour meets the creation trigger.
    EXPECT_EQ(m_taro->GetHonor(), CFixedPoint(15));
    EXPECT_FALSE(mission.HasLapsed());

    // Taro has 15 honour by now, short of the 500 this type's creation trigger asks for, so a
    // mission counts as lapsed from the start when its creation trigger does not hold.
    std::unique_ptr<CMissionType> old = ReadType("old", "creation_trigger = { honor = 500 }");
    EXPECT_TRUE(CMission(ScopeOf(m_taro), ScopeOf(m_jiro), old.get()).HasLapsed());
}

TEST_F(MissionTest, TheFileFillsTheDatabaseInOrderAndABlocklessStatementIsLoggedAndSkipped) {
    CMissionDatabase* database = GetMissionDatabase();
    database->Load(
        *TextParser("guard = { creation_trigger = { honor = 5 } }\nstray = 3\n"
                    "escort = { success_trigger = { honor = 50 } }\n",
                    "missions.txt"));
    // Only guard and escort are kept. The skipped statement takes no number either, which is why
    // escort is logged as #1, counting from 0.
    ASSERT_EQ(database->GetAll().size(), 2u);
    EXPECT_EQ(database->GetAll()[0]->GetName(), "guard");
    EXPECT_EQ(FindMissionType("escort"), database->GetAll()[1].get());
    EXPECT_FALSE(FindMissionType("stray")->IsValid());
    EXPECT_TRUE(Logged("Mission #1 tag = escort"));
    EXPECT_TRUE(Logged("Malformed mission type 'stray' in file "));
    // Read again, the file's types replace those read before.
    database->Load(*TextParser("", "missions.txt"));
    // An empty file also replaces what was read before, so the earlier names fall back to the
    // invalid type again.
    EXPECT_TRUE(database->GetAll().empty());
    EXPECT_FALSE(FindMissionType("guard")->IsValid());
}

TEST_F(MissionTest, TheTakerAndSuccessTestsSeeTheCreationScopeAsRoot) {
    std::unique_ptr<CMissionType> type =
        ReadType("escort",
                 "potential_taker = { ROOT = { honor = 5 } } success_trigger = { honor = 5 } "
                 "success_effect = { ROOT = { honor = 2 } }");
    CMission mission(ScopeOf(m_taro), ScopeOf(m_jiro), type.get());
    CEventScope taker = ScopeOf(m_jiro);
    // Jiro has no honour of his own: the taker test holds through ROOT, Taro.
    EXPECT_TRUE(mission.IsPotentialTaker(taker));
    // The success trigger has no ROOT around it, so it asks the taker himself: Jiro does not reach
    // 5 honour, though Taro would.
    EXPECT_FALSE(mission.IsSuccessful(taker));
    mission.ApplySuccess(taker);
    // The type has no creation effect, so Taro still had his 10 honour, and the success effect
    // adds 2 through ROOT.
    EXPECT_EQ(m_taro->GetHonor(), CFixedPoint(12));
    mission.SetRootCharacter(m_taro);
    // ROOT in the scripts above meant the creation scope, Taro, whereas the root scope is a
    // separate field, which held Jiro until this call.
    EXPECT_EQ(mission.GetRootScope().GetCharacterField(), m_taro);
}

TEST_F(MissionTest, AWrittenMissionReadsBackWithItsScopesAndALostTypeAsNoMission) {
    // The type is never put into the database, so its name is written but cannot be found when the
    // mission is read back.
    std::unique_ptr<CMissionType> type = ReadType("escort", "");
    const CMission mission(ScopeOf(m_taro), ScopeOf(m_jiro), type.get());
    const std::string text = WriteText([&mission](CWriter& writer) { mission.WriteFields(writer); });
    EXPECT_NE(text.find("type=\"escort\""), std::string::npos) << text;

    CMission read;
    std::unique_ptr<CParser> parser = TextParser("mission = { " + text + " }");
    ASSERT_TRUE(parser->Next() && parser->IsValueBlock());
    parser->ReadObject(read);
    EXPECT_EQ(read.GetType()->GetName(), "no_mission");
    EXPECT_EQ(read.GetCreationScope().GetCharacterField(), m_taro);
    EXPECT_EQ(read.GetRootScope().GetCharacterField(), m_jiro);
    const std::string again = WriteText([&read](CWriter& writer) { read.WriteFields(writer); });
    // The type stands on the first line and has been lost, so only the text from the first line
    // break on must match, which covers both scopes.
    EXPECT_EQ(again.substr(again.find('\n')), text.substr(text.find('\n')));
}

}  // namespace
