// The in-game chat and the player-lost window on the sample interface (null back end): the chat window's
// entries, the selections, what a sent line carries, which received lines show and how they expire, and
// the two notifications of a lost player or host. Keys missing from the text database show as
// themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/list.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/network/chatmessage.h"
#include "brennagardlib/script/chatrecord.h"
#include "source/characters/character.h"
#include "source/ingame/dialog.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/playerlostwindow.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/testclock.h"

namespace windowtest {
namespace {

// Stands in for the game around the screen. Tests set players and lost directly, and read back
// what the screen posted from pauses, commands and sounds, which only grow during a test.
class CChatHost : public CStubIdlerHost {
public:
    std::string GetLocalPlayerName() const override { return "Kenji"; }
    // Hands out a copy, so a changed selection reaches this list only through SetChatRecipient.
    std::vector<SPlayerRecord> GetPlayers() const override { return players; }
    // An index past the end is ignored.
    void SetChatRecipient(size_t index, bool recipient) override {
        if (index < players.size()) players[index].recipient = recipient;
    }
    // The swap leaves lost empty, so each lost name is handed over once and a second call returns
    // nothing until a test fills the list again.
    std::vector<std::string> TakeLostPlayers() override {
        std::vector<std::string> taken;
        taken.swap(lost);
        return taken;
    }
    // Flattens the call to one string for easy comparison: Kenji with false and false becomes
    // "Kenji 0 0".
    void PostPauseGame(const std::string& name, bool value, bool option) override {
        pauses.push_back(name + (value ? " 1" : " 0") + (option ? " 1" : " 0"));
    }
    // Takes ownership of the raw pointer. The command lives as long as the host, so a line read
    // from it stays valid when later commands are posted.
    void PostCommand(CCommand* command) override { commands.emplace_back(command); }
    void PlayInterfaceSound(const std::string& name) override { sounds.push_back(name); }
    CGui* GetGui() const override { return gui; }

