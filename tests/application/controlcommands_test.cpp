// Tests of the control commands: their stream form, copies, validity, effects, the check of who may
// send them, and their execution through a single-player session.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "source/application/controlcommands.h"
#include "source/application/prototypes.h"
#include "tests/support/gameworld.h"

namespace {

using gametest::GameWorldTest;

// The interface state of the tests: records what the commands ask of it.
class CRecordingIdler : public CNullIdler, public CControlCommandHandler {
public:
    // Every call is added to one list as text with its arguments. A test compares the whole list,
    // so a missing call, an extra one or a wrong order all fail.
    void OnStartGameCommand() override { m_calls.push_back("start"); }
    void OnSelectBookmark(const CBookmarkRecord& bookmark) override {
        m_calls.push_back("bookmark " + bookmark.m_nameKey);
    }
    void OnClearBookmark() override { m_calls.push_back("clearbookmark"); }
    void OnLoadGame(CByteBuffer* data) override {
        // The handler receives a raw pointer and must own it. Keeping it in a unique_ptr frees it
        // with the fixture and lets a test look at the data after the command that delivered it is
        // gone.
        m_loaded.reset(data);
        m_calls.push_back("loadgame");
    }
    void OnLoadGameStart() override { m_calls.push_back("loadgamestart"); }
    bool IsPauseHeld() const override { return m_pauseHeld; }
    void OnPauseCommand(bool value, const std::string& name) override {
        m_calls.push_back(std::string("pause ") + (value ? "yes " : "no ") + name);
    }
    void SetAutosaveRequest(bool start) override {
        m_calls.push_back(start ? "autosave yes" : "autosave no");
    }
    void TogglePause() override { m_calls.push_back("togglepause"); }
    void OnSpeedButton() override { m_calls.push_back("speedbutton"); }
    void InvalidateMap(int32_t flags) override { m_calls.push_back("invalidate " + std::to_string(flags)); }
    bool IsMultiplayer() const override { return m_multiplayer; }

    std::vector<std::string> m_calls;
    std::unique_ptr<CByteBuffer> m_loaded;
    // Set by a test to play a pause that is being held; the pause command asks for it before it
    // calls OnPauseCommand.
    bool m_pauseHeld = false;
    bool m_multiplayer = false;
};

// The game setup screen of the tests, registered under its fixed id.
class CRecordingSetup : public CIdHolder, public CGameSetupHandler {
public:
    // The commands aren't given the setup screen; they find it by this id. A local of this class
    // in a test is therefore enough to receive the calls, and a test without one runs with no
    // setup screen at all.
    CRecordingSetup() : CIdHolder(GAME_SETUP_ID) {}
    void OnReset(bool clear, CDate date) override {
        m_calls.push_back(std::string("reset ") + (clear ? "yes " : "no ") + date.ToString());
    }
    void OnPlayerAdded(const CPlayerInfo& player) override { m_calls.push_back("added " + player.GetName()); }
    void OnPlayerRemoved(const CPlayerInfo& player) override {
        m_calls.push_back("removed " + player.GetName());
    }
    void OnControllerChanged(const CPlayerInfo& player) override {
        // Writes the number of the character as the player's record holds it at the time of the
        // call, so "controller Hiro 1" also shows that the record was updated before the screen
        // was told.
        m_calls.push_back("controller " + player.GetName() + " " +
                          std::to_string(player.GetCharacterId().GetId().GetId()));
    }
    std::vector<std::string> m_calls;
};

// A chat buffer and an in-game lobby of the tests.
class CRecordingChatBuffer {
public:
    // The buffer is given the address of the output, so the output is declared before it: members
    // are built in the order of declaration and destroyed in reverse, and the output outlives the
    // buffer.
    explicit CRecordingChatBuffer(const CId& id) : m_buffer(&m_output, id) {}
    // The texts the buffer's element received.
    const std::vector<std::string>& Texts() const { return m_output.m_texts; }
    CChatBuffer* Buffer() { return &m_buffer; }

private:
    // Keeps just the texts; the line limit and the display value have no meaning without a real
    // element and are ignored.
    struct SOutput : CChatOutput {
        void SetLineLimit(int32_t) override {}
        void AddText(const std::string& text) override { m_texts.push_back(text); }
        void SetDisplayValue(int32_t) override {}
        std::vector<std::string> m_texts;
    };
    SOutput m_output;
    CChatBuffer m_buffer;
};

class CRecordingLobby : public CIdHolder, public CInGameLobbyHandler {
public:
    explicit CRecordingLobby(const CId& id) : CIdHolder(id) {}
    void OnPlayerArrived(const std::string& name, int32_t machineId) override {
        m_calls.push_back("arrived " + name + " " + std::to_string(machineId));
    }
    void OnPlayerLeft(const std::string& name, int32_t machineId) override {
        m_calls.push_back("left " + name + " " + std::to_string(machineId));
    }
    std::vector<std::string> m_calls;
};

// Fixed ids let the command makers below look the objects up by id without capturing them. The
// objects have to be alive when a maker runs, so the tests declare the chat buffer and the lobby
// before they use the samples.
constexpr CId CHAT_ID(4702, 3);
constexpr CId LOBBY_ID(4703, 4);

// The text form of a command as a stream holds it.
std::string StreamText(const CCommand& command) {
    // Writes the command under its type as the key, with its base fields and its own. The tests
    // also use this text to compare two commands, which spares a comparison of fields for every
    // type.
    return WriteText([&command](CWriter& writer) { writer.WriteObject(command.GetType(), command); });
}

// The command written in the given form and read back through the factory (null when none was read).
std::unique_ptr<CCommand> ReadBack(const CCommand& command, bool binary) {
    // Goes the whole way a command in a stream goes: written under its type key, parsed again, and
    // built by the factory from the registered prototype of that key. The parser's name becomes
    // the name of the command read, which the round-trip test checks.
    const CByteBuffer bytes = WriteToMemory(
        binary, [&command](CWriter& writer) { writer.WriteObject(command.GetType(), command); });
    std::unique_ptr<CParser> parser = ParserOver(bytes, binary, "ReadingSession");
    std::vector<CCommand*> commands;
    CCommandFactory factory;
    ReadCommandList(*parser, commands, factory);
    // The list holds raw pointers owned by the caller. Anything other than exactly one command
    // counts as a failure, and whatever was read is deleted before null is returned.
    if (commands.size() != 1) {
        for (CCommand* read : commands) delete read;
        return nullptr;
    }
    return std::unique_ptr<CCommand>(commands.front());
}

// Gives each test a host on machine 1, a recording interface state and three characters with the
// ids 1, 2 and 3. The expected log lines and the sample commands rely on these ids.
class ControlCommandsTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        // The registry outlives a single test, so one known type is looked up first and the
        // prototypes are registered only when it is missing. Registering them for every test would
        // add each type again.
        if (!FindPrototype(TOKEN_SET_CONTROLLER)) RegisterPrototypes();
        // The lag watch is static state of the ping command. If an earlier test left it armed, the
        // first late ping of the next test would already react.
        CClientPingCommand::ResetLagWatch();
        m_state->SetSessionRole(true, 1);
        m_state->SetInterfaceState(&m_idler);
        m_taro = AddCharacter(1, "Taro");
        m_jiro = AddCharacter(2, "Jiro");
        m_saburo = AddCharacter(3, "Saburo");
    }

    void TearDown() override {
        // The state holds a plain pointer to a member of this fixture, so it is withdrawn before
        // the base class takes the world down.
        m_state->SetInterfaceState(nullptr);
        GameWorldTest::TearDown();
    }

    // The command as received from another machine.
    static void FromMachine(CCommand& command, uint16_t machineId) {
        // Stands in as a connection only by its address: a command counts as received from outside
        // when its sender isn't null. There is no connection object behind the pointer, so nothing
        // may dereference it. It is static so that the address stays valid after the call.
        static int connection = 0;
        command.SetSender(reinterpret_cast<CNetConnection*>(&connection));
        command.SetMachineId(machineId);
    }

    int32_t Controller(const CCharacter* character) const {
        return m_state->GetController(character->GetId().GetId());
    }

    CRecordingIdler m_idler;
    CCharacter* m_taro = nullptr;
    CCharacter* m_jiro = nullptr;
    CCharacter* m_saburo = nullptr;
};

