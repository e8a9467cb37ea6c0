// CGameState's daily update as a schedule: the day's table of steps (DAY_STEPS), run by CDayScheduler, with
// the steps' own work: the character passes (the first passes, pass 3 with its forecasts, pass A, the
// commit pass, pass C), the provinces' steps and the sequential steps between them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "brennagardlib/core/random.h"
#include "source/application/controlcommandhandlers.h"
#include "source/application/dayschedule.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatepasses.h"
#include "source/application/outofdatemodifiers.h"
#include "source/application/realmpassforecast.h"
#include "source/application/realmprefetch.h"
#include "source/characters/airebuildtables.h"
#include "source/characters/borderingclancache.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/effects/eventmanager.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/map/province.h"
#include "source/military/combatmanager.h"
#include "source/military/rebelfaction.h"
#include "source/military/retinuemanager.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"

namespace {

// The sequential passes offer a frame after every this many characters.
constexpr size_t SMOOTH_EVERY = 1000;
// How many positions ahead pass 3, when everyone is busy (no forecast), asks for the record of a
// character whose whole step runs, and (half as far) for his courts' demesnes. Farther than the first
// passes' walks (CCharacter::WALK_PREFETCH_AHEAD): the step reads eight lines of each record and a line of
// his court's, so that the records asked for eight positions ahead had not all come when the walk reached
// them. Chosen by measurement
// (bench/daily_bench.cpp, one thread, days alternating in one run: 16 and 8 took about 15% off the pass
// against 8 and none; 12 and 6, 20 and 10 did about as well, 8 and 4 less).
constexpr size_t REALM_WALK_PREFETCH_AHEAD = 16;
// How many positions ahead pass 3's walk asks for the records of the characters forecast quiet on their
// monthly slot (about one in thirty-six), whose own monthly steps the quiet runs reach one after another.
// Chosen by measurement (bench/daily_bench.cpp, days alternating in one run: 4-6% off the pass on the days
// other than the first of a month, on one thread and on all; 384 did about as well).
constexpr size_t MONTHLY_PREFETCH_AHEAD = 128;
// At a busy position, pass 3's walk asks for the records of the busy one RECORD_AHEAD busy positions ahead,
// for his courts' demesnes DEMESNES_AHEAD ahead and for what his monthly step reads beyond them
// COURTS_AHEAD ahead (each stage reads what the one before asked for); BUSY_AHEAD is the farthest. Each
// stage one busy position farther did no better (bench/daily_bench.cpp, all threads, days alternating in
// one run).
constexpr size_t RECORD_AHEAD = 3;
constexpr size_t DEMESNES_AHEAD = 2;
constexpr size_t COURTS_AHEAD = 1;
constexpr size_t BUSY_AHEAD = RECORD_AHEAD;
// How many positions ahead pass 3's walk asks for what the monthly finances of a quiet character read, on
// the first of a month (PrefetchFinancesAhead). Measured with bench/daily_bench.cpp, days alternating in
// one run: the walk of the first of the month took about a quarter less on all threads and a third less on
// one (where everyone is busy and the finances ride in the step).
constexpr size_t FINANCES_PREFETCH_AHEAD = 8;
// One sequential pass: the characters at the positions [0, n) of the list taken when the pass starts
// that pass the living test on the day, in list order; a frame is offered after each position that is a
// multiple of 1000. The list may change under the pass (a death moves a character out of it): positions
// past its current end are not visited.
template <typename Step>
void SequentialPass(CGameState& state, const std::vector<CCharacter*>& list, const CDayContext& day,
                    Step step) {
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        PrefetchAhead(list.data(), i, list.size());
        CCharacter* character = list[i];
        if (character->IsLivingOn(day.GetDate())) step(character);
        if (i % SMOOTH_EVERY == 0) state.SmoothFrame();
    }
}

// True when pass C rebuilds the character's AI record: he has provinces and the record is due today.
bool IsRealmEvaluationDue(const CCharacter* character, CDate today) {
    return character->GetDemesne().GetProvinceCount() > 0 && character->GetAIData().IsRebuildDue(today);
}