    std::vector<SPlayerRecord> players;
    std::vector<std::string> lost;
    std::vector<std::string> pauses;
    std::vector<std::unique_ptr<CCommand>> commands;
    std::vector<std::string> sounds;
    // Not owned; SetUp points it at the fixture's GUI.
    CGui* gui = nullptr;
};

// SetUp loads the window types and makes the chat buffer, but no screen. A test must call Start
// before it uses m_screen, Edit or Entry.
class ChatTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The clock stands still between reads, so lines expire only by the time a test adds to
        // g_now.
        testclock::g_stepPerRead = 0.0;
        const std::string data = std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/";
        for (const char* file : {"main.gui", "chat.gui", "player_lost_window.gui", "dialogs.gui"})
            ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + file)) << file;
        // Runs once, after all four files are read.
        m_gui->ResolveTypes();
        m_host.gui = m_gui.get();
        m_chat = std::make_unique<CChatBuffer>(nullptr, CId(4702, 1));
    }
    void TearDown() override {
        // The screen holds a raw pointer to the chat buffer, so it must go first; both go before
        // the base class tears down the GUI.
        m_screen.reset();
        m_chat.reset();
        WindowTest::TearDown();
    }
    // Names become players in order, the first with machine id 0. A second call in the same test
    // replaces the screen but keeps the chat buffer and the host's recorded commands.
    void Start(bool multiplayer, const std::vector<std::string>& names) {
        m_host.players.clear();
        for (size_t i = 0; i < names.size(); ++i) {
            SPlayerRecord player;
            player.name = names[i];
            player.machineId = static_cast<int32_t>(i);
            m_host.players.push_back(player);
        }
        m_screen = std::make_unique<CGameIdler>(m_host, m_clock, multiplayer);
        m_screen->BindMainInterface();
        m_screen->SetChat(m_chat.get());
    }
    // Looks the box up afresh on every call and returns null when the tool pane, the chat window
    // or the box is missing. The main interface itself is not checked.
    CEditBox* Edit() const {
        CGuiWindow* toolpane = m_screen->GetMainInterface()->GetMainWindow()->FindSubWindow("toolpane");
        CGuiWindow* window = toolpane ? toolpane->FindSubWindow("chat_window") : nullptr;
        return window ? dynamic_cast<CEditBox*>(window->FindChild("chat_message")) : nullptr;
    }
    // The chat window's entry of the player at the index, or null.
    CGuiWindow* Entry(size_t index) const {
        // The same path as in Edit, then the child named after the index: 2 looks for "player_2".
        CGuiWindow* toolpane = m_screen->GetMainInterface()->GetMainWindow()->FindSubWindow("toolpane");
        CGuiWindow* window = toolpane ? toolpane->FindSubWindow("chat_window") : nullptr;
        CGuiElement* entry = window ? window->FindChild("player_" + std::to_string(index)) : nullptr;
        return dynamic_cast<CGuiWindow*>(entry);
    }
    // The line of the last command posted, when it is a chat message.
    const CCountryChat* LastLine() const {
        // Null when nothing was posted, when the newest command is not a chat message, or when its
        // line is of another type. The line still belongs to the command.
        if (m_host.commands.empty()) return nullptr;
        const auto* message = dynamic_cast<const CChatMessage*>(m_host.commands.back().get());
        return message ? dynamic_cast<const CCountryChat*>(message->GetLine()) : nullptr;
    }
    // Keeps the order of the list, so comparisons check the order of the recipients too.
    static std::vector<std::string> Names(const CStringList& list) {
        std::vector<std::string> names;
        for (const CStringList::Node* node = list.GetHead(); node; node = node->GetNext())
            names.push_back(node->GetValue());
        return names;
    }

    // Declared before the screen, which is built on references to the host and the clock, so both
    // outlive it.
    CChatHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CChatBuffer> m_chat;
    std::unique_ptr<CGameIdler> m_screen;
};

TEST_F(ChatTest, ASinglePlayerGameHasNoChatWindow) {
    Start(false, {"Kenji"});
    m_screen->OpenChatWindow();
    EXPECT_FALSE(m_screen->IsChatWindowShown());
}

TEST_F(ChatTest, TheWindowListsThePlayersAndTakesTheKeyboard) {
    Start(true, {"Kenji", "Aiko"});
    m_screen->OpenChatWindow();
    EXPECT_TRUE(m_screen->IsChatWindowShown());
    ASSERT_NE(Edit(), nullptr);
    EXPECT_TRUE(Edit()->HasFocusLock());
    m_screen->CloseChatWindow();
    EXPECT_FALSE(m_screen->IsChatWindowShown());
    // The box is still found after closing: the window is hidden, not taken out of the tool pane.
    EXPECT_FALSE(Edit()->HasFocusLock());
}