// One command of every registered type with fields that differ from the prototype's.
std::vector<std::function<CCommand*()>> SampleCommands() {
    // Returns makers and not commands, so every test builds fresh objects and owns them. The
    // bookmark's character is looked up here, while the other references are resolved when a maker
    // runs; the fixture's characters must exist before either.
    CBookmarkRecord bookmark;
    bookmark.m_nameKey = "BM_SENGOKU";
    bookmark.m_descriptionKey = "BM_SENGOKU_DESC";
    bookmark.m_date = CDate("1560.3.4");
    bookmark.m_endDate = CDate("1640.1.1");
    bookmark.m_characters.emplace_back(GetCharacterById(2u));
    // The bookmark is captured by copy because the local is gone when the makers are called.
    // Several values are chosen to be hard to write as text, such as the quotes inside a player's
    // name and the comma in the chat line.
    return {
        [] {
            return new CSetControllerCommand(CObjectRef(GetCharacterById(1u)),
                                             CObjectRef(GetCharacterById(2u)), 3);
        },
        [] { return new CClearAllControllersCommand(); },
        [] { return new CStartGameCommand(); },
        [] { return new CQuitCommand(); },
        [bookmark] { return new CSelectBookmarkCommand(bookmark); },
        [] { return new CClearBookmarkCommand(); },
        [] {
            // A zero byte, 0xFF and a quote inside the data: a form that treated the save as a
            // plain string would end at the zero or at the quote and lose the rest.
            return new CLoadGameCommand(CByteBuffer(std::vector<uint8_t>{'d', 'a', 't', 'e', 0, 0xFF, '"'}));
        },
        [] { return new CLoadGameStartCommand(); },
        [] { return new CResetGameCommand(true); },
        [] { return new CSetDifficultyCommand(4); },
        [] { return new CClaimCommand(CObjectRef(GetCharacterById(2u))); },
        [] { return new CSetHistoricalDateCommand(CDate("1582.6.21"), CDate("1650.12.31")); },
        [] { return new CAddPlayerCommand("Hiro \"the bold\"", 5, false); },
        [] { return new CPlayerConnectedCommand("Aki", 6, false, CObjectRef(FindById(LOBBY_ID))); },
        [] { return new CSetRandomCommand(-123456, 789); },
        [] { return new CPauseGameCommand("Hiro", true, true); },
        [] { return new CDoAutosaveCommand(true); },
        [] {
            // The largest and the smallest 32-bit value. The smallest is written as a subtraction
            // because 2147483648 doesn't fit an int, and the minus would be applied only after the
            // literal is read.
            return new CDailyTickCommand({7, -8, 2147483647, -2147483647 - 1});
        },
        [] { return new CIncreaseGameSpeedCommand(); },
        [] { return new CDecreaseGameSpeedCommand(); },
        [] { return new CClientPingCommand(CDate("1601.2.3"), 9); },
        [] { return new CWriteToChatBufferCommand(CObjectRef(FindById(CHAT_ID)), "hello, all", "Hiro"); },
    };
}

TEST_F(ControlCommandsTest, EveryTypeRoundTripsInTextAndBinaryWithItsOwnKeys) {
    // Both objects must exist for the whole test: the makers look them up by id, and a command
    // read back has to find the same objects again.
    CRecordingLobby lobby(LOBBY_ID);
    CRecordingChatBuffer chat(CHAT_ID);
    const std::vector<std::function<CCommand*()>> samples = SampleCommands();
    // Ties the samples to the number of command types, so that a maker dropped from the list is
    // noticed instead of silently narrowing the test.
    ASSERT_EQ(samples.size(), 22u);
    for (const auto& make : samples) {
        std::unique_ptr<CCommand> command(make());
        // The base fields get values that differ from a new command's, so a field that is lost on
        // the way shows up below.
        command->SetTickstamp(41);
        command->SetIdentity(77);
        command->SetTargetAsynchronous(true);
        const std::string text = StreamText(*command);
        ASSERT_NE(FindPrototype(static_cast<uint32_t>(command->GetType())), nullptr) << text;
        for (bool binary : {false, true}) {
            SCOPED_TRACE(text + (binary ? " (binary)" : " (text)"));
            std::unique_ptr<CCommand> read = ReadBack(*command, binary);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->GetType(), command->GetType());
            EXPECT_EQ(read->GetTickstamp(), 41);
            EXPECT_EQ(read->GetIdentity(), 77u);
            EXPECT_TRUE(read->IsTargetAsynchronous());
            EXPECT_EQ(read->GetName(), "ReadingSession");
            // The sender isn't part of the stream: a command that was read has none until the
            // receiving side sets it.
            EXPECT_EQ(read->GetSender(), nullptr);
            // The text is the reference for both forms. A command that went through binary must
            // write the same text again, which covers the fields of its own type without naming
            // them.
            EXPECT_EQ(StreamText(*read), text);
        }
    }
}

