// Benchmarks of the characters' realm values over a generated world of 10,000 characters, each pass on
// one thread and without the game state (the aim is under 20 ms a pass): every modifier total, and every
// demesne's three neighbour arrays over a generated map. Reports milliseconds per full pass and
// nanoseconds per character.
//
// The world: 1,000 provinces, each with a temple of one of the three faiths (one in ten with none), and
// 50 clans. Each clan leader holds a clan title (sided with a faith in one clan of two) and a province or
// two; under him stand four lords of provinces, under each of those four district lords, each with one
// or two provinces. Every landed man has a wife; the rest of the 10,000 are children and courtiers. Each
// character has two to four traits and one in three a timed modifier (some for good); one lord in eight
// is in debt, and the leader of one clan in ten is bankrupt, so that his whole clan pays for it. For the
// neighbour arrays the provinces are those of a map drawn as a grid, each province given to a lord with
// its county title, and each lord's title is his liege's vassal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/benchdatabases.h"
#include "bench/benchhash.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/map/buildingdatabase.h"
#include "source/map/culturedatabase.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/titlerelations.h"
#include "source/titles/traitdatabase.h"
#include "source/world/worldcontext.h"
#include "tests/support/bmpbytes.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

using namespace benchdb;

constexpr int32_t kCharacters = 10000;
constexpr int32_t kProvinces = 1000;
constexpr int32_t kClans = 50;
constexpr int32_t kLords = 4;      // lords of provinces under each clan leader
constexpr int32_t kDistricts = 4;  // district lords under each lord
const char* const kStart = "1600.1.1";

// The generated world; the characters go before the titles and provinces they point to. The provinces
// are the world's own, or a map's; with counties, each province a lord receives comes with its county
// title, and each lord's title serves his liege's.
struct SWorld {
    std::vector<std::unique_ptr<CProvince>> ownedProvinces;
    std::vector<CProvince*> provinces;
    std::vector<std::unique_ptr<CCharacter>> characters;
    size_t nextProvince = 0;
    int32_t landed = 0;
    bool counties = false;

    ~SWorld() { characters.clear(); }

    CCharacter* NewCharacter(CDate start) {
        const uint32_t id = static_cast<uint32_t>(characters.size()) + 1;
        characters.push_back(std::make_unique<CCharacter>());
        CCharacter* character = characters.back().get();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetBirthDate(CDate("1570.1.1"));
        const uint32_t h = BenchHash(id);
        for (int32_t a = 0; a < CAttributes::COUNT; ++a)
            character->SetAttribute(a, static_cast<int32_t>((h >> (4 * a)) % 10));
        const uint32_t traits = 2 + (h >> 12) % 3;
        for (uint32_t t = 0; t < traits; ++t)
            character->AddTrait(GetTraitDatabase()->GetTrait(kTraitKeys[BenchHash(h + t) % 12]), false);
        if ((h >> 16) % 3 == 0) {
            const int32_t days = (h >> 18) % 2 == 0 ? -1 : static_cast<int32_t>(30 + (h >> 19) % 300);
            character->AddTimedModifier(kTimed[(h >> 20) % 3], days, false, false);
        }
        (void)start;
        return character;
    }

    // A landed lord of the tier over the liege, with one or two provinces and a wife.
    CCharacter* NewLord(const std::string& key, int32_t tier, CCharacter* liege, CLandedTitle* clan,
                        CDate start) {
        CCharacter* lord = NewCharacter(start);
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, tier);
        title->AssignHolder(lord);
        lord->GetDemesne().AddTitle(title);
        lord->SetPlayable(true);
        lord->SetClan(clan ? clan : title);
        if (liege) liege->GetDemesne().AddVassal(lord);
        if (liege && counties) title->SetDeFactoLiege(liege->GetDemesne().GetPrimaryTitle());
        const uint32_t h = BenchHash(lord->GetId().GetId() ^ 0x9e3779b9U);
        const size_t count = 1 + h % 2;
        for (size_t i = 0; i < count && nextProvince < provinces.size(); ++i) {
            CProvince* province = provinces[nextProvince++];
            if (counties) {
                CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle(
                    "c_province" + std::to_string(province->GetId()), CLandedTitle::TIER_COUNT);
                province->SetCountyTitle(county);
                county->AssignHolder(lord);
                lord->GetDemesne().AddTitle(county);
            }
            lord->GetDemesne().AddProvince(province);
        }
        if (h % 8 == 0) lord->SetWealth(CFixedPoint(-static_cast<int32_t>(1 + (h >> 4) % 50)));
        CCharacter* wife = NewCharacter(start);
        wife->SetFemale(true);
        lord->AddSpouse(wife);
        wife->AddSpouse(lord);
        ++landed;
        return lord;
    }
};

