// Benchmark of the provinces' share of time passing: a year of daily and monthly steps of a generated
// world of 3,000 provinces, on one thread, without the game state or a map. Reports game days per second
// and nanoseconds per province-day (the aim is 1,000 days per second, about 330 ns per province-day).
//
// The world has what provinces hold today: cultures, base tax, stored revolt risk, looted marks and a
// few timed modifiers each, some of which expire during the year. Every castle has 4 to 6 buildings of
// a generated set and a full levy (one in four half spent, so that the monthly reinforcement has work).
// One castle in ten has a construction running with its builder present; in one of five such castles he
// is away, so that the work stalls. Most constructions finish within the year.
//
// Once provinces have owners, the world adds 50 clans holding the land and rebel-held provinces among
// the neighbours, so that the revolt risk takes the owners' global part and the rebel neighbours, and
// the daily step runs the holders' part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchhash.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/map/staticmodifiermanager.h"
#include "source/military/settlementlevy.h"
#include "source/world/worldcontext.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

constexpr int32_t kProvinces = 3000;
constexpr int32_t kDays = 365;
constexpr int32_t kCultures = 24;
const char* const kStart = "1600.1.1";

// The static modifiers the steps add (base values, looted, land, conquest, the revolt-risk scale) and the
// ones the provinces carry as timed modifiers.
const char* const kModifiers =
    "province_base_values = { garrison_growth = 0.1 supply_limit = 2 }\n"
    "land_province = { supply_limit = 1 }\n"
    "recently_conquered = { local_revolt_risk = 2 }\n"
    "revolt_risk = { tax_income = -1 local_tax_modifier = -0.05 }\n"
    "looted = { supply_limit = -1 local_tax_modifier = -0.5 }\n"
    "keep = { fort_level = 2 }\n"
    "harvest = { tax_income = 2 local_tax_modifier = 0.5 }\n"
    "famine = { local_tax_modifier = -0.5 local_revolt_risk = 3 }\n"
    "unrest = { local_revolt_risk = 2 }\n"
    "calm = { minimum_revolt_risk = 1 local_revolt_risk = -2 }\n"
    "mercenaries = { mercenary_chance = 0.25 }\n"
    "castle = { local_defensive = 0.1 levy_size = 2 infantry_levy = 0.6 cavalry_levy = 0.3 "
    "artillery_levy = 0.1 }\n";
const char* const kTimed[] = {"harvest", "famine", "unrest", "calm", "mercenaries"};

// The castle's building types: a chain (palisade, walls, great keep), an exclusive pair, and types that
// add to the levy, its reinforcement, the tax and the revolt risk.
const char* const kBuildings =
    "castle = {\n"
    " infantry = ashigaru cavalry = cavalry arquebus = archers\n"
    " palisade = { build_cost = 50 build_time = 180 fort_level = 1 garrison_growth = 0.05 }\n"
    " stone_walls = { build_cost = 120 build_time = 365 prerequisites = { palisade } fort_level = 1 }\n"
    " barracks = { build_cost = 60 build_time = 120 infantry_levy = 0.2 levy_size = 0.5 }\n"
    " horse_ranch = { build_cost = 80 build_time = 150 not_if_x_exists = { drill_yard } "
    "cavalry_levy = 0.2 }\n"
    " drill_yard = { build_cost = 80 build_time = 150 not_if_x_exists = { horse_ranch } "
    "levy_reinforce_speed = 0.2 }\n"
    " market = { build_cost = 90 build_time = 200 tax_income = 1 local_tax_modifier = 0.1 }\n"
    " shrine = { build_cost = 70 build_time = 240 local_revolt_risk = -0.5 }\n"
    " armoury = { build_cost = 150 build_time = 300 artillery_levy = 0.1 }\n"
    " granary = { build_cost = 40 build_time = 90 supply_limit = 1 }\n"
    " great_keep = { build_cost = 250 build_time = 540 prerequisites = { palisade stone_walls } "
    "fort_level = 2 levy_size = 0.5 }\n"
    "}\n";
// Every castle has the first three; then one to three of these in order.
const char* const kExtraBuildings[] = {"horse_ranch", "market", "shrine", "armoury"};

