// The control commands: fields, keys, validity, the sender check and what each does when executed.
#include "source/application/controlcommands.h"

#include <ostream>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/idler.h"
#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"
#include "source/application/qz_application.h"
#include "source/characters/character.h"

namespace {

// Turns requests that set up, steer and watch a game into commands that are written as keyed
// fields, read back, checked and executed. ReadField fills a command key by key and hands unknown
// keys to the base. IsValid then joins the sender check, which matters only on the host for
// commands from other machines, with the type's own IsValidHere. Execute looks up the game state,
// screen or registered object it needs at that moment and does nothing when it is absent. The lag
// watch keeps its state in two file-wide records shared by all players, so it outlives a single
// command.
const char* const SOURCE = "controlcommands";

// Difficulties run from very easy to very hard.
constexpr int32_t MIN_DIFFICULTY = 0;
constexpr int32_t MAX_DIFFICULTY = 4;

// A date value: the text of the date, parsed; a text that is no date leaves the date as it was.
void ReadDateText(CParser& parser, CDate& date) {
    // Both steps may fail without harm: an unreadable string never reaches Parse, so the date
    // keeps the value it had before the field was met.
    std::string text;
    if (parser.ReadString(text)) date.Parse(text);
}

// An id statement into the reference (tagged with the parser's session name).
void ReadReference(CParser& parser, CNamedObjectRef& reference) {
    // The id is read into a scratch reference first, so a failed read cannot leave the caller's
    // reference half changed.
    CNamedObjectRef read;
    if (parser.ReadId(read)) reference = read;
}

// The character the reference names, or null when it names none (or the null character).
CCharacter* ResolveCharacter(const CObjectRef& reference) {
    // The result is used without a null test, so this relies on the lookup giving an object even
    // for an id nobody has. That object must then answer false to IsValid, which is what turns it
    // into null for the callers here.
    CCharacter* character = GetCharacterById(reference.GetId());
    return character->IsValid() ? character : nullptr;
}

// The first record of the machine id, or null when there is none (a record of no machine, -1, never
// counts as the machine's).
CPlayerInfo* FindPlayerRecord(CGameState& state, int32_t machineId) {
    if (machineId == -1) return nullptr;
    // Nodes marked as removed may still be linked in the list, so each walk over the players has
    // to skip them; otherwise a player who has left could still be found.
    for (auto* node = state.GetPlayers().GetHead(); node; node = node->GetNext()) {
        if (!node->IsRemoved() && node->GetValue().GetMachineId() == machineId) return &node->GetValue();
    }
    return nullptr;
}

// True when a record whose machine id is not `machineId` holds the character.
bool IsHeldByOtherMachine(const CGameState& state, const CId& characterId, int32_t machineId) {
    // A record of no machine (-1) counts as another machine here, unlike in FindPlayerRecord. With
    // a record of machine -1 holding character 120, a call for machine 2 gives true; with only
    // machine 2's own record holding it, the result is false.
    for (auto* node = state.GetPlayers().GetHead(); node; node = node->GetNext()) {
        const CPlayerInfo& player = node->GetValue();
        if (!node->IsRemoved() && player.GetMachineId() != machineId &&
            player.GetCharacterId().GetId() == characterId)
            return true;
    }
    return false;
}

// The day number of a date: days since year 0, January 1.
int32_t DayNumber(CDate date) {
    // Widened to 64 bits before the subtraction, so that it cannot overflow. The division drops
    // the hour: a raw value of YEAR_ZERO plus two days and five hours gives 2, as does any other
    // hour of that day.
    return static_cast<int32_t>((static_cast<int64_t>(date.GetRaw()) - CDate::YEAR_ZERO) /
                                CDate::HOURS_PER_DAY);
}

// The host's lag watch: first detection and last reaction day of each of its two reactions. They live as
// long as the process.
struct SLagReaction {
    // Once set it stays set until ResetLagWatch, even if the lag goes away in between.
    bool m_armed = false;
    // Has a meaning only while m_armed is true; the starting 0 is never compared with a day.
    int32_t m_lastDay = 0;
};
// One record per kind of reaction, not per player: two players lagging on the same day cause one
// pause, not two.
SLagReaction g_pauseReaction;
SLagReaction g_slowDownReaction;

// True when the reaction is due today: never on its first detection, which only arms it, nor twice on
// one day.
bool IsLagReactionDue(SLagReaction& reaction, int32_t today) {
    // For example, calls on days 100, 100, 101 and 101 give false (arming), false (same day), true
    // and false.
    if (!reaction.m_armed) {
        reaction.m_armed = true;
        reaction.m_lastDay = today;
        return false;
    }
    if (reaction.m_lastDay == today) return false;
    // The day is noted before the caller acts, so the day counts as used even when there is no
    // handler to carry the reaction out.
    reaction.m_lastDay = today;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// What the commands call outside the world

CControlCommandHandler::~CControlCommandHandler() = default;

// The caller has given the buffer away, so a handler that does not load games must still free it.
// An override takes over the same duty; deleting null does nothing.
void CControlCommandHandler::OnLoadGame(CByteBuffer* data) { delete data; }

CGameSetupHandler::~CGameSetupHandler() = default;

CInGameLobbyHandler::~CInGameLobbyHandler() = default;

CChatBufferHandler::~CChatBufferHandler() = default;

// The interface state is cast across to the handler interface, so a screen that does not implement
// it gives null just as a missing screen does. The result belongs to the screen of this moment and
// should be fetched anew for each command, not stored.
CControlCommandHandler* GetControlCommandHandler() {
    CGameState* state = GetGameState();
    if (!state) return nullptr;
    return dynamic_cast<CControlCommandHandler*>(state->GetInterfaceState());
}

// An id that finds nothing and an object of another type both end as null, because the cast checks
// the real type.
CGameSetupHandler* GetGameSetupHandler() { return dynamic_cast<CGameSetupHandler*>(FindById(GAME_SETUP_ID)); }

// The characters are written as repeated statements under one key, not as a list, and the dates as
// text. ReadField depends on both forms, so the two methods have to change together.
void CBookmarkRecord::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_NAME, m_nameKey);
    writer.WriteString(TOKEN_DESC, m_descriptionKey);
    writer.WriteString(TOKEN_DATE, m_date.ToString());
    writer.WriteString(TOKEN_END_DATE, m_endDate.ToString());
    for (const CNamedObjectRef& character : m_characters) writer.WriteId(TOKEN_CHARACTER, character);
}

