// CGameState: the players, the controller map and the AI holders of the AI-run characters.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatepasses.h"
#include "source/application/playercommands.h"
#include "source/characters/character.h"
#include "source/interactions/agent.h"
#include "source/interactions/aiplandefend.h"
#include "source/interactions/characterai.h"
#include "source/map/province.h"
#include "source/military/mapobject.h"
#include "source/military/unit.h"

SAIHolderHooks& CGameState::AIHolderHooks() {
    static SAIHolderHooks hooks;
    return hooks;
}

void CGameState::SetAIHolderHooks(const SAIHolderHooks& hooks) { AIHolderHooks() = hooks; }

// The AI holders are made by the interactions' hooks but installed by the game state, which sits above
// them; so their installer lives here.
void InstallCharacterAIHooks() {
    CGameState::SetAIHolderHooks(GetCharacterAIHooks());
    InstallAgentEvents();
}

void CGameState::DestroyAIHolders(bool detachLedgers) {
    for (auto& entry : m_aiHolders) {
        if (!entry.second) continue;
        if (detachLedgers) {
            CCharacter* character = GetCharacterById(static_cast<uint32_t>(entry.first));
            if (character->GetMoneyLedger() == entry.second) character->SetMoneyLedger(nullptr);
        }
        if (AIHolderHooks().m_destroy) AIHolderHooks().m_destroy(entry.second);
    }
    m_aiHolders.clear();
    m_aiHoldersFollowed = false;
    m_aiQueue.clear();
}

void CGameState::QueueAIHolder(CCharacterAI* holder) {
    CheckNotInParallelPass("the AI work queue");
    m_aiQueue.push_back(holder);
}

// ---------------------------------------------------------------------------------------------------------
// Players and controllers

const CPlayerInfo& CGameState::GetLocalPlayer() const { return FindPlayerByMachineId(m_machineId); }

const CPlayerInfo& CGameState::FindPlayerByMachineId(int32_t machineId) const {
    for (const CPlayerInfo& player : m_players) {
        if (player.GetMachineId() == machineId) return player;
    }
    return m_defaultPlayer;
}

void CGameState::AddPlayer(const CPlayerInfo& player) {
    m_players.AddTail(player);
    m_playersChanged = true;
}

void CGameState::RemovePlayer(const CPlayerInfo& player) {
    m_players.RemoveNode(FindPlayerNodeByMachineId(m_players.GetHead(), player));
    m_playersChanged = true;
}

void CGameState::ClearPlayers() {
    m_players.Clear();
    m_controllers.clear();
    m_aiHoldersFollowed = false;
    m_localPlayerCharacter = nullptr;
    m_playersChanged = true;
}

void CGameState::ResetPlayerCharacters() {
    m_controllers.clear();
    m_aiHoldersFollowed = false;
    for (CPlayerInfo& player : m_players) player.SetCharacter(nullptr);
    m_playersChanged = true;
}

void CGameState::ClearMachineId(int32_t machineId) {
    for (auto* node = m_players.GetHead(); node; node = node->GetNext()) {
        if (node->GetValue().GetMachineId() == machineId) node->GetValue().SetMachineId(-1);
    }
    m_playersChanged = true;
}

int32_t CGameState::GetController(uint32_t characterId) const {
    // Most games have a player or none: the map holds only them, and is most often empty.
    if (m_controllers.empty()) return CONTROLLER_AI;
    auto it = m_controllers.find(static_cast<int32_t>(characterId));
    return it == m_controllers.end() ? CONTROLLER_AI : it->second;
}

void CGameState::SetControllerEntry(uint32_t characterId, int32_t controller) {
    if (controller == CONTROLLER_AI) {
        m_controllers.erase(static_cast<int32_t>(characterId));
    } else {
        m_controllers[static_cast<int32_t>(characterId)] = controller;
    }
}

bool CGameState::IsAIControlled(const CCharacter* character) const {
    return GetController(character->GetId().GetId()) == CONTROLLER_AI;
}