// The dirty wards of the list whose regents are dirty too, with those regents, sorted by address (asked
// only whether they hold a character): a ward's recalculation reads his regent's totals.
std::vector<const CCharacter*> FindWardsWithDirtyRegents(const std::vector<CCharacter*>& wards) {
    std::vector<const CCharacter*> held;
    for (const CCharacter* ward : wards) {
        const CCharacter* regent = ward->GetRegent();
        if (!ward->AreModifiersDirty() || !regent || !regent->IsValid() || !regent->AreModifiersDirty())
            continue;
        held.push_back(ward);
        held.push_back(regent);
    }
    std::sort(held.begin(), held.end());
    return held;
}

// What pass A notes of a character for the steps after it, a bit each.
enum : uint8_t {
    // He is dirty with a dirty spouse (CCharacter::HasDirtySpouse).
    PASS_A_DIRTY_SPOUSE = 1 << 0,
    // He is dirty and has a valid regent (FindWardsWithDirtyRegents, which takes the dirty alone, asks
    // for no other: the regent lies on a line of his record that pass A reads for nothing else).
    PASS_A_WARD = 1 << 1,
    // The commit pass has work for him: his realm strength changed, or his totals are dirty.
    PASS_A_COMMIT = 1 << 2,
    // Pass C evaluates his realm (IsRealmEvaluationDue).
    PASS_A_EVALUATION = 1 << 3,
    // He holds titles: he may be an independent ruler, whom the evaluations weigh.
    PASS_A_TITLED = 1 << 4,
    // He is a living clan leader with a standing (GetClanStandingProvinces), noted beside the marks.
    PASS_A_STANDING = 1 << 5,
};

// The marks of PASS_A_* of a character at the end of his step of pass A. Read in his own task: what it
// reads of others (his spouses' dirty marks, his regent) no task of the pass writes. `living`: whether he
// lives on the day, as his step of the pass found.
uint8_t MarkAfterPassA(const CCharacter* c, const CDayContext& day, bool living) {
    uint8_t mark = 0;
    const bool dirty = c->AreModifiersDirty();
    if (dirty && c->HasDirtySpouse()) mark |= PASS_A_DIRTY_SPOUSE;
    if (dirty && IsValidCharacter(c->GetRegent())) mark |= PASS_A_WARD;
    if (dirty || (living && c->IsLivingRealmStrengthPending())) mark |= PASS_A_COMMIT;
    if (IsRealmEvaluationDue(c, day.GetDate())) mark |= PASS_A_EVALUATION;
    if (c->GetDemesne().HasTitles()) mark |= PASS_A_TITLED;
    return mark;
}

// True when pass 1 will fire a waiting event of a living character of the list.
bool IsPendingEventDueToday(const std::vector<CCharacter*>& characters, const CDayContext& day) {
    if (!CCharacter::IsAnyPendingEventWaiting()) return false;
    std::vector<uint8_t> due(characters.size(), 0);
    RunParallelPassAt(characters, [&day, &due](size_t i, const CCharacter* c) {
        due[i] = c->IsLivingOn(day.GetDate()) && c->HasPendingEventDueToday();
    });
    return std::find(due.begin(), due.end(), 1) != due.end();
}

// Asks, at position i of pass 3's walk, for the records of the characters forecast quiet on their monthly
// slot up to MONTHLY_PREFETCH_AHEAD positions ahead (among the known forecasts) that were not asked for yet
// (`asked`: the first position not looked at): the walk asks IsMonthlyStepOwn of each and runs his own
// monthly step, which read his record's front and the lines of CCharacter::PrefetchForMonthlyStep. A
// position whose character changed since (a death moves the list's last one there) has only the wrong
// record asked for. Always inlined, as the other prefetch helpers.
[[gnu::always_inline]] inline void PrefetchQuietMonthlyAhead(const std::vector<CCharacter*>& list,
                                                             const CRealmPassForecast& forecasts, size_t i,
                                                             size_t& asked) {
    if (asked <= i) asked = i + 1;
    const size_t end = std::min({i + MONTHLY_PREFETCH_AHEAD, forecasts.GetKnownCount(), list.size()});
    while ((asked = forecasts.FindMonthlySlot(asked, end)) < end) {
        list[asked]->PrefetchForRealmPass();
        list[asked]->PrefetchForMonthlyStep();
        ++asked;
    }
}