void CBookmarkRecord::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_nameKey);
            break;
        case TOKEN_DESC:
            parser.ReadString(m_descriptionKey);
            break;
        case TOKEN_DATE:
            ReadDateText(parser, m_date);
            break;
        case TOKEN_END_DATE:
            ReadDateText(parser, m_endDate);
            break;
        case TOKEN_CHARACTER: {
            CNamedObjectRef character;
            // Each statement adds one character, so reading into a record that already has some
            // would extend its list. CSelectBookmarkCommand::ReadField therefore starts from a
            // fresh record. An id that cannot be read adds nothing.
            if (parser.ReadId(character)) m_characters.push_back(character);
            break;
        }
        default:
            CPersistent::ReadField(parser, keyId);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The sender check

bool CControlCommand::IsValid() const { return IsSenderAllowed() && IsValidHere(); }

// The tests go from cheapest to most specific, and the first one that settles the question ends
// the check. Commands made here and commands received by a machine that is not the host pass
// before any rule is looked at.
bool CControlCommand::IsSenderAllowed() const {
    // Made on this machine.
    if (!GetSender()) return true;
    const CGameState* state = GetGameState();
    // Only the host checks: every other machine receives the host's ordered stream, checked there.
    if (state && !state->IsHost()) return true;
    // From here on the command has a sender and this machine is the host, or there is no game. A
    // host-only command is therefore refused outright: the host's own commands have no sender and
    // were accepted above.
    const int32_t sender = GetMachineId();
    std::string reason;
    if (!state) {
        reason = "no game";
    } else if (m_senderRule == SENDER_HOST) {
        reason = "only the host may send it";
    } else if (m_senderRule == SENDER_OWN_MACHINE && GetNamedMachineId() != sender) {
        reason = "it names machine " + std::to_string(GetNamedMachineId());
    } else if (IsAllowedFrom(sender, reason)) {
        // The only way to pass for a command that another machine sent to the host. IsAllowedFrom
        // runs after the declared rule has been met, so for SENDER_OWN_MACHINE it can rely on the
        // named machine being the sender.
        return true;
    }
    // The log gives the reason chosen above or filled in by IsAllowedFrom, so an override that
    // refuses should set it, or the line ends without an explanation.
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Refused command " << GetTokenText(GetType()) << " from machine "
                                        << sender << ": " << reason << std::endl;
    return false;
}

// Types without a further check are content with their declared sender rule. The reason is left
// alone, since it is read only after a refusal.
bool CControlCommand::IsAllowedFrom(int32_t /*machineId*/, std::string& /*reason*/) const { return true; }

// ---------------------------------------------------------------------------------------------------------
// set_controller

CSetControllerCommand::CSetControllerCommand()
    : TClonedCommand(TOKEN_SET_CONTROLLER, SENDER_OWN_MACHINE),
      m_character(GetNullCharacter()),
      m_other(GetNullCharacter()) {}

// The machine id names the player who takes the character, and must be the sender's own when the
// command comes from another machine. The second reference is the character being given up.
CSetControllerCommand::CSetControllerCommand(const CObjectRef& character, const CObjectRef& other,
                                             int32_t machineId)
    : TClonedCommand(TOKEN_SET_CONTROLLER, SENDER_OWN_MACHINE), m_playerMachineId(machineId) {
    m_character.SetId(character.GetId());
    m_other.SetId(other.GetId());
}

// The given-up character is left out when it resolves to none, so a reader that meets no such
// statement keeps the reference it started with. The rest is written whatever its value.
void CSetControllerCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteInt(TOKEN_MACHINEID, m_playerMachineId);
    writer.WriteId(TOKEN_CHARACTER, m_character);
    if (ResolveCharacter(m_other)) writer.WriteId(TOKEN_OTHER, m_other);
}

