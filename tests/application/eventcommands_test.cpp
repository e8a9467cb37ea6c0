// select_event_option: its save form, the refusals of orders from this and from other machines, and the
// execution on a restarted generator; the game's host posting the AI's order.
#include "source/application/eventcommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textdatabase.h"
#include "brennagardlib/script/writer.h"
#include "source/application/playerinfo.h"
#include "source/conditions/keywordtable.h"
#include "source/effects/effectfactory.h"
#include "tests/effects/eventtestworld.h"

using effecttest::Journal;

namespace {

// health: journals the next draw of its scope's generator.
class CDrawDouble : public CEffect {
public:
    void Execute(CEventScope& scope) const override {
        Journal().push_back("draw " + std::to_string(scope.Random()));
    }
    // A line as the real effects write them: coloured, ending in a line break.
    std::string GetTooltipLine(CEventScope& /*scope*/) const override { return "\xA7GHealth\xA7! +1\n"; }
};

std::unique_ptr<CEffect> MakeDraw(int /*token*/) { return std::make_unique<CDrawDouble>(); }

int g_connection = 0;

class EventCommandsTest : public eventtest::EventWorldTest {
protected:
    void SetUp() override {
        EventWorldTest::SetUp();
        m_previousHealth = CEffectFactory::GetTable().SetMaker(TOKEN_HEALTH, &MakeDraw);
        m_daimyo = Person(1, "1560.1.1", nullptr);
        m_son = Person(2, "1580.1.1", m_daimyo);
        LoadEvents(
            "character_event = { id = 100 desc = D immediate = { add_trait = imm }"
            " option = { name = A health = 1 health = 1 }"
            " option = { name = B trigger = { OR = { } } add_trait = b }"
            " option = { name = C original_recipient_only = no add_trait = c } }");
    }
    void TearDown() override {
        CEffectFactory::GetTable().SetMaker(TOKEN_HEALTH, m_previousHealth);
        EventWorldTest::TearDown();
    }

    // An order for the son (ROOT the daimyo) with the option.
    std::unique_ptr<CSelectEventOptionCommand> Order(int32_t option) {
        m_root = ScopeOf(m_daimyo, 11);
        m_scope = ScopeOf(m_son, 77);
        // An assigned scope keeps the links of its source: its FROM and PREV are itself again.
        m_scope.SetFrom(m_scope);
        m_scope.SetPrev(m_scope);
        m_scope.SetRoot(m_root);
        return std::make_unique<CSelectEventOptionCommand>(*FindEvent(100), m_scope, option);
    }
    static std::string Form(const CCommand& command) {
        return WriteText([&command](CWriter& writer) { writer.WriteObject(command.GetType(), command); });
    }
    static std::unique_ptr<CSelectEventOptionCommand> Read(const std::string& form) {
        auto command = std::make_unique<CSelectEventOptionCommand>();
        std::unique_ptr<CParser> parser = TextParser(form);
        if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(*command);
        return command;
    }
    // The order as if it came from the machine.
    static void FromMachine(CCommand& command, uint16_t machine) {
        command.SetSender(reinterpret_cast<CNetConnection*>(&g_connection));
        command.SetMachineId(machine);
    }

    CKeywordTable<CEffect>::Maker m_previousHealth = nullptr;
    CCharacter* m_daimyo = nullptr;
    CCharacter* m_son = nullptr;
    CEventScope m_root;
    CEventScope m_scope;
};

}  // namespace

TEST_F(EventCommandsTest, TheSaveFormCarriesTheScopeCopiesThatArePresentAndRunsTheSameAfterReading) {
    std::unique_ptr<CSelectEventOptionCommand> order = Order(0);
    const std::string form = Form(*order);
    EXPECT_NE(form.find("root_scope"), std::string::npos) << form;
    EXPECT_NE(form.find("from_scope"), std::string::npos) << form;
    // PREV is the scope itself: no copy.
    EXPECT_EQ(form.find("prev_scope"), std::string::npos) << form;
    std::unique_ptr<CSelectEventOptionCommand> read = Read(form);
    // Checking the order finds the characters of its scopes.
    ASSERT_TRUE(read->IsValid());
    EXPECT_EQ(Form(*read), form);
    EXPECT_EQ(read->GetOption(), 0);
    EXPECT_EQ(read->GetEventNumber(), 100);

    // Every machine starts the option's draws from the scope's seed: the original (its generator
    // advanced meanwhile), the read copy and a clone draw the same.
    order->Execute();
    read->Execute();
    std::unique_ptr<CCommand> clone(read->Clone(""));
    clone->Execute();
    ASSERT_EQ(Journal().size(), 6u);
    for (size_t i = 2; i < 6; ++i) EXPECT_EQ(Journal()[i], Journal()[i % 2]) << i;
    EXPECT_NE(Journal()[0], Journal()[1]);
}

TEST_F(EventCommandsTest, AnOrderBuiltOnAScopeWithAnotherPrevWritesItsCopy) {
    CEventScope parent = ScopeOf(m_daimyo, 3);
    CEventScope scope = ScopeOf(m_son, 4);
    scope.EnterFrom(parent);
    const std::string form = Form(CSelectEventOptionCommand(*FindEvent(100), scope, 0));
    EXPECT_NE(form.find("prev_scope"), std::string::npos) << form;
    std::unique_ptr<CSelectEventOptionCommand> read = Read(form);
    ASSERT_TRUE(read->IsValid());
    EXPECT_EQ(Form(*read), form);
}