// Pass 3 over the list, walked as SequentialPass walks it with CCharacter::DailyRealmUpdate, from the
// forecasts of the positions. A character forecast quiet takes his natural-death roll alone (after his
// monthly finances when they are due, and on his monthly slot a monthly step that writes his own record
// alone), one passed by is passed by; the others run their whole step. A step
// that changes what the forecasts read (a death above all) has the forecasts of the positions after it made
// again, over the list as it then is, when the walk reaches them. The quiet ones between two busy ones roll
// in one run of draws, which stops at the first who dies (no one else's record is read).
void RunRealmPass(CGameState& state, const std::vector<CCharacter*>& list, const CDayContext& day,
                  CRealmPassForecast& forecasts) {
    const size_t count = list.size();
    // Whether position i runs its whole step: forecast busy, or forecast quiet on his monthly slot when his
    // monthly step, asked now, would do more than write his own record.
    const auto isBusy = [&forecasts, &list](size_t i) {
        return forecasts.IsBusy(i) || (forecasts.IsMonthlySlot(i) && !list[i]->IsMonthlyStepOwn());
    };
    size_t monthlyAsked = 0;
    // The next busy positions after the last busy one (BUSY_AHEAD of them), as FindKnownBusy found them,
    // with the count of the forecasts' changes and the list's size then: the next busy step, when it is
    // the first of them and nothing changed since, has all but the last searched already.
    struct {
        size_t from = SIZE_MAX;
        size_t found[BUSY_AHEAD] = {};
        uint32_t changes = 0;
        size_t size = 0;
    } ahead;
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        CCharacter* character = list[i];
        bool changed = false;
        if (forecasts.IsEnabled()) PrefetchQuietMonthlyAhead(list, forecasts, i, monthlyAsked);
        if (isBusy(i)) {
            // A character whose whole step runs has more of his record read than the others.
            if (forecasts.IsEnabled()) {
                // The busy ones lie a few dozen positions apart, and the quiet runs between them take
                // little time: the records of the third busy one ahead are asked for (with the lines that
                // a monthly step reads: most busy ones are on their monthly slot), the courts' demesnes of
                // the second, whose record was asked for at the busy step before, and what the monthly
                // step reads beyond them of the next (his clan, his betrothed, his employer's primary
                // title). Measured with bench/daily_bench.cpp on all threads, days alternating in one run:
                // about 3% off the walk of the days after the first of the month.
                const size_t size = list.size();
                size_t* found = ahead.found;
                size_t first = 0;
                if (ahead.from != SIZE_MAX && found[0] == i && ahead.changes == forecasts.GetChanges() &&
                    ahead.size == size) {
                    std::copy(found + 1, found + BUSY_AHEAD, found);
                    first = BUSY_AHEAD - 1;
                }
                for (size_t k = first; k < BUSY_AHEAD; ++k) {
                    const size_t from = k == 0 ? i + 1 : found[k - 1] + 1;
                    found[k] = k == 0 || found[k - 1] < size ? forecasts.FindKnownBusy(from) : size;
                }
                ahead.from = i;
                ahead.changes = forecasts.GetChanges();
                ahead.size = size;
                if (found[COURTS_AHEAD - 1] < size) PrefetchMonthlyStepCourts(list[found[COURTS_AHEAD - 1]]);
                if (found[DEMESNES_AHEAD - 1] < size) PrefetchCourtDemesnes(list[found[DEMESNES_AHEAD - 1]]);
                if (found[RECORD_AHEAD - 1] < size) {
                    list[found[RECORD_AHEAD - 1]]->PrefetchForRealmPass();
                    list[found[RECORD_AHEAD - 1]]->PrefetchForMonthlyStep();
                }
            } else {
                // Everyone is busy: the records ahead and their courts' demesnes, which the placeless-death
                // test at the end of the step reads.
                PrefetchRealmStepAhead(list.data(), i, list.size(), REALM_WALK_PREFETCH_AHEAD);
                if (day.GetDay() == 1)
                    PrefetchFinancesAhead(list.data(), i, list.size(), REALM_WALK_PREFETCH_AHEAD);
            }
            // A marriage that moved one spouse and changed nothing that another's forecast reads has
            // the other spouse's forecast alone made again (his own position is behind the walk).
            CCharacter* spouse = nullptr;
            changed = character->IsLivingOn(day.GetDate()) && character->DailyRealmUpdate(day, &spouse);
            if (!changed && spouse) forecasts.MakeAgain(i + 1, spouse);
        } else {
            // The quiet run from here to the last quiet position before the next busy one, the list's end
            // or the next position after which a frame is offered, whichever comes first.
            const size_t limit = std::min(count, list.size());
            const size_t frameAt = (i + SMOOTH_EVERY - 1) / SMOOTH_EVERY * SMOOTH_EVERY;
            // The walk stops only at the positions that FindStop finds, which may be busy.
            const size_t runEnd = std::min(limit, frameAt + 1);
            size_t last = i;
            while (last + 1 < runEnd) {
                const size_t stop = forecasts.FindStop(last + 1, runEnd);
                last = stop - 1;
                if (stop == runEnd || isBusy(stop)) break;
                last = stop;
            }
            // The strategy's check: every position the run passes by on its forecast alone has the forecast
            // that the state the full step would find gives.
            if (AreDayStrategyChecksOn()) {
                const size_t parting = forecasts.FindParting(i, last + 1);
                if (parting <= last) ReportDayStrategyParting("realm pass", parting, "a stale forecast");
            }
            const size_t died = day.IsGameStarted() ? DrawUntilBelow(forecasts.From(i), last + 1 - i,
                                                                     CCharacter::NATURAL_DEATH_DAYS, 13)
                                                    : last + 1 - i;
            // The finances of the quiet ones up to the one who died (his before his death, as in his step):
            // each writes only his own treasury and draws nothing, so they run after the draws. A quiet
            // one has done his monthly step (else the forecast made him busy), and nothing in the walk
            // undoes it, so his finances are due on the first of the month alone: on the other days the
            // run does not fetch the records of its characters at all.
            // The records lie apart on the heap: the first ones are asked for together, then each
            // FINANCES_PREFETCH_AHEAD positions ahead.
            // The monthly steps of those on their slot (each writes his own record alone, after his
            // finances as in his step) run with them, on every day.
            const size_t stepped = std::min(i + died, last);
            if (day.GetDay() == 1) {
                for (size_t k = i; k < i + FINANCES_PREFETCH_AHEAD && k < list.size(); ++k) {
                    list[k]->PrefetchForMonthlyFinances();
                }
                for (size_t k = i; k <= stepped; ++k) {
                    PrefetchFinancesAhead(list.data(), k, list.size(), FINANCES_PREFETCH_AHEAD);
                    if (forecasts.From(k)[0] >= 0) list[k]->UpdateMonthlyFinances();
                    if (forecasts.IsMonthlySlot(k)) list[k]->RunOwnMonthlyStep();
                }
            } else {
                for (size_t k = forecasts.FindMonthlySlot(i, stepped + 1); k <= stepped;
                     k = forecasts.FindMonthlySlot(k + 1, stepped + 1)) {
                    list[k]->RunOwnMonthlyStep();
                }
            }
            if (i + died <= last) {
                i += died;
                character = list[i];
                // A death that changes, of what the forecasts read, a few named records alone has those
                // forecasts made again, not all after it.
                const CCharacter* readers[3] = {nullptr, nullptr, nullptr};
                const bool confined = forecasts.IsEnabled() && character->IsDeathConfined();
                if (confined) character->ListConfinedDeathReaders(readers);
                const size_t sizeBefore = list.size();
                character->DieOfNaturalCauses();
                character->FinishRealmPass(day);
                if (confined) {
                    forecasts.KeepAfterConfinedDeath(i + 1, sizeBefore, readers);
                } else {
                    changed = true;
                }
            } else {
                i = last;
            }
        }
        if (changed) forecasts.ForgetFrom(i + 1);
        if (i % SMOOTH_EVERY == 0) state.SmoothFrame();
    }
}

}  // namespace