void CSetControllerCommand::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_MACHINEID:
            parser.ReadInt(m_playerMachineId);
            break;
        case TOKEN_CHARACTER:
            ReadReference(parser, m_character);
            break;
        case TOKEN_OTHER:
            ReadReference(parser, m_other);
            break;
        default:
            CCommand::ReadField(parser, keyId);
    }
}

// A command that names nobody, or the null character it is constructed with, is not valid, and
// neither is one that names a rebel. Whether the machine has a player record is left to Execute.
bool CSetControllerCommand::IsValidHere() const {
    const CCharacter* character = ResolveCharacter(m_character);
    return character && !character->IsRebel();
}

// Stops one player from taking the character of another: if machine 2 holds character 120, a
// request from machine 3 for 120 is refused, while machine 2 may ask for it again. Without a game
// state there is nothing to compare, but IsSenderAllowed has refused that case already.
bool CSetControllerCommand::IsAllowedFrom(int32_t machineId, std::string& reason) const {
    const CGameState* state = GetGameState();
    if (state && IsHeldByOtherMachine(*state, m_character.GetId(), machineId)) {
        reason = "another player holds character " + std::to_string(m_character.GetId().GetId());
        return false;
    }
    return true;
}

// Works in a fixed order: the player's primary mark is cleared, the old character goes back to the
// AI, then the new one is assigned and the setup screen told. When one machine switches from
// character 50 to 60, 50 gets the AI controller and 60 the controller of that player.
void CSetControllerCommand::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    CPlayerInfo* player = FindPlayerRecord(*state, m_playerMachineId);
    // Cleared before the search for a primary holder further down, so that this record does not
    // find itself there and can be marked again for its new character.
    if (player && player->IsPrimaryLocal()) {
        player->SetPrimaryLocal(false);
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Human " << player->GetName() << " unset as primary local" << std::endl;
    }

    // The two counts feed the log only. They are taken before any controller changes, so they show
    // the situation the command found.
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

    if (CCharacter* other = ResolveCharacter(m_other)) {
        // A character that another machine's record holds must keep its human controller, so the
        // hand-over to the AI is skipped for it. This step does not need the player's own record
        // and runs even when that is missing.
        if (!IsHeldByOtherMachine(*state, other->GetId(), m_playerMachineId)) {
            state->SetController(CObjectRef(other), CONTROLLER_AI);
            Log(SOURCE, __LINE__, LOGCAT_AI) << "AI will control " << other->GetId().GetId() << std::endl;
        }
    }

    // Resolved again although IsValidHere did the same: the pointer is not kept between the two,
    // and both outcomes are handled below.
    CCharacter* character = ResolveCharacter(m_character);
    // Without a record there is nobody to give the character to. The error is logged only if there
    // was a character to assign, and the release of the old one above stands.
    if (!player) {
        if (character) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Attempted to assign " << character->GetId().GetId() << " to nonextistant human "
                << m_playerMachineId << std::endl;
        }
        return;
    }
    if (!character) return;

    // At most one record is marked as primary for a character by this command. If another record
    // already holds this one as primary, the player still gets the character but not the mark.
    bool heldAsPrimary = false;
    for (auto* node = state->GetPlayers().GetHead(); node && !heldAsPrimary; node = node->GetNext()) {
        const CPlayerInfo& record = node->GetValue();
        heldAsPrimary = !node->IsRemoved() && record.IsPrimaryLocal() &&
                        record.GetCharacterId().GetId() == character->GetId();
    }
    if (!heldAsPrimary) {
        player->SetPrimaryLocal(true);
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Human " << player->GetName() << " set as primary local" << std::endl;
    }
    player->SetCharacter(character);

    const uint32_t number = character->GetId().GetId();
    // The same command has a different effect on each machine: the one it names sets its local
    // player as controller, while the others set a remote player for the same character.
    if (m_playerMachineId == state->GetMachineId()) {
        state->SetController(CObjectRef(character), CONTROLLER_LOCAL_PLAYER);
        Log(SOURCE, __LINE__, LOGCAT_AI) << "Local player will control " << number << std::endl;
    } else {
        Log(SOURCE, __LINE__, LOGCAT_AI)
            << "Remote player #" << m_playerMachineId << " will control : " << number << std::endl;
        state->SetController(CObjectRef(character), CONTROLLER_REMOTE_PLAYER);
    }
    // Comes last, so the screen sees the record with its new character and mark and the controller
    // already set. The early returns above skip it.
    if (CGameSetupHandler* setup = GetGameSetupHandler()) setup->OnControllerChanged(*player);
}

// ---------------------------------------------------------------------------------------------------------
// Commands without fields of their own

CClearAllControllersCommand::CClearAllControllersCommand()
    : TClonedCommand(TOKEN_CLEAR_ALL_CONTROLLERS, SENDER_HOST) {}

// Acts on the whole player list through the game state, so it needs no fields and no player
// lookup.
void CClearAllControllersCommand::Execute() {
    if (CGameState* state = GetGameState()) state->ResetPlayerCharacters();
}

CStartGameCommand::CStartGameCommand() : TClonedCommand(TOKEN_STARTGAME, SENDER_HOST) {}

void CStartGameCommand::Execute() {
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->OnStartGameCommand();
}

