// Pins the exact bytes of command lists: every control command type written into a list in the text and
// the binary form, and the recorded list a session keeps for machines that join later. Saves and joining
// machines read these bytes, so any change of a key, its order or a value's form shows up here.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "source/application/controlcommands.h"
#include "source/application/prototypes.h"
#include "tests/support/bytes.h"
#include "tests/support/gameworld.h"

namespace {

using gametest::GameWorldTest;

// Makes one fixed set of commands and compares what is written of it with the pinned strings.
// EveryType builds and numbers the commands, WriteList writes them as text or binary, and the last
// test posts them to a session, runs them and takes the list that the session recorded. The chat
// buffer and the lobby have to exist before EveryType is called, because it finds them by these
// ids. A command put into the middle of the set also shifts the numbers of those behind it.
constexpr CId CHAT_ID(4702, 3);
// The type comes first and the number second: this id is written as id=4 and type=4703.
constexpr CId LOBBY_ID(4703, 4);

// A chat buffer without an output element.
class CQuietChatBuffer : public CChatBuffer {
public:
    explicit CQuietChatBuffer(const CId& id) : CChatBuffer(nullptr, id) {}
};

// Holds its id through CIdHolder, so that FindById can find it, and stands in as the lobby handler
// with callbacks that do nothing: a player who arrives leaves no trace here.
class CQuietLobby : public CIdHolder, public CInGameLobbyHandler {
public:
    explicit CQuietLobby(const CId& id) : CIdHolder(id) {}
    void OnPlayerArrived(const std::string& /*name*/, int32_t /*machineId*/) override {}
    void OnPlayerLeft(const std::string& /*name*/, int32_t /*machineId*/) override {}
};

// The bytes as lower-case hexadecimal digits.
std::string Hex(const CByteBuffer& bytes) {
    std::string text;
    char digits[3];
    for (size_t i = 0; i < bytes.GetSize(); ++i) {
        // The fixed width keeps two digits for each byte, so 0x0a gives 0a; without it the bytes
        // would run together and different data could give the same text.
        std::snprintf(digits, sizeof(digits), "%02x", bytes.GetData()[i]);
        text += digits;
    }
    return text;
}

// The pinned forms. Saves and joining machines read them: they change only with the save form.
const char* const EVERY_TYPE_TEXT = R"(commandlist=
{
set_controller=
{
	tickstamp=2
	istargetasynchronous=no
	identity=100
	machineid=3
	character=
	{
		id=1
		type=45
	}

	other=
	{
		id=2
		type=45
	}

}
set_controller=
{
	tickstamp=3
	istargetasynchronous=yes
	identity=101
	machineid=2
	character=
	{
		id=2
		type=45
	}

}
clear_all_controllers=
{
	tickstamp=4
	istargetasynchronous=no
	identity=102
}
startgame=
{
	tickstamp=5
	istargetasynchronous=yes
	identity=103
}
quit=
{
	tickstamp=6
	istargetasynchronous=no
	identity=104
}
selectbookmark=
{
	tickstamp=0
	istargetasynchronous=yes
	identity=105
	bookmark=
	{
		name="BM_SENGOKU"
		desc="BM_SENGOKU_DESC"
		date="1560.3.4"
		end_date="1640.1.1"
		character=
		{
			id=2
			type=45
		}

	}
}
clearbookmark=
{
	tickstamp=1
	istargetasynchronous=no
	identity=106
}
loadgame=
{
	tickstamp=2
	istargetasynchronous=yes
	identity=107
	game=
	{
"c2F2AP8i"	}
}
loadgame=
{
	tickstamp=3
	istargetasynchronous=no
	identity=108
}
loadgamestart=
{
	tickstamp=4
	istargetasynchronous=yes
	identity=109
}
resetgame=
{
	tickstamp=5
	istargetasynchronous=no
	identity=110
	clear=yes
}
setdifficulty=
{
	tickstamp=6
	istargetasynchronous=yes
	identity=111
	difficulty=4
}
claim=
{
	character=
	{
		id=2
		type=45
	}

	tickstamp=0
	istargetasynchronous=no
	identity=112
}
sethistoricaldate=
{
	tickstamp=1
	istargetasynchronous=yes
	identity=113
	date="1582.6.21"
	end_date="1650.12.31"
}
addplayer=
{
	tickstamp=2
	istargetasynchronous=no
	identity=114
	name="Hiro 'the bold'"
	machineid=5
	value=no
}
playerconnected=
{
	tickstamp=3
	istargetasynchronous=yes
	identity=115
	name="Aki"
	machineid=6
	value=no
	object=
	{
		id=4
		type=4703
	}

}
setrandom=
{
	tickstamp=4
	istargetasynchronous=no
	identity=116
	seed=-123456
	count=789
}
pausegame=
{
	tickstamp=5
	istargetasynchronous=yes
	identity=117
	name="Hiro"
	value=yes
	option=yes
}
doautosave=
{
	tickstamp=6
	istargetasynchronous=no
	identity=118
	start=yes
}
daily_tick=
{
	tickstamp=0
	istargetasynchronous=yes
	identity=119
	value=
	{
7 -8 2147483647 -2147483648 	}
}
daily_tick=
{
	tickstamp=1
	istargetasynchronous=no
	identity=120
}
increase_game_speed=
{
	tickstamp=2
	istargetasynchronous=yes
	identity=121
}
decrease_game_speed=
{
	tickstamp=3
	istargetasynchronous=no
	identity=122
}
client_ping=
{
	tickstamp=4
	istargetasynchronous=yes
	identity=123
	date=57825552
	machineid=9
}
writetochatbuffer=
{
	tickstamp=5
	istargetasynchronous=no
	identity=124
	chatbuffer=
	{
		id=3
		type=4702
	}

	chattext="hello, all"
	user="Hiro"
}
}
)";

