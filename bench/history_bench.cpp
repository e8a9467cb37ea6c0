// Benchmark of the scenario history: reading the history folders, running them from the beginning to the
// start date, going back to an earlier date, and the one-time completion of a new game, on the sample
// world and on a generated world of 10,000 characters over the generated 3,000-province map. Each world
// is set up by the real application start (its databases and its own history run) in a copy of the
// sample world; the generated world replaces the map, the landed titles and the history folders. The aim
// is under a second for each step on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "bench/benchhash.h"
#include "bench/benchlargemap.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/window.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/qz_application.h"
#include "source/characters/charactermanager.h"
#include "source/history/historydatabase.h"
#include "source/history/historystart.h"
#include "tests/support/sampleworld.h"

namespace {

namespace fs = std::filesystem;

// The generated world: characters 1 .. kCharacters, born from 1450 on at 100 a year (odd ids men, even
// ids women), so that the man i - 2000 is twenty years older than the man i and his father.
constexpr int32_t kCharacters = 10000;
constexpr int32_t kFirstYear = 1450;
constexpr int32_t kPerYear = 100;
constexpr int32_t kCountiesPerDuchy = 4;
constexpr int32_t kDuchiesPerKingdom = 10;
constexpr int32_t kDynasties = 10;
// The start date of the sample world's defines, and the date the backward run goes to.
const char* const kStart = "1560.1.1";
const char* const kEarlier = "1530.1.1";

const char* const kTraits[] = {"brave", "craven", "patient", "wrathful", "poet", "hunter", "strong", "ill"};
const char* const kCastle[] = {"palisade", "stone_walls", "great_keep", "horse_ranch", "drill_yard"};
const char* const kTemples[] = {"shinto_shrine", "buddhist_temple", "christian_church"};
const char* const kCultures[] = {"Japanese", "Japanese", "Japanese", "minase_folk", "emishi"};

int32_t BirthYear(int32_t id) { return kFirstYear + (id - 1) / kPerYear; }

std::string Date(int32_t year, uint32_t hash) {
    return std::to_string(year) + "." + std::to_string(1 + hash % 12) + "." +
           std::to_string(1 + hash / 12 % 28);
}

// A man (odd id) born 20 to 40 years before the year, chosen by the hash; 0 when none is.
int32_t ManBornBefore(int32_t year, uint32_t hash) {
    const int32_t first = std::max(1, (year - 40 - kFirstYear) * kPerYear + 1);
    const int32_t last = std::min(kCharacters, (year - 20 - kFirstYear) * kPerYear);
    if (last <= first) return 0;
    return (first + static_cast<int32_t>(hash % static_cast<uint32_t>(last - first))) | 1;
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string CharacterFile(int32_t id) {
    const uint32_t hash = BenchHash(static_cast<uint32_t>(id) * 7 + 1);
    const bool female = id % 2 == 0;
    const int32_t year = BirthYear(id);
    const std::string birth = Date(year, hash);
    std::ostringstream out;
    out << "name = \"Gen" << id << "\"\n";
    if (female) out << "female = yes\n";
    out << "dynasty = " << 1 + (female ? (id / 2 + 3) : id / 2) % kDynasties << "\n";
    out << "culture = " << kCultures[hash % 5] << "\n";
    // The father is a man twenty years older: for a son the man of his line, for a daughter another, so
    // that the man born beside her whom she marries is not her brother.
    const int32_t father = female ? id - 2003 : id - 2000;
    if (father > 0) out << "father = " << father << "\nmother = " << father + 1 << "\n";
    out << "diplomacy = " << hash % 10 << "\nmartial = " << hash / 10 % 10
        << "\nintrigue = " << hash / 100 % 10 << "\nwealth = " << hash % 300 << ".0\n";
    out << birth << " = {\n\tbirth = " << birth << "\n}\n";
    // Traits through life, one taken away again in one case of four.
    const char* trait = kTraits[hash / 1000 % 8];
    out << Date(year + 16, hash >> 3) << " = {\n\tadd_trait = " << trait << "\n}\n";
    if (hash % 4 == 0) out << Date(year + 30, hash >> 5) << " = {\n\tremove_trait = " << trait << "\n}\n";
    // A man marries the woman born beside him at 20; she joins his court.
    const std::string wedding = Date(year + 20, hash >> 7);
    if (!female) {
        if (id + 1 <= kCharacters) out << wedding << " = {\n\tadd_spouse = " << id + 1 << "\n}\n";
    } else {
        out << wedding << " = {\n\temployer = " << id - 1 << "\n}\n";
    }
    // A landless son serves his father from 16.
    if (!female && father > 0)
        out << Date(year + 16, hash >> 9) << " = {\n\temployer = " << father << "\n}\n";
    // Most die between 50 and 80; those dying after 1600 never die in history.
    const int32_t death = year + 50 + static_cast<int32_t>(hash / 7 % 30);
    if (death < 1600) {
        const std::string dead = Date(death, hash >> 11);
        out << dead << " = {\n\tdeath = " << dead << "\n}\n";
    }
    return out.str();
}

// The county of province `id`, its duchy and kingdom.
std::string County(int32_t id) { return "c_p" + std::to_string(id); }
std::string Duchy(int32_t id) { return "d_g" + std::to_string((id - 1) / kCountiesPerDuchy); }
std::string Kingdom(int32_t id) {
    return "k_g" + std::to_string((id - 1) / kCountiesPerDuchy / kDuchiesPerKingdom);
}

std::string ProvinceFile(int32_t id) {
    const uint32_t hash = BenchHash(static_cast<uint32_t>(id) * 13 + 5);
    std::ostringstream out;
    out << "culture = " << kCultures[hash % 5] << "\ntitle = " << County(id)
        << "\nrevolt_risk = " << hash % 20 << "\nbuilding = palisade\nbuilding = " << kTemples[hash / 5 % 3]
        << "\n";
    out << Date(1500 + static_cast<int32_t>(hash % 40), hash >> 4) << " = {\n\tbuilding = stone_walls\n}\n";
    out << Date(1545 + static_cast<int32_t>(hash % 14), hash >> 6)
        << " = {\n\tbuilding = " << kCastle[2 + hash / 3 % 3] << "\n\trevolt_risk = " << hash / 20 % 10
        << "\n}\n";
    if (hash % 3 == 0) out << Date(1550, hash >> 8) << " = {\n\tculture = Japanese\n}\n";
    return out.str();
}

// Holder changes of a title at four dates around the start date.
std::string TitleFile(const std::string& liege, uint32_t seed) {
    std::ostringstream out;
    out << "law = succ_primogeniture\n";
    if (!liege.empty()) out << "liege = " << liege << "\n";
    const int32_t years[] = {1500, 1530, 1555, 1563};
    for (int32_t k = 0; k < 4; ++k) {
        const uint32_t hash = BenchHash(seed * 4 + static_cast<uint32_t>(k));
        const int32_t holder = ManBornBefore(years[k], hash);
        if (holder > 0) out << Date(years[k], hash) << " = {\n\tholder = " << holder << "\n}\n";
    }
    return out.str();
}

// The sample world's landed titles with a county for every land province of the large map, four to a
// duchy and ten duchies to a kingdom, under one realm; the clan templates of the sample world stay.
std::string LandedTitles(const std::string& sample) {
    std::ostringstream out;
    out << "e_gen = {\n\tcolor = { 180 40 40 }\n";
    for (int32_t id = 1; id < benchmap::kSeaStart; ++id) {
        const bool firstOfDuchy = (id - 1) % kCountiesPerDuchy == 0;
        const bool firstOfKingdom = (id - 1) % (kCountiesPerDuchy * kDuchiesPerKingdom) == 0;
        if (firstOfKingdom) out << "\t" << Kingdom(id) << " = {\n\t\tcolor = { 90 90 " << id % 200 << " }\n";
        if (firstOfDuchy) out << "\t\t" << Duchy(id) << " = {\n";
        out << "\t\t\t" << County(id) << " = { color = { " << id % 250 << " 100 100 } }\n";
        const bool lastOfDuchy = id % kCountiesPerDuchy == 0 || id == benchmap::kSeaStart - 1;
        const bool lastOfKingdom =
            id % (kCountiesPerDuchy * kDuchiesPerKingdom) == 0 || id == benchmap::kSeaStart - 1;
        if (lastOfDuchy) out << "\t\t}\n";
        if (lastOfKingdom) out << "\t}\n";
    }
    out << "}\n";
    // The templates of the clan titles begin at their comment in the sample file.
    const size_t templates = sample.find("e_clanleader = {");
    if (templates != std::string::npos) out << sample.substr(sample.rfind("\n#", templates));
    return out.str();
}

// Turns the copy of the sample world in `root` into the generated world.
void GenerateWorld(const fs::path& root) {
    const fs::path large = benchmap::LargeMap().GetRoot() / "map";
    fs::remove_all(root / "map");
    fs::copy(large, root / "map", fs::copy_options::recursive);
    fs::copy(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "map" / "terrain", root / "map" / "terrain",
             fs::copy_options::recursive);
    std::ifstream sampleTitles(root / "common" / "landed_titles.txt", std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(sampleTitles)),
                             std::istreambuf_iterator<char>());
    WriteText(root / "common" / "landed_titles.txt", LandedTitles(sample));
    const fs::path history = root / "history";
    fs::remove_all(history);
    for (int32_t id = 1; id <= kCharacters; ++id)
        WriteText(history / "characters" / (std::to_string(id) + " - Gen" + std::to_string(id) + ".txt"),
                  CharacterFile(id));
    for (int32_t id = 1; id < benchmap::kSeaStart; ++id) {
        WriteText(history / "provinces" / (std::to_string(id) + " - Province " + std::to_string(id) + ".txt"),
                  ProvinceFile(id));
        WriteText(history / "titles" / (County(id) + ".txt"),
                  TitleFile(Duchy(id), static_cast<uint32_t>(id)));
        if ((id - 1) % kCountiesPerDuchy == 0)
            WriteText(history / "titles" / (Duchy(id) + ".txt"),
                      TitleFile(Kingdom(id), 100000 + static_cast<uint32_t>(id)));
        if ((id - 1) % (kCountiesPerDuchy * kDuchiesPerKingdom) == 0)
            WriteText(history / "titles" / (Kingdom(id) + ".txt"),
                      TitleFile("e_gen", 200000 + static_cast<uint32_t>(id)));
    }
    WriteText(history / "titles" / "e_gen.txt", TitleFile("", 300000));
    WriteText(history / "global" / "gen.txt", "1540.1.1 = { }\n");
}

// The application started in a copy of the sample world (made into the generated world when asked),
// its history run to the start date by the start itself. One world at a time: the game state is global.
class CHistoryWorld {
public:
    explicit CHistoryWorld(bool generated) {
        m_previous = fs::current_path();
        if (generated) benchmap::LargeMap();
        m_folder = fs::temp_directory_path() /
                   (generated ? "brennagard_history_large" : "brennagard_history_sample");
        fs::remove_all(m_folder);
        CopySampleWorld(m_folder);
        if (generated) GenerateWorld(m_folder);
        fs::current_path(m_folder);
        InitIdRegistry(0, 0);
        m_system = new CWinSystem;
        CSystem::SetInstance(m_system);
        // The history logs a line per file and per character: kept out of the figures' output.
        SetLogSink(nullptr);
        platform::InitWindowSystem(platform::EWindowBackend::Headless);
        CreateDirectorySettings();
        m_application = std::make_unique<CApplication>(m_system, &m_settings);
        m_application->Init();
    }
    ~CHistoryWorld() {
        m_application.reset();
        DestroyGameState();
        platform::ShutdownWindowSystem();
        CDirectorySettings::DestroyInstance();
        CDefines::DestroyInstance();
        NDefines::ResetToInitialValues();
        CSystem::ReleaseInstance();
        fs::current_path(m_previous);
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    CHistoryWorld(const CHistoryWorld&) = delete;
    CHistoryWorld& operator=(const CHistoryWorld&) = delete;

private:
    fs::path m_previous;
    fs::path m_folder;
    CWinSystem* m_system = nullptr;
    CGameSettings m_settings;
    std::unique_ptr<CApplication> m_application;
};

std::unique_ptr<CHistoryWorld> g_world;
bool g_generated = false;

void UseWorld(bool generated) {
    if (g_world && g_generated == generated) return;
    g_world.reset();
    g_generated = generated;
    g_world = std::make_unique<CHistoryWorld>(generated);
}

CDate StartDate() { return CDate(kStart); }

// The world as a reset leaves it before the history runs (the steps of the application's world reset
// up to the run): the world emptied and the history read anew.
void Reload() {
    CGameState* state = GetGameState();
    state->Reset();
    state->CreateRebelFactions();
    ResetGameCounters();
    state->ClearMapObjects();
    CHistoryDatabase* history = CHistoryDatabase::GetInstance();
    history->Reset();
    history->Load();
    state->SetTechnology(0);
}

void Counters(benchmark::State& state) {
    const CHistoryDatabase* history = CHistoryDatabase::GetInstance();
    state.counters["characters"] = static_cast<double>(history->GetCharacterHistories().size());
    state.counters["provinces"] = static_cast<double>(history->GetProvinceHistories().size());
    state.counters["titles"] = static_cast<double>(history->GetTitleHistories().size());
    if (CGameState* game = GetGameState())
        state.counters["living"] = static_cast<double>(game->GetCharacterManager().GetLivingCount());
}

// Reading every history file (after forgetting the histories and characters read before).
void BM_Load(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        state.PauseTiming();
        Reload();
        state.ResumeTiming();
        CHistoryDatabase* history = CHistoryDatabase::GetInstance();
        history->Reset();
        history->Load();
    }
    Counters(state);
}

// From the beginning of history to the start date: the two runs of a start or reset.
void BM_ExecuteToStart(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        state.PauseTiming();
        Reload();
        state.ResumeTiming();
        CHistoryDatabase::GetInstance()->ExecuteFromStart(StartDate());
    }
    Counters(state);
}