CQuitCommand::CQuitCommand() : TClonedCommand(TOKEN_QUIT, SENDER_ANYONE) {}

CClearBookmarkCommand::CClearBookmarkCommand() : TClonedCommand(TOKEN_CLEARBOOKMARK, SENDER_HOST) {}

void CClearBookmarkCommand::Execute() {
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->OnClearBookmark();
}

CLoadGameStartCommand::CLoadGameStartCommand() : TClonedCommand(TOKEN_LOADGAMESTART, SENDER_HOST) {}

void CLoadGameStartCommand::Execute() {
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->OnLoadGameStart();
}

CIncreaseGameSpeedCommand::CIncreaseGameSpeedCommand()
    : TClonedCommand(TOKEN_INCREASE_GAME_SPEED, SENDER_HOST) {}

// The step is relative to the speed at execution, not at sending: from speed 2 one command asks
// for 3 and a second one for 4. No limit is applied here; the sum goes to SetSpeed as it is.
void CIncreaseGameSpeedCommand::Execute() {
    if (CGameState* state = GetGameState()) state->SetSpeed(state->GetSpeed() + 1);
}

CDecreaseGameSpeedCommand::CDecreaseGameSpeedCommand()
    : TClonedCommand(TOKEN_DECREASE_GAME_SPEED, SENDER_HOST) {}

// The counterpart of the increase, with the same reading of the current speed: from 3 it asks for
// 2.
void CDecreaseGameSpeedCommand::Execute() {
    if (CGameState* state = GetGameState()) state->SetSpeed(state->GetSpeed() - 1);
}

// ---------------------------------------------------------------------------------------------------------
// selectbookmark

CSelectBookmarkCommand::CSelectBookmarkCommand() : TClonedCommand(TOKEN_SELECTBOOKMARK, SENDER_HOST) {}

// The command keeps its own copy of the bookmark, so it does not depend on the caller's record
// while it waits to be sent or executed.
CSelectBookmarkCommand::CSelectBookmarkCommand(const CBookmarkRecord& bookmark)
    : TClonedCommand(TOKEN_SELECTBOOKMARK, SENDER_HOST), m_bookmark(bookmark) {}

void CSelectBookmarkCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteObject(TOKEN_BOOKMARK, m_bookmark);
}

// Accepts the bookmark only as a block, because the record reads itself field by field.
void CSelectBookmarkCommand::ReadField(CParser& parser, int keyId) {
    if (keyId != TOKEN_BOOKMARK) {
        CCommand::ReadField(parser, keyId);
    } else if (parser.IsValueBlock()) {
        // Reset first, because reading a record appends its characters. Without this, a second
        // bookmark block in one command would keep the characters of the first.
        m_bookmark = CBookmarkRecord();
        parser.ReadObject(m_bookmark);
    } else {
        // The value is skipped after the report so that the parser stands at the next field; the
        // bookmark held so far is not changed.
        parser.ReportMalformed();
        parser.SkipValue();
    }
}

void CSelectBookmarkCommand::Execute() {
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->OnSelectBookmark(m_bookmark);
}

// ---------------------------------------------------------------------------------------------------------
// loadgame

CLoadGameCommand::CLoadGameCommand() : TClonedCommand(TOKEN_LOADGAME, SENDER_HOST) {}

// Copies the whole buffer, so the caller keeps its own and may free it at once.
CLoadGameCommand::CLoadGameCommand(const CByteBuffer& data)
    : TClonedCommand(TOKEN_LOADGAME, SENDER_HOST), m_data(std::make_unique<CByteBuffer>(data)) {}

// Written out because a unique_ptr member cannot be copied by default. The data is duplicated
// rather than shared, and a command without data gives a copy without data.
CLoadGameCommand::CLoadGameCommand(const CLoadGameCommand& other)
    : TClonedCommand(other), m_data(other.m_data ? std::make_unique<CByteBuffer>(*other.m_data) : nullptr) {}

// Defined here, where CByteBuffer is a complete type, as the unique_ptr needs that to delete it.
CLoadGameCommand::~CLoadGameCommand() = default;

void CLoadGameCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    // A command without data writes no such statement, and the reading side then also ends up
    // without data.
    if (m_data) writer.WriteLongString(TOKEN_GAME, *m_data);
}

void CLoadGameCommand::ReadField(CParser& parser, int keyId) {
    if (keyId != TOKEN_GAME) {
        CCommand::ReadField(parser, keyId);
        return;
    }
    // Save data that does not decode leaves the command as it was (without data it is not valid).
    auto data = std::make_unique<CByteBuffer>();
    // Decoding goes into a separate buffer that replaces the old one only on success, so data read
    // earlier survives a bad statement.
    if (parser.ReadLongString(*data)) m_data = std::move(data);
}

void CLoadGameCommand::Execute() {
    // Execute does not count on a validity check having been made before it.
    if (!m_data) return;
    // The handler gets a second copy because it takes ownership, while the command keeps its own
    // data. The copy is made only once a handler is known, since nobody else would free it.
    if (CControlCommandHandler* handler = GetControlCommandHandler())
        handler->OnLoadGame(new CByteBuffer(*m_data));
}

// ---------------------------------------------------------------------------------------------------------
// resetgame