CCharacterAI* CGameState::GetAIHolder(uint32_t characterId) const {
    const int32_t id = static_cast<int32_t>(characterId);
    const auto it = FindAIHolderSlot(m_aiHolders, id);
    return it != m_aiHolders.end() && it->first == id ? it->second : nullptr;
}

void CGameState::ReleaseAIHolder(uint32_t characterId) {
    CheckNotInParallelPass("the AI holders");
    const int32_t id = static_cast<int32_t>(characterId);
    const auto it = FindAIHolderSlot(m_aiHolders, id);
    if (it == m_aiHolders.end() || it->first != id) return;
    CCharacterAI* holder = it->second;
    m_aiHolders.erase(it);
    m_aiHoldersFollowed = false;
    if (!holder) return;
    // Never destroyed at once: it may stand in the AI work queue. It waits, disabled, on the released list.
    m_releasedAIHolders.AddTail(holder);
    if (AIHolderHooks().m_disable) AIHolderHooks().m_disable(holder);
    CCharacter* character = GetCharacterById(characterId);
    if (character->GetMoneyLedger() == holder) character->SetMoneyLedger(nullptr);
}

void CGameState::CreateAIHolder(CCharacter* character) {
    CheckNotInParallelPass("the AI holders");
    const int32_t id = static_cast<int32_t>(character->GetId().GetId());
    if (GetAIHolder(static_cast<uint32_t>(id)) || !AIHolderHooks().m_create) return;
    CCharacterAI* holder = AIHolderHooks().m_create(character);
    if (!holder) return;
    character->SetMoneyLedger(holder);
    m_aiHoldersFollowed = false;
    const auto slot = FindAIHolderSlot(m_aiHolders, id);
    if (slot != m_aiHolders.end() && slot->first == id) {
        m_aiHolders[static_cast<size_t>(slot - m_aiHolders.begin())].second = holder;
    } else {
        m_aiHolders.insert(slot, {id, holder});
    }
}

void CGameState::DestroyReleasedAIHolders() {
    CheckNotInParallelPass("the AI holders");
    for (auto* node = m_releasedAIHolders.GetHead(); node; node = node->GetNext()) {
        CCharacterAI* holder = node->GetValue();
        m_aiQueue.erase(std::remove(m_aiQueue.begin(), m_aiQueue.end(), holder), m_aiQueue.end());
        if (holder && AIHolderHooks().m_destroy) AIHolderHooks().m_destroy(holder);
    }
    m_releasedAIHolders.Clear();
}

void CGameState::SetController(const CObjectRef& reference, int32_t controller) {
    CCharacter* character = GetCharacterById(reference.GetId());
    if (!character->IsValid()) {
        Log("gamestate", __LINE__, LOGCAT_AI)
            << "Controller for an unknown character " << reference.GetId().GetId() << " ignored" << std::endl;
        return;
    }
    const uint32_t id = character->GetId().GetId();
    const int32_t old = GetController(id);
    m_aiHoldersFollowed = false;
    if (old == CONTROLLER_AI && controller != CONTROLLER_AI && m_host && IsGameStarted()) ReleaseAIHolder(id);
    SetControllerEntry(id, controller);
    if (controller == CONTROLLER_LOCAL_PLAYER) {
        m_localPlayerCharacter = character;
        character->SetHuman(true);
    } else if (controller != CONTROLLER_AI) {
        character->SetHuman(true);
    } else {
        if (m_host && IsGameStarted()) CreateAIHolder(character);
        character->SetHuman(false);
    }
    m_playersChanged = true;
}

void CGameState::RemoveHumanController(const CObjectRef& reference) {
    CCharacter* character = GetCharacterById(reference.GetId());
    const uint32_t id = reference.GetId().GetId();
    m_controllers.erase(static_cast<int32_t>(id));
    m_aiHoldersFollowed = false;
    if (character->IsValid()) character->SetHuman(false);
    Log("gamestate", __LINE__, LOGCAT_AI) << "RPC: Removing human status of a  " << id << std::endl;
    if (m_host) ReleaseAIHolder(id);
    m_playersChanged = true;
}

