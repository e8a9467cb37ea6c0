// The commands that act on one character, and the technology focus order: another machine's right to
// send them, the refusal of missing characters and bad ids, and each command's validity and effect.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/application/playerinfo.h"
#include "source/characters/changetechfocuscommand.h"
#include "source/characters/charactercommands.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/technology.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/titlerelations.h"
#include "tests/support/gameworld.h"

namespace {

// Siding with no faction is a value of its own, 3, and not 0 or -1. The relation table shared by
// clans without one of their own gives this value.
constexpr int32_t NO_FACTION = 3;
constexpr int32_t SHINTO = 1;

// Two characters without land or titles, and the global tables the commands read. Each test adds
// the clans, provinces and players that its command needs.
class CharacterCommandsTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        CModifierType::CreateAll();
        // This trait gives its bearer regard for the shinto, without which a clan leader may not
        // side with that faction.
        GetTraitDatabase()->ReadTraitsFile(*TextParser("pious = { shinto_relation = 1 }\n"));
        // Two technology groups: every character made from now on has two focus entries.
        SetTechnologyTable({STechnologyGroup{{STechnology{}}, "land"}, STechnologyGroup{{}, "naval"}});
        m_lord = AddCharacter(5, "Nobunaga");
        m_rival = AddCharacter(6, "Shingen");
        // Messages written while the world is set up are dropped, because several tests count the
        // errors exactly.
        m_log.clear();
    }
    // The world goes first, because the characters' demesnes hold plain pointers to the provinces
    // owned here. The technology table and the modifier types are global, so they are emptied lest
    // the next test find them filled.
    void TearDown() override {
        GameWorldTest::TearDown();
        SetTechnologyTable({});
        m_provinces.clear();
        CModifierType::DestroyAll();
    }
    // Makes the command look as if another machine sent it.
    static void FromMachine(CCommand& command, uint16_t machine) {
        // Only the address of this variable is used, as a sender that is not null. There is no
        // connection behind it, so it must never be read through.
        static int connection = 0;
        command.SetSender(reinterpret_cast<CNetConnection*>(&connection));
        command.SetMachineId(machine);
    }
    // A province of the character's demesne.
    CProvince* GiveProvince(CCharacter* holder) {
        // Ids run from 1 in the order of the calls. The unique_ptr keeps each province at its
        // address when the vector grows, so the demesne's pointer stays good.
        m_provinces.push_back(std::make_unique<CProvince>(static_cast<int32_t>(m_provinces.size()) + 1));
        holder->GetDemesne().AddProvince(m_provinces.back().get());
        return m_provinces.back().get();
    }
    // A command of the type read from its text form (`fields`: its keys).
    template <class TCommand>
    static std::unique_ptr<TCommand> Read(const std::string& fields) {
        // The fields are put inside a block with a key, as the parser expects a key with its
        // value. If the text does not give a block, the command is returned as it was constructed.
        auto command = std::make_unique<TCommand>();
        std::unique_ptr<CParser> parser = TextParser("command = { " + fields + " }");
        if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(*command);
        return command;
    }
    std::vector<std::string> Errors() const { return TextsOfCategory(m_log, LOGCAT_ERROR); }

    CCharacter* m_lord = nullptr;
    CCharacter* m_rival = nullptr;
    std::vector<std::unique_ptr<CProvince>> m_provinces;
};

// ---- Another machine's right, and missing characters ----