TEST_F(ChatTest, ASentLineCarriesItsRecipientsAndABlankLineClosesTheWindow) {
    Start(true, {"Kenji", "Aiko", "Daisuke"});
    m_screen->OpenChatWindow();
    Edit()->SetText("Well met");
    m_screen->SendChat();
    const CCountryChat* line = LastLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetMessage(), "Well met");
    EXPECT_EQ(line->GetUser(), "Kenji");
    EXPECT_TRUE(line->IsToAll());
    // A line to everybody still names each recipient, the sender included.
    EXPECT_EQ(Names(line->GetRecipients()), (std::vector<std::string>{"Kenji", "Aiko", "Daisuke"}));
    EXPECT_EQ(m_host.sounds, (std::vector<std::string>{"chat_sent"}));
    EXPECT_EQ(Edit()->GetText(), "");
    EXPECT_TRUE(m_screen->IsChatWindowShown()) << "sending keeps the window open";
    // Daisuke left out by a click on his name: the others are named, not everybody.
    ASSERT_NE(Entry(2), nullptr);
    // The click arrives on the name inside the entry, and the handler works out from it which
    // player to switch off.
    m_screen->OnChatNameClicked(Entry(2)->FindChild("name"));
    EXPECT_FALSE(m_host.players[2].recipient);
    Edit()->SetText("Between us");
    m_screen->SendChat();
    ASSERT_NE(LastLine(), nullptr);
    EXPECT_FALSE(LastLine()->IsToAll());
    EXPECT_EQ(Names(LastLine()->GetRecipients()), (std::vector<std::string>{"Kenji", "Aiko"}));
    // None, then all.
    m_screen->OnChatNone();
    for (const SPlayerRecord& player : m_host.players) EXPECT_FALSE(player.recipient);
    m_screen->OnChatAll();
    for (const SPlayerRecord& player : m_host.players) EXPECT_TRUE(player.recipient);
    // Blanks send nothing and close the window.
    const size_t posted = m_host.commands.size();
    Edit()->SetText("   ");
    m_screen->SendChat();
    EXPECT_EQ(m_host.commands.size(), posted);
    EXPECT_FALSE(m_screen->IsChatWindowShown());
}

TEST_F(ChatTest, FiveOrMorePlayersGetTheShortEntries) {
    // Four and five lie on either side of the limit.
    for (size_t count : {4u, 5u}) {
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i) names.push_back("P" + std::to_string(i));
        Start(true, names);
        m_screen->OpenChatWindow();
        CGuiWindow* entry = Entry(0);
        ASSERT_NE(entry, nullptr) << count;
        // Only the long entry has a "name" child: four players expect one, five expect none.
        EXPECT_EQ(entry->FindChild("name") != nullptr, count == 4) << count;
    }
}

TEST_F(ChatTest, OnlyTheLinesThatConcernThePlayerShow) {
    Start(true, {"Kenji", "Aiko", "Daisuke"});
    struct SCase {
        const char* user;
        std::vector<std::string> recipients;
        bool toAll;
        bool shown;
    };
    // Seen by Kenji, in order: a line to all; his own line, though he is not among its recipients;
    // one naming him second; one naming somebody else; and one naming "kenji", which fails because
    // names compare by case.
    const SCase cases[] = {
        {"Aiko", {}, true, true},
        {"Kenji", {"Aiko"}, false, true},
        {"Aiko", {"Daisuke", "Kenji"}, false, true},
        {"Aiko", {"Daisuke"}, false, false},
        {"Aiko", {"kenji"}, false, false},
    };
    // A running total, since shown lines pile up: 1, 2, 3, then still 3 for the two hidden ones.
    size_t expected = 0;
    for (const SCase& c : cases) {
        CStringList recipients;
        for (const std::string& name : c.recipients) recipients.AddTail(name);
        m_chat->AddLine(CCountryChat(-1, "Hoshino", "hello", c.user, recipients, c.toAll));
        if (c.shown) ++expected;
        EXPECT_EQ(m_screen->GetChatLines().size(), expected) << c.user << " to " << c.recipients.size();
    }
    // The front is the oldest line.
    EXPECT_EQ(m_screen->GetChatLines().front(), "Aiko(Hoshino): hello");
}