void CGameState::TransferPlayerCharacter(const CObjectRef& newReference, const CId& oldId) {
    CCharacter* character = GetCharacterById(newReference.GetId());
    int32_t kind = CONTROLLER_AI;
    if (oldId.GetId() != 0) {
        for (CPlayerInfo& player : m_players) {
            if (player.GetCharacterId().GetId() == oldId) {
                player.SetCharacter(character);
                break;
            }
        }
        if (GetPlayerCharacter()->GetId() == oldId) {
            m_localPlayerCharacter = character->IsValid() ? character : nullptr;
            kind = CONTROLLER_LOCAL_PLAYER;
        } else {
            kind = CONTROLLER_REMOTE_PLAYER;
        }
    }
    if (!character->IsValid()) {
        m_playersChanged = true;
        return;
    }
    SetControllerEntry(character->GetId().GetId(), kind);
    m_aiHoldersFollowed = false;
    if (kind != CONTROLLER_AI) {
        character->SetHuman(true);
        if (kind == CONTROLLER_LOCAL_PLAYER) {
            RemoveMapObjectsOfKind(MAP_OBJECT_UNIT);
            for (CUnit* unit : character->GetDemesne().GetUnits()) AddMapObject(unit);
        }
    } else {
        if (m_host) CreateAIHolder(character);
        character->SetHuman(false);
    }
    m_playersChanged = true;
}

void CGameState::SetLocalPlayerCharacter(const CObjectRef& reference) {
    CCharacter* character = GetCharacterById(reference.GetId());
    m_localPlayerCharacter = character->IsValid() ? character : nullptr;
}

void CGameState::ReleaseOrphanControllers() {
    for (CCharacter* character : m_characterManager.GetLivingCharacters()) {
        if (!character->IsPlayable()) continue;
        bool held = false;
        for (const CPlayerInfo& player : m_players) {
            held = player.GetCharacterId().GetId() == character->GetId();
            if (held) break;
        }
        if (held) continue;
        if (GetController(character->GetId().GetId()) == CONTROLLER_AI) continue;
        SetControllerEntry(character->GetId().GetId(), CONTROLLER_AI);
        m_aiHoldersFollowed = false;
        Log("gamestate", __LINE__, LOGCAT_ERROR) << "Controller set for " << character->GetFullName()
                                                 << ", human does not exist. AI takes over" << std::endl;
        character->SetHuman(false);
        m_playersChanged = true;
    }
}

namespace {

// Whether the AI holder of the character (looked up by his id) stays with him on the day: he is valid,
// living and playable. A holder also leaves when a player controls its character.
bool IsAIHolderKept(const CCharacter* character, CDate today) {
    return character->IsValid() && character->IsLivingOn(today) && character->IsPlayable();
}

}  // namespace

void CGameState::SyncAIHolders() {
    std::vector<uint32_t> changed;
    const bool noted = m_characterManager.TakeHolderChanges(changed);
    if (!m_host || !IsGameStarted()) {
        m_aiHoldersFollowed = false;
        return;
    }
    // The holders follow who is playable, as a loaded game's start makes them: a character who became
    // playable during the day gets his holder now, one who stopped being playable loses his. Otherwise a
    // game saved and loaded would run (and save) the AI of other characters than the unbroken game.
    // Once they match, a holder can come or go only for a character whose playability or filing (his
    // death above all) changed, for one whose holder is not kept (his death date passed while he is still
    // filed as living: the walk over everyone releases his holder and makes him a new one every day), or
    // by a change of holders or controllers outside the sync, which marks them no longer followed: the
    // walk over everyone is left to that case, and to a game without the AI's making of holders (made
    // for everyone at once when it comes).
    const CDate today = GetDate();
    if (m_aiHoldersFollowed && noted) {
        const std::vector<uint8_t> kept = MarkAIHolders(&IsAIHolderKept, today);
        for (size_t i = 0; i < m_aiHolders.size(); ++i) {
            if (!kept[i]) changed.push_back(static_cast<uint32_t>(m_aiHolders[i].first));
        }
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        SyncChangedAIHolders(changed, today);
    } else {
        SyncAllAIHolders(today);
    }
    m_aiHoldersFollowed = AIHolderHooks().m_create != nullptr;
}

