// Benchmark of the save game: writing and reading, through the game's own save file functions, a world
// of 10,000 generated characters in 400 dynasties holding a realm of landed titles. Reports the time per
// write and per read and the size of the file (the aim is under one second for a write plus a read).
//
// The world: 300 dynasties read from a generated dynasties file and 100 made in play, each with its two
// clan titles; per dynasty 25 characters over three generations (a head and his wife, six children, 17
// grandchildren), with parents, children, marriages across dynasties, traits, attributes, wealth, an
// employer, some dead. The living heads hold one county each, every eighth a duchy and every 40th a
// kingdom, with their counties under them; the head of the first dynasty holds the empire. Every living
// head has an opinion of his neighbours. A thousand living women carry a child (a fifth of them bastards),
// due within the next nine months.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/benchhash.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifiertype.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "source/titles/traitdatabase.h"
#include "tests/support/scriptmemoryio.h"

namespace {

constexpr int32_t kStaticDynasties = 300;
constexpr int32_t kPlayDynasties = 100;
constexpr int32_t kDynasties = kStaticDynasties + kPlayDynasties;
constexpr int32_t kFamily = 25;
constexpr int32_t kCharacters = kDynasties * kFamily;
constexpr int32_t kCultures = 8;
constexpr int32_t kPregnancies = 1000;

const char* const kEducations[] = {"untaught", "scholar", "swordsman", "shadow"};
const char* const kPersonalities[] = {"brave", "craven",   "patient", "wrathful", "humble",
                                      "proud", "generous", "greedy",  "honest",   "deceitful"};

// Counts the error lines logged and keeps the first, so that a world that does not load as intended
// stops the benchmark instead of timing a lighter one.
class CErrorCountingSink : public CLogSink {
public:
    void Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) override {
        if (category != LOGCAT_ERROR) return;
        if (m_errors++ == 0) m_first = file + ":" + std::to_string(line) + " " + text;
    }
    int32_t m_errors = 0;
    std::string m_first;
};

CErrorCountingSink* g_sink = nullptr;

// The date of the year, month and day.
CDate Date(uint32_t year, uint32_t month, uint32_t day) {
    return CDate(std::to_string(year) + "." + std::to_string(month) + "." + std::to_string(day));
}

std::string CultureKey(uint32_t index) { return "culture" + std::to_string(index % kCultures); }

void ReadDatabases() {
    CTokenRegistry::EnsureBuilt();
    CModifierType::CreateAll();
    CreateNullCharacter();
    CreateNullJobTitle();
    CreateNullLandedTitle();
    GetNullCharacter()->SetClan(GetNullLandedTitle());

    std::string cultures = "group = {";
    for (int32_t i = 0; i < kCultures; ++i) cultures += " " + CultureKey(static_cast<uint32_t>(i)) + " = { }";
    cultures += " Japanese = { } }\n";
    CCultureDatabase::GetInstance()->Read(*TextParser(cultures));

    std::string traits;
    for (const char* key : kEducations) traits += std::string(key) + " = { education = yes }\n";
    for (const char* key : kPersonalities) traits += std::string(key) + " = { personality = yes }\n";
    GetTraitDatabase()->ReadTraitsFile(*TextParser(traits));

    GetOpinionModifierDatabase()->ReadOpinionModifiersFile(
        *TextParser("sent_gift = { opinion = 10 months = 12 }\ninsulted = { opinion = -20 months = 60 }\n"));

    // An empire over 10 kingdoms of 5 duchies of 8 counties, and the two clan title templates.
    std::string titles = "e_realm = {\n";
    for (int32_t k = 0; k < 10; ++k) {
        titles += " k_" + std::to_string(k) + " = {\n";
        for (int32_t d = k * 5; d < k * 5 + 5; ++d) {
            titles += "  d_" + std::to_string(d) + " = {";
            for (int32_t c = d * 8; c < d * 8 + 8; ++c) titles += " c_" + std::to_string(c) + " = { }";
            titles += " }\n";
        }
        titles += " }\n";
    }
    titles += "}\ne_clanleader = { is_clan_leader = yes }\nk_clanleader = { }\n";
    GetTitleDatabase()->ReadLandedTitles(*TextParser(titles));

    std::string dynasties;
    for (int32_t id = 1; id <= kStaticDynasties; ++id) {
        dynasties += std::to_string(id) + " = { name = \"House" + std::to_string(id) +
                     "\" culture = " + CultureKey(BenchHash(static_cast<uint32_t>(id))) +
                     " prestige = " + std::to_string(BenchHash(static_cast<uint32_t>(id)) % 200) + " }\n";
    }
    GetDynastyDatabase()->ReadDynastiesFile(*TextParser(dynasties));
}