// The same commands as in the text above, two digits to a byte. The pieces are joined into one
// string, so a line may end in the middle of a command or a value.
const char* const EVERY_TYPE_BINARY =
    "c70001000300810301000300c30001000c0002000000c80001000e0000f3000100140064000000160001000c00030000"
    "00ab01010003000b000100140001000000d900010014002d00000004009203010003000b000100140002000000d90001"
    "0014002d00000004000400810301000300c30001000c0003000000c80001000e0001f300010014006500000016000100"
    "0c0002000000ab01010003000b000100140002000000d900010014002d00000004000400820301000300c30001000c00"
    "04000000c80001000e0000f30001001400660000000400870301000300c30001000c0005000000c80001000e0001f300"
    "01001400670000000400880301000300c30001000c0006000000c80001000e0000f30001001400680000000400000201"
    "000300c30001000c0000000000c80001000e0001f3000100140069000000ff01010003001a0001000f000a00424d5f53"
    "454e474f4b554f0301000f000f00424d5f53454e474f4b555f444553432a0201000f000800313536302e332e34c00201"
    "000f000800313634302e312e31ab01010003000b000100140002000000d900010014002d000000040004000400010201"
    "000300c30001000c0001000000c80001000e0000f300010014006a0000000400020201000300c30001000c0002000000"
    "c80001000e0001f300010014006b000000e700010003000f000800633246324150386904000400020201000300c30001"
    "000c0003000000c80001000e0000f300010014006c0000000400030201000300c30001000c0004000000c80001000e00"
    "01f300010014006d0000000400070201000300c30001000c0005000000c80001000e0000f300010014006e0000009f03"
    "01000e00010400080201000300c30001000c0006000000c80001000e0001f300010014006f0000005a0301000c000400"
    "00000400a90501000300ab01010003000b000100140002000000d900010014002d0000000400c30001000c0000000000"
    "c80001000e0000f30001001400700000000400860301000300c30001000c0001000000c80001000e0001f30001001400"
    "710000002a0201000f000900313538322e362e3231c00201000f000a00313635302e31322e33310400910301000300c3"
    "0001000c0002000000c80001000e0000f30001001400720000001a0001000f000f004869726f202274686520626f6c64"
    "22160001000c0005000000ca0201000e00000400950301000300c30001000c0003000000c80001000e0001f300010014"
    "00730000001a0001000f000300416b69160001000c0006000000ca0201000e00004000010003000b0001001400040000"
    "00d900010014005f12000004000400990301000300c30001000c0004000000c80001000e0000f3000100140074000000"
    "520301000c00c01dfeff980301000c001503000004009a0301000300c30001000c0005000000c80001000e0001f30001"
    "001400750000001a0001000f0004004869726fca0201000e00012d0301000e00010400e90301000300c30001000c0006"
    "000000c80001000e0000f3000100140076000000680001000e00010400b30201000300c30001000c0000000000c80001"
    "000e0001f3000100140077000000ca02010003000c00070000000c00f8ffffff0c00ffffff7f0c000000008004000400"
    "b30201000300c30001000c0001000000c80001000e0000f30001001400780000000400b60201000300c30001000c0002"
    "000000c80001000e0001f30001001400790000000400b70201000300c30001000c0003000000c80001000e0000f30001"
    "0014007a0000000400860701000300c30001000c0004000000c80001000e0001f300010014007b0000002a0201000c00"
    "10597203160001000c00090000000400490101000300c30001000c0005000000c80001000e0000f300010014007c0000"
    "004a01010003000b000100140003000000d900010014005e1200000400e20001000f000a0068656c6c6f2c20616c6ce0"
    "0001000f0004004869726f04000400";

