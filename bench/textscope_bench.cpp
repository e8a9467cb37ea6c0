// Benchmark of the bracketed expressions of localised texts: 10,000 sample texts of 3 to 8 expressions
// each (names, family steps, title lists and ranks, pronouns, the date), each substituted with a fresh
// context bound to one of 500 characters, on one thread (the aim is under 50 ms for the 10,000). The
// kinds' tables are made once, before the timing. Reports milliseconds per 10,000 texts.
//
// The world: 100 houses of five generations (great-grandfather to son, each with a wife); the heads hold
// a clan title, their sons a province title or two and their grandsons a district title.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchhash.h"
#include "bench/benchhouses.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/textscopecontext.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/support/englishtexts.h"
#include "tests/support/testworldservices.h"

namespace {

constexpr int32_t kHouses = 100;
constexpr int32_t kGenerations = 5;
constexpr int32_t kTexts = 10000;

const char* const kRows =
    "EV_HE;he;x\nEV_SHE;she;x\nEV_HIS;his;x\nEV_HER;her;x\nAND;and;x\n"
    "LIEGE_NAME;serves $LIEGE$;x\nLIST_TITLES;$COUNT$ titles: $TITLES$;x\nAND_MORE; and $COUNT$ more;x\n"
    "HAS_NO_TITLES;holds no such title;x\nCLAN_LEADER_OF;leader of the clan $CLAN$;x\n"
    "NOT_CLAN_LEADER;leads no clan;x\nCLAN_LEADER;Clan leader;x\nDAIMYO;Daimyo;x\nKOKUJIN;Kokujin;x\n"
    "NOT_LANDED;Unlanded;x\nTITLED_NAME;$TITLE$ $NAME$ of $HOLDING$;x\nemperor;Tenno;x\nduke;Daimyo;x\n"
    "count;Kokujin;x\n";

// The expressions the texts draw from, each as a text would write it.
const char* const kExpressions[] = {
    "[GetName]",
    "[Father.GetName]",
    "[Father.Father.GetName]",
    "[Mother.GetName]",
    "[HeShe]",
    "[HisHer]",
    "[FirstSpouse.GetName]",
    "[GetBestName]",
    "[GetHighestTitle]",
    "[GetDaimyoTitles]",
    "[GetClanLeaderTitles]",
    "[Father.GetHighestTitle]",
    "[GetClan]",
    "[GetID]",
    "[Global.GetDate]",
    "[FirstSpouse.HisHer]",
    "[Father.GetBestName]",
    "[Mother.Father.GetClan]",
};
constexpr uint32_t kExpressionCount = sizeof(kExpressions) / sizeof(kExpressions[0]);

struct SWorld : benchworld::SHouses {
    std::vector<CCharacter*> subjects;
    std::vector<std::string> texts;

    void Hold(CCharacter* holder, const std::string& key, int32_t tier) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, tier);
        title->AssignHolder(holder);
        holder->GetDemesne().AddTitle(title);
    }

    SWorld() {
        Build(kHouses, kGenerations, [this](int32_t h, int32_t g, CCharacter* man) {
            const std::string key = std::to_string(h) + "_" + std::to_string(g);
            if (g == 0) Hold(man, "e_" + key, 5);
            if (g == 1)
                for (int32_t t = 0; t < 1 + h % 2; ++t) Hold(man, "d_" + key + std::to_string(t), 3);
            if (g == 2) Hold(man, "c_" + key, 2);
            subjects.push_back(man);
        });
        for (int32_t i = 0; i < kTexts; ++i) {
            const uint32_t hash = BenchHash(static_cast<uint32_t>(i) + 77);
            const uint32_t count = 3 + hash % 6;
            std::string text = "Word";
            for (uint32_t e = 0; e < count; ++e) {
                text += " and ";
                text += kExpressions[BenchHash(hash + e) % kExpressionCount];
            }
            texts.push_back(text + ".");
        }
    }
};

void BM_SubstituteTenThousandTexts(benchmark::State& state) {
    CTokenRegistry::EnsureBuilt();
    InitIdRegistry(0, 0);
    gametest::UseEnglishTexts(kRows);
    CTestWorldServices services;
    services.m_context.SetDate(CDate("1600.1.1"));
    std::unique_ptr<SWorld> world(new SWorld());
    // The tables are made once, by the first context.
    { CTextScopeContext first; }
    size_t written = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < kTexts; ++i) {
            CTextScopeContext context;
            context.SetCharacterScope(world->subjects[static_cast<size_t>(i) % world->subjects.size()]);
            const std::string out = context.Substitute(world->texts[static_cast<size_t>(i)]);
            written += out.size();
        }
    }
    benchmark::DoNotOptimize(written);
    state.counters["texts"] = kTexts;
    world.reset();
    DestroyTitleDatabase();
    gametest::DropEnglishTexts();
}
BENCHMARK(BM_SubstituteTenThousandTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