CCharacter* MakeCharacter(CGameState& state, uint32_t id, CDynasty* dynasty, bool female, CDate birth) {
    const uint32_t h = BenchHash(id);
    CCharacter* character = new CCharacter();
    character->CreateId(CId(ID_TYPE_CHARACTER, id));
    character->SetName("Name" + std::to_string(h % 500));
    character->SetFemale(female);
    character->SetBirthDate(birth);
    character->SetCulture(dynasty->GetCulture());
    character->SetProvinceId(static_cast<int32_t>(1 + h % 400));
    character->SetDynasty(dynasty, dynasty->GetId());
    for (int32_t attribute = 0; attribute < 3; ++attribute)
        character->SetAttribute(attribute, static_cast<int32_t>((h >> (attribute * 4)) % 12));
    character->SetWealth(CFixedPoint::FromRaw(static_cast<int32_t>((h >> 8) % 500000)));
    CTraitDatabase* traits = GetTraitDatabase();
    character->AddTrait(traits->GetTrait(kEducations[h % 4]), false);
    // Two personalities of different pairs, so that no two are opposites.
    const uint32_t first = (h >> 4) % 10;
    const uint32_t second = (first / 2 * 2 + 2 + ((h >> 12) % 8) / 2 * 2 + (h >> 16) % 2) % 10;
    character->AddTrait(traits->GetTrait(kPersonalities[first]), false);
    character->AddTrait(traits->GetTrait(kPersonalities[second]), false);
    state.GetCharacterManager().AddLiving(character);
    return character;
}

void MarkDead(CGameState& state, CCharacter* character, CDate date) {
    character->SetDeathDate(date);
    state.GetCharacterManager().MarkDead(character);
}

void AddChild(CCharacter* father, CCharacter* mother, CCharacter* child) {
    child->SetFather(father);
    child->SetMother(mother);
    father->InsertChildByBirthDate(child);
    if (mother) mother->InsertChildByBirthDate(child);
}

void GiveTitle(CCharacter* holder, CLandedTitle* title) {
    title->AssignHolder(holder);
    holder->GetDemesne().AddTitle(title);
}