CResetGameCommand::CResetGameCommand() : TClonedCommand(TOKEN_RESETGAME, SENDER_HOST) {}

// The flag is passed on untouched to the setup screen, which alone decides what clearing means.
CResetGameCommand::CResetGameCommand(bool clear)
    : TClonedCommand(TOKEN_RESETGAME, SENDER_HOST), m_clear(clear) {}

void CResetGameCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteBool(TOKEN_CLEAR, m_clear);
}

void CResetGameCommand::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_CLEAR) {
        parser.ReadBool(m_clear);
    } else {
        CCommand::ReadField(parser, keyId);
    }
}

void CResetGameCommand::Execute() {
    // The command carries no date, so the screen is given a default-constructed one. When the
    // setup screen does not exist, nothing is reset.
    if (CGameSetupHandler* setup = GetGameSetupHandler()) setup->OnReset(m_clear, CDate());
}

// ---------------------------------------------------------------------------------------------------------
// setdifficulty

CSetDifficultyCommand::CSetDifficultyCommand() : TClonedCommand(TOKEN_SETDIFFICULTY, SENDER_HOST) {}

CSetDifficultyCommand::CSetDifficultyCommand(int32_t difficulty)
    : TClonedCommand(TOKEN_SETDIFFICULTY, SENDER_HOST), m_difficulty(difficulty) {}

void CSetDifficultyCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteInt(TOKEN_DIFFICULTY, m_difficulty);
}

void CSetDifficultyCommand::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_DIFFICULTY) {
        parser.ReadInt(m_difficulty);
    } else {
        CCommand::ReadField(parser, keyId);
    }
}

// Both ends are included: 0 and 4 pass, -1 and 5 do not. The test is needed because ReadField
// takes over any number that is sent.
bool CSetDifficultyCommand::IsValidHere() const {
    return m_difficulty >= MIN_DIFFICULTY && m_difficulty <= MAX_DIFFICULTY;
}

// The value goes to the process-wide settings without another range test, so the command must have
// passed IsValid before it is executed.
void CSetDifficultyCommand::Execute() { CGameSettings::GetInstance()->SetDifficulty(m_difficulty); }

// ---------------------------------------------------------------------------------------------------------
// claim

CClaimCommand::CClaimCommand()
    : TClonedCommand(TOKEN_CLAIM, SENDER_ANYONE), m_character(GetNullCharacter()) {}

CClaimCommand::CClaimCommand(const CObjectRef& character) : TClonedCommand(TOKEN_CLAIM, SENDER_ANYONE) {
    m_character.SetId(character.GetId());
}

// The character is written before the base fields, the other way round from the other commands
// here. ReadField goes by key and does not mind, but swapping the two would change the written
// text.
void CClaimCommand::WriteFields(CWriter& writer) const {
    writer.WriteId(TOKEN_CHARACTER, m_character);
    CCommand::WriteFields(writer);
}

void CClaimCommand::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_CHARACTER) {
        ReadReference(parser, m_character);
    } else {
        CCommand::ReadField(parser, keyId);
    }
}

// The share is compared on this machine at the time of the check and reaching the limit exactly is
// enough. An unresolved character fails first, so it is never asked for its share.
bool CClaimCommand::IsValidHere() const {
    const CCharacter* character = ResolveCharacter(m_character);
    return character && character->GetRealmSharePercent() >= NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE;
}

// A player may claim only for the character held by the first record of the sending machine. If
// that record holds character 120, a claim for 121 is refused, and so is a claim from a machine
// without a record.
bool CClaimCommand::IsAllowedFrom(int32_t machineId, std::string& reason) const {
    CGameState* state = GetGameState();
    const CPlayerInfo* player = state ? FindPlayerRecord(*state, machineId) : nullptr;
    if (player && player->GetCharacterId().GetId() == m_character.GetId()) return true;
    reason = "its player does not hold character " + std::to_string(m_character.GetId().GetId());
    return false;
}

// The share is not tested again here; only the existence of the game and the character is.
void CClaimCommand::Execute() {
    CGameState* state = GetGameState();
    CCharacter* character = ResolveCharacter(m_character);
    if (state && character) state->StartClaim(character);
}

// ---------------------------------------------------------------------------------------------------------
// sethistoricaldate

CSetHistoricalDateCommand::CSetHistoricalDateCommand()
    : TClonedCommand(TOKEN_SETHISTORICALDATE, SENDER_HOST) {}

CSetHistoricalDateCommand::CSetHistoricalDateCommand(CDate date, CDate endDate)
    : TClonedCommand(TOKEN_SETHISTORICALDATE, SENDER_HOST), m_date(date), m_endDate(endDate) {}

// Dates are written as text here and parsed back by ReadDateText, whereas client_ping sends its
// date as a raw number under the same key.
void CSetHistoricalDateCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteString(TOKEN_DATE, m_date.ToString());
    writer.WriteString(TOKEN_END_DATE, m_endDate.ToString());
}

void CSetHistoricalDateCommand::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_DATE:
            ReadDateText(parser, m_date);
            break;
        case TOKEN_END_DATE:
            ReadDateText(parser, m_endDate);
            break;
        default:
            CCommand::ReadField(parser, keyId);
    }
}

