// The developer console: output, history and its file, and the interpreter's commands.
#include "source/application/console.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/luainterface.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/characterinteraction.h"
#include "source/effects/eventmanager.h"
#include "source/ingame/gameidler.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "tests/support/gameworld.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/testclock.h"

namespace {

// Collects what a console prints so that a test can compare the replies of one line at a time.
// Hook has to be called on a console before Run, because Run sees replies only through the print
// hook. Without the hook it returns an empty list, which a test would read as a silent command.
class ConsoleTest : public gametest::GameWorldTest {
protected:
    // The ninja clans, as the program reads them before any game.
    void SetUp() override {
        GameWorldTest::SetUp();
        // Made after the base set-up and destroyed before the base tear-down, so the manager
        // exists only while the fixture's world stands around it.
        CNinjaClanManager::CreateInstance();
    }
    void TearDown() override {
        CNinjaClanManager::DestroyInstance();
        GameWorldTest::TearDown();
    }
    // Remembers how many lines were printed before the command and returns the tail added by it.
    // With 3 lines already collected and a command that prints one, the result is the range from 3
    // to 4, a single line. A command that prints nothing gives an empty list, which the tables
    // write as {}.
    std::vector<std::string> Run(CConsole& console, const std::string& line) {
        const size_t before = printed.size();
        console.Execute(line);
        return std::vector<std::string>(printed.begin() + static_cast<long>(before), printed.end());
    }
    CConsole MakeConsole() { return CConsole(""); }
    // The hook captures the fixture, not the console, so every hooked console appends to the same
    // list. The consoles are locals of the test bodies and are gone before the fixture is.
    void Hook(CConsole& console) {
        console.SetPrintHook([this](const std::string& text) { printed.push_back(text); });
    }
    // Grows for the whole test and is not cleared between commands; Run depends on that by working
    // with an offset into it.
    std::vector<std::string> printed;
};

// A file that can't be opened gives an empty list, since the first getline fails. An empty line
// inside the file is kept as an empty string, which the history test needs to see the blank entry
// it executed, while the newline that ends the last line adds no entry.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(ConsoleLineTest, WordsAndAmounts) {
    // A blank is a separator by itself and runs of blanks aren't merged: two blanks in "honor  5"
    // enclose an empty word, so the amount is word 2 and not word 1. An empty line still gives one
    // word, so word 0 exists for it too.
    EXPECT_EQ(SplitConsoleLine(""), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitConsoleLine("honor  5"), (std::vector<std::string>{"honor", "", "5"}));
    EXPECT_EQ(SplitConsoleLine("a b"), (std::vector<std::string>{"a", "b"}));
    struct Case {
        const char* word;
        int32_t raw;
    };
    // The raw amount counts thousandths: 1.2345 is 1234.5 thousandths and rounds to 1235, and -2
    // becomes -2000. Text that isn't a number counts as 0, and amounts outside the 32-bit range
    // stop at its limits instead of wrapping.
    for (const Case c : {Case{"1.2345", 1235}, Case{"-2", -2000}, Case{"", 0}, Case{"abc", 0},
                         Case{"5000", 5000000}, Case{"1e30", INT32_MAX}, Case{"-1e30", INT32_MIN}})
        EXPECT_EQ(ConsoleAmountToRaw(c.word), c.raw) << c.word;
}