// What a session keeps after running the commands, with its own stamps and numbers in place of
// those from EveryType, so it cannot be made from the string above by cutting commands out.
const char* const RECORDED_SETUP_BINARY =
    "c70001000300810301000300c30001000c0000000000c80001000e0000f3000100140001000000160001000c00030000"
    "00ab01010003000b000100140001000000d900010014002d00000004009203010003000b000100140002000000d90001"
    "0014002d00000004000400810301000300c30001000c0000000000c80001000e0000f300010014000200000016000100"
    "0c0002000000ab01010003000b000100140002000000d900010014002d00000004000400820301000300c30001000c00"
    "00000000c80001000e0000f30001001400030000000400870301000300c30001000c0000000000c80001000e0000f300"
    "01001400040000000400880301000300c30001000c0000000000c80001000e0000f30001001400050000000400000201"
    "000300c30001000c0000000000c80001000e0000f3000100140006000000ff01010003001a0001000f000a00424d5f53"
    "454e474f4b554f0301000f000f00424d5f53454e474f4b555f444553432a0201000f000800313536302e332e34c00201"
    "000f000800313634302e312e31ab01010003000b000100140002000000d900010014002d000000040004000400010201"
    "000300c30001000c0000000000c80001000e0000f30001001400070000000400020201000300c30001000c0000000000"
    "c80001000e0000f3000100140008000000e700010003000f000800633246324150386904000400030201000300c30001"
    "000c0000000000c80001000e0000f30001001400090000000400070201000300c30001000c0000000000c80001000e00"
    "00f300010014000a0000009f0301000e00010400080201000300c30001000c0000000000c80001000e0000f300010014"
    "000b0000005a0301000c00040000000400a90501000300ab01010003000b000100140002000000d900010014002d0000"
    "000400c30001000c0000000000c80001000e0000f300010014000c0000000400910301000300c30001000c0000000000"
    "c80001000e0000f300010014000d0000001a0001000f000f004869726f202274686520626f6c6422160001000c000500"
    "0000ca0201000e00000400950301000300c30001000c0000000000c80001000e0000f300010014000e0000001a000100"
    "0f000300416b69160001000c0006000000ca0201000e00004000010003000b000100140004000000d900010014005f12"
    "0000040004009a0301000300c30001000c0000000000c80001000e0000f300010014000f0000001a0001000f00040048"
    "69726fca0201000e00012d0301000e00010400490101000300c30001000c0000000000c80001000e0000f30001001400"
    "140000004a01010003000b000100140003000000d900010014005e1200000400e20001000f000a0068656c6c6f2c2061"
    "6c6ce00001000f0004004869726f04000400";

