// The game-preparing control commands: their declarations, validity and what each does when executed.
#include "source/application/gamesetupcommands.h"

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keywords.h"
#include "source/application/controlcommandhandlers.h"
#include "source/application/gamestate.h"
#include "source/application/qz_application.h"

namespace {

// Difficulties run from very easy to very hard.
constexpr int32_t MIN_DIFFICULTY = 0;
// Both bounds belong to the range, which gives five levels, 0 to 4.
constexpr int32_t MAX_DIFFICULTY = 4;

}  // namespace

// ---- Commands without fields of their own ----

const SCommandDeclaration& CStartGameCommand::Declaration() {
    // The declaration is built at compile time and has static storage, so the returned reference
    // stays valid for the whole run. The other declarations below follow the same pattern.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_STARTGAME, SENDER_HOST, COMMAND_RECORDED);
    return DECLARATION;
}

// The command does no work itself but passes the start to the current control handler, for
// instance the in-game screen, which implements that interface. With no handler set, executing it
// has no effect.
void CStartGameCommand::Execute() {
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->OnStartGameCommand();
}

// The one command here that any sender may give; the others are declared for the host alone.
const SCommandDeclaration& CQuitCommand::Declaration() {
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_QUIT, SENDER_ANYONE, COMMAND_RECORDED);
    return DECLARATION;
}

const SCommandDeclaration& CClearBookmarkCommand::Declaration() {
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CLEARBOOKMARK, SENDER_HOST, COMMAND_RECORDED);
    return DECLARATION;
}

void CClearBookmarkCommand::Execute() {
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->OnClearBookmark();
}

const SCommandDeclaration& CLoadGameStartCommand::Declaration() {
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_LOADGAMESTART, SENDER_HOST, COMMAND_RECORDED);
    return DECLARATION;
}

void CLoadGameStartCommand::Execute() {
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->OnLoadGameStart();
}

// ---- selectbookmark ----

const SCommandDeclaration& CSelectBookmarkCommand::Declaration() {
    // Each entry ties a script token to a member through a template argument, so a renamed or
    // removed member fails to compile instead of silently dropping out of the record.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CSelectBookmarkCommand::m_bookmark>(TOKEN_BOOKMARK),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_SELECTBOOKMARK, SENDER_HOST, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

void CSelectBookmarkCommand::Execute() {
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->OnSelectBookmark(m_bookmark);
}

// ---- loadgame ----

const SCommandDeclaration& CLoadGameCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CLoadGameCommand::m_data>(TOKEN_GAME),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_LOADGAME, SENDER_HOST, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// A command without data does nothing. The handler receives a newly allocated copy, so the
// command's own buffer stays intact whatever the handler does with its one. The copy is made only
// once a handler is known to exist, so nothing is allocated for nobody.
void CLoadGameCommand::Execute() {
    if (!m_data) return;
    if (CControlCommandHandler* handler = GetControlCommandHandler())
        handler->OnLoadGame(new CByteBuffer(*m_data));
}

// ---- resetgame ----

const SCommandDeclaration& CResetGameCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CResetGameCommand::m_clear>(TOKEN_CLEAR),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_RESETGAME, SENDER_HOST, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// Unlike its neighbours, this goes to the game setup handler, which is looked up separately from
// the control handler. The date is passed default-built, since the command carries only the clear
// flag.
void CResetGameCommand::Execute() {
    if (CGameSetupHandler* setup = GetGameSetupHandler()) setup->OnReset(m_clear, CDate());
}

// ---- setdifficulty ----

const SCommandDeclaration& CSetDifficultyCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CSetDifficultyCommand::m_difficulty>(TOKEN_DIFFICULTY),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_SETDIFFICULTY, SENDER_HOST, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// Both ends are accepted: 0 and 4 pass, -1 and 5 do not. Execute stores the value without testing
// it again, so the range rests on this check being asked first.
bool CSetDifficultyCommand::IsValidHere() const {
    return m_difficulty >= MIN_DIFFICULTY && m_difficulty <= MAX_DIFFICULTY;
}

// The difficulty goes into the process-wide settings object, not into the game state, so it does
// not need a game state to exist.
void CSetDifficultyCommand::Execute() { CGameSettings::GetInstance()->SetDifficulty(m_difficulty); }

// ---- sethistoricaldate ----

const SCommandDeclaration& CSetHistoricalDateCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CSetHistoricalDateCommand::m_date>(TOKEN_DATE),
        RecordField<&CSetHistoricalDateCommand::m_endDate>(TOKEN_END_DATE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_SETHISTORICALDATE, SENDER_HOST, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// Moves the game to a start date and an end date. The costly world reset runs only if the start
// date differs from the current one. Sending the same start date with a later end date therefore
// skips the reset but still stores the end date, updates the realms and invalidates the map.
void CSetHistoricalDateCommand::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    // The new date is stored before the reset, so that the world is reset with the new date
    // already in place. Swapping the two would run the reset under the old date.
    if (state->GetDate() != m_date) {
        state->SetDate(m_date);
        if (CApplication* application = CApplication::GetInstance()) application->ResetWorld(false, false);
    }
    // The characters are validated and the invalid ones purged here once the character manager can.
    state->SetEndDate(m_endDate);
    // Runs after the date change and the possible reset, so the realms are worked out from the new
    // state, not the one being replaced.
    state->UpdateRealms();
    // The graphical map rebuilds its province colours and switches to map mode 0 here once it exists.
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->InvalidateMap(1);
}

// ---- setrandom ----

const SCommandDeclaration& CSetRandomCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CSetRandomCommand::m_seed>(TOKEN_SEED),
        RecordField<&CSetRandomCommand::m_count>(TOKEN_COUNT),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_SETRANDOM, SENDER_HOST, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// Puts the game's random generator at a given seed and count, so that machines executing the same
// command continue from the same point. Seed and count are both set before the reset. The check
// values are stored last, so they belong to the new sequence; stored earlier they would describe
// the old one. Without a game state the generator is still set and only the check values are
// skipped.
void CSetRandomCommand::Execute() {
    SetGameRandomSeed(m_seed);
    SetGameRandomCount(m_count);
    ResetGameRandom();
    if (CGameState* state = GetGameState()) state->StoreRandomCheckValues();
}
