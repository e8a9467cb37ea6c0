// CLadderCalculator: the score change of one finished ladder game. Every pair of players exchanges
// points by how the result differs from what their scores foretold; what one gains the other loses, so
// the players' scores keep their sum.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CDatabase;

class CLadderCalculator {
public:
    // Points a pair exchanges at most: a result against the odds moves up to this many.
    static constexpr double LADDER_STEP = 32.0;

    // Logs "Calculator: Creating calculator. Winner is " and the winner (-1 without one).
    CLadderCalculator(int32_t winner, const std::vector<int32_t>& losers, const std::vector<int32_t>& draws);

    // The change of every player's score from the scores before the game (every player of the game must
    // have one; a player without is left out of the exchange). Ranks: the winner above the players who
    // drew, those above the losers. A pair of different ranks exchanges firstFactor x LADDER_STEP x
    // (1 - the better one's expected result); a pair of one rank secondFactor x LADDER_STEP x (1/2 - the
    // expected result); each exchange is rounded to whole points, so the changes add up to 0 exactly.
    std::map<int32_t, int32_t> Changes(const std::map<int32_t, double>& scores) const;

    // Reads the players' ladder scores, writes the changed ones; false (logged) when a statement failed
    // (the scores written before the failure stay).
    bool Apply(CDatabase& database);

    int32_t GetWinner() const { return m_winner; }
    const std::vector<int32_t>& GetLosers() const { return m_losers; }
    const std::vector<int32_t>& GetDraws() const { return m_draws; }
    double GetFirstFactor() const { return m_firstFactor; }
    double GetSecondFactor() const { return m_secondFactor; }

private:
    double m_firstFactor;
    double m_secondFactor;
    int32_t m_winner;
    std::vector<int32_t> m_losers;
    std::vector<int32_t> m_draws;
    // The changes the last Apply computed, by user number.
    std::map<int32_t, int32_t> m_results;
};