class CommandBytesTest : public GameWorldTest {
protected:
    void SetUp() override {
        // The base has to run first, as m_state and the characters added below belong to the world
        // it sets up.
        GameWorldTest::SetUp();
        // One control token stands for the whole set: the prototypes may still be registered from
        // an earlier test in the same process, and are then not registered again.
        if (!FindPrototype(TOKEN_SET_CONTROLLER)) RegisterPrototypes();
        m_state->SetSessionRole(true, 1);
        // The numbers matter: the pinned forms hold Taro as id=1 and Jiro as id=2.
        m_taro = AddCharacter(1, "Taro");
        m_jiro = AddCharacter(2, "Jiro");
    }

    // One command of every control type, with values that differ from the defaults.
    std::vector<std::unique_ptr<CCommand>> EveryType() const {
        CBookmarkRecord bookmark;
        bookmark.m_nameKey = "BM_SENGOKU";
        bookmark.m_descriptionKey = "BM_SENGOKU_DESC";
        bookmark.m_date = CDate("1560.3.4");
        bookmark.m_endDate = CDate("1640.1.1");
        bookmark.m_characters.emplace_back(m_jiro);
        std::vector<std::unique_ptr<CCommand>> commands;
        // With both references given, the second is written as other; the next command has an
        // empty one, and the key is left out.
        commands.emplace_back(new CSetControllerCommand(CObjectRef(m_taro), CObjectRef(m_jiro), 3));
        commands.emplace_back(new CSetControllerCommand(CObjectRef(m_jiro), CObjectRef(), 2));
        commands.emplace_back(new CClearAllControllersCommand());
        commands.emplace_back(new CStartGameCommand());
        commands.emplace_back(new CQuitCommand());
        commands.emplace_back(new CSelectBookmarkCommand(bookmark));
        commands.emplace_back(new CClearBookmarkCommand());
        // A zero, 0xFF and a quotation mark could not stand in quoted text as they are; the six
        // bytes are written as c2F2AP8i, their base64 form.
        commands.emplace_back(
            new CLoadGameCommand(CByteBuffer(std::vector<uint8_t>{'s', 'a', 'v', 0, 0xFF, '"'})));
        // Without data the game block is left out.
        commands.emplace_back(new CLoadGameCommand());
        commands.emplace_back(new CLoadGameStartCommand());
        commands.emplace_back(new CResetGameCommand(true));
        commands.emplace_back(new CSetDifficultyCommand(4));
        // The claim writes its character before the stamps, unlike the other commands here.
        commands.emplace_back(new CClaimCommand(CObjectRef(m_jiro)));
        commands.emplace_back(new CSetHistoricalDateCommand(CDate("1582.6.21"), CDate("1650.12.31")));
        // The quotation marks come out as apostrophes in the text form, where a quotation mark
        // would end the string; the binary form keeps them.
        commands.emplace_back(new CAddPlayerCommand("Hiro \"the bold\"", 5, false));
        // The lobby is looked up here by its id, so it has to be alive in the calling test.
        commands.emplace_back(new CPlayerConnectedCommand("Aki", 6, false, CObjectRef(FindById(LOBBY_ID))));
        commands.emplace_back(new CSetRandomCommand(-123456, 789));
        commands.emplace_back(new CPauseGameCommand("Hiro", true, true));
        commands.emplace_back(new CDoAutosaveCommand(true));
        // Both ends of the int32 range are included. The lowest is written as a difference because
        // 2147483648 by itself does not fit an int.
        commands.emplace_back(new CDailyTickCommand({7, -8, 2147483647, -2147483647 - 1}));
        // An empty list writes no value block at all, not an empty one.
        commands.emplace_back(new CDailyTickCommand());
        commands.emplace_back(new CIncreaseGameSpeedCommand());
        commands.emplace_back(new CDecreaseGameSpeedCommand());
        // The ping writes its date as a whole number, 57825552, while the bookmark's dates are
        // written as text.
        commands.emplace_back(new CClientPingCommand(CDate("1601.2.3"), 9));
        commands.emplace_back(
            new CWriteToChatBufferCommand(CObjectRef(FindById(CHAT_ID)), "hello, all", "Hiro"));
        // Numbers run from 100 in list order, and the stamp is the remainder by 7: 100 gives 2 and
        // 105 gives 0.
        uint32_t identity = 100;
        for (auto& command : commands) {
            command->SetTickstamp(static_cast<uint16_t>(identity % 7));
            command->SetIdentity(identity++);
            // The identity has already gone up by one here: the command numbered 100 tests 101 and
            // gets no, the one numbered 101 tests 102 and gets yes. Swapping these two lines would
            // turn every flag round.
            command->SetTargetAsynchronous(identity % 2 == 0);
        }
        return commands;
    }

