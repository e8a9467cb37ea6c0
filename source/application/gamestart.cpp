// The start of a game on the world: completion of a new game, its consistency lines and starting
// treasuries, and the start of the world's systems.
#include "source/application/gamestart.h"

#include <ostream>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/history/historystart.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"

namespace {

const char* const SOURCE = "gamestart";

}  // namespace

int32_t CountStartingTreasuryProvinces(const CCharacter& character) {
    int32_t count = character.GetDemesne().GetProvinceCount();
    const CGameState* state = GetGameState();
    if (!state) return count;
    for (int32_t id = 1; id < state->GetProvinceCount(); ++id) {
        const CProvince* province = state->GetProvince(id);
        if (!province) continue;
        const CCharacter* owner = province->GetOwner();
        if (IsValidCharacter(owner) && owner != &character && owner->IsVassalOf(&character)) ++count;
    }
    return count;
}

void PayStartingTreasuries(CGameState& state) {
    const int64_t perProvince = NDefines::NCharacter::STARTING_MONEY.GetRaw();
    // A copy: paying creates nobody, but the list is the manager's and must not be walked while it
    // could change.
    const std::vector<CCharacter*> living = state.GetCharacterManager().GetLivingCharacters();
    for (CCharacter* character : living) {
        if (!IsValidCharacter(character) || !character->IsPlayable()) continue;
        // The count in thousandths times the amount per province, in 64 bits: no overflow for any
        // count a map can hold.
        const int64_t thousandths = static_cast<int64_t>(CountStartingTreasuryProvinces(*character)) * 1000;
        const int64_t raw = thousandths * perProvince / 1000;
        if (raw != 0) character->AddMoney(CFixedPoint::FromRaw(static_cast<int32_t>(raw)), false);
    }
}

void LogStartConsistency(CGameState& state) {
    const std::vector<CCharacter*>& living = state.GetCharacterManager().GetLivingCharacters();
    for (const CCharacter* character : living) {
        const CCharacter* father = character->GetFather();
        const CCharacter* mother = character->GetMother();
        if (IsValidCharacter(father) && IsValidCharacter(mother) &&
            !father->GetSpouses().Contains(const_cast<CCharacter*>(mother))) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Missing Marriage? Character ID:" << father->GetId().GetId()
                << " has children with ID: " << mother->GetId().GetId() << std::endl;
        }
    }
    for (const CCharacter* character : living) {
        if (character->IsPlayable() && character->GetDemesne().GetProvinceCount() == 0) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Playable characters should have land!? for character "
                                                << character->GetId().GetId() << std::endl;
        }
    }
    for (const CCharacter* character : living) {
        const CLandedTitle* clan = character->GetClan();
        // Characters of no clan (the null title) have no clan leader to miss.
        if (!character->HoldsTitles() || !clan || !clan->IsValid() || clan->IsEmperorTier()) continue;
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Character " << character->GetId().GetId() << " " << character->GetFullName()
            << " has not a super clan leader at the top " << clan->GetName() << " is top." << std::endl;
    }
}

void StartGameWorld(CGameState& state, const SGameStartHooks& hooks) {
    const bool newGame = !state.IsLoadedFromSave();
    // A new game (not one loaded from a save) is completed from history once, before play.
    if (newGame) {
        CompleteNewGame(state.GetDate());
        LogStartConsistency(state);
        if (hooks.payStartingTreasuries) PayStartingTreasuries(state);
    }
    // No player holds a seat: every playable character goes to the AI.
    state.ReleaseOrphanControllers();
    state.SetGameStarted(true);
    state.StartDynasties();
    state.StartTitleLaws();
    state.StartVacantTitles();
    // A loaded world comes out of its link pass with its councils, realms and lines of succession made;
    // a new game seats its councils as that pass does, so that it goes on as it would once saved and
    // loaded.
    if (newGame) {
        state.SeatCouncils();
        state.UpdateRealms();
    }
    // The modifier totals as the game's start computes them, so that a loaded game stands where the
    // saved one stood: every living character's, then every province's (a province's revolt risk reads
    // its owner's realm-wide part), and last every character's of the manager, the dead too.
    CCharacterManager& characters = state.GetCharacterManager();
    for (CCharacter* character : characters.GetLivingCharacters()) character->RecalculateModifiers();
    for (int32_t id = 0; id < state.GetProvinceCount(); ++id) {
        if (CProvince* province = state.GetProvince(id)) province->RefreshModifiers(state.GetDate());
    }
    if (hooks.beforeAI) hooks.beforeAI(state);
    state.StartAI();
    state.StartStatistics();
    for (const std::vector<CCharacter*>* list :
         {&characters.GetLivingCharacters(), &characters.GetDeadCharacters()}) {
        for (CCharacter* character : *list) character->RecalculateModifiers();
    }
    // From here on a recalculation counts the triggered modifiers in force.
    for (const std::vector<CCharacter*>* list :
         {&characters.GetLivingCharacters(), &characters.GetDeadCharacters()}) {
        for (CCharacter* character : *list) {
            character->KeepCountedTriggeredModifiers(false);
            character->FinishLoadedModifiers();
        }
    }
    // From here on a province's refresh builds its sum afresh.
    for (int32_t id = 0; id < state.GetProvinceCount(); ++id) {
        if (CProvince* province = state.GetProvince(id)) province->DropSavedSum();
    }
    Log(SOURCE, __LINE__, LOGCAT_SETUP) << "Game started on " << state.GetDate().ToString() << std::endl;
    if (hooks.afterStart) hooks.afterStart(state);
}