TEST_F(ControlCommandsTest, KeysAreWrittenInTheirOrder) {
    // Own keys after the base keys; claim writes its own key first.
    const std::string controller =
        StreamText(CSetControllerCommand(CObjectRef(m_taro), CObjectRef(m_jiro), 2));
    // The positions are compared in a chain, identity before machineid before character before
    // other, so the base keys come ahead of the command's own.
    EXPECT_LT(controller.find("identity"), controller.find("machineid"));
    EXPECT_LT(controller.find("machineid"), controller.find("character"));
    EXPECT_LT(controller.find("character"), controller.find("other"));
    const std::string claim = StreamText(CClaimCommand(CObjectRef(m_taro)));
    EXPECT_LT(claim.find("character"), claim.find("tickstamp"));
    // other is written only when it names a character; the date of a ping is its hour count.
    EXPECT_EQ(StreamText(CSetControllerCommand(CObjectRef(m_taro), CObjectRef(), 2)).find("other"),
              std::string::npos);
    EXPECT_NE(
        StreamText(CClientPingCommand(CDate("1601.2.3"), 9)).find(std::to_string(CDate("1601.2.3").GetRaw())),
        std::string::npos);
    // Unlike the ping, this command writes its date in quotes as year, month and day.
    EXPECT_NE(
        StreamText(CSetHistoricalDateCommand(CDate("1582.6.21"), CDate("1650.12.31"))).find("\"1582.6.21\""),
        std::string::npos);
}

TEST_F(ControlCommandsTest, ADailyTickWithoutValuesWritesNoValueKeyAndReadsBackEmpty) {
    // The braces make this an object. With round brackets the same line would declare a function
    // that returns a command.
    const CDailyTickCommand empty{std::vector<int32_t>()};
    EXPECT_EQ(StreamText(empty).find("value"), std::string::npos);
    for (bool binary : {false, true}) {
        std::unique_ptr<CCommand> read = ReadBack(empty, binary);
        ASSERT_TRUE(read);
        // A missing key reads back as an empty list, so leaving the key out loses nothing.
        EXPECT_TRUE(static_cast<CDailyTickCommand&>(*read).GetValues().empty());
    }
}

TEST_F(ControlCommandsTest, MalformedValuesKeepThePrototypeValues) {
    // Each block has a value of the wrong kind: text that is no date, a month past 12, a number
    // where the save data belongs, and a word where a machine id belongs. The good character value
    // after the bad machine id is there to be read on past the error.
    std::unique_ptr<CParser> parser = TextParser(
        "sethistoricaldate = { date = \"no date\" end_date = \"1600.13.1\" }\n"
        "loadgame = { game = 12 }\n"
        "set_controller = { machineid = many character = 7 }\n");
    std::vector<CCommand*> commands;
    CCommandFactory factory;
    ReadCommandList(*parser, commands, factory);
    // A bad value spoils its own field and not the command: all three are still built and put in
    // the list.
    ASSERT_EQ(commands.size(), 3u);
    auto* date = static_cast<CSetHistoricalDateCommand*>(commands[0]);
    EXPECT_EQ(date->GetDate(), CDate());
    EXPECT_EQ(date->GetEndDate(), CDate("1601.1.1"));  // month 13 is January of the next year
    EXPECT_EQ(static_cast<CLoadGameCommand*>(commands[1])->GetData(), nullptr);
    // The load command is read without data, and the missing data is what its validity check turns
    // down afterwards.
    EXPECT_FALSE(commands[1]->IsValid());
    EXPECT_EQ(static_cast<CSetControllerCommand*>(commands[2])->GetPlayerMachineId(), 0);
    for (CCommand* command : commands) delete command;
}

TEST_F(ControlCommandsTest, ClonesCopyEveryFieldAndOnlyTheChatCommandKeepsTheName) {
    CRecordingLobby lobby(LOBBY_ID);
    CRecordingChatBuffer chat(CHAT_ID);
    for (const auto& make : SampleCommands()) {
        std::unique_ptr<CCommand> command(make());
        command->SetName("Original");
        // The values are set after construction, so the copy can have them only from Clone and not
        // from the constructor. The machine id is compared by itself below.
        command->SetTickstamp(5);
        command->SetMachineId(4);
        std::unique_ptr<CCommand> copy(command->Clone("Copy"));
        SCOPED_TRACE(StreamText(*command));
        EXPECT_EQ(StreamText(*copy), StreamText(*command));
        EXPECT_EQ(copy->GetMachineId(), 4);
        EXPECT_EQ(copy->IsRecorded(), command->IsRecorded());
        // The original's own name is never carried over. The chat command takes the name passed to
        // Clone and the others are left with an empty one.
        EXPECT_EQ(copy->GetName(), command->GetType() == TOKEN_WRITETOCHATBUFFER ? "Copy" : "");
    }
    // The save data is copied into a buffer of the copy's own; no data clones to no data.
    CLoadGameCommand load(CByteBuffer(std::vector<uint8_t>{1, 2, 3}));
    std::unique_ptr<CCommand> copy(load.Clone(""));
    const CByteBuffer* data = static_cast<CLoadGameCommand&>(*copy).GetData();
    ASSERT_NE(data, nullptr);
    // Different addresses with the same size: each command owns its buffer, so one can be
    // destroyed or can hand its data over while the other stays usable.
    EXPECT_NE(data, load.GetData());
    EXPECT_EQ(data->GetSize(), 3u);
    std::unique_ptr<CCommand> empty(CLoadGameCommand().Clone(""));
    EXPECT_EQ(static_cast<CLoadGameCommand&>(*empty).GetData(), nullptr);
}