void CSetHistoricalDateCommand::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    // The world is reset only when the start date really changes. A command that alters just the
    // end date skips this step and goes straight on to the end date and the realms.
    if (state->GetDate() != m_date) {
        // The date is set before ResetWorld, so the reset runs with the new date in place.
        state->SetDate(m_date);
        if (CApplication* application = CApplication::GetInstance()) application->ResetWorld(false, false);
    }
    // The characters are validated and the invalid ones purged here once the character manager can.
    state->SetEndDate(m_endDate);
    // Has to follow the possible reset, so that the realms are brought up to date for the world as
    // it now stands.
    state->UpdateRealms();
    // The graphical map rebuilds its province colours and switches to map mode 0 here once it exists.
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->InvalidateMap(1);
}

// ---------------------------------------------------------------------------------------------------------
// addplayer

CAddPlayerCommand::CAddPlayerCommand() : TClonedCommand(TOKEN_ADDPLAYER, SENDER_OWN_MACHINE) {}

// The flag chooses the direction: true adds the player, false removes it.
CAddPlayerCommand::CAddPlayerCommand(const std::string& name, int32_t machineId, bool value)
    : TClonedCommand(TOKEN_ADDPLAYER, SENDER_OWN_MACHINE),
      m_playerName(name),
      m_playerMachineId(machineId),
      m_value(value) {}

void CAddPlayerCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteString(TOKEN_NAME, m_playerName);
    writer.WriteInt(TOKEN_MACHINEID, m_playerMachineId);
    writer.WriteBool(TOKEN_VALUE, m_value);
}

void CAddPlayerCommand::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_playerName);
            break;
        case TOKEN_MACHINEID:
            parser.ReadInt(m_playerMachineId);
            break;
        case TOKEN_VALUE:
            parser.ReadBool(m_value);
            break;
        default:
            CCommand::ReadField(parser, keyId);
    }
}

// A name is needed both ways, but a machine id only for adding. With the name "A" and machine -1,
// a removal is valid and an addition is not.
bool CAddPlayerCommand::IsValidHere() const {
    return !m_playerName.empty() && !(m_value && m_playerMachineId == -1);
}

void CAddPlayerCommand::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    // A temporary record that carries just the name and machine id. The setup screen is given this
    // one, not the record kept in the player list, so it should not hold on to its address.
    const CPlayerInfo player(m_playerName, m_playerMachineId);
    CGameSetupHandler* setup = GetGameSetupHandler();
    // In both directions the player list changes first and the screen is told afterwards, so a
    // screen that reads the list back finds it up to date.
    if (m_value) {
        state->AddPlayer(player);
        if (setup) setup->OnPlayerAdded(player);
    } else {
        state->RemovePlayer(player);
        if (setup) setup->OnPlayerRemoved(player);
    }
}

// ---------------------------------------------------------------------------------------------------------
// playerconnected

CPlayerConnectedCommand::CPlayerConnectedCommand()
    : TClonedCommand(TOKEN_PLAYERCONNECTED, SENDER_OWN_MACHINE) {}

// Only the id of the lobby is taken over; the object itself is searched for when the command is
// checked and executed.
CPlayerConnectedCommand::CPlayerConnectedCommand(const std::string& name, int32_t machineId, bool value,
                                                 const CObjectRef& lobby)
    : TClonedCommand(TOKEN_PLAYERCONNECTED, SENDER_OWN_MACHINE),
      m_playerName(name),
      m_playerMachineId(machineId),
      m_value(value) {
    m_lobby.SetId(lobby.GetId());
}

void CPlayerConnectedCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteString(TOKEN_NAME, m_playerName);
    writer.WriteInt(TOKEN_MACHINEID, m_playerMachineId);
    writer.WriteBool(TOKEN_VALUE, m_value);
    writer.WriteId(TOKEN_OBJECT, m_lobby);
}

void CPlayerConnectedCommand::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_playerName);
            break;
        case TOKEN_MACHINEID:
            parser.ReadInt(m_playerMachineId);
            break;
        case TOKEN_VALUE:
            parser.ReadBool(m_value);
            break;
        case TOKEN_OBJECT:
            ReadReference(parser, m_lobby);
            break;
        default:
            CCommand::ReadField(parser, keyId);
    }
}

// A null id is turned down before any search. After that the id must belong to an object that
// really is a lobby on this machine; an id of some other kind of object fails the cast.
bool CPlayerConnectedCommand::IsValidHere() const {
    return !m_lobby.GetId().IsNull() && dynamic_cast<CInGameLobbyHandler*>(FindById(m_lobby.GetId()));
}

void CPlayerConnectedCommand::Execute() {
    // Searched for again, because the lobby may have gone since the check; the arrival or
    // departure is then dropped.
    auto* lobby = dynamic_cast<CInGameLobbyHandler*>(FindById(m_lobby.GetId()));
    if (!lobby) return;
    if (m_value) {
        lobby->OnPlayerArrived(m_playerName, m_playerMachineId);
    } else {
        lobby->OnPlayerLeft(m_playerName, m_playerMachineId);
    }
}

// ---------------------------------------------------------------------------------------------------------
// setrandom