// The world described at the top of the file; false when a title or dynasty it names is missing.
bool BuildWorld(CGameState& state) {
    CDynastyDatabase* dynasties = GetDynastyDatabase();
    CTitleDatabase* titles = GetTitleDatabase();
    for (int32_t i = 0; i < kPlayDynasties; ++i) {
        CCulture* culture =
            CCultureDatabase::GetInstance()->FindCulture(CultureKey(static_cast<uint32_t>(i)));
        dynasties->CreateDynasty(culture, "Branch" + std::to_string(i), nullptr, false, GetNullDynasty(), -1);
    }
    if (dynasties->GetCount() != kDynasties) return false;

    std::vector<CCharacter*> heads;      // the living head of each dynasty (a son of a dead one)
    std::vector<CCharacter*> daughters;  // a daughter of each dynasty, married into the next one
    uint32_t id = 0;
    for (int32_t d = 0; d < kDynasties; ++d) {
        CDynasty* dynasty = dynasties->GetDynasty(d);
        const uint32_t h = BenchHash(static_cast<uint32_t>(d) + 77777);
        CCharacter* head = MakeCharacter(state, ++id, dynasty, false, Date(1530 + h % 15, 1 + h % 12, 1));
        CCharacter* wife = MakeCharacter(state, ++id, dynasty, true, Date(1535 + h % 15, 1 + h % 12, 5));
        head->AddSpouse(wife);
        wife->AddSpouse(head);
        std::vector<CCharacter*> sons;
        CCharacter* daughter = nullptr;
        for (int32_t c = 0; c < 6; ++c) {
            CCharacter* child = MakeCharacter(state, ++id, dynasty, c % 2 == 1,
                                              Date(1560 + c * 2 + h % 5, 1 + (h >> 4) % 12, 10));
            AddChild(head, wife, child);
            child->SetEmployer(head);
            child->SetHost(head);
            if (c % 2 == 0) sons.push_back(child);
            if (c == 1) daughter = child;
        }
        daughters.push_back(daughter);
        for (int32_t g = 0; g < kFamily - 8; ++g) {
            CCharacter* father = sons[static_cast<size_t>(g) % sons.size()];
            CCharacter* child = MakeCharacter(state, ++id, dynasty, g % 3 == 0,
                                              Date(1585 + g % 12, 1 + (h >> 8) % 12, 15 + g % 10));
            AddChild(father, nullptr, child);
            child->SetEmployer(father);
            child->SetHost(father);
        }
        // Two heads of three and one grandchild in seven are dead; the eldest son of a dead head leads.
        if (d % 3 != 0) {
            MarkDead(state, head, Date(1595, 1 + h % 12, 1));
            heads.push_back(sons.front());
        } else {
            heads.push_back(head);
        }
        for (uint32_t g = id - (kFamily - 8) + 1; g <= id; g += 7)
            MarkDead(state, GetCharacterById(g), Date(1598, 3, 3));
    }
    // Marriages across dynasties: the eldest son takes the daughter of the previous dynasty.
    for (int32_t d = 0; d < kDynasties; ++d) {
        CCharacter* son = GetCharacterById(static_cast<uint32_t>(d * kFamily + 3));
        CCharacter* bride = daughters[static_cast<size_t>((d + kDynasties - 1) % kDynasties)];
        son->AddSpouse(bride);
        bride->AddSpouse(son);
    }

    // Titles: a clan of each dynasty led by its head, a county each, duchies, kingdoms and the empire.
    CLandedTitle* empire = titles->GetLandedTitle("e_realm");
    if (!empire->IsValid()) return false;
    GiveTitle(heads[0], empire);
    for (int32_t d = 0; d < kDynasties; ++d) {
        CCharacter* head = heads[static_cast<size_t>(d)];
        head->SetPlayable(true);
        CDynasty* dynasty = head->GetDynasty();
        CLandedTitle* clan = dynasty->GetEmperorClanTitle();
        CLandedTitle* county = titles->GetLandedTitle("c_" + std::to_string(d));
        if (!clan->IsValid() || !county->IsValid()) return false;
        GiveTitle(head, clan);
        head->SetClan(clan);
        GiveTitle(head, county);
        if (d % 8 == 0) GiveTitle(head, titles->GetLandedTitle("d_" + std::to_string(d / 8)));
        if (d % 40 == 0) GiveTitle(head, titles->GetLandedTitle("k_" + std::to_string(d / 40)));
        county->SetDeFactoLiege(titles->GetLandedTitle("d_" + std::to_string(d / 8)));
    }
    for (int32_t d = 0; d < kDynasties / 8; ++d) {
        CLandedTitle* duchy = titles->GetLandedTitle("d_" + std::to_string(d));
        duchy->SetDeFactoLiege(titles->GetLandedTitle("k_" + std::to_string(d / 5)));
    }
    for (int32_t k = 0; k < 10; ++k)
        titles->GetLandedTitle("k_" + std::to_string(k))->SetDeFactoLiege(empire);

    // Opinions of the neighbouring heads, ending within the next years.
    COpinionModifierDatabase* opinions = GetOpinionModifierDatabase();
    for (int32_t d = 0; d < kDynasties; ++d) {
        CCharacter* head = heads[static_cast<size_t>(d)];
        for (int32_t step : {1, 2, 5}) {
            CCharacter* other = heads[static_cast<size_t>((d + step) % kDynasties)];
            const char* key = (d + step) % 3 == 0 ? "insulted" : "sent_gift";
            head->GetOrCreateOpinionModifiers(other).Add(opinions->GetModifier(key),
                                                         Date(1601 + step, 1 + d % 12, 1));
        }
    }
    // Pregnancies of the first living women, by their husbands (by no one for a bastard of an unwed one).
    int32_t pregnancies = 0;
    for (CCharacter* woman : state.GetCharacterManager().GetLivingCharacters()) {
        if (pregnancies == kPregnancies) break;
        if (!woman->IsFemale()) continue;
        const bool married = woman->IsMarried();
        woman->Impregnate(married ? woman->GetCurrentSpouse() : GetNullCharacter(),
                          !married || pregnancies % 5 == 0);
        ++pregnancies;
    }
    if (pregnancies != kPregnancies) return false;
    return state.GetCharacterManager().GetLivingCount() +
               static_cast<int32_t>(state.GetCharacterManager().GetDeadCharacters().size()) ==
           kCharacters;
}