void LoadDatabases() {
    CTokenRegistry::EnsureBuilt();
    CModifierType::CreateAll();
    CStaticModifierManager::GetInstance()->Read(*TextParser(kModifiers));
    std::string cultures;
    for (int32_t group = 0; group < 4; ++group) {
        cultures += "group" + std::to_string(group) + " = {";
        for (int32_t i = 0; i < kCultures / 4; ++i)
            cultures += " culture" + std::to_string(group * 10 + i) + " = { }";
        cultures += " }\n";
    }
    CCultureDatabase::GetInstance()->Read(*TextParser(cultures));
    CBuildingDatabase::GetInstance()->Read(*TextParser(kBuildings));
    CreateNullCharacter();
    // Levies of a few regiments that a spent one regains within the year (the built-in defaults raise
    // none).
    NDefines::NMilitary::TROOPAMOUNT_PER_LEVY_SIZE = CFixedPoint(2);
    NDefines::NMilitary::BASE_LEVY_INF_REINFORCE = CFixedPoint::FromRaw(100);
    NDefines::NMilitary::BASE_LEVY_CAV_REINFORCE = CFixedPoint::FromRaw(50);
}

void UnloadDatabases() {
    CBuildingDatabase::DestroyInstance();
    CCultureDatabase::DestroyInstance();
    CStaticModifierManager::DestroyInstance();
    CModifierType::DestroyAll();
}

// Province `id` of the generated world: a culture, base tax 1..12, stored risk up to 5, a keep for every
// third, two or three timed modifiers of which one ends within the year, one in twenty looted lately.
// False when a modifier is missing from the loaded set (the world would be lighter than intended).
bool MakeProvince(int32_t id, CDate start, std::vector<std::unique_ptr<CProvince>>& provinces) {
    provinces.push_back(std::make_unique<CProvince>(id));
    CProvince* province = provinces.back().get();
    bool complete = true;
    const uint32_t h = BenchHash(static_cast<uint32_t>(id));
    const int32_t culture = static_cast<int32_t>(h % kCultures);
    province->SetCulture(CCultureDatabase::GetInstance()->FindCulture(
        "culture" + std::to_string((culture / (kCultures / 4)) * 10 + culture % (kCultures / 4))));
    province->SetBaseTax(CFixedPoint(static_cast<int32_t>(1 + (h >> 8) % 12)));
    province->SetRevoltRisk(CFixedPoint::FromRaw(static_cast<int32_t>((h >> 12) % 5000)));
    if (id % 3 == 0) complete &= province->AddTimedModifier("keep", start, -1, false);
    const uint32_t g = BenchHash(h);
    complete &=
        province->AddTimedModifier(kTimed[g % 5], start, static_cast<int32_t>(10 + (g >> 4) % 340), false);
    complete &= province->AddTimedModifier(kTimed[(g >> 8) % 5], start,
                                           400 + static_cast<int32_t>((g >> 12) % 400), true);
    if ((g >> 20) % 2 == 0) complete &= province->AddTimedModifier(kTimed[(g >> 24) % 5], start, -1, false);
    if (id % 20 == 0)
        province->SetLooted(CDate(start.GetRaw() - static_cast<int32_t>(g % 150) * CDate::HOURS_PER_DAY));
    return complete;
}

// The castle of province `id`: 4 to 6 buildings, the modifier sum with them and a full levy (half spent
// in one castle of four). In one castle of ten a builder arrives and starts the next building; in one of
// five such castles his action is elsewhere, so that the work stalls from the first day. False when a
// building type is missing or a construction does not start.
bool FurnishCastle(CProvince* province, std::vector<std::unique_ptr<CCharacter>>& builders, CDate start) {
    const int32_t id = province->GetId();
    const uint32_t h = BenchHash(static_cast<uint32_t>(id) ^ 0x5a5a5a5aU);
    CBuildingDatabase* database = CBuildingDatabase::GetInstance();
    CSettlement& castle = province->GetCastle();
    bool complete = true;
    std::vector<const char*> keys = {"palisade", "stone_walls", "barracks"};
    const uint32_t extra = 1 + h % 3;
    for (uint32_t i = 0; i < extra; ++i) keys.push_back(kExtraBuildings[(h >> 4) % 2 + i]);
    for (const char* key : keys) {
        CBuilding* type = database->FindBuildingOrNull(key);
        complete &= type != nullptr;
        if (type) castle.AddBuilding(type, false, false);
    }
    castle.RefreshModifier();
    // Rebuilding the sum refreshes the castle's levy, which fills it the first time.
    province->RefreshModifiers(start);
    CSettlementLevy& levy = castle.GetLevy();
    if (id % 4 == 0) levy.TakeLosses(levy.GetTotal() / CFixedPoint(2));
    if (id % 10 == 0) {
        builders.push_back(std::make_unique<CCharacter>());
        CCharacter* builder = builders.back().get();
        builder->SetBirthDate(CDate("1570.1.1"));
        const bool away = id % 50 == 0;
        builder->SetBuildingAction(HOLDING_CASTLE, away ? id + 1 : id, static_cast<int32_t>((h >> 8) % 20));
        province->AddCharacter(builder);
        complete &= province->HasConstruction();
    }
    return complete;
}