TEST_F(ChatTest, ABurstIsCutBackAFrameALineAndTheRestFadeOneByOne) {
    Start(true, {"Kenji", "Aiko"});
    // Eleven lines, "0" to "10", one more than the maximum of ten. Adding them trims nothing; that
    // is left to ExpireChatLines.
    for (int i = 0; i < 11; ++i) m_chat->AddLine(CCountryChat(-1, "", std::to_string(i), "Aiko", {}, true));
    EXPECT_EQ(m_screen->GetChatLines().size(), 11u);
    m_screen->ExpireChatLines();
    EXPECT_EQ(m_screen->GetChatLines().size(), 10u);
    // The oldest line, "0", was the one dropped.
    EXPECT_EQ(m_screen->GetChatLines().front(), "Aiko*> 1");
    m_screen->ExpireChatLines();
    EXPECT_EQ(m_screen->GetChatLines().size(), 10u) << "at the maximum, only time takes lines";
    // The wait is 11 seconds: 10.9 is too short, and the further 0.2 makes 11.1 and takes one
    // line.
    testclock::g_now += 10.9;
    m_screen->ExpireChatLines();
    EXPECT_EQ(m_screen->GetChatLines().size(), 10u);
    testclock::g_now += 0.2;
    m_screen->ExpireChatLines();
    EXPECT_EQ(m_screen->GetChatLines().size(), 9u);
    // Removing a line starts the wait again, so a second call at the same moment takes nothing.
    m_screen->ExpireChatLines();
    EXPECT_EQ(m_screen->GetChatLines().size(), 9u) << "the next one 11 seconds after this change";
}

TEST_F(ChatTest, LostPlayersAreNamedTogetherTheGamePausesAndEverybodyIsTold) {
    Start(true, {"Kenji", "Aiko", "Daisuke"});
    auto window = std::make_unique<CPlayerLostWindow>(*m_screen, nullptr);
    // Kept because the window is moved into the screen next; valid as long as the screen lives.
    CPlayerLostWindow* lost = window.get();
    m_screen->SetPlayerLostWindow(std::move(window));
    ASSERT_NE(lost->GetWindow(), nullptr);
    EXPECT_FALSE(lost->IsShown());
    // A game already paused (every game starts so) posts no pause.
    m_screen->Init();
    ASSERT_TRUE(m_screen->IsPaused());
    m_host.lost = {"Aiko", "Daisuke"};
    lost->OnSessionEvent(5);
    EXPECT_TRUE(lost->IsShown());
    EXPECT_EQ(lost->GetTitle(), "PLAYER_LOST_TITLE");
    EXPECT_EQ(lost->GetLostNames(), "AikoDaisuke");
    EXPECT_TRUE(m_host.pauses.empty());
    ASSERT_NE(LastLine(), nullptr);
    EXPECT_TRUE(LastLine()->IsToAll());
    // The others are told by an ordinary chat line to all, with the same text the window shows.
    EXPECT_EQ(LastLine()->GetMessage(), lost->GetDescription());
    // Play on: lifts the pause on every machine and hides the window.
    lost->OnContinue();
    EXPECT_EQ(m_host.pauses, (std::vector<std::string>{"Kenji 0 0"}));
    EXPECT_FALSE(lost->IsShown());
    // Unknown codes change nothing.
    lost->OnSessionEvent(6);
    EXPECT_FALSE(lost->IsShown());
}

TEST_F(ChatTest, ALostHostLeavesOnlySavingAndResigning) {
    Start(true, {"Kenji", "Aiko"});
    // Owned by the test here, not by the screen. It is destroyed before TearDown resets the screen
    // it refers to.
    CPlayerLostWindow lost(*m_screen, nullptr);
    lost.OnSessionEvent(3);
    EXPECT_TRUE(lost.IsShown());
    EXPECT_EQ(lost.GetTitle(), "SERVER_LOST_TITLE");
    // Without this button the window offers no way to play on, unlike after the loss of a player.
    EXPECT_FALSE(lost.GetWindow()->FindChild("continue_button")->IsShown());
    EXPECT_TRUE(m_screen->IsPaused());
    EXPECT_TRUE(m_screen->IsForcedPause());
    // The quit button asks the resign question.
    lost.OnQuit();
    // Must hold before the popup at index 0 is fetched.
    ASSERT_EQ(m_screen->GetPopupCount(), 1);
    auto* question = dynamic_cast<CTitledKeyDialog*>(m_screen->GetPopupAt(0));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetKey(), "RESIGN");
}

}  // namespace
}  // namespace windowtest
