// Fuzz target of received commands: any bytes are read, in the text or the binary form, as a command
// list with the game's prototypes registered, the way a joining machine reads what the host sends; the
// commands read are checked, cloned, written and read back, and executed on a fresh world. Their binary
// writing is then a session's synchronisation data, replayed by Resynch.
//
// The first byte of an input chooses the form (bit 0: binary) and whether the list is read after a
// "commandlist = {" statement as Resynch reads it (bit 1) or from the top. With COMMAND_FUZZ_SEEDS=<dir>
// in the environment the target writes seeds into the directory and exits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/network/networkendpoints.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "fuzz/fuzzcommands.h"
#include "fuzz/fuzzsupport.h"
#include "source/application/controlcommands.h"
#include "source/application/gamestate.h"
#include "source/application/prototypes.h"

namespace {

using fuzzcommands::ReadList;
using fuzzcommands::SCommands;
using fuzzcommands::WriteList;

const char* const SESSION_NAME = "Fuzz";
// Random counts beyond this are not executed (see below).
constexpr int32_t MAX_RANDOM_COUNT = 1 << 20;

// The seeds: every prototype as it is, and a few commands with values, in both forms.
void WriteSeeds(const std::string& directory) {
    std::filesystem::create_directories(directory);
    SCommands commands;
    ForEachPrototype(
        [&commands](const CCommand& prototype) { commands.list.push_back(prototype.Clone("")); });
    commands.list.push_back(new CAddPlayerCommand("Player", 2, true));
    commands.list.push_back(new CDailyTickCommand({3, -7, 11}));
    commands.list.push_back(new CSetHistoricalDateCommand(CDate("1600.3.4"), CDate("1700.1.1")));
    commands.list.push_back(new CSetRandomCommand(1234, 56));
    commands.list.push_back(new CPauseGameCommand("Player", true, false));
    commands.list.push_back(new CClientPingCommand(CDate("1600.2.1"), 2));
    commands.list.push_back(new CSetDifficultyCommand(3));
    for (int form = 0; form < 2; ++form) {
        for (int wrapped = 0; wrapped < 2; ++wrapped) {
            const CByteBuffer bytes = WriteList(commands.list, form == 1);
            std::ofstream out(
                std::filesystem::path(directory) / ("seed_" + std::to_string(form * 2 + wrapped)),
                std::ios::binary);
            out.put(static_cast<char>(form | (wrapped << 1)));
            out.write(reinterpret_cast<const char*>(bytes.GetData()),
                      static_cast<std::streamsize>(bytes.GetSize()));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitIdRegistry(0, 0);
    RegisterPrototypes();
    RegisterNetworkEndpoints();
    // The registry keeps its prototypes for the life of the process but frees its own nodes at exit;
    // held here too, they are not reported as leaked then.
    static std::vector<const CCommand*>* prototypes = new std::vector<const CCommand*>;
    for (uint32_t key = 0; key < 4096; ++key) {
        if (const CCommand* prototype = FindPrototype(key)) prototypes->push_back(prototype);
    }
    if (const char* seeds = std::getenv("COMMAND_FUZZ_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool binary = (data[0] & 1) != 0;
    const bool wrapped = (data[0] & 2) != 0;
    CByteBuffer input;
    input.Append(data + 1, size - 1);

    CreateGameState()->SetDate(CDate("1600.1.1"));
    CByteBuffer synchronisation;
    bool slow = false;
    {
        SCommands commands;
        ReadList(input, binary, wrapped, commands.list);
        for (const CCommand* command : commands.list) {
            Check(command != nullptr &&
                  FindPrototype(static_cast<uint32_t>(command->GetFactoryKey())) != nullptr);
            // The name is taken with the first field read (an empty block leaves none).
            Check(command->GetName().empty() || command->GetName() == SESSION_NAME);
            (void)command->IsValid();
            std::unique_ptr<CCommand> copy(command->Clone(SESSION_NAME));
            Check(copy->GetType() == command->GetType() && copy->GetIdentity() == command->GetIdentity());
        }

        // What was read, written in binary and read back, is the same list, and writes the same bytes.
        CByteBuffer written = WriteList(commands.list, true);
        SCommands again;
        ReadList(written, true, true, again.list);
        Check(again.list.size() == commands.list.size());
        for (size_t i = 0; i < again.list.size(); ++i)
            Check(again.list[i]->GetType() == commands.list[i]->GetType());
        const CByteBuffer rewritten = WriteList(again.list, true);
        Check(rewritten.GetBytes() == written.GetBytes());
        // The text form reads back to as many commands.
        CByteBuffer text = WriteList(commands.list, false);
        SCommands fromText;
        ReadList(text, false, true, fromText.list);
        Check(fromText.list.size() == commands.list.size());

        // A random count (set_random's, or the first of a daily tick's host values) makes the generator
        // skip that many draws: up to 2^31, seconds of work by design, which the fuzzer is not to spend
        // its time on.
        for (const CCommand* command : commands.list) {
            const auto* random = dynamic_cast<const CSetRandomCommand*>(command);
            if (random && random->GetCount() > MAX_RANDOM_COUNT) slow = true;
            const auto* tick = dynamic_cast<const CDailyTickCommand*>(command);
            if (tick && !tick->GetValues().empty() && tick->GetValues()[0] > MAX_RANDOM_COUNT) slow = true;
        }
        if (!slow) {
            // Replayed on this machine as the recorded commands are: without asking IsValid.
            for (CCommand* command : commands.list) command->Execute();
        }
        // The list as the host writes it (what was read in the binary wrapped form reads the same way).
        synchronisation = written;
    }
    if (slow) {
        DestroyGameState();
        return 0;
    }

    // The same bytes as the synchronisation data of a joining session.
    {
        SSessionParameters parameters;
        parameters.name = SESSION_NAME;
        parameters.mode = SESSION_MODE_SINGLE_PLAYER;
        CSession session(parameters);
        session.SetState(SESSION_STATE_SYNCHRONISING);
        session.SetSynchronisationData(new CByteBuffer(synchronisation));
        session.Resynch();
        Check(session.GetState() == SESSION_STATE_RUNNING);
        session.ExecuteCommands();
    }
    DestroyGameState();
    return 0;
}
