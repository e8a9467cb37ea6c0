// The player control commands: their declarations, validity, what each machine may send and what each
// does when executed.
#include "source/application/playercommands.h"

#include <ostream>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/script/keywords.h"
#include "source/application/controlcommandhandlers.h"
#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"
#include "source/characters/character.h"

namespace {

// Every part of the control commands logs under the one source name.
const char* const SOURCE = "controlcommands";

// The character the reference names, or null when it names none (or the null character).
CCharacter* ResolveCharacter(const CObjectRef& reference) {
    // The lookup's result is used without a null test, so this counts on GetCharacterById giving
    // an object whose IsValid is false for an unknown id. Callers then need only a null test.
    CCharacter* character = GetCharacterById(reference.GetId());
    return character->IsValid() ? character : nullptr;
}

// True when a record whose machine id is not `machineId` holds the character.
bool IsHeldByOtherMachine(const CGameState& state, const CId& characterId, int32_t machineId) {
    // The asking machine's own records are skipped. With one record, machine 1 holding character
    // 100, the answer for 100 is false when machine 1 asks and true when machine 2 does.
    for (const CPlayerInfo& player : state.GetPlayers()) {
        if (player.GetMachineId() != machineId && player.GetCharacterId().GetId() == characterId) return true;
    }
    return false;
}

// True when a record holds the character as its primary local player's.
bool IsHeldAsPrimary(const CGameState& state, const CId& characterId) {
    for (const CPlayerInfo& player : state.GetPlayers()) {
        if (player.IsPrimaryLocal() && player.GetCharacterId().GetId() == characterId) return true;
    }
    return false;
}

}  // namespace

// ---- set_controller ----

const SCommandDeclaration& CSetControllerCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CSetControllerCommand::m_playerMachineId>(TOKEN_MACHINEID),
        RecordField<&CSetControllerCommand::m_character>(TOKEN_CHARACTER),
        RecordField<&CSetControllerCommand::m_other>(
            TOKEN_OTHER,
            [](const CPersistent& command) {
                // The cast holds because this predicate sits in the field table of
                // CSetControllerCommand, so the command given to it must be of that class.
                const auto& self = static_cast<const CSetControllerCommand&>(command);
                return ResolveCharacter(self.m_other) != nullptr;
            }),
    };
    // Static storage, here and for the field table, keeps the returned reference valid after the
    // call.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_SET_CONTROLLER, SENDER_OWN_MACHINE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CSetControllerCommand::CSetControllerCommand()
    : m_character(GetNullCharacter()), m_other(GetNullCharacter()) {}

CSetControllerCommand::CSetControllerCommand(const CObjectRef& character, const CObjectRef& other,
                                             int32_t machineId)
    : m_playerMachineId(machineId) {
    // Only the ids are taken over. The characters are looked up again at each use, so one that has
    // gone by the time of execution is found to be missing.
    m_character.SetId(character.GetId());
    m_other.SetId(other.GetId());
}

bool CSetControllerCommand::IsValidHere() const {
    // Without a new character the command lets the previous one go (a kicked player's, to the AI).
    if (!m_character.HasId() || m_character.GetId() == GetNullCharacter()->GetId())
        return ResolveCharacter(m_other) != nullptr;
    // With a new character named, m_other is not tested: a previous character that no longer
    // resolves does not stop the assignment, and Execute just skips it.
    const CCharacter* character = ResolveCharacter(m_character);
    return character && !character->IsRebel();
}

bool CSetControllerCommand::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    // The holder is compared with the sending machine, not with m_playerMachineId. Without a game
    // state there are no records to conflict with, and Execute would do nothing either.
    const CGameState* state = GetGameState();
    if (state && IsHeldByOtherMachine(*state, m_character.GetId(), sender.machineId)) {
        reason = "another player holds character " + std::to_string(m_character.GetId().GetId());
        return false;
    }
    return true;
}