void CGameState::SyncChangedAIHolders(const std::vector<uint32_t>& ids, CDate today) {
    // The tests of SyncAllAIHolders, for these characters alone; the releases in id order, the creations
    // in the order of the living.
    std::vector<uint32_t> gone;
    std::vector<std::pair<size_t, CCharacter*>> wanting;
    for (const uint32_t id : ids) {
        const int32_t key = static_cast<int32_t>(id);
        const auto slot = FindAIHolderSlot(m_aiHolders, key);
        if (slot != m_aiHolders.end() && slot->first == key &&
            (GetController(id) != CONTROLLER_AI || !IsAIHolderKept(FindAIHolderCharacter(id), today)))
            gone.push_back(id);
        CCharacter* character = m_characterManager.FindHeld(CId(ID_TYPE_CHARACTER, id));
        const size_t position = character ? m_characterManager.GetLivingPosition(character) : SIZE_MAX;
        if (position == SIZE_MAX || !character->IsPlayable()) continue;
        const bool kept = GetAIHolder(id) && IsAIHolderKept(character, today);
        if (!kept && GetController(id) == CONTROLLER_AI) wanting.emplace_back(position, character);
    }
    std::sort(wanting.begin(), wanting.end());
    for (const uint32_t id : gone) ReleaseAIHolder(id);
    for (const auto& entry : wanting) CreateAIHolder(entry.second);
}

void CGameState::SyncAllAIHolders(CDate today) {
    // The releases and creations follow in order on this thread; neither changes who controls whom.
    // The holders' controllers are read in one walk beside the holder table: both are in id order, and
    // a look-up per holder costs more than the whole walk.
    const AIHolderTable& holders = m_aiHolders;
    std::vector<uint8_t> leaving(holders.size(), 0);
    {
        auto controller = m_controllers.begin();
        for (size_t i = 0; i < holders.size(); ++i) {
            while (controller != m_controllers.end() && controller->first < holders[i].first) ++controller;
            leaving[i] = controller != m_controllers.end() && controller->first == holders[i].first &&
                         controller->second != CONTROLLER_AI;
        }
    }
    // The checks of the characters read alone: they are shared out among threads in one pass, into a
    // mark per holder (the positions [0, holders)) and per living character (the positions after). A
    // character id that names nobody is looked up as the shared null character, which is made on the
    // first call: made here, before the workers ask for it at once.
    GetNullCharacter();
    const std::vector<CCharacter*>& living = m_characterManager.GetLivingCharacters();
    std::vector<uint8_t> wanting(living.size(), 0);
    RunParallelRange(
        0, holders.size() + living.size(), [this, &holders, &leaving, &living, &wanting, today](size_t i) {
            if (i < holders.size()) {
                if (leaving[i]) return;
                const CCharacter* character = FindAIHolderCharacter(static_cast<uint32_t>(holders[i].first));
                leaving[i] = !IsAIHolderKept(character, today);
                return;
            }
            // A playable AI character whose holder is kept keeps it; any other gets one, once the holders
            // that leave are released. The holder is looked for first: nearly every playable character has
            // one, and then his controller need not be looked up. His holder leaves only when he is not
            // valid or not living on the day (he is playable and his controller is the AI).
            const size_t at = i - holders.size();
            const CCharacter* character = living[at];
            if (!character->IsPlayable()) return;
            const uint32_t id = character->GetId().GetId();
            const bool kept = GetAIHolder(id) && IsAIHolderKept(character, today);
            wanting[at] = !kept && GetController(id) == CONTROLLER_AI;
        });
    std::vector<uint32_t> gone;
    for (size_t i = 0; i < holders.size(); ++i) {
        if (leaving[i]) gone.push_back(static_cast<uint32_t>(holders[i].first));
    }
    for (uint32_t id : gone) ReleaseAIHolder(id);
    for (size_t i = 0; i < living.size(); ++i) {
        if (wanting[i]) CreateAIHolder(living[i]);
    }
}