TEST_F(CharacterCommandsTest, AnotherMachineOrdersOnlyForItsPlayersCharacterAndNeverCreatesTitles) {
    // This machine is the host and has number 1. The player on machine 2 has m_lord, so orders
    // from there are judged by what m_lord may do.
    m_state->SetSessionRole(true, 1);
    CPlayerInfo player("Aki", 2);
    player.SetCharacter(m_lord);
    m_state->AddPlayer(player);
    CCharacter* retainer = AddCharacter(7, "Hideyoshi");
    // Being employed by m_lord is what lets machine 2 order an action for this character; m_rival
    // is not employed by him, and the same order is refused.
    retainer->SetEmployer(m_lord);
    const std::string prefix = " from machine 2 (Nobunaga): ";
    const std::string notRival = prefix + "its character is not character 6";

    struct SCase {
        std::unique_ptr<CCharacterOrder> command;
        std::string refusal;  // empty: allowed
    };
    // Each command stands with the refusal expected for it. The title command can be left empty,
    // as it is refused for where it comes from and not for its fields. The AI flag is refused even
    // for the player's own character, since it belongs to the host alone.
    SCase cases[] = {
        {std::make_unique<CCharacterActionCommand>(m_lord, retainer, "spy", 0), ""},
        {std::make_unique<CCharacterActionCommand>(m_lord, m_rival, "spy", 0),
         "character_action" + prefix + "its character does not employ character 6"},
        {std::make_unique<CCharacterActionCommand>(m_rival, m_rival, "spy", 0),
         "character_action" + notRival},
        {std::make_unique<CNominateSuccessorCommand>(m_lord, m_rival, GetNullLandedTitle()), ""},
        {std::make_unique<CNominateSuccessorCommand>(m_rival, m_lord, GetNullLandedTitle()),
         "nominate_successor_command" + notRival},
        {std::make_unique<CCreateTitleCommand>(),
         "create_title_command" + prefix + "only the host may send it"},
        {std::make_unique<CCommitSeppukuCommand>(m_lord), ""},
        {std::make_unique<CCommitSeppukuCommand>(m_rival), "commit_seppuku" + notRival},
        {std::make_unique<CSideWithFactionCommand>(m_rival, SHINTO), "side_with_faction" + notRival},
        {std::make_unique<CSetAIFlagCommand>(m_rival, 1, 1),
         "set_ai_flag" + prefix + "only the host may send it"},
        {std::make_unique<CSetAIFlagCommand>(m_lord, 1, 1),
         "set_ai_flag" + prefix + "only the host may send it"},
        {std::make_unique<CChangeTechFocusCommand>(m_lord, 0, 3), ""},
        {std::make_unique<CChangeTechFocusCommand>(m_rival, 0, 3), "change_techfocus_command" + notRival},
    };
    for (SCase& c : cases) {
        FromMachine(*c.command, 2);
        // Emptied for every case, so that the one error expected below must come from this
        // command.
        m_log.clear();
        const std::string type = GetTokenText(c.command->GetType());
        EXPECT_EQ(c.command->IsSenderAllowed(), c.refusal.empty()) << type;
        if (c.refusal.empty()) {
            EXPECT_TRUE(Errors().empty()) << type;
        } else {
            // ASSERT leaves the test here if there is no message, before the first one is read.
            ASSERT_EQ(Errors().size(), 1u) << type;
            EXPECT_EQ(Errors()[0], "Refused command " + c.refusal + "\n");
        }
    }

    // Made on this machine, by the AI or the player, any of them may run; a machine that is not the
    // host runs what the host ordered.
    CSetAIFlagCommand own(m_rival, 1, 1);
    EXPECT_TRUE(own.IsSenderAllowed());
    m_state->SetSessionRole(false, 2);
    CCommitSeppukuCommand relayed(m_rival);
    FromMachine(relayed, 2);
    EXPECT_TRUE(relayed.IsSenderAllowed());
}

TEST_F(CharacterCommandsTest, AnAIFlagIsSetOnlyForAnAIRunCharacterAndOneOfTheSixKeys) {
    m_state->SetSessionRole(true, 1);
    CPlayerInfo player("Aki", 1);
    player.SetCharacter(m_lord);
    m_state->AddPlayer(player);
    // The controller is what makes m_lord a human's character; the check below makes sure that the
    // last case really tests that.
    m_state->SetController(CObjectRef(m_lord), 1);
    ASSERT_FALSE(m_state->IsAIControlled(m_lord));
    // The keys run from 0 to 5. The cases take both ends and the first key outside on each side.
    struct SCase {
        CCharacter* character;
        int32_t key;
        std::string refusal;  // empty: carried out
    } cases[] = {
        {m_rival, 0, ""},
        {m_rival, 5, ""},
        {m_rival, 6, "AI flag 6 does not exist"},
        {m_rival, -1, "AI flag -1 does not exist"},
        {m_lord, 2, "character 5 is played by a human"},
    };
    for (const SCase& c : cases) {
        m_log.clear();
        CSetAIFlagCommand command(c.character, c.key, 7);
        // Execute is called without asking IsValid first, so it has to make the checks itself and
        // log the reason.
        command.Execute();
        // A refused flag reads as 0. For 6 and -1 this also shows that GetAIFlag answers 0 for
        // keys outside the list.
        EXPECT_EQ(c.character->GetAIData().GetAIFlag(c.key), c.refusal.empty() ? 7 : 0) << c.key;
        if (c.refusal.empty()) {
            EXPECT_TRUE(Errors().empty()) << c.key;
        } else {
            ASSERT_EQ(Errors().size(), 1u) << c.key;
            EXPECT_EQ(Errors()[0], "Command set_ai_flag not carried out: " + c.refusal + "\n");
        }
    }
}