void CSetControllerCommand::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    // The flag is cleared before the new character is looked at, so that a player moving to a
    // character another record already holds as primary ends up non-primary, instead of carrying
    // the flag over from the old one.
    CPlayerInfo* player = FindPlayerRecord(*state, m_playerMachineId);
    if (player && player->IsPrimaryLocal()) {
        player->SetPrimaryLocal(false);
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Human " << player->GetName() << " unset as primary local" << std::endl;
    }

    // These counts feed the log only, and they are taken before any controller changes below, so
    // they show the state the command found.
    int32_t humans = 0;
    int32_t humanControllers = 0;
    for (const CCharacter* character : state->GetCharacterManager().GetLivingCharacters()) {
        if (character->IsHuman()) ++humans;
        if (!state->IsAIControlled(character)) ++humanControllers;
    }
    Log(SOURCE, __LINE__, LOGCAT_AI) << "There are " << state->GetPlayers().GetCount()
                                     << " humans in the game now." << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_AI) << "We have " << humans << " characters set as humans, and "
                                     << humanControllers << " controllers tagged as human." << std::endl;

    // The release precedes the assignment, so if both references name character 7, it goes to the
    // AI first and ends with the player. It also runs without a player record, which lets a
    // departed player's character pass to the AI. A character that another machine's record holds
    // keeps its controller.
    if (CCharacter* other = ResolveCharacter(m_other)) {
        if (!IsHeldByOtherMachine(*state, other->GetId(), m_playerMachineId)) {
            state->SetController(CObjectRef(other), CONTROLLER_AI);
            Log(SOURCE, __LINE__, LOGCAT_AI) << "AI will control " << other->GetId().GetId() << std::endl;
        }
    }

    CCharacter* character = ResolveCharacter(m_character);
    // A missing record is an error only when a character was to be assigned; a pure release for a
    // player already gone ends here silently.
    if (!player) {
        if (character) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Attempted to assign " << character->GetId().GetId() << " to nonextistant human "
                << m_playerMachineId << std::endl;
        }
        return;
    }
    // A pure release for a player still on record stops here, with the primary flag left cleared
    // and the setup handler not called.
    if (!character) return;

    // Only the first holder of a character becomes primary. If machine 1's record is primary for
    // character 100 and machine 2 then takes 100 as well, machine 2's record stays non-primary.
    if (!IsHeldAsPrimary(*state, character->GetId())) {
        player->SetPrimaryLocal(true);
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Human " << player->GetName() << " set as primary local" << std::endl;
    }
    player->SetCharacter(character);

    const uint32_t number = character->GetId().GetId();
    // The same command gives different controllers on different machines: for player machine 1,
    // the machine whose own id is 1 sets a local player and one with id 2 sets a remote player.
    if (m_playerMachineId == state->GetMachineId()) {
        state->SetController(CObjectRef(character), CONTROLLER_LOCAL_PLAYER);
        Log(SOURCE, __LINE__, LOGCAT_AI) << "Local player will control " << number << std::endl;
    } else {
        Log(SOURCE, __LINE__, LOGCAT_AI)
            << "Remote player #" << m_playerMachineId << " will control : " << number << std::endl;
        state->SetController(CObjectRef(character), CONTROLLER_REMOTE_PLAYER);
    }
    // Called last, so the handler finds both the player's record and the controller already
    // updated.
    if (CGameSetupHandler* setup = GetGameSetupHandler()) setup->OnControllerChanged(*player);
}

// ---- clear_all_controllers ----

const SCommandDeclaration& CClearAllControllersCommand::Declaration() {
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CLEAR_ALL_CONTROLLERS, SENDER_HOST, COMMAND_RECORDED);
    return DECLARATION;
}

void CClearAllControllersCommand::Execute() {
    if (CGameState* state = GetGameState()) state->ResetPlayerCharacters();
}

// ---- addplayer ----

