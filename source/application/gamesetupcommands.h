// The control commands that prepare a game: start and quit, bookmark, saved game, reset, difficulty,
// historical date and random seed.
#pragma once

#include <cstdint>
#include <optional>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/application/bookmarkrecord.h"
#include "source/application/controlcommand.h"

// startgame: the interface state's start-game handler.
class CStartGameCommand : public TDeclaredCommand<CStartGameCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    void Execute() override;
};

// quit: no effect when executed.
class CQuitCommand : public TDeclaredCommand<CQuitCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
};

// selectbookmark: chooses a bookmark (a copy travels with the command).
class CSelectBookmarkCommand : public TDeclaredCommand<CSelectBookmarkCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CSelectBookmarkCommand() = default;
    explicit CSelectBookmarkCommand(const CBookmarkRecord& bookmark) : m_bookmark(bookmark) {}
    void Execute() override;
    const CBookmarkRecord& GetBookmark() const { return m_bookmark; }

private:
    CBookmarkRecord m_bookmark;
};

// clearbookmark: forgets the chosen bookmark.
class CClearBookmarkCommand : public TDeclaredCommand<CClearBookmarkCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    void Execute() override;
};

// loadgame: chooses a saved game; carries the save data (valid only with data).
class CLoadGameCommand : public TDeclaredCommand<CLoadGameCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CLoadGameCommand() = default;
    // Takes a copy of the save data.
    explicit CLoadGameCommand(const CByteBuffer& data) : m_data(data) {}
    void Execute() override;
    // The save data, or null.
    const CByteBuffer* GetData() const { return m_data ? &*m_data : nullptr; }

protected:
    bool IsValidHere() const override { return m_data.has_value(); }

private:
    std::optional<CByteBuffer> m_data;
};

// loadgamestart: loads the chosen saved game.
class CLoadGameStartCommand : public TDeclaredCommand<CLoadGameStartCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    void Execute() override;
};

// resetgame: the game setup screen resets (clear: also the players).
class CResetGameCommand : public TDeclaredCommand<CResetGameCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CResetGameCommand() = default;
    explicit CResetGameCommand(bool clear) : m_clear(clear) {}
    void Execute() override;
    bool GetClear() const { return m_clear; }

private:
    bool m_clear = false;
};

// setdifficulty: the difficulty of the game settings (0 very easy to 4 very hard).
class CSetDifficultyCommand : public TDeclaredCommand<CSetDifficultyCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CSetDifficultyCommand() = default;
    explicit CSetDifficultyCommand(int32_t difficulty) : m_difficulty(difficulty) {}
    void Execute() override;
    int32_t GetDifficulty() const { return m_difficulty; }

protected:
    // A difficulty outside 0..4 is never set.
    bool IsValidHere() const override;

private:
    int32_t m_difficulty = 2;
};

// sethistoricaldate: the start date (the world is reset from history for it) and the end date.
class CSetHistoricalDateCommand : public TDeclaredCommand<CSetHistoricalDateCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CSetHistoricalDateCommand() = default;
    CSetHistoricalDateCommand(CDate date, CDate endDate) : m_date(date), m_endDate(endDate) {}
    void Execute() override;
    CDate GetDate() const { return m_date; }
    CDate GetEndDate() const { return m_endDate; }

private:
    CDate m_date;
    CDate m_endDate;
};

// setrandom: seeds the shared random generator and replays a number of draws.
class CSetRandomCommand : public TDeclaredCommand<CSetRandomCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CSetRandomCommand() = default;
    CSetRandomCommand(int32_t seed, int32_t count) : m_seed(seed), m_count(count) {}
    void Execute() override;
    int32_t GetSeed() const { return m_seed; }
    int32_t GetCount() const { return m_count; }

private:
    int32_t m_seed = 0;
    int32_t m_count = 0;
};