// What the steps of the day's table keep between them beyond the marks: pass 3's forecasts, the
// standings that pass A finds of the clan leaders, the wards held out of the commit pass and the tables of
// pass C.
struct SDayWork {
    std::optional<CRealmPassForecast> m_forecasts;
    // Whether pass 3's forecasts are made today (the strategy of the step "realm pass").
    bool m_forecastsOn = false;
    // By position of the living list, the standing of a leader that pass A marked PASS_A_STANDING; the
    // other positions are not written.
    std::unique_ptr<int32_t[]> m_standings;
    std::vector<const CCharacter*> m_held;
    std::optional<CAIRebuildTables> m_tables;
};

// The steps of the day's table (the game state's friend: they run its own steps).
class CDaySteps {
public:
    static void BringModifiers(CDayRun& run) {
        CGameState& state = run.GetState();
        BringModifiersUpToDate(state.m_characterManager, state.GetDate());
    }
    static void EndEmptyWars(CDayRun& run) { run.GetState().EndEmptyWars(); }
    static void UpdateClaim(CDayRun& run) { run.GetState().UpdateClaim(); }
    // The day's table of shared draws for the first two character passes, and the day that every
    // character pass reads: the date decomposed once, the started flag, the land-province count.
    static void MakeDay(CDayRun& run) {
        CGameState& state = run.GetState();
        std::vector<int32_t> draws(DAILY_DRAW_COUNT);
        for (int32_t& draw : draws) draw = GetGameRandom(54, 0);
        run.SetDay(CDayContext(state.GetDate(), state.IsGameStarted(), state.GetLandProvinceCount(),
                               std::move(draws)));
    }
    // Pass 3 is forecast on any number of threads (unless turned off). Made in the walk of passes 1 and 2,
    // shared out or not, a forecast finds part of what it reads brought in by his steps there, and leaves
    // pass 3 little more than the natural-death rolls (and, on the first of a month, the monthly finances).
    // On one thread the forecasts with the shorter walk cost about five sixths of the walk that runs
    // everyone's whole step (measured with bench/daily_bench.cpp, days alternating in one run).
    static void StartForecasts(CDayRun& run) {
        SDayWork& work = run.GetWork<SDayWork>();
        work.m_forecastsOn = run.IsStrategyOn(REALM_PASS);
        work.m_forecasts.emplace(run.GetState().m_characterManager.GetLivingCharacters(), run.GetDay(),
                                 CCharacter::HasAutoMinorTitles(), work.m_forecastsOn);
    }

