// Fuzz target of the lobby's records: any bytes are read as one lobby packet (the binary form, as the
// server receives it, or the text form), with the lobby's prototypes registered; a message read is
// cloned, written and read back to the same form, and then executed as a lobby server runs it, every
// sender taken as verified, on a database whose answers come from the input too. Game and user records
// and result tables are also read on their own from the text.
//
// The first byte chooses the form (bit 0: binary) and how many of the following bytes are the database's
// answers (bits 1-7, times 8): those bytes are cut at zero bytes into fields, at 0x01 bytes into rows, and
// every statement takes the next table. With LOBBY_FUZZ_SEEDS=<dir> in the environment the target writes
// seeds into the directory and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "fuzz/fuzzcommands.h"
#include "fuzz/fuzzsupport.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/lobbymessages.h"
#include "source/lobby/loginmessages.h"
#include "source/lobbyserver/database.h"
#include "source/lobbyserver/metaserverapplication.h"
#include "source/lobbyserver/metaserverconfiguration.h"

namespace {

const char* const SESSION_NAME = "METASESSION";

// Answers every statement with the next table of the input (an empty one when none is left).
class CFuzzDatabase : public CDatabase {
public:
    explicit CFuzzDatabase(std::deque<CDatabaseResult> tables) : m_tables(std::move(tables)) {}
    CDatabaseResult Query(const CLobbyStatement& statement) override {
        // Both forms of the statement are made as a back end would.
        Check(!statement.GetSql(LOBBY_PLACEHOLDERS_DOLLAR).empty());
        Check(!statement.GetText().empty());
        if (m_tables.empty()) return CDatabaseResult();
        CDatabaseResult table = std::move(m_tables.front());
        m_tables.pop_front();
        // A failure now and then, as a database may fail any statement.
        if (table.GetRowCount() == 1 && table.GetField(0, 0) == "!")
            throw CDatabaseException(__LINE__, "lobby_fuzz", "scripted failure");
        return table;
    }
    void CreateTables(const std::string&) override {}
    std::string GetKind() const override { return "fuzz"; }

private:
    std::deque<CDatabaseResult> m_tables;
};

// A server for which every sender is the user it names.
class CFuzzServer : public CMetaServerApplication {
public:
    bool VerifySender(const CMetaServerCommand&) override { return true; }
};

std::deque<CDatabaseResult> Tables(const uint8_t* data, size_t size) {
    std::deque<CDatabaseResult> tables;
    CDatabaseResult table;
    CDatabaseResult::Row row;
    std::string field;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == 0 || c == 1 || c == 2) {
            row.push_back(field);
            field.clear();
        }
        if (c == 1 || c == 2) {
            table.AddRow(row);
            row.clear();
        }
        if (c == 2) {
            tables.push_back(table);
            table = CDatabaseResult();
        }
        if (c > 2) field += c;
    }
    // A stored hash would be verified at the cost its text names: the input never names one.
    for (CDatabaseResult& answer : tables) {
        for (int r = 0; r < answer.GetRowCount(); ++r) {
            for (const std::string& value : answer.GetRow(r)) {
                if (value.rfind("$argon2", 0) == 0) answer = CDatabaseResult();
            }
        }
    }
    tables.push_back(table);
    return tables;
}

std::unique_ptr<CParser> TextParserOf(const std::string& text) {
    return std::make_unique<CParser>(
        new CTextLexer(new CMemoryFile(new CByteBuffer(std::vector<uint8_t>(text.begin(), text.end())), false,
                                       CFile::MODE_TEXT, true),
                       true),
        SESSION_NAME, true);
}

void ReadRecords(const std::string& text) {
    CMetaServerGame game;
    CMetaServerUserInfo user;
    CDatabaseResult result;
    CPersistent* records[] = {&game, &user, &result};
    for (CPersistent* record : records) {
        std::unique_ptr<CParser> parser = TextParserOf(text);
        if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(*record);
    }
    // A game's copy keeps every field but its users.
    const std::unique_ptr<CMetaServerGame> copy = CopyLobbyGame(game);
    Check(copy->GetUsers() == game.GetUsers());
    Check(copy->GetIdentity() == game.GetIdentity());
}