TEST_F(CharacterCommandsTest, NoCommandActsOnACharacterWhoseIdNamesNone) {
    // m_lord gets land, an heir and a title, so that a command which reached him in place of the
    // missing character would leave a trace.
    GiveProvince(m_lord);
    m_lord->SetHonor(CFixedPoint());
    m_lord->SetHeir(m_rival);
    AddClan("e_oda", m_lord);
    // Character 99 does not exist; each command is read as another machine would send it.
    const std::string nobody = "{ id = 99 type = 45 }";
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(Read<CCharacterActionCommand>("employer = " + nobody + " character = " + nobody));
    commands.push_back(Read<CNominateSuccessorCommand>("voter = " + nobody +
                                                       " nominee = { id = 5 type = 45 }"
                                                       " title = \"e_oda\""));
    // The title exists and m_lord holds it. If the missing creator were let through, the title
    // would change hands, which the check of the holder below would show.
    commands.push_back(Read<CCreateTitleCommand>("creator = " + nobody + " title = \"e_oda\""));
    commands.push_back(Read<CCommitSeppukuCommand>("character = " + nobody));
    commands.push_back(Read<CSideWithFactionCommand>("character = " + nobody + " faction = 3"));
    commands.push_back(Read<CSetAIFlagCommand>("character = " + nobody + " key = 1 value = 2"));
    commands.push_back(Read<CChangeTechFocusCommand>("owner = " + nobody + " technology_group = 0"));
    // Siding with a faction draws a random number when it is carried out. A refused command must
    // draw none, so the count has to stay the same.
    const int32_t draws = GetGameRandomCount();
    for (const auto& command : commands) {
        EXPECT_FALSE(command->IsValid()) << GetTokenText(command->GetType());
        // Execute is called although the command is not valid; it must then change nothing.
        command->Execute();
    }
    EXPECT_EQ(GetTitleDatabase()->GetLandedTitle("e_oda")->GetHolder(), m_lord);
    EXPECT_EQ(GetTitleDatabase()->GetLandedTitle("e_oda")->GetNomineeOf(m_lord)->IsValid(), false);
    EXPECT_EQ(GetGameRandomCount(), draws);
}

// ---- The commands one by one ----

TEST_F(CharacterCommandsTest, ACharacterActionCallsTheCharacterBackAndRefusesProvincesTheMapLacks) {
    CCharacterActionCommand recall(m_lord, m_lord, "spy", 0);
    ASSERT_TRUE(recall.IsValid());
    recall.Execute();
    // Raw dates count hours, so the days are multiplied by 24: a return after 10 days would be 240
    // higher than today's raw date.
    EXPECT_EQ(m_lord->GetReturnDate().GetRaw(),
              m_state->GetDate().GetRaw() + NDefines::NCharacter::RETURN_FROM_ACTION_DAYS * 24);

    // Province 0 was accepted above, but any other number has to be a province of the map. IsValid
    // itself writes the error here, before any Execute.
    CCharacterActionCommand nowhere(m_lord, m_lord, "spy", 4000);
    EXPECT_FALSE(nowhere.IsValid());
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "Command character_action not carried out: province 4000 does not exist\n"});
    // Death makes the same kind of order invalid: a dead character cannot be sent on an action.
    m_rival->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_NOTIFY, "test");
    EXPECT_FALSE(CCharacterActionCommand(m_lord, m_rival, "spy", 0).IsValid());
}

TEST_F(CharacterCommandsTest, ANominationNeedsAVoterWithLandAndUpdatesTheLineAtOnceOnlyForAHuman) {
    m_state->SetGameStarted(true);
    CLandedTitle* clan = AddClan("e_oda", m_lord);
    // The arguments are the voter, his nominee and the title. The voter has no province yet, and
    // that alone makes the vote invalid, as the same vote passes once he has land.
    CNominateSuccessorCommand landless(m_rival, m_rival, clan);
    EXPECT_FALSE(landless.IsValid());

    GiveProvince(m_rival);
    CNominateSuccessorCommand vote(m_rival, m_rival, clan);
    ASSERT_TRUE(vote.IsValid());
    // This clears the mark that the titles need an update, so that finding it set afterwards
    // proves that the vote set it.
    m_lord->GetDemesne().UpdateTitles();
    vote.Execute();
    EXPECT_EQ(clan->GetNomineeOf(m_rival), m_rival);
    // The AI's vote waits for the holder's next realm update.
    EXPECT_TRUE(m_lord->GetDemesne().AreTitlesDirty());

    // A human's vote runs the holder's succession pass at once.
    m_state->SetController(CObjectRef(m_rival), 1);
    CNominateSuccessorCommand human(m_rival, m_lord, clan);
    human.Execute();
    EXPECT_FALSE(m_lord->GetDemesne().AreTitlesDirty());

    // A title key that names no title reads as the null title: refused, logged.
    m_log.clear();
    CNominateSuccessorCommand unknown(m_rival, m_lord, GetNullLandedTitle());
    EXPECT_FALSE(unknown.IsValid());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("its title does not exist"), std::string::npos);
}