TEST_F(ControlCommandsTest, PrototypesAreRecordedByTheTable) {
    // The flag decides whether a session keeps a command in its record after running it. The speed
    // commands are marked false here, and the session test at the end accordingly finds none of
    // them among its recorded commands.
    const std::vector<std::pair<int32_t, bool>> recorded = {
        {TOKEN_SET_CONTROLLER, true},
        {TOKEN_CLEAR_ALL_CONTROLLERS, true},
        {TOKEN_STARTGAME, true},
        {TOKEN_QUIT, true},
        {TOKEN_SELECTBOOKMARK, true},
        {TOKEN_CLEARBOOKMARK, true},
        {TOKEN_LOADGAME, true},
        {TOKEN_LOADGAMESTART, true},
        {TOKEN_RESETGAME, true},
        {TOKEN_SETDIFFICULTY, true},
        {TOKEN_CLAIM, true},
        {TOKEN_SETHISTORICALDATE, true},
        {TOKEN_ADDPLAYER, true},
        {TOKEN_PLAYERCONNECTED, true},
        {TOKEN_SETRANDOM, true},
        {TOKEN_PAUSEGAME, true},
        {TOKEN_DOAUTOSAVE, false},
        {TOKEN_DAILY_TICK, false},
        {TOKEN_INCREASE_GAME_SPEED, false},
        {TOKEN_DECREASE_GAME_SPEED, false},
        {TOKEN_CLIENT_PING, false},
        {TOKEN_WRITETOCHATBUFFER, true},
    };
    for (const auto& entry : recorded) {
        const CCommand* prototype = FindPrototype(static_cast<uint32_t>(entry.first));
        ASSERT_NE(prototype, nullptr) << entry.first;
        EXPECT_EQ(prototype->GetType(), entry.first);
        EXPECT_EQ(prototype->IsRecorded(), entry.second) << entry.first;
    }
}

TEST_F(ControlCommandsTest, ValidityRules) {
    m_saburo->SetRebel(true);
    CRecordingLobby lobby(LOBBY_ID);
    CRecordingChatBuffer chat(CHAT_ID);
    // The share is a global define. At 0 a character without any holdings may claim, which lets
    // the claim rows test the reference alone. The old value is kept to be put back at the end.
    const int32_t share = NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE;
    NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE = 0;
    struct SCase {
        const char* what;
        std::function<CCommand*()> make;
        bool valid;
    };
    // The rows mark the edges of the rules. A difficulty of 4 passes and 5 or -1 doesn't; adding a
    // player needs a machine but removing one doesn't; an empty save buffer counts as data while
    // no buffer doesn't. The chat row with a lobby's id shows that the object found must also be
    // of the right kind.
    const std::vector<SCase> cases = {
        {"controller of a character",
         [this] { return new CSetControllerCommand(CObjectRef(m_taro), CObjectRef(), 1); }, true},
        {"controller of no character", [] { return new CSetControllerCommand(); }, false},
        {"controller of an unknown id",
         [] { return new CSetControllerCommand(CObjectRef(), CObjectRef(), 1); }, false},
        {"a character let go of without a new one",
         [this] { return new CSetControllerCommand(CObjectRef(), CObjectRef(m_taro), 2); }, true},
        {"controller of a rebel",
         [this] { return new CSetControllerCommand(CObjectRef(m_saburo), CObjectRef(), 1); }, false},
        {"claim at the share", [this] { return new CClaimCommand(CObjectRef(m_taro)); }, true},
        {"claim of nobody", [] { return new CClaimCommand(); }, false},
        {"player added", [] { return new CAddPlayerCommand("Hiro", 2, true); }, true},
        {"player without a name", [] { return new CAddPlayerCommand("", 2, true); }, false},
        {"player added without a machine", [] { return new CAddPlayerCommand("Hiro", -1, true); }, false},
        {"player removed without a machine", [] { return new CAddPlayerCommand("Hiro", -1, false); }, true},
        {"lobby that exists",
         [] { return new CPlayerConnectedCommand("Aki", 2, true, CObjectRef(FindById(LOBBY_ID))); }, true},
        {"no lobby", [] { return new CPlayerConnectedCommand(); }, false},
        {"chat buffer that exists",
         [] { return new CWriteToChatBufferCommand(CObjectRef(FindById(CHAT_ID)), "hi", "me"); }, true},
        {"chat buffer that is a lobby",
         [] { return new CWriteToChatBufferCommand(CObjectRef(FindById(LOBBY_ID)), "hi", "me"); }, false},
        {"no chat buffer", [] { return new CWriteToChatBufferCommand(); }, false},
        {"save data", [] { return new CLoadGameCommand(CByteBuffer()); }, true},
        {"no save data", [] { return new CLoadGameCommand(); }, false},
        {"hardest difficulty", [] { return new CSetDifficultyCommand(4); }, true},
        {"difficulty past the hardest", [] { return new CSetDifficultyCommand(5); }, false},
        {"negative difficulty", [] { return new CSetDifficultyCommand(-1); }, false},
        {"quit", [] { return new CQuitCommand(); }, true},
    };
    for (const SCase& entry : cases) {
        // Built only now, after the rebel flag, the lobby and the chat buffer are in place, since
        // the makers look their objects up as they run.
        std::unique_ptr<CCommand> command(entry.make());
        EXPECT_EQ(command->IsValid(), entry.valid) << entry.what;
    }
    // The same claim as in the table fails once a share of 1 is asked for, so the row above passed
    // because of the share and not because the rule was skipped.
    NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE = 1;
    EXPECT_FALSE(CClaimCommand(CObjectRef(m_taro)).IsValid()) << "claim below the share";
    // Put back because other tests read the same define. The checks above are all EXPECT, which
    // carry on after a failure, so this line is reached even when a row fails.
    NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE = share;
}