const SCommandDeclaration& CAddPlayerCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CAddPlayerCommand::m_playerName>(TOKEN_NAME),
        RecordField<&CAddPlayerCommand::m_playerMachineId>(TOKEN_MACHINEID),
        RecordField<&CAddPlayerCommand::m_value>(TOKEN_VALUE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_ADDPLAYER, SENDER_OWN_MACHINE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

bool CAddPlayerCommand::IsValidHere() const {
    // A name is needed both ways, but machine id -1 is refused only when adding: value true with
    // -1 fails, value false with -1 passes.
    return !m_playerName.empty() && !(m_value && m_playerMachineId == -1);
}

void CAddPlayerCommand::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    // The same temporary record serves adding and removing. The game state changes before the
    // setup handler is told, so the handler sees the new player list.
    const CPlayerInfo player(m_playerName, m_playerMachineId);
    CGameSetupHandler* setup = GetGameSetupHandler();
    if (m_value) {
        state->AddPlayer(player);
        if (setup) setup->OnPlayerAdded(player);
    } else {
        state->RemovePlayer(player);
        if (setup) setup->OnPlayerRemoved(player);
    }
}

// ---- playerconnected ----

const SCommandDeclaration& CPlayerConnectedCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CPlayerConnectedCommand::m_playerName>(TOKEN_NAME),
        RecordField<&CPlayerConnectedCommand::m_playerMachineId>(TOKEN_MACHINEID),
        RecordField<&CPlayerConnectedCommand::m_value>(TOKEN_VALUE),
        RecordField<&CPlayerConnectedCommand::m_lobby>(TOKEN_OBJECT),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_PLAYERCONNECTED, SENDER_OWN_MACHINE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CPlayerConnectedCommand::CPlayerConnectedCommand(const std::string& name, int32_t machineId, bool value,
                                                 const CObjectRef& lobby)
    : m_playerName(name), m_playerMachineId(machineId), m_value(value) {
    m_lobby.SetId(lobby.GetId());
}

bool CPlayerConnectedCommand::IsValidHere() const {
    // The null id is tested before the lookup. An id that finds nothing, or an object that is not
    // a lobby handler, gives a null cast and makes the command invalid.
    return !m_lobby.GetId().IsNull() && dynamic_cast<CInGameLobbyHandler*>(FindById(m_lobby.GetId()));
}

void CPlayerConnectedCommand::Execute() {
    // The lobby is looked up afresh instead of relying on the validity check, since only its id is
    // stored and it may have gone in between.
    auto* lobby = dynamic_cast<CInGameLobbyHandler*>(FindById(m_lobby.GetId()));
    if (!lobby) return;
    if (m_value) {
        lobby->OnPlayerArrived(m_playerName, m_playerMachineId);
    } else {
        lobby->OnPlayerLeft(m_playerName, m_playerMachineId);
    }
}

// ---- writetochatbuffer ----

const SCommandDeclaration& CWriteToChatBufferCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CWriteToChatBufferCommand::m_chatBuffer>(TOKEN_CHATBUFFER),
        RecordField<&CWriteToChatBufferCommand::m_text>(TOKEN_CHATTEXT),
        RecordField<&CWriteToChatBufferCommand::m_user>(TOKEN_USER),
    };
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_WRITETOCHATBUFFER, SENDER_ANYONE, COMMAND_RECORDED, FIELDS, COMMAND_CLONE_TAKES_NAME);
    return DECLARATION;
}

CWriteToChatBufferCommand::CWriteToChatBufferCommand(const CObjectRef& chatBuffer, const std::string& text,
                                                     const std::string& user)
    : m_text(text), m_user(user) {
    m_chatBuffer.SetId(chatBuffer.GetId());
}

bool CWriteToChatBufferCommand::IsValidHere() const {
    return !m_chatBuffer.GetId().IsNull() && dynamic_cast<CChatBuffer*>(FindById(m_chatBuffer.GetId()));
}

void CWriteToChatBufferCommand::Execute() {
    // User "Ann" with text "hi" appends "Ann> hi". A buffer that no longer resolves drops the line
    // without an error.
    if (auto* buffer = dynamic_cast<CChatBuffer*>(FindById(m_chatBuffer.GetId())))
        buffer->AppendText(m_user + "> " + m_text);
}