// The poster set below is a lambda that captures nothing, so it reaches the test's list through
// this pointer. It is set only while that list exists.
std::vector<std::unique_ptr<CCommand>>* g_posted = nullptr;

TEST_F(CharacterCommandsTest, TheAIsNominationsArePostedAsOrdersOnTheHostAndLeftToItElsewhere) {
    CLandedTitle* realm = AddClan("e_oda", m_lord);
    // Under this law the holders' votes count. The lord has land, so he may vote, and his heir is
    // the one he nominates.
    realm->SetSuccessionLawValue(CLandedTitle::LAW_FEUDAL_ELECTIVE);
    GiveProvince(m_lord);
    CCharacter* son = AddCharacter(7, "Nobutada");
    son->SetFather(m_lord);
    m_lord->SetHeir(son);
    std::vector<std::unique_ptr<CCommand>> posted;
    g_posted = &posted;
    // The poster takes over the command it is given; here the list owns it and deletes it.
    CGameState::SetCommandPoster([](CCommand* command) { g_posted->emplace_back(command); });

    m_state->SetSessionRole(true, 1);
    m_lord->UpdateSuccessionNominations(true);
    ASSERT_EQ(posted.size(), 1u);
    auto* order = dynamic_cast<CNominateSuccessorCommand*>(posted[0].get());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetTitle(), realm);
    // Nothing changes until the order runs in its turn.
    EXPECT_FALSE(realm->GetNomineeOf(m_lord)->IsValid());
    // The test now plays the part of the command queue: the order is checked and carried out later
    // than it was posted, and only then does the nomination exist.
    ASSERT_TRUE(order->IsValid());
    order->Execute();
    EXPECT_EQ(realm->GetNomineeOf(m_lord), son);

    // Another machine leaves the AI's nominations to the host.
    realm->SetNomination(m_lord, nullptr);
    m_state->SetSessionRole(false, 2);
    m_lord->UpdateSuccessionNominations(true);
    EXPECT_EQ(posted.size(), 1u);
    // The poster has to go before the list it fills does. Its absence is also what counts as
    // having no session below: the role set above is unchanged, yet the nomination now takes
    // effect directly.
    CGameState::SetCommandPoster(nullptr);
    g_posted = nullptr;
    // Without a session the nomination is carried out at once.
    m_lord->UpdateSuccessionNominations(true);
    EXPECT_EQ(realm->GetNomineeOf(m_lord), son);
}

TEST_F(CharacterCommandsTest, ACreatedTitlePassesToItsLivingCreator) {
    // A county without a holder; AddClan takes the tier as its last argument. The creator with id
    // 6 in the command's text is m_rival.
    CLandedTitle* county = AddClan("c_owari", nullptr, 2);
    std::unique_ptr<CCreateTitleCommand> command =
        Read<CCreateTitleCommand>("creator = { id = 6 type = 45 } title = \"c_owari\"");
    ASSERT_TRUE(command->IsValid());
    command->Execute();
    EXPECT_EQ(county->GetHolder(), m_rival);
}

TEST_F(CharacterCommandsTest, SeppukuNeedsLowHonourLifeAndAnHeirAndRaisesTheHonourOfTheDead) {
    CCharacter* son = AddCharacter(7, "Nobutada");
    const CFixedPoint threshold = NDefines::NCharacter::VOLUNTARY_SEPPUKU_THRESHOLD;
    struct SCase {
        CFixedPoint honor;
        bool heir;
        bool valid;
    };
    // The limit itself still allows it: one raw step above the threshold is refused, the threshold
    // with an heir is accepted, and without an heir even that is not enough.
    const SCase cases[] = {{threshold + CFixedPoint::FromRaw(1), true, false},
                           {threshold, false, false},
                           {threshold, true, true}};
    for (const SCase& c : cases) {
        m_lord->SetHonor(c.honor);
        m_lord->SetHeir(c.heir ? son : nullptr);
        EXPECT_EQ(CCommitSeppukuCommand(m_lord).IsValid(), c.valid) << c.honor.GetRaw() << " " << c.heir;
    }
    // The last case left the lord at the threshold and with an heir, which this command relies on.
    CCommitSeppukuCommand seppuku(m_lord);
    seppuku.Execute();
    EXPECT_FALSE(m_lord->IsLiving());
    // The bonus is added to the honour he had when he died, which was exactly the threshold.
    EXPECT_EQ(m_lord->GetHonor(), threshold + NDefines::NCharacter::VOLUNTARY_SEPPUKU_HONOR);
    // The dead cannot do it again.
    EXPECT_FALSE(CCommitSeppukuCommand(m_lord).IsValid());
}