// The world over the provinces it was given (its own when none).
void BuildWorld(SWorld& world, CDate start) {
    if (world.provinces.empty()) {
        for (int32_t id = 1; id <= kProvinces; ++id) {
            world.ownedProvinces.push_back(std::make_unique<CProvince>(id));
            world.provinces.push_back(world.ownedProvinces.back().get());
        }
    }
    for (CProvince* province : world.provinces) {
        const uint32_t id = static_cast<uint32_t>(province->GetId());
        const uint32_t h = BenchHash(id ^ 0x1234567U);
        if (h % 10 != 0)
            province->GetCastle().AddBuilding(
                CBuildingDatabase::GetInstance()->FindBuilding(kTemples[(h >> 4) % 3]), true, false);
        province->RefreshModifiers(start);
    }
    for (int32_t c = 0; c < kClans; ++c) {
        const std::string prefix = "clan" + std::to_string(c);
        CCharacter* leader =
            world.NewLord("e_" + prefix, CLandedTitle::TIER_EMPEROR, nullptr, nullptr, start);
        CLandedTitle* clan = leader->GetClan();
        clan->EnsureRelationTable();
        if (c % 2 == 0) clan->GetRelationTable()->SetFaction(c % 3);
        if (c % 4 == 0) leader->SetReligiousFaction(c % 3);
        if (c % 10 == 0) {
            leader->SetWealth(CFixedPoint(-100));
            leader->Read(*TextParser("estimated_monthly_income = -3.5\n"));
        }
        for (int32_t l = 0; l < kLords; ++l) {
            const std::string lordKey = prefix + "_" + std::to_string(l);
            CCharacter* lord = world.NewLord("d_" + lordKey, CLandedTitle::TIER_DUKE, leader, clan, start);
            for (int32_t d = 0; d < kDistricts; ++d) {
                world.NewLord("c_" + lordKey + "_" + std::to_string(d), CLandedTitle::TIER_COUNT, lord, clan,
                              start);
            }
        }
    }
    // Children and courtiers of the clans, landless.
    while (static_cast<int32_t>(world.characters.size()) < kCharacters) {
        CCharacter* character = world.NewCharacter(start);
        const uint32_t h = BenchHash(character->GetId().GetId() ^ 0xabcdefU);
        character->SetClan(world.characters[(h % static_cast<uint32_t>(world.landed)) * 2]->GetClan());
    }
}

// The databases and the world context of a benchmark, installed while the object lives.
class CBenchSetting {
public:
    CBenchSetting() {
        LoadDatabases();
        m_services.m_context.SetDate(CDate(kStart));
    }
    ~CBenchSetting() { UnloadDatabases(); }
    CWorldContext& GetContext() { return m_services.m_context; }
    CTestWorldServices& GetServices() { return m_services; }
    CDate GetStart() const { return m_services.m_context.GetDate(); }

private:
    CTestWorldServices m_services;
};

// Runs the pass over every character once per benchmark iteration, one character after the other as one
// thread of a parallel pass would, and reports milliseconds per pass and nanoseconds per character.
template <typename Pass>
void RunPasses(benchmark::State& bench, const SWorld& world, Pass pass) {
    int64_t passes = 0;
    double seconds = 0;
    for (auto _ : bench) {
        const auto begin = std::chrono::steady_clock::now();
        for (const auto& character : world.characters) pass(*character);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        ++passes;
    }
    bench.counters["characters"] = static_cast<double>(world.characters.size());
    bench.counters["landed"] = world.landed;
    if (passes > 0) {
        bench.counters["ms_per_pass"] = seconds * 1e3 / static_cast<double>(passes);
        bench.counters["ns_per_character"] =
            seconds * 1e9 / (static_cast<double>(passes) * static_cast<double>(world.characters.size()));
    }
}

void BM_RecalculateAllModifiers(benchmark::State& bench) {
    CBenchSetting setting;
    SWorld world;
    BuildWorld(world, setting.GetStart());
    // Every total recomputed, as one thread of pass B would.
    RunPasses(bench, world, [](CCharacter& character) { character.RecalculateModifiers(); });
    // A check that the totals were built: the monthly honour summed over the world.
    double honour = 0;
    for (const auto& character : world.characters)
        honour += character->GetModifierTotal().GetValue(MODIFIER_MONTHLY_CHARACTER_HONOR).GetRaw() / 1000.0;
    bench.counters["honour_sum"] = honour;
}

BENCHMARK(BM_RecalculateAllModifiers)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Neighbour arrays ----

constexpr int32_t kGridColumns = 40;
constexpr int32_t kGridRows = kProvinces / kGridColumns;
constexpr int32_t kCellPixels = 4;

