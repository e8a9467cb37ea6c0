// Fuzz target of the saved offer and refusal queues of a character. In the loaded sample world, any bytes
// are read inside the record of a living lord of the start save in the frame save
// fuzz/frames/offerqueue_fuzz.kdv: his waiting offers ("character_action") and remembered refusals
// ("rejected"). The save is loaded the way the program loads a save game; every record kept must hold an
// interaction between existing characters. Then the host's daily walk of the waiting offers and the
// monthly forgetting of refusals run over every character, and the world read is written again. Nothing
// may crash, leak, overflow or read freed memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/session/order.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzzworld.h"
#include "source/application/gamestate.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"
#include "source/characters/rejectedaction.h"
#include "source/world/worldcontext.h"

namespace {

const fuzzworld::CSplice* g_frame = nullptr;

template <typename Records>
void CheckRecords(const Records& records) {
    for (const auto& record : records) {
        const CCharacterInteraction* interaction = record->GetInteraction();
        Check(interaction != nullptr);
        Check(IsValidCharacter(GetCharacterById(interaction->GetActorId())) &&
              IsValidCharacter(GetCharacterById(interaction->GetRecipientId())));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzworld::StartSampleWorld("offerqueue_fuzz");
    g_frame = new fuzzworld::CSplice("fuzz/frames/offerqueue_fuzz.kdv");
    // The answers posted go nowhere: nothing carries them out here, and left in the session's queue they
    // were reported as leaked when the process ended.
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzworld::LoadSave((*g_frame)(data, size))) return 0;
    CGameState* state = GetGameState();
    state->SetSessionRole(true, 1);
    const std::vector<CCharacter*> living = state->GetCharacterManager().GetLivingCharacters();
    for (CCharacter* character : living) {
        CheckRecords(character->GetIncomingActions());
        CheckRecords(character->GetRejectedActions());
    }
    // The next days' walks (a decision, then the answers when due), and the first of the next month.
    for (int day = 0; day < 3; ++day) {
        if (day > 0) state->SetDate(CDate(state->GetDate().GetRaw() + 30 * CDate::HOURS_PER_DAY));
        const CDayContext context(state->GetDate(), true, 0, std::vector<int32_t>(64, 7));
        for (CCharacter* character : living) {
            if (!character->IsLiving()) continue;
            character->ProcessIncomingActions(context);
            character->MonthlyTick();
        }
    }
    CByteBuffer bytes;
    fuzzworld::WriteSave(bytes);
    return 0;
}