TEST_F(EventCommandsTest, OptionMinusOneRunsTheImmediateBlockAndAnOptionOutsideTheListNothing) {
    Order(-1)->Execute();
    EXPECT_EQ(Journal(), std::vector<std::string>{"trait imm"});
    Journal().clear();
    Order(3)->Execute();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(EventCommandsTest, OrdersAreRefusedWithALogLineNamingTheSender) {
    m_state->SetSessionRole(true, 1);
    m_state->AddPlayer(CPlayerInfo("Aki", 2));
    const struct {
        const char* name;
        int32_t option;
        uint16_t machine;  // 0: this machine
        bool sonIsMachine2s;
        bool sonDead;
        bool eventGone;
        const char* refusal;  // null: accepted
    } cases[] = {
        {"local AI order", 0, 0, false, false, false, nullptr},
        {"local immediate", -1, 0, false, false, false, nullptr},
        {"player's own", 0, 2, true, false, false, nullptr},
        {"not his character", 0, 2, false, false, false,
         "from machine 2: its player does not hold the event's recipient"},
        // The host's own orders too: an option may become impossible while the player's window is open.
        {"impossible option, local", 1, 0, false, false, false, "from this machine: option 1 is not offered"},
        {"missing option, local", 5, 0, false, false, false, "from this machine: option 5 is not offered"},
        {"impossible option", 1, 2, true, false, false, "from machine 2: option 1 is not offered"},
        {"missing option", 5, 2, true, false, false, "from machine 2: option 5 is not offered"},
        {"immediate from a client", -1, 2, true, false, false,
         "from machine 2: only the host runs an immediate block"},
        {"dead recipient", 0, 0, false, true, false, "from this machine: character 2 has died"},
        {"dead recipient, remote", 0, 2, true, true, false, "from machine 2: character 2 has died"},
        {"event gone", 0, 0, false, false, true, "from this machine: no event #100 is loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_state->GetPlayers().GetHead()->GetValue().SetCharacter(c.sonIsMachine2s ? m_son : m_daimyo);
        m_son->SetDeathDate(c.sonDead ? CDate("1599.1.1") : CDate());
        std::unique_ptr<CSelectEventOptionCommand> order = Order(c.option);
        if (c.eventGone) CEventManager::GetInstance()->Clear();
        if (c.machine) FromMachine(*order, c.machine);
        m_log.clear();
        EXPECT_EQ(order->IsValid(), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_TRUE(Logged(c.refusal)) << (m_log.empty() ? "" : m_log.back().m_text);
        }
        if (c.eventGone) LoadEvents("character_event = { id = 100 desc = D option = { name = A } }");
    }
}

TEST_F(EventCommandsTest, TheOptionsLogLineIsPlainTextWithoutColourCodesOrLineBreaks) {
    m_log.clear();
    Order(0)->Execute();
    const auto line = std::find_if(m_log.begin(), m_log.end(), [](const auto& entry) {
        return entry.m_text.find("Event #100 option 0 (A)") != std::string::npos;
    });
    ASSERT_NE(line, m_log.end());
    std::string text = line->m_text;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    EXPECT_NE(text.find(": Health +1 Health +1"), std::string::npos) << text;
    EXPECT_EQ(text.find('\xA7'), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
}

TEST_F(EventCommandsTest, TheOptionsLogLineGivesItsTextAlsoWhenItsEffectsHaveNoTooltip) {
    const char* const texts = "#CODE;ENGLISH;x\nEVT_OPT_KEEP;$ROOT_FIRSTNAME$ keeps the letter.;x\n";
    CByteBuffer buffer;
    buffer.Append(texts, std::char_traits<char>::length(texts));
    CreateTextDatabase(buffer, 1);
    // A variable's change shows no line of its own.
    LoadEvents(
        "character_event = { id = 101 desc = D"
        " option = { name = EVT_OPT_KEEP change_variable = { which = letters value = 1 } } }");
    // An assigned scope keeps the links of its source: they are pointed at itself.
    m_scope = ScopeOf(m_son, 77);
    m_scope.SetFrom(m_scope);
    m_scope.SetPrev(m_scope);
    m_scope.SetRoot(m_scope);
    m_log.clear();
    CSelectEventOptionCommand(*FindEvent(101), m_scope, 0).Execute();
    CTextDatabase::SetInstance(nullptr);
    EXPECT_TRUE(Logged("Event #101 option 0 (EVT_OPT_KEEP) \"P2 keeps the letter.\" for P2: \n"))
        << (m_log.empty() ? "" : m_log.back().m_text);
}

TEST_F(EventCommandsTest, TheGamesHostPostsTheAIsChoiceAsAnOrder) {
    std::vector<std::unique_ptr<CCommand>> posted;
    static std::vector<std::unique_ptr<CCommand>>* s_posted = nullptr;
    s_posted = &posted;
    CGameState::SetCommandPoster([](CCommand* command) { s_posted->emplace_back(command); });
    m_state->SetSessionRole(true, 1);
    CEventManager::GetInstance()->SetHost(CGameEventHost::GetInstance());
    CEventScope scope = ScopeOf(m_son);
    CEventManager::GetInstance()->FireEvent(*FindEvent(100), scope, true, false);
    CGameState::SetCommandPoster(nullptr);
    ASSERT_EQ(posted.size(), 1u);
    auto* order = dynamic_cast<CSelectEventOptionCommand*>(posted[0].get());
    ASSERT_NE(order, nullptr);
    // Options 1 and 2 are not offered to the first recipient.
    EXPECT_EQ(order->GetOption(), 0);
    EXPECT_EQ(order->GetScope().GetCharacterField(), m_son);
}
