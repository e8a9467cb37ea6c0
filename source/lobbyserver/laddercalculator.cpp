// CLadderCalculator: the pairwise exchange of ladder points.
#include "source/lobbyserver/laddercalculator.h"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <utility>

#include "brennagardlib/core/log.h"
#include "source/lobbyserver/database.h"

namespace {
// Turns the outcome of one finished game into whole-point score changes and stores them. Apply
// collects the user numbers, reads a score for each, hands the map to Changes and writes back the
// scores that moved. Changes touches no database and alters no member, so it can be run on its own
// with given scores. The score map decides who takes part: a user without a ladder row never
// enters it, so that user neither exchanges points nor is written.
const char* const SOURCE = "laddercalculator";

// The expected result of a player of score `own` against one of score `other`: 1/2 for equal scores,
// about 0.76 for 200 points more.
double Expected(double own, double other) { return 1.0 / (1.0 + std::pow(10.0, (other - own) / 400.0)); }
}  // namespace

CLadderCalculator::CLadderCalculator(int32_t winner, const std::vector<int32_t>& losers,
                                     const std::vector<int32_t>& draws)
    : m_firstFactor(1.0),
      m_secondFactor(static_cast<double>(0.1f)),
      m_winner(winner),
      m_losers(losers),
      m_draws(draws) {
    Log(SOURCE, __LINE__, LOGCAT_METASERVER)
        << "Calculator: Creating calculator. Winner is " << winner << std::endl;
}

std::map<int32_t, int32_t> CLadderCalculator::Changes(const std::map<int32_t, double>& scores) const {
    // Each player once, with its rank: 2 the winner, 1 a drawer, 0 a loser.
    std::vector<std::pair<int32_t, int>> players;
    auto add = [&](int32_t user, int rank) {
        // Taking only users with a score also keeps the scores.at calls below from throwing.
        if (!scores.count(user)) return;
        for (const auto& player : players) {
            if (player.first == user) return;
        }
        players.emplace_back(user, rank);
    };
    // The order of these three steps matters: add keeps the first rank a user gets, so one named
    // in several lists counts with the best. A negative winner means nobody won.
    if (m_winner >= 0) add(m_winner, 2);
    for (int32_t user : m_draws) add(user, 1);
    for (int32_t user : m_losers) add(user, 0);
    std::map<int32_t, int32_t> changes;
    // Every player gets an entry, so a lone player without an opponent still appears with 0.
    for (const auto& player : players) changes[player.first] = 0;
    for (size_t a = 0; a < players.size(); ++a) {
        for (size_t b = a + 1; b < players.size(); ++b) {
            const auto& [first, firstRank] = players[a];
            const auto& [second, secondRank] = players[b];
            const double expected = Expected(scores.at(first), scores.at(second));
            double exchange = 0;
            if (firstRank == secondRank) {
                // Drawers at 1200 and 1000: expected is 0.76, so 0.1 x 32 x (0.5 - 0.76) = -0.83,
                // rounded to -1, and the higher score passes one point to the lower.
                exchange = m_secondFactor * LADDER_STEP * (0.5 - expected);
            } else {
                const double result = firstRank > secondRank ? 1.0 : 0.0;
                // Equal scores move 32 x (1 - 0.5) = 16 points to the winner. A winner at 1200
                // gains 8 from a loser at 1000; with the scores swapped it gains 24.
                exchange = m_firstFactor * LADDER_STEP * (result - expected);
            }
            const int32_t points = static_cast<int32_t>(std::lround(exchange));
            changes[first] += points;
            changes[second] -= points;
        }
    }
    return changes;
}

bool CLadderCalculator::Apply(CDatabase& database) {
    std::map<int32_t, double> scores;
    std::vector<int32_t> everyone = m_losers;
    everyone.insert(everyone.end(), m_draws.begin(), m_draws.end());
    if (m_winner >= 0) everyone.push_back(m_winner);
    for (int32_t user : everyone) {
        if (scores.count(user)) continue;
        const CLobbyStatement read =
            CLobbyStatement("SELECT score FROM ostrel_ladder WHERE user = {0};").Number(user);
        try {
            const CDatabaseResult row = database.Query(read);
            if (!row.IsEmpty()) scores[user] = std::atof(row.GetField(0, 0).c_str());
        } catch (const CDatabaseException& problem) {
            Log(SOURCE, __LINE__, LOGCAT_METASERVER) << "Calculator: failed to read the score of user "
                                                     << user << ": " << problem.GetDescription() << std::endl;
            return false;
        }
    }
    // All scores are read before the first write, so each exchange uses the scores from before the
    // game.
    m_results = Changes(scores);
    for (const auto& [user, change] : m_results) {
        if (change == 0) continue;
        // The stored score is rounded before the change is added: 1000.4 with a gain of 16 is
        // written as 1016.
        const CLobbyStatement write =
            CLobbyStatement("UPDATE ostrel_ladder SET score = {0} WHERE user = {1};")
                .Number(static_cast<int64_t>(std::llround(scores[user])) + change)
                .Number(user);
        try {
            database.Query(write);
        } catch (const CDatabaseException& problem) {
            Log(SOURCE, __LINE__, LOGCAT_METASERVER) << "Calculator: failed to write the score of user "
                                                     << user << ": " << problem.GetDescription() << std::endl;
            return false;
        }
        Log(SOURCE, __LINE__, LOGCAT_METASERVER)
            << "Calculator: user " << user << " " << (change > 0 ? "gains " : "loses ") << std::abs(change)
            << " points" << std::endl;
    }
    return true;
}