TEST_F(ControlCommandsTest, SetControllerGivesTheLocalAndRemotePlayersTheirCharacters) {
    CRecordingSetup setup;
    // The players come first, because the command assigns the character to the record with its
    // machine id and does nothing when there is none.
    m_state->AddPlayer(CPlayerInfo("Hiro", 1));
    m_state->AddPlayer(CPlayerInfo("Aki", 2));

    // The machine id decides the kind of controller: this session is machine 1, so a command for 1
    // makes the character the local player's, and one for 2 makes it a remote player's.
    CSetControllerCommand(CObjectRef(m_taro), CObjectRef(), 1).Execute();
    EXPECT_EQ(Controller(m_taro), CONTROLLER_LOCAL_PLAYER);
    EXPECT_EQ(m_state->GetPlayerCharacter(), m_taro);
    EXPECT_EQ(m_state->FindPlayerByMachineId(1).GetCharacterId().GetId(), m_taro->GetId());
    EXPECT_TRUE(m_state->FindPlayerByMachineId(1).IsPrimaryLocal());
    EXPECT_TRUE(Logged("Human Hiro set as primary local"));
    EXPECT_TRUE(Logged("Local player will control 1"));

    CSetControllerCommand(CObjectRef(m_jiro), CObjectRef(), 2).Execute();
    EXPECT_EQ(Controller(m_jiro), CONTROLLER_REMOTE_PLAYER);
    EXPECT_TRUE(Logged("Remote player #2 will control : 2"));
    EXPECT_TRUE(Logged("There are 2 humans in the game now."));
    EXPECT_TRUE(Logged("We have 1 characters set as humans, and 1 controllers tagged as human."));
    EXPECT_EQ(setup.m_calls, (std::vector<std::string>{"controller Hiro 1", "controller Aki 2"}));

    // Moving on: the old character goes to the AI, unless another machine's player holds it.
    CSetControllerCommand(CObjectRef(m_saburo), CObjectRef(m_taro), 1).Execute();
    // The second reference names the character that is given up. Machine 1 moves from Taro to
    // Saburo, so Taro falls to the AI and Saburo becomes the local player's.
    EXPECT_EQ(Controller(m_taro), CONTROLLER_AI);
    EXPECT_EQ(Controller(m_saburo), CONTROLLER_LOCAL_PLAYER);
    EXPECT_TRUE(Logged("Human Hiro unset as primary local"));
    EXPECT_TRUE(Logged("AI will control 1"));
    CSetControllerCommand(CObjectRef(m_taro), CObjectRef(m_jiro), 1).Execute();
    // Here machine 1 names Jiro as the character it gives up, but he belongs to machine 2, so he
    // keeps his remote player. Without that check one machine could take another player's
    // character from him.
    EXPECT_EQ(Controller(m_jiro), CONTROLLER_REMOTE_PLAYER);
}

// The kick of a player: no new character, his own goes back to the AI.
TEST_F(ControlCommandsTest, SetControllerWithoutANewCharacterHandsThePreviousToTheAI) {
    m_state->AddPlayer(CPlayerInfo("Hiro", 1));
    m_state->AddPlayer(CPlayerInfo("Aki", 2));
    CSetControllerCommand(CObjectRef(m_jiro), CObjectRef(), 2).Execute();
    ASSERT_EQ(Controller(m_jiro), CONTROLLER_REMOTE_PLAYER);
    // An empty first reference is allowed as long as the second names a character; that is what
    // makes this a release and not an invalid assignment.
    CSetControllerCommand release(CObjectRef(), CObjectRef(m_jiro), 2);
    ASSERT_TRUE(release.IsValid());
    release.Execute();
    EXPECT_EQ(Controller(m_jiro), CONTROLLER_AI);
}

TEST_F(ControlCommandsTest, SetControllerForAMachineWithoutAPlayerChangesNothing) {
    m_state->AddPlayer(CPlayerInfo("Hiro", 1));
    // A record with machine -1 really exists, so the loop shows that -1 is refused as a machine
    // and doesn't simply fail to be found.
    m_state->AddPlayer(CPlayerInfo("Nobody's", -1));
    for (int32_t machine : {7, -1}) {
        CSetControllerCommand(CObjectRef(m_taro), CObjectRef(), machine).Execute();
        EXPECT_EQ(Controller(m_taro), CONTROLLER_AI);
        // The log text is compared letter for letter, so its spelling here has to follow the
        // program's.
        EXPECT_TRUE(Logged("Attempted to assign 1 to nonextistant human " + std::to_string(machine)));
    }
    EXPECT_FALSE(m_state->FindPlayerByMachineId(-1).GetCharacterId().GetId() == m_taro->GetId());
    // With no character assigned the state still returns an object and not a null pointer; it is
    // the invalid one, so IsValid is the question to ask.
    EXPECT_FALSE(m_state->GetPlayerCharacter()->IsValid());
}

TEST_F(ControlCommandsTest, PlayersAreAddedRemovedAndClearedOfTheirCharacters) {
    CRecordingSetup setup;
    CAddPlayerCommand("Hiro", 1, true).Execute();
    CAddPlayerCommand("Aki", 2, true).Execute();
    CSetControllerCommand(CObjectRef(m_taro), CObjectRef(), 1).Execute();
    // The removal goes by the machine id. The name "gone" matches nobody, yet Aki on machine 2 is
    // removed and Hiro stays.
    CAddPlayerCommand("gone", 2, false).Execute();
    ASSERT_EQ(m_state->GetPlayers().GetCount(), 1);
    EXPECT_EQ(m_state->GetPlayers().GetHead()->GetValue().GetName(), "Hiro");

    CClearAllControllersCommand().Execute();
    EXPECT_EQ(Controller(m_taro), CONTROLLER_AI);
    // Accepts either way of being cleared: the record has no id, or it has one that leads to an
    // invalid character.
    EXPECT_FALSE(m_state->FindPlayerByMachineId(1).GetCharacterId().HasId() &&
                 GetCharacterById(m_state->FindPlayerByMachineId(1).GetCharacterId().GetId())->IsValid());
    // The removal is reported with the name from the command, "gone", and not with that of the
    // removed record. Clearing all controllers adds no call to the list.
    EXPECT_EQ(setup.m_calls,
              (std::vector<std::string>{"added Hiro", "added Aki", "controller Hiro 1", "removed gone"}));

    // A record without a machine is removed by a removal for machine -1.
    m_state->AddPlayer(CPlayerInfo("Left", -1));
    CAddPlayerCommand("Left", -1, false).Execute();
    EXPECT_EQ(m_state->GetPlayers().GetCount(), 1);
}

TEST_F(ControlCommandsTest, SpeedStaysWithinItsRange) {
    // Speed runs from 0 to 4 and stops at both ends. From 0 the last three commands go to 1, then
    // 2, then back to 1.
    m_state->SetSpeed(4);
    CIncreaseGameSpeedCommand().Execute();
    EXPECT_EQ(m_state->GetSpeed(), 4);
    m_state->SetSpeed(0);
    CDecreaseGameSpeedCommand().Execute();
    EXPECT_EQ(m_state->GetSpeed(), 0);
    CIncreaseGameSpeedCommand().Execute();
    CIncreaseGameSpeedCommand().Execute();
    CDecreaseGameSpeedCommand().Execute();
    EXPECT_EQ(m_state->GetSpeed(), 1);
}