// A folder in the temporary directory holding a map of kProvinces land provinces drawn as a grid of
// square cells, so that each province borders the cells beside, above and below it; the working
// directory is the folder while the object lives.
class CGridMapFolder {
public:
    CGridMapFolder() {
        m_root = std::filesystem::temp_directory_path() / "brennagard_character_bench";
        std::filesystem::remove_all(m_root);
        const int32_t width = kGridColumns * kCellPixels;
        const int32_t height = kGridRows * kCellPixels;
        Write("provinces.bmp", BmpBytes(width, height, 24, [](int32_t x, int32_t y, uint8_t* pixel) {
                  Colour(1 + (y / kCellPixels) * kGridColumns + x / kCellPixels, pixel);
              }));
        // Flat terrain (palette 0), no river (255) and a middling height (100).
        const std::pair<const char*, uint8_t> flat[] = {
            {"terrain.bmp", 0}, {"rivers.bmp", 255}, {"topology.bmp", 100}};
        for (const auto& [name, value] : flat) {
            const uint8_t byte = value;
            Write(name,
                  BmpBytes(width, height, 8, [byte](int32_t, int32_t, uint8_t* pixel) { *pixel = byte; }));
        }
        std::string table = "province;red;green;blue;name;x\n";
        for (int32_t id = 1; id <= kProvinces; ++id) {
            uint8_t bgr[3];
            Colour(id, bgr);
            table += std::to_string(id) + ";" + std::to_string(bgr[2]) + ";" + std::to_string(bgr[1]) + ";" +
                     std::to_string(bgr[0]) + ";Province " + std::to_string(id) + ";x\n";
        }
        Write("definition.csv", table);
        Write("default.map", "max_provinces = " + std::to_string(kProvinces + 1) +
                                 "\nsea_starts = " + std::to_string(kProvinces + 1) +
                                 "\ndefinitions = \"definition.csv\"\nprovinces = \"provinces.bmp\"\n"
                                 "positions = \"positions.txt\"\nterrain = \"terrain.bmp\"\n"
                                 "rivers = \"rivers.bmp\"\nterrain_definition = \"terrain.txt\"\n"
                                 "continent = \"continent.txt\"\nregion = \"region.txt\"\n"
                                 "adjacencies = \"adjacencies.csv\"\nclimate = \"climate.txt\"\n"
                                 "terrain_topology = \"topology.bmp\"\n");
        Write("terrain.txt",
              "terrain = 1\ncategories = {\n plains = { movement_cost = 1.0 }\n}\n"
              "meadow = { type = plains color = { 0 } }\n");
        Write("continent.txt", "land = { 1 }\n");
        Write("region.txt", "all = { provinces = { 1 } }\n");
        Write("climate.txt", "mild_winter = { 1 }\n");
        Write("positions.txt", "# none\n");
        Write("adjacencies.csv", "From;To;Type;Through;x1;y1;x2;y2;Comment\n-1;-1;;-1;-1;-1;-1;-1;end\n");
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root);
    }
    ~CGridMapFolder() {
        std::filesystem::current_path(m_previous);
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

private:
    // The colour of a province id as blue, green, red bytes: distinct for ids below 2^15, never black.
    static void Colour(int32_t id, uint8_t* bgr) {
        bgr[2] = static_cast<uint8_t>(1 + (id & 0x1F) * 7);
        bgr[1] = static_cast<uint8_t>(1 + ((id >> 5) & 0x1F) * 7);
        bgr[0] = static_cast<uint8_t>(1 + ((id >> 10) & 0x1F) * 7);
    }
    void Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = m_root / "map" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path m_root;
    std::filesystem::path m_previous;
};

void BM_UpdateAllNeighbours(benchmark::State& bench) {
    CBenchSetting setting;
    CGridMapFolder folder;
    std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
    const std::vector<CProvince*>& table = map->GetProvinces();
    setting.GetServices().SetProvinceTable(table.data(), static_cast<int32_t>(table.size()));
    {
        SWorld world;
        world.counties = true;
        world.provinces.assign(table.begin() + 1, table.end());
        BuildWorld(world, setting.GetStart());
        // Every demesne's arrays recomputed, as one thread of the first parallel pass would.
        RunPasses(bench, world, [](CCharacter& character) { character.GetDemesne().UpdateNeighbours(); });
        // A check that the arrays were built: their entries summed over the world.
        int64_t entries = 0;
        for (const auto& character : world.characters) {
            const CDemesne& demesne = character->GetDemesne();
            for (CCharacter* const* array : {demesne.GetNeighbours(), demesne.GetBorderingClanHolders(),
                                             demesne.GetRealmNeighbourLeaders()}) {
                for (CCharacter* const* entry = array; entry && *entry; ++entry) ++entries;
            }
        }
        bench.counters["entries"] = static_cast<double>(entries);
    }
    setting.GetServices().SetProvinceTable(nullptr, 0);
}

BENCHMARK(BM_UpdateAllNeighbours)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
