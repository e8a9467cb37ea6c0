// Benchmark of the army windows on the generated world of 10,000 history characters, started by the
// real application on one core with the headless back end and the sample interface:
// - the frame of twenty army panels (each army of three regiments in two groups): aim under 0.3 ms;
// - the frame of the battle window over a battle of thirty regiments a side, every frontage slot of
//   both rows filled: aim under 0.1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchstartedgame.h"
#include "source/application/gamestate.h"
#include "source/application/qz_application.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/combatview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/unitview.h"
#include "source/map/province.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/military/army.h"
#include "source/military/battleside.h"
#include "source/military/landbattle.h"
#include "source/military/subunit.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/testclock.h"

namespace {

// Times the refresh of two kinds of army window inside a started game that both benchmarks ask for
// under the same name and size. Each picks the greatest lords, raises armies for them in the live
// world, opens views through an SScreen whose player is the first lord, and times nothing but the
// Update calls. Teardown runs from the outside in: views go first, then the battle, then the
// armies, so that nothing still refers to a unit when the game state deletes it.
constexpr int32_t kCharacters = 10000;

// Answers as the game screen's host with the application's own interface and graphics, and makes
// the given lord the player. It owns neither the application nor the lord, so both must outlive
// it.
class CArmyHost : public CQuietGameIdlerHost {
public:
    CArmyHost(CApplication& application, CCharacter* lord) : m_application(application), m_lord(lord) {}
    CCharacter* GetPlayerCharacter() const override { return m_lord; }
    CGui* GetGui() const override { return m_application.GetGui(); }
    CGraphics* GetGraphics() const override { return m_application.GetGraphics(); }

private:
    CApplication& m_application;
    CCharacter* m_lord;
};

// The two lords holding most provinces.
std::vector<CCharacter*> GreatLords() {
    const CGameState& world = *GetGameState();
    std::vector<CCharacter*> lords;
    for (int32_t id = 1; id < world.GetProvinceCount(); ++id) {
        CCharacter* owner = world.GetProvince(id) ? world.GetProvince(id)->GetOwner() : nullptr;
        // A lord with several provinces comes up once for each, so the search keeps him in the
        // list only once.
        if (!IsValidCharacter(owner) || std::find(lords.begin(), lords.end(), owner) != lords.end()) continue;
        lords.push_back(owner);
    }
    std::sort(lords.begin(), lords.end(), [](const CCharacter* a, const CCharacter* b) {
        return a->GetDemesne().GetProvinceCount() > b->GetDemesne().GetProvinceCount();
    });
    // The result may hold one lord or none, so callers check the size before indexing.
    if (lords.size() > 2) lords.resize(2);
    return lords;
}

// An army of the lord in his first province: levies of that province and a retinue regiment each.
CUnit* MakeArmy(CCharacter* lord, int32_t regiments) {
    // The lord must hold a province, which is why callers take him from GreatLords.
    CProvince* home = lord->GetDemesne().GetFirstProvince();
    CUnit* army = new CArmy();
    army->CreateNewId();
    army->SetName("Bench Army");
    army->SetOwner(lord);
    lord->GetDemesne().AddUnit(army);
    army->SetLocation(home);
    for (int32_t i = 0; i < regiments; ++i) {
        auto* regiment = new CSubUnit();
        // The number comes from the game state's own counter, so regiments of different armies do
        // not share an id.
        regiment->SetId(CId(42, static_cast<uint32_t>(GetGameState()->TakeNextRegimentId())));
        regiment->SetOwner(lord);
        regiment->SetHolder(lord);
        // Every third regiment gets no home and stands for the retinue: an army of 3 has two
        // levies and one retinue regiment, one of 60 has 40 and 20.
        if (i % 3 != 2) regiment->SetHome(home);
        army->AddSubUnit(regiment);
    }
    return army;
}

// Member order matters: the screen is built from the host and the clock, so they are declared
// before it and destroyed after it.
struct SScreen {
    SScreen(CApplication& application, CCharacter* lord)
        : host(application, lord), screen(host, clock, false) {}
    CArmyHost host;
    testclock::CTestClock clock;
    CGameIdler screen;
};

void BM_TwentyArmyPanelsFrame(benchmark::State& state) {
    benchworld::CStartedWorld* started = benchworld::UseStartedGame(state, "army_windows", kCharacters);
    if (!started) return;
    const std::vector<CCharacter*> lords = GreatLords();
    if (lords.empty()) return state.SkipWithError("no lord holds a province");
    SScreen made(started->GetApplication(), lords[0]);
    std::vector<CUnit*> armies;
    std::vector<std::unique_ptr<CUnitView>> panels;
    for (int32_t i = 0; i < 20; ++i) {
        armies.push_back(MakeArmy(lords[0], 3));
        panels.push_back(std::make_unique<CUnitView>(armies.back(), made.screen));
    }
    for (auto _ : state) {
        // One iteration refreshes all twenty panels, so the reported time is that of a whole
        // frame, not of one panel.
        for (auto& panel : panels) panel->Update();
    }
    state.counters["windows"] = panels.front()->GetWindow() ? 1 : 0;
    // The panels were built over the armies, so they are destroyed before the armies are deleted.
    panels.clear();
    for (CUnit* army : armies) GetGameState()->DeleteUnit(army);
}

void BM_BattleWindowFrame(benchmark::State& state) {
    benchworld::CStartedWorld* started = benchworld::UseStartedGame(state, "army_windows", kCharacters);
    if (!started) return;
    const std::vector<CCharacter*> lords = GreatLords();
    if (lords.size() < 2) return state.SkipWithError("two lords are needed");
    SScreen made(started->GetApplication(), lords[0]);
    // Sixty regiments fill the thirty front and thirty back slots of a side exactly.
    CUnit* ours = MakeArmy(lords[0], 60);
    CUnit* theirs = MakeArmy(lords[1], 60);
    auto battle = std::make_shared<CLandBattle>();
    battle->Init();
    battle->SetLocation(ours->GetLocation());
    battle->AddAttacker(ours);
    battle->AddDefender(theirs);
    for (auto [side, army] :
         {std::pair{battle->GetAttackerSide(), ours}, {battle->GetDefenderSide(), theirs}}) {
        int32_t slot = 0;
        for (CSubUnit* regiment : army->GetRegiments()) {
            // Slots 0 to 29 go to the front row and 30 to 59 to the back row, counted again from
            // 0: regiment 35 takes back slot 5.
            if (slot < 30)
                side->SetFront(slot, regiment);
            else
                side->SetBack(slot - 30, regiment);
            ++slot;
        }
    }
    {
        // The inner block ends the view's life before the battle it shows is released.
        CCombatView view(battle.get(), made.screen);
        for (auto _ : state) view.Update();
        state.counters["window"] = view.GetWindow() ? 1 : 0;
    }
    battle->ReleaseAll();
    GetGameState()->DeleteUnit(ours);
    GetGameState()->DeleteUnit(theirs);
}

// Results print in microseconds, so the aims read as 300 here and 100 for the battle window.
BENCHMARK(BM_TwentyArmyPanelsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleWindowFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchworld::RunSharedWorldBenchmarks(argc, argv); }