void WriteSeeds(const std::string& directory) {
    std::filesystem::create_directories(directory);
    CMetaServerGame game(1, 0x7F000002u, 1638, "Kawanakajima", "Takeda", true, "tessen",
                         CMetaServerDateTime{2026, 12, 26, 4, 0});
    game.SetIdentity(1);
    game.AddUser("Takeda");
    std::vector<std::unique_ptr<CCommand>> seeds;
    seeds.push_back(std::make_unique<CAnnounceMessage>(game, "Takeda", "harunobu"));
    seeds.push_back(std::make_unique<CJoinGameMessage>("Takeda", "Uesugi", true, "tessen", "kenshin"));
    seeds.push_back(std::make_unique<CRemoveGameMessage>("Takeda", "Takeda", "harunobu"));
    seeds.push_back(std::make_unique<CLaunchMessage>(1, new CByteBuffer(std::vector<uint8_t>(40, 'k')),
                                                     "Takeda", "harunobu"));
    seeds.push_back(std::make_unique<CUpdateGameMessage>(1, new CByteBuffer(std::vector<uint8_t>(9, 's')),
                                                         "Takeda", "harunobu"));
    seeds.push_back(std::make_unique<CUpdateGameStatusMessage>(
        1, 2, "Takeda", std::vector<std::string>{"Uesugi"}, "Takeda", "h"));
    seeds.push_back(std::make_unique<CGameListMessage>(0, 0, std::vector<CMetaServerGame*>{&game}, 1));
    seeds.push_back(std::make_unique<CRequestStartOwnMessage>(game, "Takeda", "harunobu"));
    seeds.push_back(std::make_unique<CRequestGameMessage>(game, "Uesugi", "kenshin"));
    seeds.push_back(std::make_unique<CSendGameMessage>(game, 0, 0));
    seeds.push_back(std::make_unique<CChangeOwnerMessage>(1, "Uesugi", "Takeda", "harunobu"));
    seeds.push_back(std::make_unique<CRequestUsersGamesMessage>("Takeda", "Uesugi", "kenshin"));
    seeds.push_back(std::make_unique<CRequestMessage>(6, "Takeda", "harunobu"));
    seeds.push_back(std::make_unique<CRequestLoginMessage>("Takeda", "harunobu", nullptr));
    seeds.push_back(std::make_unique<CChatTextMessage>("hello", 1, "Takeda", "harunobu"));
    // Database answers: a game row, a ladder row, a failure.
    const std::string rows =
        std::string("1\0Kawanakajima\0Takeda\0RUNNING_LOBBY\0001\0\0x\0OSTREL_NORMAL\001\002", 52) +
        std::string("1\0Takeda\0\0\001\002", 13) + std::string("!\001\002", 3);
    int index = 0;
    for (const auto& command : seeds) {
        for (int form = 0; form < 2; ++form) {
            CByteBuffer packet;
            if (form == 1) {
                WriteCommandPacket(*command, packet);
            } else {
                packet = fuzzcommands::WriteList({command.get()}, false);
            }
            const uint8_t head = static_cast<uint8_t>(form | (((rows.size() + 7) / 8) << 1));
            std::ofstream file(directory + "/seed_" + std::to_string(index++), std::ios::binary);
            file.put(static_cast<char>(head));
            file.write(rows.data(), static_cast<std::streamsize>(rows.size()));
            file.write(std::string((8 - rows.size() % 8) % 8, '\x02').data(),
                       static_cast<std::streamsize>((8 - rows.size() % 8) % 8));
            file.write(reinterpret_cast<const char*>(packet.GetData()),
                       static_cast<std::streamsize>(packet.GetSize()));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitIdRegistry(1, 0);
    RegisterLobbyMessages();
    SetLogSink(nullptr);
    GetLobbyConfiguration().SetGame("ostrel");
    if (const char* seeds = std::getenv("LOBBY_FUZZ_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool binary = data[0] & 1;
    const size_t answers = std::min<size_t>(static_cast<size_t>(data[0] >> 1) * 8, size - 1);
    const uint8_t* packet = data + 1 + answers;
    const size_t packetSize = size - 1 - answers;
    std::string problem;
    std::unique_ptr<CCommand> command;
    if (binary) {
        command = ReadCommandPacket(packet, packetSize, SESSION_NAME, problem);
    } else {
        const std::string text(reinterpret_cast<const char*>(packet), packetSize);
        ReadRecords(text);
        CByteBuffer bytes(std::vector<uint8_t>(packet, packet + packetSize));
        fuzzcommands::SCommands commands;
        fuzzcommands::ReadList(bytes, false, true, commands.list);
        if (commands.list.size() != 1) return 0;
        command.reset(commands.list[0]);
        commands.list.clear();
    }
    if (!command) return 0;
    // A copy writes what the original writes, and what is written reads back to the same writing.
    const std::unique_ptr<CCommand> copy(command->Clone(""));
    CByteBuffer first;
    CByteBuffer second;
    WriteCommandPacket(*command, first);
    WriteCommandPacket(*copy, second);
    Check(first.GetBytes() == second.GetBytes());
    std::unique_ptr<CCommand> again =
        ReadCommandPacket(first.GetData(), first.GetSize(), SESSION_NAME, problem);
    Check(again != nullptr);
    CByteBuffer third;
    WriteCommandPacket(*again, third);
    Check(third.GetBytes() == first.GetBytes());

    // Executed by a server, only a client's request runs (as Serve takes it).
    if (!dynamic_cast<CMetaServerCommand*>(command.get())) return 0;
    CFuzzDatabase database(Tables(data + 1, answers));
    SetLobbyDatabase(&database);
    {
        CFuzzServer server;
        command->SetSender(reinterpret_cast<CNetConnection*>(static_cast<uintptr_t>(0x7F000002u)));
        command->SetMachineId(4100);
        try {
            command->Execute();
            server.ProcessLadderQueue();
        } catch (const CDatabaseException&) {
            // The server's loop catches what a handler lets through; the input goes on.
        }
    }
    SetLobbyDatabase(nullptr);
    return 0;
}