    // Passes 1 and 2. A waiting event that falls due fires in pass 1, where it may change anyone: then both
    // passes walk the list on the main thread (and pass 3 makes its forecasts as it goes).
    static bool IsEventDueToday(CDayRun& run) { return IsPendingEventDueToday(run.GetList(), run.GetDay()); }
    static void RunFirstPassesInOrder(CDayRun& run) {
        const CDayContext& day = run.GetDay();
        SequentialPass(run.GetState(), run.GetList(), day, [&day](CCharacter* c) { c->DailyTick(day); });
        SequentialPass(run.GetState(), run.GetList(), day,
                       [&day](CCharacter* c) { c->ProcessIncomingActions(day); });
    }
    // Else each character's steps of both passes write only him, but for the few that the main thread
    // runs afterwards, in list order (see CCharacter::RunOwnFirstPassSteps): his marks are the steps left.
    // The forecast of pass 3 reads nothing that those steps, or the steps of others in the pass, change;
    // made here, it finds his record already brought in.
    static bool StartFirstPasses(CDayRun& run) {
        if (run.GetWork<SDayWork>().m_forecastsOn) run.GetWork<SDayWork>().m_forecasts->SetAllKnown();
        return true;
    }
    static void PrefetchFirstPasses(const CCharacter* c) { c->PrefetchForFirstPasses(); }
    static uint8_t FirstPassSteps(CDayRun& run, size_t i, CCharacter* c) {
        const CDayContext& day = run.GetDay();
        if (!c->IsLivingOn(day.GetDate())) return 0;
        // His life and monthly slot are asked once for both his steps and his forecast: the steps change
        // neither.
        const bool slot = c->IsMonthlySlot(day);
        const uint8_t steps = c->RunOwnFirstPassSteps(day, slot);
        SDayWork& work = run.GetWork<SDayWork>();
        if (work.m_forecastsOn) work.m_forecasts->MakeOfLivingAt(i, run.GetList().size(), slot);
        return steps;
    }
    static void FinishFirstPasses(CDayRun& run) {
        const std::vector<CCharacter*>& characters = run.GetList();
        const CDayContext& day = run.GetDay();
        ForEachSetMark(run.GetMarks(), [&characters, &day](size_t i, uint8_t steps) {
            characters[i]->FinishFirstPassSteps(day, steps);
        });
    }