TEST_F(ControlCommandsTest, SetRandomGivesEveryMachineTheSameDraws) {
    CSetRandomCommand command(20240607, 15);
    // Stores both arguments among the check values, the second one at index 0 and the seed at
    // index 1, so the order there is the reverse of the constructor's.
    command.Execute();
    EXPECT_EQ(m_state->GetRandomCheckValues()[0], 15);
    EXPECT_EQ(m_state->GetRandomCheckValues()[1], 20240607);
    std::vector<int32_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(GetGameRandomUnlogged());
    // Another machine: its generator elsewhere until the same command arrives.
    SetGameRandomSeed(1);
    // Another seed and one draw put the generator in a different place. The command has to set
    // both the seed and the position again, or the five draws below would differ from the first
    // five.
    ResetGameRandom();
    GetGameRandomUnlogged();
    // Sent through the binary form, so the test also covers that the seed arrives unchanged.
    std::unique_ptr<CCommand> received = ReadBack(command, true);
    received->Execute();
    std::vector<int32_t> second;
    for (int i = 0; i < 5; ++i) second.push_back(GetGameRandomUnlogged());
    EXPECT_EQ(first, second);
}

TEST_F(ControlCommandsTest, TheInterfaceStateAndTheSetupScreenGetTheirCalls) {
    CRecordingSetup setup;
    CBookmarkRecord bookmark;
    bookmark.m_nameKey = "BM_ONE";
    CStartGameCommand().Execute();
    CSelectBookmarkCommand(bookmark).Execute();
    CClearBookmarkCommand().Execute();
    CLoadGameCommand(CByteBuffer(std::vector<uint8_t>{9, 8})).Execute();
    CLoadGameStartCommand().Execute();
    CDoAutosaveCommand(true).Execute();
    CDoAutosaveCommand(false).Execute();
    CQuitCommand().Execute();
    CResetGameCommand(true).Execute();
    // Nine commands ran but seven calls arrived: quitting calls nothing on either recorder, and
    // the reset goes to the setup screen instead.
    EXPECT_EQ(m_idler.m_calls,
              (std::vector<std::string>{"start", "bookmark BM_ONE", "clearbookmark", "loadgame",
                                        "loadgamestart", "autosave yes", "autosave no"}));
    // The load command was a temporary and is already destroyed, so the data must belong to the
    // interface state by now.
    ASSERT_TRUE(m_idler.m_loaded);
    EXPECT_EQ(m_idler.m_loaded->GetSize(), 2u);
    EXPECT_EQ(setup.m_calls, (std::vector<std::string>{"reset yes " + CDate().ToString()}));

    // Without a setup screen the reset reaches nobody; without an interface state nothing is called.
    m_state->SetInterfaceState(nullptr);
    CStartGameCommand().Execute();
    CPauseGameCommand("Hiro", true, false).Execute();
    // Still the seven calls from above: with no interface state the start and the pause do nothing
    // and don't fail.
    EXPECT_EQ(m_idler.m_calls.size(), 7u);
}

TEST_F(ControlCommandsTest, AHeldPauseIsKeptOnlyAgainstPauseCommandsWithTheOption) {
    m_idler.m_pauseHeld = true;
    // The last argument is the option to respect a held pause. With it the command is dropped
    // while the pause is held; without it the next one gets through although the pause is still
    // held. Once nothing is held the option makes no difference.
    CPauseGameCommand("Hiro", false, true).Execute();
    EXPECT_TRUE(m_idler.m_calls.empty());
    CPauseGameCommand("Hiro", false, false).Execute();
    m_idler.m_pauseHeld = false;
    CPauseGameCommand("Aki", true, true).Execute();
    EXPECT_EQ(m_idler.m_calls, (std::vector<std::string>{"pause no Hiro", "pause yes Aki"}));
}

TEST_F(ControlCommandsTest, ClaimStartsTheClaimOfItsCharacter) {
    CClaimCommand(CObjectRef(m_jiro)).Execute();
    EXPECT_TRUE(m_state->IsClaimActive());
    EXPECT_EQ(m_state->GetClaimant(), m_jiro);
    // A claim without a character isn't valid, but it can still be executed directly. It must then
    // leave the running claim of Jiro alone and not replace him with nobody.
    CClaimCommand().Execute();
    EXPECT_EQ(m_state->GetClaimant(), m_jiro);
}

TEST_F(ControlCommandsTest, HistoricalDateSetsTheDateAndTheEndDate) {
    CSetHistoricalDateCommand(CDate("1570.5.6"), CDate("1620.1.1")).Execute();
    EXPECT_EQ(m_state->GetDate(), CDate("1570.5.6"));
    // The calendar values are kept beside the date, index 0 being the year, so setting the date
    // has to bring them up to date as well.
    EXPECT_EQ(m_state->GetCalendarValue(0), 1570);
    EXPECT_EQ(m_state->GetEndDate(), CDate("1620.1.1"));
    EXPECT_EQ(m_idler.m_calls, (std::vector<std::string>{"invalidate 1"}));
}

TEST_F(ControlCommandsTest, DailyTickAdvancesTheWorldByOneDay) {
    // The tick may post commands of its own. The poster receives a raw pointer and owns it, so
    // this one deletes it; otherwise those commands would leak.
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    // The tick carries the check values this world has at the moment, so the comparison finds both
    // sides equal.
    CDailyTickCommand(m_state->GetRandomCheckValues()).Execute();
    // The poster is static and would stay in place for later tests.
    CGameState::SetCommandPoster(nullptr);
    EXPECT_EQ(m_state->GetDate(), CDate("1600.1.2"));
}

TEST_F(ControlCommandsTest, ChatAndLobbyCommandsReachTheirObjects) {
    CRecordingChatBuffer chat(CHAT_ID);
    CRecordingLobby lobby(LOBBY_ID);
    // The constructor takes the text before the name, while the line shown has the name first,
    // followed by "> " and the text.
    CWriteToChatBufferCommand(CObjectRef(chat.Buffer()), "konnichiwa", "Hiro").Execute();
    EXPECT_EQ(chat.Texts(), (std::vector<std::string>{"Hiro> konnichiwa"}));
    CPlayerConnectedCommand("Aki", 2, true, CObjectRef(&lobby)).Execute();
    CPlayerConnectedCommand("Aki", 2, false, CObjectRef(&lobby)).Execute();
    EXPECT_EQ(lobby.m_calls, (std::vector<std::string>{"arrived Aki 2", "left Aki 2"}));
}