CSetRandomCommand::CSetRandomCommand() : TClonedCommand(TOKEN_SETRANDOM, SENDER_HOST) {}

CSetRandomCommand::CSetRandomCommand(int32_t seed, int32_t count)
    : TClonedCommand(TOKEN_SETRANDOM, SENDER_HOST), m_seed(seed), m_count(count) {}

void CSetRandomCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteInt(TOKEN_SEED, m_seed);
    writer.WriteInt(TOKEN_COUNT, m_count);
}

void CSetRandomCommand::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_SEED:
            parser.ReadInt(m_seed);
            break;
        case TOKEN_COUNT:
            parser.ReadInt(m_count);
            break;
        default:
            CCommand::ReadField(parser, keyId);
    }
}

// Seed and count are both set before the generator is reset, so the reset finds the new pair and
// not one new and one old value. The check values are stored last, after the generator has been
// changed.
void CSetRandomCommand::Execute() {
    SetGameRandomSeed(m_seed);
    SetGameRandomCount(m_count);
    ResetGameRandom();
    // Only the check values need a game; the generator itself is set even without one.
    if (CGameState* state = GetGameState()) state->StoreRandomCheckValues();
}

// ---------------------------------------------------------------------------------------------------------
// pausegame

CPauseGameCommand::CPauseGameCommand() : TClonedCommand(TOKEN_PAUSEGAME, SENDER_ANYONE) {}

// The name is the one shown as asking for the pause, the value says pause (true) or resume
// (false), and the option makes the request give way to a held pause.
CPauseGameCommand::CPauseGameCommand(const std::string& name, bool value, bool option)
    : TClonedCommand(TOKEN_PAUSEGAME, SENDER_ANYONE), m_playerName(name), m_value(value), m_option(option) {}

void CPauseGameCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteString(TOKEN_NAME, m_playerName);
    writer.WriteBool(TOKEN_VALUE, m_value);
    writer.WriteBool(TOKEN_OPTION, m_option);
}

void CPauseGameCommand::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_playerName);
            break;
        case TOKEN_VALUE:
            parser.ReadBool(m_value);
            break;
        case TOKEN_OPTION:
            parser.ReadBool(m_option);
            break;
        default:
            CCommand::ReadField(parser, keyId);
    }
}

void CPauseGameCommand::Execute() {
    CControlCommandHandler* handler = GetControlCommandHandler();
    // With the option set, a held pause drops the request whichever way the value points. Without
    // the option the request goes through even while the pause is held.
    if (!handler || (m_option && handler->IsPauseHeld())) return;
    handler->OnPauseCommand(m_value, m_playerName);
}

// ---------------------------------------------------------------------------------------------------------
// doautosave

CDoAutosaveCommand::CDoAutosaveCommand() : TClonedCommand(TOKEN_DOAUTOSAVE, SENDER_HOST) {}

CDoAutosaveCommand::CDoAutosaveCommand(bool start)
    : TClonedCommand(TOKEN_DOAUTOSAVE, SENDER_HOST), m_start(start) {}

void CDoAutosaveCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteBool(TOKEN_START, m_start);
}

void CDoAutosaveCommand::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_START) {
        parser.ReadBool(m_start);
    } else {
        CCommand::ReadField(parser, keyId);
    }
}

// False is passed on as well and is not a request to do nothing: the handler uses it to clear a
// pending autosave.
void CDoAutosaveCommand::Execute() {
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->SetAutosaveRequest(m_start);
}

// ---------------------------------------------------------------------------------------------------------
// daily_tick

CDailyTickCommand::CDailyTickCommand() : TClonedCommand(TOKEN_DAILY_TICK, SENDER_HOST) {}

// The numbers are copied and travel as one list, in the order given; this code attaches no meaning
// to single entries.
CDailyTickCommand::CDailyTickCommand(const std::vector<int32_t>& values)
    : TClonedCommand(TOKEN_DAILY_TICK, SENDER_HOST), m_values(values) {}

void CDailyTickCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteIntList(TOKEN_VALUE, m_values);
}

void CDailyTickCommand::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_VALUE) {
        parser.ReadIntList(m_values);
    } else {
        CCommand::ReadField(parser, keyId);
    }
}

// Hands the list to the game state unread, so its length and contents are for DailyTick to judge.
// Without a game the tick is lost.
void CDailyTickCommand::Execute() {
    if (CGameState* state = GetGameState()) state->DailyTick(m_values);
}

// ---------------------------------------------------------------------------------------------------------
// client_ping

CClientPingCommand::CClientPingCommand() : TClonedCommand(TOKEN_CLIENT_PING, SENDER_OWN_MACHINE) {}

CClientPingCommand::CClientPingCommand(CDate date, int32_t machineId)
    : TClonedCommand(TOKEN_CLIENT_PING, SENDER_OWN_MACHINE), m_date(date), m_playerMachineId(machineId) {}

// The raw number keeps the exact date value with no detour through text. ReadField expects an
// integer under this key, so both sides must use the same form.
void CClientPingCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteInt(TOKEN_DATE, m_date.GetRaw());
    writer.WriteInt(TOKEN_MACHINEID, m_playerMachineId);
}

