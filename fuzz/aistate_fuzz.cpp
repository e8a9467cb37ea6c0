// Fuzz target of the AI's state in a save (the "ai" block: its generator, the agents' id counter and, per
// character, the plans' timers and budgets, the defence plans and the armies each agent commands). In the
// loaded sample world, any bytes stand for the inside of the AI block of a save played from the battle
// fixture (fuzz/frames/aistate_fuzz.kdv). The save is loaded as the program loads a save game, the game is
// started as the host starts it (the AI holders are made and given the state read), one day is played with
// its AI queue and the world is written again. Nothing may crash, leak or read freed memory.
#include <cstddef>
#include <cstdint>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/session/order.h"
#include "fuzz/fuzzworld.h"
#include "source/application/gamestart.h"
#include "source/application/gamestate.h"

namespace {

const fuzzworld::CSplice* g_frame = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzworld::StartSampleWorld("aistate_fuzz");
    g_frame = new fuzzworld::CSplice("fuzz/frames/aistate_fuzz.kdv");
    // The orders the AI posts during the day go nowhere: only what the state read does to the day counts.
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    CGameState::SetSmoothingEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzworld::LoadSave((*g_frame)(data, size))) return 0;
    CGameState* state = GetGameState();
    // Only the host's world runs the AI.
    state->SetSessionRole(true, 0);
    StartGameWorld(*state);
    state->DailyTick(state->GetRandomCheckValues());
    state->RunAIQueue(false);
    CByteBuffer bytes;
    fuzzworld::WriteSave(bytes);
    return 0;
}