TEST_F(ControlCommandsTest, TheLagWatchArmsThenReactsOncePerDay) {
    m_state->AddPlayer(CPlayerInfo("Aki", 2));
    // Reports a date that lies the given number of days behind the world's. Dates are counted in
    // hours, so the days are multiplied by HOURS_PER_DAY. The reported date is returned for
    // comparison with the player's record.
    auto ping = [this](int32_t lagDays) {
        CDate date = m_state->GetDate();
        date.SetRaw(date.GetRaw() - lagDays * CDate::HOURS_PER_DAY);
        CClientPingCommand(date, 2).Execute();
        return date;
    };
    const CDate reported = ping(11);
    EXPECT_EQ(m_state->FindPlayerByMachineId(2).GetLastReportedDate(), reported);
    EXPECT_TRUE(m_idler.m_calls.empty()) << "the first detection only arms the watch";
    ping(11);
    EXPECT_TRUE(m_idler.m_calls.empty()) << "the same day";
    // On the next day the watch is already armed, so the first late ping pauses the game. The
    // second one, though later still, falls on the same day and adds nothing.
    m_state->SetDate(CDate("1600.1.2"));
    ping(11);
    ping(12);
    EXPECT_EQ(m_idler.m_calls, (std::vector<std::string>{"togglepause"}));

    // Exactly 10 days takes the slowing branch (armed first), exactly 5 does nothing.
    ping(10);
    // The threshold lies between 10 and 11 days: 11 toggled the pause, 10 presses the speed
    // button. The 10-day ping on the day before only armed this branch, and this one acts.
    m_state->SetDate(CDate("1600.1.3"));
    ping(10);
    ping(5);
    m_state->SetDate(CDate("1600.1.4"));
    ping(5);
    // The pings of 5 days on two days in a row added nothing, so this lag neither arms the watch
    // nor makes it react.
    EXPECT_EQ(m_idler.m_calls, (std::vector<std::string>{"togglepause", "speedbutton"}));
}

TEST_F(ControlCommandsTest, OnlyTheHostWatchesTheLagAndUnknownMachinesAreIgnored) {
    m_state->AddPlayer(CPlayerInfo("Aki", 2));
    m_state->SetSessionRole(false, 2);
    // The same date twice, with the world a day further on each time: on a host the first ping
    // would arm the watch and the second would act. On a client the report is stored in the
    // player's record and nothing else happens.
    for (const char* date : {"1500.1.1", "1500.1.1"}) {
        m_state->SetDate(CDate(m_state->GetDate().GetRaw() + CDate::HOURS_PER_DAY));
        CClientPingCommand(CDate(date), 2).Execute();
    }
    EXPECT_EQ(m_state->FindPlayerByMachineId(2).GetLastReportedDate(), CDate("1500.1.1"));
    m_state->SetSessionRole(true, 1);
    // Now on the host, with a lag of centuries but from machines no player has. The ping ends at
    // the missing record, so neither the watch nor Aki's stored date is touched.
    CClientPingCommand(CDate("1400.1.1"), 5).Execute();
    CClientPingCommand(CDate("1400.1.1"), -1).Execute();
    EXPECT_TRUE(m_idler.m_calls.empty());
    EXPECT_EQ(m_state->FindPlayerByMachineId(2).GetLastReportedDate(), CDate("1500.1.1"));
}

// ---- Who may send what ----

TEST_F(ControlCommandsTest, TheHostRefusesWhatAMachineMayNotSend) {
    m_state->AddPlayer(CPlayerInfo("Host", 1));
    m_state->AddPlayer(CPlayerInfo("Aki", 2));
    m_state->AddPlayer(CPlayerInfo("Ken", 3));
    // Gives the host Taro and machine 2 Jiro, while Saburo stays free. The rows below are built on
    // this: machine 2 may claim for Jiro or take Saburo, but it may not touch Taro.
    CSetControllerCommand(CObjectRef(m_taro), CObjectRef(), 1).Execute();
    CSetControllerCommand(CObjectRef(m_jiro), CObjectRef(), 2).Execute();
    const int32_t share = NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE;
    // With the share at 0 every claim in the table is valid by itself, so the refused one can only
    // fail because of its sender.
    NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE = 0;
    CRecordingChatBuffer chat(CHAT_ID);
    CRecordingLobby lobby(LOBBY_ID);
    struct SCase {
        const char* what;
        std::function<CCommand*()> make;
        bool allowed;
    };
    // The rows cover three kinds of rule: commands limited to the sender's own machine, player or
    // character, commands open to anyone, such as chat and quit, and commands kept for the host.
    // Each command would be valid if it were made on the host, so a false in the last column
    // always comes from the sender.
    const std::vector<SCase> cases = {
        {"own controller",
         [this] { return new CSetControllerCommand(CObjectRef(m_saburo), CObjectRef(m_jiro), 2); }, true},
        {"controller for another machine",
         [this] { return new CSetControllerCommand(CObjectRef(m_saburo), CObjectRef(), 3); }, false},
        {"controller of the host's character",
         [this] { return new CSetControllerCommand(CObjectRef(m_taro), CObjectRef(), 2); }, false},
        {"own player", [] { return new CAddPlayerCommand("Aki2", 2, true); }, true},
        {"another machine's player", [] { return new CAddPlayerCommand("Ken", 3, false); }, false},
        {"own arrival",
         [] { return new CPlayerConnectedCommand("Aki", 2, true, CObjectRef(FindById(LOBBY_ID))); }, true},
        {"another's arrival",
         [] { return new CPlayerConnectedCommand("Ken", 3, false, CObjectRef(FindById(LOBBY_ID))); }, false},
        {"own ping", [] { return new CClientPingCommand(CDate(), 2); }, true},
        {"another's ping", [] { return new CClientPingCommand(CDate(), 3); }, false},
        {"own claim", [this] { return new CClaimCommand(CObjectRef(m_jiro)); }, true},
        {"claim for another", [this] { return new CClaimCommand(CObjectRef(m_taro)); }, false},
        {"own pause", [] { return new CPauseGameCommand("Aki", false, true); }, true},
        {"pause in another's name", [] { return new CPauseGameCommand("Ken", false, false); }, false},
        {"forced pause", [] { return new CPauseGameCommand("Aki", true, false); }, false},
        {"chat", [] { return new CWriteToChatBufferCommand(CObjectRef(FindById(CHAT_ID)), "hi", "Aki"); },
         true},
        {"quit", [] { return new CQuitCommand(); }, true},
        {"setrandom", [] { return new CSetRandomCommand(1, 2); }, false},
        {"startgame", [] { return new CStartGameCommand(); }, false},
        {"resetgame", [] { return new CResetGameCommand(true); }, false},
        {"loadgame", [] { return new CLoadGameCommand(CByteBuffer()); }, false},
        {"loadgamestart", [] { return new CLoadGameStartCommand(); }, false},
        {"sethistoricaldate", [] { return new CSetHistoricalDateCommand(); }, false},
        {"setdifficulty", [] { return new CSetDifficultyCommand(1); }, false},
        {"daily_tick", [] { return new CDailyTickCommand(); }, false},
        {"increase_game_speed", [] { return new CIncreaseGameSpeedCommand(); }, false},
        {"decrease_game_speed", [] { return new CDecreaseGameSpeedCommand(); }, false},
        {"clear_all_controllers", [] { return new CClearAllControllersCommand(); }, false},
        {"selectbookmark", [] { return new CSelectBookmarkCommand(); }, false},
        {"clearbookmark", [] { return new CClearBookmarkCommand(); }, false},
        {"doautosave", [] { return new CDoAutosaveCommand(true); }, false},
    };
    for (const SCase& entry : cases) {
        std::unique_ptr<CCommand> command(entry.make());
        // Made here, every command may run; from machine 2 only what it may send.
        EXPECT_TRUE(command->IsValid()) << entry.what << " made on the host";
        // The same object changes from a local command to one received from machine 2. Nothing
        // else about it changes, so a different answer from IsValid is due to the sender alone.
        FromMachine(*command, 2);
        // Several rows share a command type, so without this a refusal logged for an earlier row
        // could be taken for one of this row.
        m_log.clear();
        EXPECT_EQ(command->IsValid(), entry.allowed) << entry.what;
        EXPECT_EQ(Logged("Refused command " + GetTokenText(command->GetType()) + " from machine 2"),
                  !entry.allowed)
            << entry.what;
        // A machine that is not the host gets every command through the host, which checked it.
        m_state->SetSessionRole(false, 3);
        EXPECT_TRUE(command->IsValid()) << entry.what << " on another client";
        // Back to the host on machine 1, or the next row would be judged as on a client and
        // nothing would be refused.
        m_state->SetSessionRole(true, 1);
    }
    NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE = share;
}