    CCharacter* m_taro = nullptr;
    CCharacter* m_jiro = nullptr;
};

CByteBuffer WriteList(const std::vector<std::unique_ptr<CCommand>>& owned, bool binary) {
    // The list holds plain pointers into owned, which keeps the commands and has to outlive the
    // writing.
    std::vector<CCommand*> commands;
    for (const auto& command : owned) commands.push_back(command.get());
    return WriteToMemory(binary, [&commands](CWriter& writer) { WriteCommandList(writer, commands); });
}

TEST_F(CommandBytesTest, EveryControlTypeKeepsItsTextForm) {
    // Neither object is used by name, but EveryType finds both by id while they live.
    CQuietChatBuffer chat(CHAT_ID);
    CQuietLobby lobby(LOBBY_ID);
    EXPECT_EQ(BytesOf(WriteList(EveryType(), false)), EVERY_TYPE_TEXT);
}

TEST_F(CommandBytesTest, EveryControlTypeKeepsItsBinaryForm) {
    CQuietChatBuffer chat(CHAT_ID);
    CQuietLobby lobby(LOBBY_ID);
    // Compared as digits, so that a failure prints readable text instead of raw bytes.
    EXPECT_EQ(Hex(WriteList(EveryType(), true)), EVERY_TYPE_BINARY);
}

TEST_F(CommandBytesTest, TheRecordedListOfAGameSetupKeepsItsBytes) {
    CQuietChatBuffer chat(CHAT_ID);
    CQuietLobby lobby(LOBBY_ID);
    const int32_t share = NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE;
    NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE = 0;
    SSessionParameters parameters;
    parameters.name = "PinnedSession";
    parameters.mode = SESSION_MODE_SINGLE_PLAYER;
    // Declared after the chat buffer and the lobby, so it is destroyed before them and does not
    // outlive the two objects its commands refer to.
    CSession session(parameters);
    // A fresh set of commands, kept alive by the loop itself; the ones skipped below are deleted
    // with it.
    for (auto& command : EveryType()) {
        // Speed and the daily tick would move the world on; setrandom would reseed the shared generator.
        const int32_t type = command->GetType();
        // Both daily ticks, the random seed and the historical date are skipped, so 21 of the 25
        // commands are posted; the speed commands are among them.
        if (type == TOKEN_DAILY_TICK || type == TOKEN_SETRANDOM || type == TOKEN_SETHISTORICALDATE) continue;
        // The values from EveryType are wiped, so that the recorded bytes show what the session
        // puts in.
        command->SetTickstamp(COMMAND_TICKSTAMP_UNSTAMPED);
        command->SetIdentity(0);
        command->SetTargetAsynchronous(false);
        // release gives the command up to the session; the vector is left with an empty pointer
        // and does not delete it.
        session.PostCommand(command.release());
    }
    ASSERT_TRUE(session.ExecuteCommands());
    NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE = share;
    CByteBuffer recorded;
    // The recorded list comes in the binary form, with no choice of text, and a failure to write
    // it ends the test before the comparison.
    ASSERT_TRUE(session.WriteRecordedCommands(recorded));
    EXPECT_EQ(Hex(recorded), RECORDED_SETUP_BINARY);
}

}  // namespace