    // The daily step of every rebel faction, in order.
    static void UpdateRebelFactions(CDayRun& run) {
        for (const std::unique_ptr<CRebelFaction>& faction : run.GetState().m_rebelFactions)
            faction->DailyUpdate();
    }
    // Pass 3: the whole step of everyone, or (the strategy) from the forecasts.
    static void RunRealmPass(CDayRun& run) {
        ::RunRealmPass(run.GetState(), run.GetState().m_characterManager.GetLivingCharacters(), run.GetDay(),
                       *run.GetWork<SDayWork>().m_forecasts);
    }

    // Pass A: each living character's neighbour arrays and realm values (CCharacter::DailyUpdate). Each
    // clan's bordering clan holders, listed once for the pass instead of once per landed character,
    // travel in the day context for as long as the lists live: they are listed from the province table
    // alone, which nothing between here and the pass's end changes (nor a character's clan), so that the
    // neighbour scans ride in the walk over everyone, with no pass of their own. A clan's list walks its
    // provinces' neighbours: the clans (a few dozen) are a task each. The pass also notes, by position,
    // what the steps after it need of each character, which nothing between them changes (they only
    // recalculate totals and rank the clans): the marks of MarkAfterPassA and, for a standing clan leader,
    // PASS_A_STANDING with the provinces of his realm. The provinces are stored, and read, at the
    // positions marked standing alone (a few dozen): their list is not filled.
    static bool StartRealmValues(CDayRun& run) {
        CGameState& state = run.GetState();
        run.GetWork<SDayWork>().m_standings.reset(new int32_t[run.GetList().size()]);
        // The lists are kept from day to day and made again only when what they read changed (a few days a
        // year), and the neighbour arrays made from lists of the same generation stand.
        // Without threads to share them out among, the lists are made with no runner (in longer steps).
        CBorderingClanCache::IndexRunner clanRunner;
        if (!IsWorldAlone() && GetParallelPassThreads() >= 2) {
            clanRunner = [](size_t count, const std::function<void(size_t)>& step) {
                RunParallelRange(0, count, step, GetHeavyParallelPassMinimum() / 8, 1);
            };
        }
        if (state.m_borderingClans) {
            state.m_borderingClans->Refresh(clanRunner);
        } else {
            state.m_borderingClans = std::make_unique<CBorderingClanCache>(clanRunner);
        }
        run.GetDay().SetBorderingClans(state.m_borderingClans.get());
        return true;
    }
    // Beside the lines that the walk asks for ahead (PrefetchForDailyWalk), the step reads the front of the
    // demesne: asked for too (with the regent's line, which the step no longer reads of nearly everyone),
    // they took about a twentieth off the pass on one thread (measured with bench/daily_bench.cpp, days
    // alternating in one run).
    static void PrefetchRealmValues(const CCharacter* c) { c->PrefetchForRealmValues(); }
    static uint8_t RealmValues(CDayRun& run, size_t i, CCharacter* c) {
        const CDayContext& day = run.GetDay();
        const bool living = c->DailyUpdate(day);
        uint8_t mark = MarkAfterPassA(c, day, living);
        // Only a living clan leader has a standing: the test of the mark of every title holder comes
        // first, inline, and most characters carry none.
        if (living && c->IsClanLeader()) {
            const int32_t standing = run.GetState().GetClanStandingProvinces(c);
            if (standing != -1) {
                run.GetWork<SDayWork>().m_standings[i] = standing;
                mark |= PASS_A_STANDING;
            }
        }
        return mark;
    }
    static void FinishRealmValues(CDayRun& run) { run.GetDay().SetBorderingClans(nullptr); }

    // The standing clan leaders of pass A, in list order, ranked.
    static void UpdateClanStandings(CDayRun& run) {
        const std::vector<CCharacter*>& characters = run.GetListOf(REALM_VALUES);
        const int32_t* standings = run.GetWork<SDayWork>().m_standings.get();
        std::vector<SClanStanding> leaders;
        ForEachSetMark(run.GetMarksOf(REALM_VALUES), [&](size_t i, uint8_t mark) {
            if ((mark & PASS_A_STANDING) != 0) leaders.push_back({characters[i], standings[i]});
        });
        run.GetState().UpdateClanStandings(leaders);
    }
    static void RecalculateDirtySpouses(CDayRun& run) {
        ::RecalculateDirtySpouses(run.GetMarked(REALM_VALUES, PASS_A_DIRTY_SPOUSE));
    }