TEST_F(CharacterCommandsTest, SidingWithAFactionLeavesTheOldJoinsTheNewAndDrawsASeedForEach) {
    // The lord now leads a clan, but he lacks the trait, so the shinto are closed to him. The
    // rival leads none, so for him even leaving is refused.
    CLandedTitle* clan = AddClan("e_oda", m_lord);
    // Without regard for the shinto, only "none" may be asked for, and a clan already without a faction
    // may not ask for none.
    EXPECT_FALSE(CSideWithFactionCommand(m_lord, SHINTO).IsValid());
    EXPECT_FALSE(CSideWithFactionCommand(m_lord, NO_FACTION).IsValid());
    EXPECT_FALSE(CSideWithFactionCommand(m_lord, 7).IsValid());
    EXPECT_FALSE(CSideWithFactionCommand(m_rival, NO_FACTION).IsValid());  // no clan

    m_lord->AddTrait(GetTraitDatabase()->GetTrait("pious"), true);
    CSideWithFactionCommand join(m_lord, SHINTO);
    ASSERT_TRUE(join.IsValid());
    // Joining draws exactly one number from the game's random generator, and so does leaving. The
    // count must move by the same amount on every machine that runs the order.
    int32_t draws = GetGameRandomCount();
    join.Execute();
    EXPECT_EQ(GetGameRandomCount(), draws + 1);
    EXPECT_EQ(clan->GetRelationTable()->GetFaction(), SHINTO);
    // The clan has a table of its own: the one all others share still sides with none.
    EXPECT_NE(clan->GetRelationTable(), GetEmptyTitleRelations());
    EXPECT_EQ(GetEmptyTitleRelations()->GetFaction(), NO_FACTION);
    // The database keeps its own list of each faction's members, which has to change together with
    // the value in the clan's table.
    EXPECT_EQ(GetTitleDatabase()->GetFactionMembers(SHINTO), std::vector<CLandedTitle*>{clan});
    EXPECT_FALSE(CSideWithFactionCommand(m_lord, SHINTO).IsValid());

    draws = GetGameRandomCount();
    CSideWithFactionCommand leave(m_lord, NO_FACTION);
    ASSERT_TRUE(leave.IsValid());
    leave.Execute();
    EXPECT_EQ(GetGameRandomCount(), draws + 1);
    EXPECT_EQ(clan->GetRelationTable()->GetFaction(), NO_FACTION);
    EXPECT_TRUE(GetTitleDatabase()->GetFactionMembers(SHINTO).empty());
    // What a faction gives its members changes with it, so the leader's modifiers are marked to be
    // worked out again.
    EXPECT_TRUE(m_lord->AreModifiersDirty());
}

TEST_F(CharacterCommandsTest, AIFlagsAndTechnologyGroupsOutsideTheirListsAreRefused) {
    // Nobody controls m_lord in this test, so he counts as run by the AI and only the key decides:
    // 5 is the last one that exists.
    EXPECT_TRUE(CSetAIFlagCommand(m_lord, 5, 1).IsValid());
    EXPECT_FALSE(CSetAIFlagCommand(m_lord, 6, 1).IsValid());
    EXPECT_FALSE(CSetAIFlagCommand(m_lord, -1, 1).IsValid());

    ASSERT_EQ(m_lord->GetTechnologyFocusCount(), 2);
    CChangeTechFocusCommand focus(m_lord, 1, 4);
    ASSERT_TRUE(focus.IsValid());
    focus.Execute();
    EXPECT_EQ(m_lord->GetTechnologyFocus(1), 4);
    // Only the group named in the command changes; the other keeps the 0 it started with.
    EXPECT_EQ(m_lord->GetTechnologyFocus(0), 0);
    m_log.clear();
    for (int32_t group : {2, -1}) {
        CChangeTechFocusCommand outside(m_lord, group, 4);
        EXPECT_FALSE(outside.IsValid()) << group;
        outside.Execute();
    }
    // IsValid and Execute are called for both groups, yet two errors are expected and not four:
    // each bad group is reported once by the pair of calls.
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_EQ(m_lord->GetTechnologyFocus(1), 4);
}

}  // namespace