void CClientPingCommand::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_DATE: {
            // Starts from the present value and is stored only after a successful read, so a bad
            // number leaves the date alone.
            int32_t raw = m_date.GetRaw();
            if (parser.ReadInt(raw)) m_date = CDate(raw);
            break;
        }
        case TOKEN_MACHINEID:
            parser.ReadInt(m_playerMachineId);
            break;
        default:
            CCommand::ReadField(parser, keyId);
    }
}

// Each machine records how far the player has come, but only the host goes on to react to a lag. A
// ping from a machine without a player record is ignored.
void CClientPingCommand::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    CPlayerInfo* player = FindPlayerRecord(*state, m_playerMachineId);
    if (!player) return;
    player->SetLastReportedDate(m_date);
    if (!state->IsHost()) return;

    const int32_t today = DayNumber(state->GetDate());
    // Counted in whole days, so differences of hours within a day vanish: with the game on day 500
    // and a report from day 480 the lag is 20. A report from a later day gives a negative lag and
    // triggers nothing.
    const int32_t lag = today - DayNumber(m_date);
    CControlCommandHandler* handler = GetControlCommandHandler();
    // Tested first, so a lag beyond this limit never also causes a slow-down, even on a day when
    // the pause is not due. A lag equal to a limit does not exceed it.
    if (lag > PAUSE_LAG_DAYS) {
        if (IsLagReactionDue(g_pauseReaction, today)) {
            // Presses the button instead of setting a state, so the effect depends on whether the
            // game is paused at that moment. The day is used up even without a handler.
            if (handler) handler->TogglePause();
            // The chat message "LAG_PAUSE" (PLAYER = the player's name) is posted here once chat messages
            // exist.
            Log(SOURCE, __LINE__, LOGCAT_GAME) << "Paused for the lag of " << player->GetName() << std::endl;
        }
    } else if (lag > SLOW_DOWN_LAG_DAYS) {
        // Keeps its own day and arming, apart from the pause. With this lag reported on days 100
        // and 101, day 100 only arms it and day 101 presses the speed button.
        if (IsLagReactionDue(g_slowDownReaction, today)) {
            if (handler) handler->OnSpeedButton();
            // The chat message "LAG_DECREASE_SPEED" (PLAYER = the player's name) is posted here once chat
            // messages exist.
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Slowed down for the lag of " << player->GetName() << std::endl;
        }
    }
}

// Disarms both reactions, so the next lag only arms again. Without it, the state left from an
// earlier game would let the first lag of a new one cause a reaction at once.
void CClientPingCommand::ResetLagWatch() {
    g_pauseReaction = SLagReaction();
    g_slowDownReaction = SLagReaction();
}

// ---------------------------------------------------------------------------------------------------------
// writetochatbuffer

CWriteToChatBufferCommand::CWriteToChatBufferCommand()
    : CControlCommand(TOKEN_WRITETOCHATBUFFER, SENDER_ANYONE) {}

// The user name is plain text chosen by whoever makes the command; it is not looked up in the
// player records.
CWriteToChatBufferCommand::CWriteToChatBufferCommand(const CObjectRef& chatBuffer, const std::string& text,
                                                     const std::string& user)
    : CControlCommand(TOKEN_WRITETOCHATBUFFER, SENDER_ANYONE), m_text(text), m_user(user) {
    m_chatBuffer.SetId(chatBuffer.GetId());
}

void CWriteToChatBufferCommand::WriteFields(CWriter& writer) const {
    CCommand::WriteFields(writer);
    writer.WriteId(TOKEN_CHATBUFFER, m_chatBuffer);
    writer.WriteString(TOKEN_CHATTEXT, m_text);
    writer.WriteString(TOKEN_USER, m_user);
}

void CWriteToChatBufferCommand::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_CHATBUFFER:
            ReadReference(parser, m_chatBuffer);
            break;
        case TOKEN_CHATTEXT:
            parser.ReadString(m_text);
            break;
        case TOKEN_USER:
            parser.ReadString(m_user);
            break;
        default:
            CCommand::ReadField(parser, keyId);
    }
}

// The target must be a chat buffer on this machine, since the reference could name no object or
// one of another type.
bool CWriteToChatBufferCommand::IsValidHere() const {
    return !m_chatBuffer.GetId().IsNull() &&
           dynamic_cast<CChatBufferHandler*>(FindById(m_chatBuffer.GetId()));
}

void CWriteToChatBufferCommand::Execute() {
    // The buffer is looked up anew, and the line is dropped if it no longer exists. User "A" with
    // the text "hi" gives the line "A> hi".
    if (auto* buffer = dynamic_cast<CChatBufferHandler*>(FindById(m_chatBuffer.GetId())))
        buffer->AppendLine(m_user + "> " + m_text);
}

// Written by hand because this class derives from CControlCommand directly and not through
// TClonedCommand. All fields are copied before the name is replaced, and the caller receives a
// newly allocated command. A new field that cannot simply be copied would need care here.
CCommand* CWriteToChatBufferCommand::Clone(const std::string& name) const {
    CWriteToChatBufferCommand* copy = new CWriteToChatBufferCommand(*this);
    copy->SetName(name);
    return copy;
}
