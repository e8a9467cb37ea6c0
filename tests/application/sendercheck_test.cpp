// The one sender check of the commands, as a table: a kind of command of each sender rule and of each
// kind of acting character, sent from this machine or from machines playing the acting character,
// another character or none, on the host and on a client.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/network/chatmessage.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/application/gamesetupcommands.h"
#include "source/application/playerinfo.h"
#include "source/application/timecommands.h"
#include "source/characters/charactercommands.h"
#include "source/characters/plotcommands.h"
#include "tests/support/gameworld.h"

namespace {

// The machines of the table: the host is machine 1; machine 2 plays the acting character, machine 3
// another character and machine 4 none.
enum ESender { HERE, ACTOR_MACHINE, OTHER_CHARACTER_MACHINE, NO_CHARACTER_MACHINE };
constexpr ESender SENDERS[] = {HERE, ACTOR_MACHINE, OTHER_CHARACTER_MACHINE, NO_CHARACTER_MACHINE};

const char* Describe(ESender sender) {
    switch (sender) {
        case HERE:
            return "this machine";
        case ACTOR_MACHINE:
            return "the acting character's machine";
        case OTHER_CHARACTER_MACHINE:
            return "another character's machine";
        default:
            return "a machine without a character";
    }
}

class SenderCheckTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        m_actor = AddCharacter(5, "Nobunaga");
        m_other = AddCharacter(6, "Shingen");
        m_leader = AddCharacter(7, "Kenshin");
        AddPlayer("Aki", 2, m_actor);
        AddPlayer("Ken", 3, m_other);
        AddPlayer("Yui", 4, nullptr);
    }
    void AddPlayer(const std::string& name, int32_t machine, CCharacter* character) {
        CPlayerInfo player(name, machine);
        if (character) player.SetCharacter(character);
        m_state->AddPlayer(player);
    }
    // The command as the sender's machine would have it arrive (a command made here has no sender).
    static void SendFrom(CCommand& command, ESender sender) {
        static int connection = 0;
        command.SetSender(sender == HERE ? nullptr : reinterpret_cast<CNetConnection*>(&connection));
        command.SetMachineId(static_cast<uint16_t>(sender == HERE ? 1 : sender + 1));
    }
    std::vector<std::string> Errors() const { return TextsOfCategory(m_log, LOGCAT_ERROR); }

    CCharacter* m_actor = nullptr;
    CCharacter* m_other = nullptr;
    CCharacter* m_leader = nullptr;
};

TEST_F(SenderCheckTest, TheHostAcceptsWhatTheSenderRuleAndTheActingCharacterAllowAndAClientRunsAll) {
    struct SKind {
        const char* name;
        std::unique_ptr<CCommand> command;
        // Accepted on the host from HERE, ACTOR_MACHINE, OTHER_CHARACTER_MACHINE, NO_CHARACTER_MACHINE.
        bool accepted[4];
    };
    SKind kinds[] = {
        {"host only (setrandom)", std::make_unique<CSetRandomCommand>(7, 1), {true, false, false, false}},
        {"anyone (quit)", std::make_unique<CQuitCommand>(), {true, true, true, true}},
        {"own machine, naming machine 2 (client_ping)",
         std::make_unique<CClientPingCommand>(CDate(), 2),
         {true, true, false, false}},
        {"the acting character's machine (commit_seppuku)",
         std::make_unique<CCommitSeppukuCommand>(m_actor),
         {true, true, false, false}},
        {"the acting character's machine, host only (set_ai_flag)",
         std::make_unique<CSetAIFlagCommand>(m_actor, 1, 1),
         {true, false, false, false}},
        {"the plotter's machine (leave_plot)",
         std::make_unique<CLeavePlotCommand>(m_actor, m_leader),
         {true, true, false, false}},
        {"bound to no world (chatmessage)", std::make_unique<CChatMessage>(), {true, true, true, true}},
    };
    for (const bool host : {true, false}) {
        m_state->SetSessionRole(host, host ? 1 : 5);
        for (SKind& kind : kinds) {
            for (const ESender sender : SENDERS) {
                SCOPED_TRACE(std::string(kind.name) + " from " + Describe(sender) +
                             (host ? " on the host" : " on a client"));
                SendFrom(*kind.command, sender);
                m_log.clear();
                const bool expected = !host || kind.accepted[sender];
                EXPECT_EQ(kind.command->IsSenderAllowed(), expected);
                const std::vector<std::string> errors = Errors();
                if (expected) {
                    EXPECT_TRUE(errors.empty());
                } else {
                    // One line naming the command and the sending machine.
                    ASSERT_EQ(errors.size(), 1u);
                    const std::string from = "Refused command " + GetTokenText(kind.command->GetType()) +
                                             " from machine " + std::to_string(kind.command->GetMachineId());
                    EXPECT_EQ(errors[0].compare(0, from.size(), from), 0) << errors[0];
                }
            }
        }
    }
}

TEST_F(SenderCheckTest, AChatLineSpeaksOnlyForItsMachinesPlayerAndStaysShort) {
    m_state->SetSessionRole(true, 1);
    // The game's query, as the in-game screen installs it.
    CChatMessage::SetSenderNameQuery([this](int32_t machine, std::string& name) {
        for (const CPlayerInfo& player : m_state->GetPlayers()) {
            if (player.GetMachineId() != machine) continue;
            name = player.GetName();
            return true;
        }
        return false;
    });
    struct SCase {
        const char* speaker;
        size_t length;
        ESender sender;
        bool accepted;
    };
    const SCase cases[] = {
        {"Aki", 5, ACTOR_MACHINE, true},
        {"Ken", 5, ACTOR_MACHINE, false},
        {"", 5, ACTOR_MACHINE, false},
        {"Aki", 999, ACTOR_MACHINE, true},
        {"Aki", 1000, ACTOR_MACHINE, false},
        // This machine's own lines are its own affair.
        {"Ken", 1000, HERE, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.speaker) + ", " + std::to_string(c.length) + " bytes, from " +
                     Describe(c.sender));
        CChatMessage message(CCountryChat(-1, "", std::string(c.length, 'a'), c.speaker, CStringList(), true),
                             nullptr);
        SendFrom(message, c.sender);
        m_log.clear();
        EXPECT_EQ(message.IsSenderAllowed(), c.accepted);
        EXPECT_EQ(Errors().size(), c.accepted ? 0u : 1u);
    }
    CChatMessage::SetSenderNameQuery(nullptr);
}

}  // namespace