// Back from the start date to an earlier one: the dated changes between them undone.
void BM_ExecuteBackward(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        state.PauseTiming();
        Reload();
        CHistoryDatabase::GetInstance()->ExecuteFromStart(StartDate());
        state.ResumeTiming();
        CHistoryDatabase::GetInstance()->ExecuteHistory(StartDate(), CDate(kEarlier));
    }
    Counters(state);
}

// A new historical date as the console command sets it: the world reset, the history read again and run
// from the beginning to the new, earlier date.
void BM_ResetToEarlierDate(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        GetGameState()->SetDate(CDate(kEarlier));
        CApplication::GetInstance()->ResetWorld(false, false);
    }
    Counters(state);
}

// The one completion of a new game: dead holders, courts, logs and wars, then the missing wives and
// children of every ruler.
void BM_CompleteNewGame(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        state.PauseTiming();
        Reload();
        CHistoryDatabase::GetInstance()->ExecuteFromStart(StartDate());
        SetGameRandomSeed(4242);
        SetGameRandomCount(0);
        ResetGameRandom();
        state.ResumeTiming();
        CompleteNewGame(StartDate());
    }
    Counters(state);
}

// Few iterations: the untimed set-up of each is as long as what it measures.
constexpr int kIterations = 5;

BENCHMARK_CAPTURE(BM_Load, sample, false)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ExecuteToStart, sample, false)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ExecuteBackward, sample, false)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ResetToEarlierDate, sample, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_CompleteNewGame, sample, false)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_Load, generated, true)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ExecuteToStart, generated, true)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ExecuteBackward, generated, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ResetToEarlierDate, generated, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_CompleteNewGame, generated, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_world.reset();
    benchmark::Shutdown();
    return 0;
}