    // The commit pass, over the characters whose realm strength changed or whose totals are dirty (a
    // recalculation only clears marks, so none became dirty since pass A): each takes the realm strength
    // he computed in pass A, which nothing in this pass reads of another, and is recalculated. A dirty
    // ward whose regent is dirty too would read the regent's totals while another task rewrites them: both
    // are held out of the pass's recalculations (marked) and recalculated after it, in list order, as a
    // walk of the list would (which of the two goes first decides what the ward reads). A few a day, some
    // costing microseconds: a task each.
    static bool StartCommits(CDayRun& run) {
        run.GetWork<SDayWork>().m_held = FindWardsWithDirtyRegents(run.GetMarked(REALM_VALUES, PASS_A_WARD));
        return true;
    }
    static uint8_t Commit(CDayRun& run, size_t, CCharacter* c) {
        c->CommitRealmStrength(run.GetDay());
        const std::vector<const CCharacter*>& held = run.GetWork<SDayWork>().m_held;
        if (!held.empty() && std::binary_search(held.begin(), held.end(), c)) return 1;
        RecalculateIfDirty(c);
        return 0;
    }
    static void FinishCommits(CDayRun& run) {
        if (run.GetWork<SDayWork>().m_held.empty()) return;
        RunParallelPassAt(
            GatherMarked(run.GetList(), run.GetMarks()), [](size_t, CCharacter* c) { RecalculateIfDirty(c); },
            0, SIZE_MAX);
    }

    // Pass C, over the characters pass A found due, in list order: a few dozen a day, each rebuild costing
    // microseconds, so each is a task of its own. On a day when it evaluates anyone (about one in two), the
    // independent rulers whom the evaluations weigh are marked first, among the characters that pass A
    // found holding titles (a tenth of the living; nothing since changed who holds what), in a pass of
    // their own (shared out from a few hundred on: each test reads his primary title, its liege title and
    // that title's holder), and gathered in list order. Marked in pass A instead, they cost a test of every
    // titled character's liege on every day, more than the pass of the days that need them (measured with
    // bench/daily_bench.cpp, days alternating in one run). What every rebuild looks up alike (the rulers,
    // the land provinces by owner, the titles by candidate) is listed once for them all.
    static bool IsAnyEvaluationDue(CDayRun& run) {
        bool due = false;
        ForEachSetMark(run.GetMarksOf(REALM_VALUES),
                       [&due](size_t, uint8_t mark) { due = due || (mark & PASS_A_EVALUATION) != 0; });
        return due;
    }
    static uint8_t MarkIndependentRuler(CDayRun&, size_t, CCharacter* c) {
        return IsIndependentRuler(c) ? 1 : 0;
    }
    static size_t GetRulersPassMinimum() { return GetHeavyParallelPassMinimum(); }
    static bool StartEvaluations(CDayRun& run) {
        if (run.GetList().empty()) return false;
        run.GetWork<SDayWork>().m_tables.emplace(run.GetMarked(INDEPENDENT_RULERS, 1),
                                                 GetProvincePassRunner());
        return true;
    }
    static uint8_t Evaluate(CDayRun& run, size_t, CCharacter* c) {
        c->GetAIData().Rebuild(run.GetDay().GetDate(), *run.GetWork<SDayWork>().m_tables);
        return 0;
    }
    static void FinishEvaluations(CDayRun& run) { run.GetWork<SDayWork>().m_tables.reset(); }

    static void UpdateFactionHeads(CDayRun&) { GetTitleDatabase()->UpdateFactionHeads(); }
    static void UpdateRetinues(CDayRun& run) { run.GetState().m_retinueManager->DailyUpdate(); }
    static void UpdateNinjaClans(CDayRun&) {
        if (CNinjaClanManager* ninja = CNinjaClanManager::GetExisting()) ninja->DailyUpdate();
    }
    // The provinces' steps that write their own records alone are shared out among threads, when there are
    // several and provinces enough to share, in runs between the others (CProvince::RunDailySteps).
    static void RunProvinceSteps(CDayRun& run) {
        const std::vector<CProvince*>& provinces = run.GetState().m_provinces;
        CProvince::RunDailySteps(provinces, run.GetDay().GetDate(), run.GetProvinceRunner(provinces.size()));
    }
    static void UpdateCombats(CDayRun& run) { run.GetState().m_combatManager->DailyUpdate(); }
    // The event pulse, once the events are loaded; then the interface recomputes the fog of war.
    static void RunEventPulse(CDayRun&) {
        if (CEventManager* events = CEventManager::GetExisting()) events->DailyPulse();
    }
    static void DestroyReleasedAIHolders(CDayRun& run) { run.GetState().DestroyReleasedAIHolders(); }
    static void FillAIQueue(CDayRun& run) { run.GetState().FillAIQueue(); }
    static void CheckMissions(CDayRun& run) { run.GetState().CheckMissions(); }
    // The interface refreshes the race for the shogunate.
    static void ShowEndGameProgress(CDayRun&) {
        if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->ShowEndGameProgress();
    }