std::vector<uint8_t> CGameState::MarkAIHolders(bool (*test)(const CCharacter*, CDate), CDate today) const {
    // Each mark reads a line or two of the character's record, which the day's AI queue last wrote on
    // whichever thread ran his holder: shared out among threads from a few hundred holders on, the walk
    // over a thousand took about 40% less time than on the calling thread alone (measured with
    // bench/daily_bench.cpp, days alternating in one run).
    const AIHolderTable& holders = m_aiHolders;
    std::vector<uint8_t> marks(holders.size(), 0);
    // Made before the workers look up characters: an id that names nobody gives the shared null character.
    GetNullCharacter();
    RunParallelRange(
        0, holders.size(),
        [this, &holders, &marks, test, today](size_t i) {
            marks[i] = test(FindAIHolderCharacter(static_cast<uint32_t>(holders[i].first)), today);
        },
        GetHeavyParallelPassMinimum());
    return marks;
}

CCharacter* CGameState::FindAIHolderCharacter(uint32_t characterId) const {
    // The character list's own index answers without the id registry's hashing; a character it does
    // not file (none in play) is looked up in the registry as before.
    CCharacter* filed = m_characterManager.FindHeld(CId(ID_TYPE_CHARACTER, characterId));
    return filed ? filed : GetCharacterById(characterId);
}

void CGameState::StartAI() {
    if (!m_host) return;
    Log("gamestate", __LINE__, LOGCAT_AI) << "Starting AI" << std::endl;
    for (auto& entry : m_aiHolders) {
        if (!entry.second) continue;
        CCharacter* character = GetCharacterById(static_cast<uint32_t>(entry.first));
        if (character->GetMoneyLedger() == entry.second) character->SetMoneyLedger(nullptr);
        // A destroyed holder must not stay in the work queue.
        m_aiQueue.erase(std::remove(m_aiQueue.begin(), m_aiQueue.end(), entry.second), m_aiQueue.end());
        if (AIHolderHooks().m_destroy) AIHolderHooks().m_destroy(entry.second);
    }
    m_aiHolders.clear();
    m_aiHoldersFollowed = false;
    // The AI draws from its own generator, which starts from the game's seed; a loaded game puts back
    // the generator and the agents it saved once the holders are made.
    m_aiGenerator.Seed(GetGameRandomSeed());
    SetAgentIdCounter(0);
    SetAIGenerator(&m_aiGenerator);
    // A loaded game's armies keep the AI's marks the save gave them: making the holders and giving them
    // their saved agents hands armies to plans, which would mark them anew, and the unbroken game had the
    // saved marks.
    const bool loaded = m_readAIState != nullptr;
    SetArmyMarksKept(loaded);
    std::vector<int32_t> players;
    for (CCharacter* character : m_characterManager.GetLivingCharacters()) {
        if (!character->IsPlayable()) continue;
        const int32_t controller = GetController(character->GetId().GetId());
        if (controller != CONTROLLER_AI) {
            players.push_back(character->GetId().GetId());
            Log("gamestate", __LINE__, LOGCAT_AI)
                << "Human takes control of " << character->GetFullName() << std::endl;
        } else {
            CreateAIHolder(character);
            Log("gamestate", __LINE__, LOGCAT_AI)
                << "AI takes control of " << character->GetFullName() << std::endl;
        }
    }
    if (m_readAIState) {
        m_readAIState->Apply(m_aiHolders, players);
        m_readAIState.reset();
    }
    SetArmyMarksKept(false);
    if (!loaded) return;
    // An older save gave no base: a defence plan holding the army has it based on its province.
    for (CCharacter* character : m_characterManager.GetLivingCharacters()) {
        for (CUnit* army : character->GetDemesne().GetUnits()) {
            if (army->HasSavedAIMarks()) continue;
            if (const auto* plan = dynamic_cast<const CAIPlanDefend*>(army->GetAgent()))
                army->SetHome(plan->GetProvinceId());
        }
    }
}