struct SWorld {
    std::filesystem::path m_path;
    uintmax_t m_bytes = 0;
    // The first write less the write after the first read: what the first read did not bring back.
    double m_bytesLost = 0;
    std::string m_error;
};

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads the save at `from` and writes the loaded world to `to`; false when either fails.
bool LoadAndWrite(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!LoadSaveGameFile(from.string())) return false;
    GetGameState()->SetLocalPlayerCharacter(GetGameState()->GetSavedPlayer());
    return WriteSaveGameFile(*GetGameState(), to.string());
}

// Builds the world once and writes it to a file in a fresh temporary folder. The save is read and
// written twice more: the two writes after a read must be the same file (a read that drops or changes
// a record fails the benchmark); the first write may differ from them only by what a read does not
// keep, which is counted.
SWorld& GetWorld() {
    static SWorld world;
    static bool built = false;
    if (built) return world;
    built = true;
    g_sink = new CErrorCountingSink();
    SetLogSink(g_sink);
    InitIdRegistry(0, 0);
    ResetGameCounters();
    ReadDatabases();
    CGameState* state = CreateGameState();
    state->Reset();
    state->SetDate(CDate("1600.1.1"));
    state->SetSessionRole(true, 1);
    if (!BuildWorld(*state)) {
        world.m_error = "the generated world is incomplete";
        return world;
    }
    // The saved player is the empire's holder.
    state->SetLocalPlayerCharacter(CObjectRef(GetTitleDatabase()->GetLandedTitle("e_realm")->GetHolder()));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "brennagard_save_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    world.m_path = folder / "world.kdv";
    const std::filesystem::path first = folder / "first.kdv";
    const std::filesystem::path second = folder / "second.kdv";
    if (!WriteSaveGameFile(*state, world.m_path.string()) || !LoadAndWrite(world.m_path, first) ||
        !LoadAndWrite(first, second)) {
        world.m_error = "the save could not be written or read";
        return world;
    }
    world.m_bytes = std::filesystem::file_size(world.m_path);
    world.m_bytesLost =
        static_cast<double>(world.m_bytes) - static_cast<double>(std::filesystem::file_size(first));
    if (ReadWholeFile(first) != ReadWholeFile(second))
        world.m_error = "a save read back writes a different file";
    if (world.m_error.empty() && g_sink->m_errors > 0) world.m_error = "error logged: " + g_sink->m_first;
    return world;
}

void BM_WriteSave(benchmark::State& bench) {
    SWorld& world = GetWorld();
    if (!world.m_error.empty()) {
        bench.SkipWithError(world.m_error.c_str());
        return;
    }
    const std::string path = (world.m_path.parent_path() / "written.kdv").string();
    for (auto _ : bench) {
        if (!WriteSaveGameFile(*GetGameState(), path)) {
            bench.SkipWithError("the save could not be written");
            break;
        }
    }
    bench.counters["bytes"] = static_cast<double>(world.m_bytes);
    bench.counters["bytes_lost_first_read"] = world.m_bytesLost;
    bench.counters["characters"] = kCharacters;
}

void BM_ReadSave(benchmark::State& bench) {
    SWorld& world = GetWorld();
    if (!world.m_error.empty()) {
        bench.SkipWithError(world.m_error.c_str());
        return;
    }
    for (auto _ : bench) {
        if (!LoadSaveGameFile(world.m_path.string())) {
            bench.SkipWithError("the save could not be read");
            break;
        }
    }
    const CCharacterManager& characters = GetGameState()->GetCharacterManager();
    bench.counters["characters"] =
        characters.GetLivingCount() + static_cast<double>(characters.GetDeadCharacters().size());
    bench.counters["bytes"] = static_cast<double>(world.m_bytes);
    if (g_sink->m_errors > 0) bench.SkipWithError(("error logged: " + g_sink->m_first).c_str());
}

BENCHMARK(BM_WriteSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