    // The names of the steps whose marks or strategies others ask for.
    static constexpr const char* REALM_PASS = "realm pass";
    static constexpr const char* REALM_VALUES = "realm values";
    static constexpr const char* INDEPENDENT_RULERS = "independent rulers";
};

namespace {

using S = CDaySteps;

// Pass 3 from its forecasts: a character forecast quiet takes his natural-death roll alone (RunRealmPass).
const SDayStrategy REALM_FORECASTS = {"forecasts", AreRealmPassForecastsEnabled, S::RunRealmPass};

// The day's steps in their order.
const SDayStep DAY_STEPS[] = {
    // Totals that went out of date since yesterday's passes are brought up to date first, as the
    // list-order walk would (the independent ones shared out among threads).
    SequentialStep("modifiers", S::BringModifiers),
    SequentialStep("empty wars", S::EndEmptyWars),
    // The claim's daily check and the victory at the claim date.
    SequentialStep("claim", S::UpdateClaim),
    SequentialStep("day", S::MakeDay),
    SequentialStep("realm forecasts", S::StartForecasts),
    CharacterStep("first passes",
                  {WalkCharacters<S::FirstPassSteps, S::PrefetchFirstPasses>, "steps left (main thread)",
                   nullptr, 0, S::StartFirstPasses, S::FinishFirstPasses, GetParallelPassMinimum,
                   PARALLEL_PASS_GRAIN, S::IsEventDueToday, S::RunFirstPassesInOrder},
                  true),
    SequentialStep("rebel factions", S::UpdateRebelFactions),
    SequentialStep(S::REALM_PASS, S::RunRealmPass, true, nullptr, &REALM_FORECASTS),
    CharacterStep(S::REALM_VALUES,
                  {WalkCharacters<S::RealmValues, S::PrefetchRealmValues>,
                   "dirty spouse, ward, commit, evaluation, titled, standing", nullptr, 0,
                   S::StartRealmValues, S::FinishRealmValues},
                  true),
    SequentialStep("clan standings", S::UpdateClanStandings, true),
    SequentialStep("dirty spouses", S::RecalculateDirtySpouses),
    CharacterStep("commits",
                  {WalkCharacters<S::Commit>, "held", S::REALM_VALUES, PASS_A_COMMIT, S::StartCommits,
                   S::FinishCommits, GetCostlyParallelPassMinimum, 1},
                  true),
    CharacterStep(S::INDEPENDENT_RULERS,
                  {WalkCharacters<S::MarkIndependentRuler>, "ruler", S::REALM_VALUES, PASS_A_TITLED,
                   S::IsAnyEvaluationDue, nullptr, S::GetRulersPassMinimum}),
    CharacterStep("AI evaluations",
                  {WalkCharacters<S::Evaluate>, nullptr, S::REALM_VALUES, PASS_A_EVALUATION,
                   S::StartEvaluations, S::FinishEvaluations, GetCostlyParallelPassMinimum, 1},
                  true),
    SequentialStep("faction heads", S::UpdateFactionHeads),
    SequentialStep("retinues", S::UpdateRetinues),
    SequentialStep("ninja clans", S::UpdateNinjaClans),
    ProvinceStep("provinces", S::RunProvinceSteps),
    SequentialStep("combats", S::UpdateCombats, true),
    SequentialStep("event pulse", S::RunEventPulse),
    SequentialStep("released AI holders", S::DestroyReleasedAIHolders, true),
    SequentialStep("AI queue", S::FillAIQueue),
    SequentialStep("missions", S::CheckMissions, true),
    SequentialStep("end game progress", S::ShowEndGameProgress),
};

}  // namespace

void CGameState::DailyUpdate() {
    SDayWork work;
    CDayScheduler::Run(*this, DAY_STEPS, std::size(DAY_STEPS), &work);
}