size_t CountBuildings(const std::vector<std::unique_ptr<CProvince>>& provinces) {
    size_t count = 0;
    for (const auto& province : provinces) count += province->GetCastle().GetBuildings().size();
    return count;
}

double CountLevies(const std::vector<std::unique_ptr<CProvince>>& provinces) {
    double total = 0;
    for (const auto& province : provinces)
        total += province->GetCastle().GetLevy().GetTotal().GetRaw() / 1000.0;
    return total;
}

size_t CountTimedModifiers(const std::vector<std::unique_ptr<CProvince>>& provinces) {
    size_t count = 0;
    for (const auto& province : provinces) count += province->GetTimedModifiers().GetCount();
    return count;
}

void BM_ProvinceYear(benchmark::State& bench) {
    LoadDatabases();
    CTestWorldServices world;
    const CDate start(kStart);
    int64_t days = 0;
    double seconds = 0;
    size_t modifiersBefore = 0;
    size_t modifiersAfter = 0;
    size_t buildingsBefore = 0;
    size_t buildingsAfter = 0;
    double leviesBefore = 0;
    double leviesAfter = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        world.m_context.SetDate(start);
        std::vector<std::unique_ptr<CProvince>> provinces;
        std::vector<std::unique_ptr<CCharacter>> builders;
        bool complete = true;
        for (int32_t id = 1; id <= kProvinces; ++id) {
            complete &= MakeProvince(id, start, provinces);
            complete &= FurnishCastle(provinces.back().get(), builders, start);
        }
        if (!complete) {
            bench.SkipWithError("a modifier or building of the generated world is not loaded");
            break;
        }
        modifiersBefore = CountTimedModifiers(provinces);
        buildingsBefore = CountBuildings(provinces);
        leviesBefore = CountLevies(provinces);
        bench.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        CDate date = start;
        for (int32_t day = 0; day < kDays; ++day) {
            const CDate next(date.GetRaw() + CDate::HOURS_PER_DAY);
            const bool newMonth = next.GetMonth() != date.GetMonth();
            date = next;
            world.m_context.SetDate(date);
            for (const auto& province : provinces) province->DailyUpdate(date);
            if (newMonth) {
                for (const auto& province : provinces) province->MonthlyUpdate();
            }
        }
        benchmark::DoNotOptimize(provinces.front()->GetGarrison());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        days += kDays;
        bench.PauseTiming();
        modifiersAfter = CountTimedModifiers(provinces);
        buildingsAfter = CountBuildings(provinces);
        leviesAfter = CountLevies(provinces);
        // The provinces go first: a castle's construction asks its builder whether he is still there.
        provinces.clear();
        builders.clear();
        bench.ResumeTiming();
    }
    bench.counters["days_per_second"] =
        benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    if (days > 0)
        bench.counters["ns_per_province_day"] = seconds * 1e9 / (static_cast<double>(days) * kProvinces);
    // The timed modifiers of the world at the start and the end of the last year: the difference expired.
    bench.counters["modifiers_start"] = static_cast<double>(modifiersBefore);
    bench.counters["modifiers_end"] = static_cast<double>(modifiersAfter);
    // The buildings at the start and the end of the year: the difference was finished in the year.
    bench.counters["buildings_start"] = static_cast<double>(buildingsBefore);
    bench.counters["buildings_end"] = static_cast<double>(buildingsAfter);
    // The levies' regiments at the start and the end of the year: the spent ones were reinforced.
    bench.counters["levy_start"] = leviesBefore;
    bench.counters["levy_end"] = leviesAfter;
    UnloadDatabases();
}

BENCHMARK(BM_ProvinceYear)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