// One console runs all rows from top to bottom, so the order of the rows matters. The switches are
// toggles: the first "debug id" turns the ids on and the second turns them off again. Removing one
// row of such a pair changes the replies expected further down. The names are case sensitive, as
// "Help" is an unknown command.
TEST_F(ConsoleTest, RepliesOfCommandsWithoutAWorldByTable) {
    struct Case {
        const char* line;
        std::vector<std::string> replies;
    };
    const std::vector<Case> cases = {
        {"help", {"No help for you!"}},
        {"Help", {"Unknown command."}},
        {"", {"Unknown command."}},
        {"   ", {"Unknown command."}},
        {"rbord", {}},
        {"mapmode", {"Possible modes: broken, fort, tax, income"}},
        {"mapmode sepia", {}},
        {"mapmode fort", {"mapmode: the graphical map is not available here"}},
        {"window", {"Valid commands are: open  close"}},
        {"window open", {"Valid commands are: open <windowName> close"}},
        {"window shut", {"Valid commands are: open <windowName> close"}},
        {"reload", {"Valid arguments are: file"}},
        {"reload flags", {}},
        {"reloadfx", {"Valid arguments are: effect_name"}},
        {"reloadtexture", {"Valid arguments are: texture_name"}},
        {"spawnactor samurai", {"Syntax is spawnactor <actorname> <provinceid> [animation]"}},
        {"event", {"You must type an event number!"}},
        {"event 999999", {"There is no event with ID #999999"}},
        {"kill 424242", {"Invalid Character"}},
        {"revolt 0", {"Invalid Province"}},
        {"revolt 100000", {"Invalid Province"}},
        {"revolt -3", {"Invalid Province"}},
        {"debug", {}},
        {"debug nonsense", {}},
        {"debug id", {"Showing ids in tooltips"}},
        {"debug id", {"Not showing ids in tooltips"}},
        {"debug assert", {"Asserts are now turned off."}},
        {"debug assert", {"Asserts are now turned on."}},
        {"debug fow", {"Fog of war turned off."}},
        {"debug fow", {"Fog of war turned on."}},
        {"debug ti", {"Terra Incognita turned off."}},
        {"debug ti", {"Terra Incognita turned on."}},
        {"debug events", {"Debugging events"}},
        {"debug ninja", {"Player gets all ninja"}},
        {"debug ninja", {"Player gets ninja as normal"}},
        {"debug ai", {"AI Strategy debug disabled"}},
        {"debug ai 424242", {"AI Strategy: Invalid Character"}},
        {"debug keepautosave", {"Saving all autosaves enabled"}},
        {"mapautosave 300", {"Saving map on autosaves enabled"}},
        {"mapautosave", {"Saving map on autosaves disabled"}},
        {"play 5", {}},
    };
    CConsole console = MakeConsole();
    Hook(console);
    for (const Case& c : cases) EXPECT_EQ(Run(console, c.line), c.replies) << c.line;
    // A single number sets both limits. The later "mapautosave" without a number turned the saving
    // off but left the 300 in place, which is why it can still be read here.
    EXPECT_EQ(GetConsoleSwitches().mapAutosaveMaxWidth, 300);
    EXPECT_EQ(GetConsoleSwitches().mapAutosaveMaxHeight, 300);
    // The switches are reached through a free function and outlive this console, so what the table
    // left set has to be put back to the defaults before another test runs. The statistics flag
    // belongs to the event manager and is reset separately.
    GetConsoleSwitches() = SConsoleSwitches();
    CEventManager::SetStatisticsEnabled(false);
}

// Receives what the message handler delivers.
class CCountingReceiver : public CMessageReceiver {
public:
    // The message comes in by value, so the receiver owns it and it is destroyed on return; only
    // the count remains. Posting and logging are counted apart because one delivered message
    // causes one call of each.
    void OnMessagePosted(std::unique_ptr<CMessageValue>) override { ++posted; }
    void UpdateMessageLog(std::unique_ptr<CMessageValue>) override { ++logged; }
    int posted = 0;
    int logged = 0;
};

// Mended: the console flipped switches of its own that nothing read.
TEST_F(ConsoleTest, DebugSwitchesSetTheFlagsTheirReadersUse) {
    CConsole console = MakeConsole();
    Hook(console);
    EXPECT_FALSE(IsAllInteractionsPossible());
    Run(console, "debug alldiplo");
    EXPECT_TRUE(IsAllInteractionsPossible());
    Run(console, "debug alldiplo");
    EXPECT_FALSE(IsAllInteractionsPossible());

    // Cleared first, so that the true read after the command can only come from the command. It is
    // cleared again afterwards because the flag is static and would carry over into other tests.
    CEventManager::SetStatisticsEnabled(false);
    Run(console, "debug events");
    EXPECT_TRUE(CEventManager::IsStatisticsEnabled());
    CEventManager::SetStatisticsEnabled(false);

    // Edge scrolling starts enabled, so one command must turn it off and the second must bring it
    // back. The second run also leaves the static flag as the test found it.
    EXPECT_TRUE(CMapCameraControl::IsEdgeScrollEnabled());
    EXPECT_EQ(Run(console, "debug nomouse"), (std::vector<std::string>{"Mouse scroll disabled"}));
    EXPECT_FALSE(CMapCameraControl::IsEdgeScrollEnabled());
    Run(console, "debug nomouse");
    EXPECT_TRUE(CMapCameraControl::IsEdgeScrollEnabled());

    // The all-ninja mode hands the free clans to the player.
    CCharacter* player = AddCharacter(7, "Kenji");
    // The mode employs the clans for the local player, so he has to be known before the switch is
    // thrown. When the mode is off the employer is a null pointer, not the null character.
    m_state->SetLocalPlayerCharacter(CObjectRef(player));
    CNinjaClanManager* ninja = CNinjaClanManager::GetExisting();
    EXPECT_EQ(Run(console, "debug ninja"), (std::vector<std::string>{"Player gets all ninja"}));
    EXPECT_EQ(ninja->GetAllNinjaEmployer(), player);
    EXPECT_EQ(Run(console, "debug ninja"), (std::vector<std::string>{"Player gets ninja as normal"}));
    EXPECT_EQ(ninja->GetAllNinjaEmployer(), nullptr);

    // The screen that plays the game watches it.
    CQuietGameIdlerHost host;
    testclock::CTestClock clock;
    CGameIdler screen(host, clock, false);
    // The state keeps a plain pointer to a screen that lives on this test's stack. It is taken
    // back at the end of the test, before the screen is destroyed, so that the tear-down never
    // meets a dangling pointer.
    m_state->SetInterfaceState(&screen);
    EXPECT_EQ(Run(console, "debug spectator"), (std::vector<std::string>{"Spectator mode"}));
    EXPECT_TRUE(screen.IsSpectatorMode());
    m_state->SetInterfaceState(nullptr);
}

