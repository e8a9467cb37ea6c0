// Benchmark of the provinces' share of time passing: a year of daily and monthly steps of a generated
// world of 3,000 provinces, on one thread, without the game state or a map. Reports game days per second
// and nanoseconds per province-day (the aim is 1,000 days per second, about 330 ns per province-day).
//
// The world has what provinces hold today: cultures, base tax, stored revolt risk, looted marks and a
// few timed modifiers each, some of which expire during the year. Once provinces have owners, the world
// adds 50 clans holding the land and rebel-held provinces among the neighbours, so that the revolt risk
// takes the owners' global part and the rebel neighbours, and the daily step runs the holders' part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchhash.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"
#include "tests/support/scriptmemoryio.h"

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
    "mercenaries = { mercenary_chance = 0.25 }\n";
const char* const kTimed[] = {"harvest", "famine", "unrest", "calm", "mercenaries"};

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
}

void UnloadDatabases() {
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

size_t CountTimedModifiers(const std::vector<std::unique_ptr<CProvince>>& provinces) {
    size_t count = 0;
    for (const auto& province : provinces) count += province->GetTimedModifiers().GetCount();
    return count;
}

void BM_ProvinceYear(benchmark::State& bench) {
    LoadDatabases();
    CWorldContext world;
    SetWorldContext(&world);
    const CDate start(kStart);
    int64_t days = 0;
    double seconds = 0;
    size_t modifiersBefore = 0;
    size_t modifiersAfter = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        world.SetDate(start);
        std::vector<std::unique_ptr<CProvince>> provinces;
        bool complete = true;
        for (int32_t id = 1; id <= kProvinces; ++id) complete &= MakeProvince(id, start, provinces);
        if (!complete) {
            bench.SkipWithError("a timed modifier of the generated world is not loaded");
            break;
        }
        modifiersBefore = CountTimedModifiers(provinces);
        bench.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        CDate date = start;
        for (int32_t day = 0; day < kDays; ++day) {
            const CDate next(date.GetRaw() + CDate::HOURS_PER_DAY);
            const bool newMonth = next.GetMonth() != date.GetMonth();
            date = next;
            world.SetDate(date);
            for (const auto& province : provinces) province->DailyUpdate(date);
            if (newMonth)
                for (const auto& province : provinces) province->MonthlyUpdate();
        }
        benchmark::DoNotOptimize(provinces.front()->GetGarrison());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        days += kDays;
        bench.PauseTiming();
        modifiersAfter = CountTimedModifiers(provinces);
        provinces.clear();
        bench.ResumeTiming();
    }
    bench.counters["days_per_second"] =
        benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    if (days > 0)
        bench.counters["ns_per_province_day"] = seconds * 1e9 / (static_cast<double>(days) * kProvinces);
    // The timed modifiers of the world at the start and the end of the last year: the difference expired.
    bench.counters["modifiers_start"] = static_cast<double>(modifiersBefore);
    bench.counters["modifiers_end"] = static_cast<double>(modifiersAfter);
    SetWorldContext(nullptr);
    UnloadDatabases();
}

BENCHMARK(BM_ProvinceYear)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