TEST_F(ControlCommandsTest, ARefusalIsLoggedWithTypeMachineAndReason) {
    // A command that a client's connection delivered to the host.
    CSetRandomCommand command(5, 6);
    // No player is known for machine 4 yet. A command reserved for the host is refused without
    // looking for one.
    FromMachine(command, 4);
    EXPECT_FALSE(command.IsValid());
    EXPECT_TRUE(Logged("Refused command setrandom from machine 4: only the host may send it"));
    // The pause rule compares the name in the command with the player of the sending machine. With
    // Aki on machine 4, the name "Ken" is the reason for the refusal and is quoted in the log.
    m_state->AddPlayer(CPlayerInfo("Aki", 4));
    CPauseGameCommand pause("Ken", false, false);
    FromMachine(pause, 4);
    EXPECT_FALSE(pause.IsValid());
    EXPECT_TRUE(Logged("Refused command pausegame from machine 4: it names player \"Ken\""));
}

// ---- Through the session ----

TEST_F(ControlCommandsTest, TheSessionExecutesThemInOrderAndRecordsTheSetup) {
    SSessionParameters parameters;
    parameters.name = "ControlSession";
    parameters.mode = SESSION_MODE_SINGLE_PLAYER;
    CSession session(parameters);
    // The setting is global to the program, so the old value is kept here and written back in the
    // last line.
    const int32_t difficulty = CGameSettings::GetInstance()->GetDifficulty();
    // The session takes ownership of the posted commands. The player is posted before his
    // controller because the controller command needs his record, so the test also depends on the
    // order in which the queue runs.
    session.PostCommand(new CAddPlayerCommand("Hiro", 1, true));
    session.PostCommand(new CSetControllerCommand(CObjectRef(m_taro), CObjectRef(), 1));
    session.PostCommand(new CAddPlayerCommand("", 1, true));  // refused when posted
    session.PostCommand(new CSetDifficultyCommand(3));
    session.PostCommand(new CIncreaseGameSpeedCommand());
    session.PostCommand(new CIncreaseGameSpeedCommand());
    session.PostCommand(new CDecreaseGameSpeedCommand());
    session.PostCommand(new CSetControllerCommand(CObjectRef(m_jiro), CObjectRef(m_taro), 1));
    session.PostCommand(new CPauseGameCommand("Hiro", true, false));
    // Nothing above has run until here; this call works through the queue.
    ASSERT_TRUE(session.ExecuteCommands());

    EXPECT_EQ(Controller(m_taro), CONTROLLER_AI);
    EXPECT_EQ(Controller(m_jiro), CONTROLLER_LOCAL_PLAYER);
    EXPECT_EQ(CGameSettings::GetInstance()->GetDifficulty(), 3);
    // Two steps up and one down from a start at 0.
    EXPECT_EQ(m_state->GetSpeed(), 1);
    EXPECT_EQ(m_idler.m_calls, (std::vector<std::string>{"pause yes Hiro"}));
    std::vector<int32_t> recorded;
    for (const CCommand* command : session.GetRecordedCommands()) recorded.push_back(command->GetType());
    // Eight of the nine posted commands ran, as the player without a name was refused. The three
    // speed commands aren't recorded, which leaves these five in the order they were posted, while
    // the execution history keeps all eight.
    EXPECT_EQ(recorded, (std::vector<int32_t>{TOKEN_ADDPLAYER, TOKEN_SET_CONTROLLER, TOKEN_SETDIFFICULTY,
                                              TOKEN_SET_CONTROLLER, TOKEN_PAUSEGAME}));
    EXPECT_EQ(session.GetExecutionHistory().size(), 8u);
    CGameSettings::GetInstance()->SetDifficulty(difficulty);
}

}  // namespace