// Mended: with asserts off a posted message was still logged, listed and shown.
TEST_F(ConsoleTest, WithAssertsOffAPostedMessageIsReleasedUnseen) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    const CMessageType* type = handler->AddMessageType("CONSOLE_TEST_MESSAGE");
    CCountingReceiver receiver;
    handler->SetReceiver(&receiver);
    // Builds a new message on every call, since PostMessage takes ownership and a message can't be
    // posted twice.
    const auto post = [&] {
        handler->PostMessage(
            std::make_unique<CMessageValue>(type, CTextParameterList(), CId(), 0, CId(), CId()), true);
    };
    CConsole console = MakeConsole();
    Hook(console);
    post();
    EXPECT_EQ(receiver.posted, 1);
    EXPECT_EQ(Run(console, "debug assert"), (std::vector<std::string>{"Asserts are now turned off."}));
    // Cleared after the switch command and right before the post, so an empty log below shows that
    // the post itself wrote nothing.
    m_log.clear();
    post();
    EXPECT_EQ(receiver.posted, 1);
    EXPECT_EQ(receiver.logged, 1);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(Run(console, "debug assert"), (std::vector<std::string>{"Asserts are now turned on."}));
    // The count goes from 1 to 2 and not to 3: the message posted while asserts were off was
    // dropped, not held back for later. This part also leaves the asserts on for other tests.
    post();
    EXPECT_EQ(receiver.posted, 2);
    // The handler is a singleton and outlives the receiver, which is a local of this test, so the
    // pointer must be withdrawn here.
    handler->SetReceiver(nullptr);
}

TEST_F(ConsoleTest, CharacterCommandsChangeTheWorld) {
    CCharacter* lord = AddCharacter(77, "Kenji");
    lord->SetBirthDate(CDate("1520.3.5"));
    CConsole console = MakeConsole();
    Hook(console);
    // The first argument is the number of years and the second the character's id. Ten years are
    // taken from the year alone: 1520.3.5 becomes 1510.3.5 with month and day unchanged.
    EXPECT_EQ(Run(console, "age 10 77"),
              (std::vector<std::string>{"Changed birth date of " + lord->GetFullName()}));
    EXPECT_EQ(lord->GetBirthDate(), CDate("1510.3.5"));
    // Years past any count are taken without overflowing (the sanitizer build checks the arithmetic);
    // the second one goes past the smallest year a date can hold.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Run(console, "age 99991111111199 77"),
                  (std::vector<std::string>{"Changed birth date of " + lord->GetFullName()}));
    lord->SetBirthDate(CDate("1510.3.5"));
    // The null character stands for every missing one: it is never aged.
    const CDate nullBirth = GetNullCharacter()->GetBirthDate();
    // An unknown id and a missing one get the same reply. The birth date compared afterwards shows
    // that neither command fell through to the shared null character.
    EXPECT_EQ(Run(console, "age 10 4242"), (std::vector<std::string>{"Invalid Character"}));
    EXPECT_EQ(Run(console, "age 10"), (std::vector<std::string>{"Invalid Character"}));
    EXPECT_EQ(GetNullCharacter()->GetBirthDate(), nullBirth);
    EXPECT_EQ(Run(console, "kill 77"), (std::vector<std::string>{lord->GetFullName() + " DIES!"}));
    EXPECT_FALSE(lord->IsAlive());
    // A dead character is refused like an unknown one, so a second kill has no effect and no
    // second death message.
    EXPECT_EQ(Run(console, "kill 77"), (std::vector<std::string>{"Invalid Character"}));
}

