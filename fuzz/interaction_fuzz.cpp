// Fuzz target of character interaction commands as the host receives them from other machines: any bytes
// are read, in the text or the binary form, as a command list in the loaded sample world, where machine 2
// plays one clan leader and machine 3 another, and an offer of every kind that waits for an answer waits
// at each of them from the other. Each command is taken as sent by machine 2 (even places of
// the list) or machine 3 (odd places), checked as the host checks it and executed when it is valid, as
// the session does. A valid new offer must be queued once at its recipient, a valid answer must answer
// an offer queued at its recipient and take it from the queue, and nothing may crash, leak or read freed
// memory. A list that executed anything leaves the world to be loaded again before the next input.
//
// The first byte of an input chooses the form (bit 0: binary) and whether the list is read after a
// "commandlist = {" statement (bit 1) or from the top. With INTERACTION_FUZZ_SEEDS=<dir> in the
// environment the target writes seeds into the directory and exits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/order.h"
#include "fuzz/fuzzcommands.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzzworld.h"
#include "source/application/playerinfo.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"
#include "source/interactions/interactioncommand.h"

namespace {

using fuzzcommands::ReadList;
using fuzzcommands::SCommands;
using fuzzcommands::WriteList;

const char* const BASE_SAVE = "fuzz_interaction_base.kdv";

// The ids of the characters that machines 2 and 3 play.
int32_t g_first = 0;
int32_t g_second = 0;
// Set when the world changed since it was loaded.
bool g_dirty = false;
// A stand-in connection: only whether a command has a sender matters to the checks.
int g_connection = 0;

CCharacter* Character(int32_t id) { return GetCharacterById(static_cast<uint32_t>(id)); }

// The host's view: this machine is 1, machines 2 and 3 play the two characters.
void SeatPlayers() {
    CGameState* state = GetGameState();
    state->SetSessionRole(true, 1);
    state->ClearPlayers();
    for (int32_t machine : {2, 3}) {
        CPlayerInfo player("Player" + std::to_string(machine), machine);
        player.SetCharacter(Character(machine == 2 ? g_first : g_second));
        state->AddPlayer(player);
    }
}

// Every kind that waits for an answer queued once from each of the two players to the other, as if the
// host had taken the offers before: the answers of the seeds (and what the fuzzer makes of them) have
// offers to answer.
void QueueOffers() {
    for (int keyword = 0; keyword <= TOKEN_LAST_STATIC; ++keyword) {
        if (!CCharacterInteraction::IsInteractionKeyword(keyword)) continue;
        for (const bool firstActs : {true, false}) {
            CCharacterInteraction* interaction = CCharacterInteraction::Create(keyword);
            if (!interaction) break;
            if (interaction->IsAutoAccept()) {
                delete interaction;
                break;
            }
            interaction->SetActor(Character(firstActs ? g_first : g_second));
            interaction->SetRecipient(Character(firstActs ? g_second : g_first));
            CInteractionCommand(interaction).Resolve(false);
        }
    }
}

void WriteBaseSave() {
    CByteBuffer bytes;
    fuzzworld::WriteSave(bytes);
    std::ofstream out(BASE_SAVE, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.GetSize()));
}

size_t QueuedSameOffers(const CCharacter* recipient, const CCharacterInteraction& interaction) {
    size_t count = 0;
    if (!IsValidCharacter(recipient)) return 0;
    for (const auto& record : recipient->GetIncomingActions()) {
        if (record->GetInteraction()->IsSameOffer(interaction)) ++count;
    }
    return count;
}

// Checks and executes the command as the host does with one from the machine.
void Receive(CInteractionCommand& command, uint16_t machine) {
    command.SetSender(reinterpret_cast<CNetConnection*>(&g_connection));
    command.SetMachineId(machine);
    if (!command.IsValid()) return;
    const CCharacterInteraction& interaction = *command.GetInteraction();
    CCharacter* recipient = interaction.GetRecipient();
    Check(IsValidCharacter(interaction.GetActor()) && IsValidCharacter(recipient));
    const int32_t answer = interaction.GetAnswer();
    const bool autoAccept = interaction.IsAutoAccept();
    const size_t waiting = recipient->GetIncomingActions().size();
    if (answer == CCharacterInteraction::ANSWER_NEW) {
        Check(interaction.GetActor() == Character(machine == 2 ? g_first : g_second));
    } else {
        // Only the recipient's machine answers, and only what waits at him.
        Check(recipient == Character(machine == 2 ? g_first : g_second));
        Check(answer == CCharacterInteraction::ANSWER_ACCEPTED ||
              answer == CCharacterInteraction::ANSWER_DECLINED);
        Check(QueuedSameOffers(recipient, interaction) >= 1);
    }
    g_dirty = true;
    command.Execute();
    if (autoAccept) return;
    if (answer == CCharacterInteraction::ANSWER_NEW) {
        Check(recipient->GetIncomingActions().size() == waiting + 1);
    } else {
        Check(recipient->GetIncomingActions().size() + 1 == waiting);
    }
}