TEST_F(ConsoleTest, HistoryBrowsesAndItsFileGrowsUpToItsCap) {
    const std::string path = (TempDirectory() / "console_history.txt").string();
    {
        std::ofstream out(path);
        for (int i = 0; i < 50; ++i) out << "line " << i << "\n";
    }
    CConsole console(path);
    ASSERT_EQ(console.GetHistory().size(), 50u);
    EXPECT_EQ(console.GetHistory().front(), "line 49");
    console.Execute("help");
    EXPECT_EQ(console.GetHistory().size(), 50u);  // one added, the oldest dropped
    // A repeat of the newest line and an empty line are both left out of the history in memory, so
    // "help" stands there once. The file takes every executed line: 50 written above plus "help",
    // "help" and the empty one make 53.
    console.Execute("help");
    console.Execute("");
    EXPECT_EQ(console.GetHistory()[0], "help");
    EXPECT_EQ(console.GetHistory()[1], "line 49");
    std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 53u);
    EXPECT_EQ(lines[50], "help");
    EXPECT_EQ(lines[51], "help");
    EXPECT_EQ(lines[52], "");
    // Browsing.
    console.HistoryNewer();
    EXPECT_EQ(console.GetHistoryCursor(), -1);
    console.HistoryOlder();
    console.HistoryOlder();
    EXPECT_EQ(console.GetEditText(), "line 49");
    console.HistoryNewer();
    EXPECT_EQ(console.GetEditText(), "help");
    console.HistoryNewer();
    EXPECT_EQ(console.GetEditText(), "");
    EXPECT_EQ(console.GetHistoryCursor(), -1);
    // The toggle characters never reach the edit line.
    console.SetEditText(std::string("he\xA7lp`"));
    EXPECT_EQ(console.GetEditText(), "help");
    // Past the cap the file keeps its newest half.
    for (int i = 0; i < CConsole::MAX_HISTORY_FILE_LINES; ++i) console.Execute("rbord");
    // The file already held 53 lines when the loop added as many as the cap allows, so the limit
    // was surely passed and the file cut at least once.
    lines = ReadLines(path);
    EXPECT_LE(lines.size(), static_cast<size_t>(CConsole::MAX_HISTORY_FILE_LINES));
    EXPECT_EQ(lines.back(), "rbord");
    CConsole again(path);
    EXPECT_EQ(again.GetHistory().front(), "rbord");
}

TEST_F(ConsoleTest, OutputKeepsThirtyTwoLinesAndMultiplayerRefusesEveryLine) {
    CConsole console = MakeConsole();
    for (int i = 0; i < 33; ++i) console.Print("line " + std::to_string(i));
    ASSERT_EQ(console.GetOutput().size(), 32u);
    EXPECT_EQ(console.GetOutput().front(), "line 1");
    // The refusal comes as an output line, so "help" gets no reply of its own, yet the line still
    // enters the history as a normal one would.
    console.SetMultiplayerQuery([] { return true; });
    console.Execute("help");
    EXPECT_EQ(console.GetOutput().back(), "No cheats in MP");
    EXPECT_EQ(console.GetHistory().front(), "help");
}

TEST_F(ConsoleTest, LuaTextKeepsItsBlanks) {
    CConsole console = MakeConsole();
    console.Execute("luado console_value = 6 * 7");
    console.Execute("luado function console_fn() console_value = 1 end");
    CLuaState* lua = CLuaInterface::GetState(0);
    // RunString returns 0 when the chunk ran without an error, so the Lua assert inside carries
    // the check. The console and this test use the same state, number 0, which is how the global
    // set by luado is visible here.
    EXPECT_EQ(lua->RunString("assert(console_value == 42)"), 0);
    // Defining the function didn't run it, as the value was still 42 above. Only this call can
    // turn it into 1.
    console.Execute("luarun console_fn");
    EXPECT_EQ(lua->RunString("assert(console_value == 1)"), 0);
    console.Execute("luarun no_such_function");  // reported by the interpreter, nothing thrown
}