// The two clan leaders the machines play: the living ones of the lowest ids that are no rebels (the list
// of the living is in no fixed order; no interaction is possible with a rebel).
void ChoosePlayers() {
    std::vector<int32_t> leaders;
    for (CCharacter* character : GetGameState()->GetCharacterManager().GetLivingCharacters()) {
        if (character->IsLiving() && character->IsClanLeader() && !character->IsRebel())
            leaders.push_back(static_cast<int32_t>(character->GetId().GetId()));
    }
    std::sort(leaders.begin(), leaders.end());
    if (leaders.size() < 2) return;
    g_first = leaders[0];
    g_second = leaders[1];
}

void WriteSeed(const std::string& directory, const std::string& name,
               const std::vector<CCommand*>& commands) {
    for (int form = 0; form < 2; ++form) {
        const CByteBuffer bytes = WriteList(commands, form == 1);
        std::ofstream out(std::filesystem::path(directory) / (name + (form ? ".bin" : ".txt")),
                          std::ios::binary);
        // Written as a whole list: read after its first statement.
        out.put(static_cast<char>(form | 2));
        out.write(reinterpret_cast<const char*>(bytes.GetData()),
                  static_cast<std::streamsize>(bytes.GetSize()));
    }
}

// Every interaction kind as a new offer of the first player to the second; the answers (accepted and
// declined) of both players to the offers waiting at them, each from his own machine; and an answer to an
// offer waiting at the second player sent by the first player's machine.
void WriteSeeds(const std::string& directory) {
    std::filesystem::create_directories(directory);
    for (int keyword = 0; keyword <= TOKEN_LAST_STATIC; ++keyword) {
        if (!CCharacterInteraction::IsInteractionKeyword(keyword)) continue;
        CCharacterInteraction* interaction = CCharacterInteraction::Create(keyword);
        if (!interaction) continue;
        interaction->SetActor(Character(g_first));
        interaction->SetRecipient(Character(g_second));
        SCommands offer;
        offer.list.push_back(new CInteractionCommand(interaction));
        WriteSeed(directory, GetTokenText(keyword) + "_offer", offer.list);
    }
    // The offers waiting at the first player (answered from machine 2, the even places) and at the second
    // (machine 3, the odd places).
    const auto& atFirst = Character(g_first)->GetIncomingActions();
    const auto& atSecond = Character(g_second)->GetIncomingActions();
    for (size_t i = 0; i < atFirst.size() && i < atSecond.size(); ++i) {
        const std::string name = atFirst[i]->GetInteraction()->GetName();
        for (int32_t answer :
             {CCharacterInteraction::ANSWER_ACCEPTED, CCharacterInteraction::ANSWER_DECLINED}) {
            SCommands answers;
            for (const auto* queue : {&atFirst, &atSecond}) {
                CCharacterInteraction* reply = (*queue)[i]->GetInteraction()->Clone();
                reply->SetAnswer(answer);
                answers.list.push_back(new CInteractionCommand(reply));
            }
            WriteSeed(directory,
                      name + (answer == CCharacterInteraction::ANSWER_ACCEPTED ? "_accepted" : "_declined"),
                      answers.list);
        }
        SCommands forged;
        CCharacterInteraction* reply = atSecond[i]->GetInteraction()->Clone();
        reply->SetAnswer(CCharacterInteraction::ANSWER_ACCEPTED);
        forged.list.push_back(new CInteractionCommand(reply));
        WriteSeed(directory, name + "_forged", forged.list);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzworld::StartSampleWorld("interaction_fuzz");
    ChoosePlayers();
    Check(g_first != 0 && g_second != 0);
    QueueOffers();
    WriteBaseSave();
    Check(LoadSaveGameFile(BASE_SAVE));
    SeatPlayers();
    if (const char* seeds = std::getenv("INTERACTION_FUZZ_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool binary = (data[0] & 1) != 0;
    const bool wrapped = (data[0] & 2) != 0;
    if (g_dirty) {
        Check(LoadSaveGameFile(BASE_SAVE));
        SeatPlayers();
        g_dirty = false;
    }
    CByteBuffer input;
    input.Append(data + 1, size - 1);
    SCommands commands;
    ReadList(input, binary, wrapped, commands.list);
    for (size_t i = 0; i < commands.list.size(); ++i) {
        auto* command = dynamic_cast<CInteractionCommand*>(commands.list[i]);
        if (!command) continue;
        // What was read writes and reads back to the same command.
        SCommands again;
        CByteBuffer written = WriteList({command}, true);
        ReadList(written, true, true, again.list);
        Check(again.list.size() == 1);
        Check(WriteList(again.list, true).GetBytes() == written.GetBytes());
        Receive(*command, static_cast<uint16_t>(i % 2 == 0 ? 2 : 3));
    }
    return 0;
}
