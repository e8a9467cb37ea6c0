// The tables that a day's AI record rebuilds share, on the sample world's start save played a few days:
// a rebuild that looks the land provinces and the lines of succession up in them makes the record that a
// rebuild walking the whole world makes, for every landed character, whatever order or thread reads the
// provinces into them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/characters/airebuildtables.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/demesne.h"
#include "tests/application/sampleworldtest.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class AIRebuildTablesTest : public SampleWorldTest {
protected:
    void SetUp() override {
        StartApplicationInSampleWorld("airebuildtables_test_");
        const std::filesystem::path start =
            std::filesystem::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv";
        ASSERT_TRUE(LoadSaveGameFile(start.string()));
        CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    }
    void TearDown() override {
        CGameState::SetCommandPoster(nullptr);
        SampleWorldTest::TearDown();
    }

    static std::string Saved(const CCharacterAIData& record) {
        return WriteText([&record](CWriter& w) { w.WriteObject(TOKEN_AI, record); });
    }
};

TEST_F(AIRebuildTablesTest, ARebuildThroughTheTablesMakesTheRecordOfARebuildThatWalksTheWorld) {
    CGameState* state = GetGameState();
    state->SetGameStarted(true);
    // A few days, so that the realms' neighbour lists are the running game's.
    for (int day = 0; day < 3; ++day) state->DailyTick(state->GetRandomCheckValues());
    const CDate today = state->GetDate();
    const std::vector<CCharacter*>& living = state->GetCharacterManager().GetLivingCharacters();
    const std::vector<CCharacter*> rulers = ListIndependentRulers(living);
    const CAIRebuildTables walked(rulers);
    // The provinces read last to first, as threads may take them in any order.
    const CAIRebuildTables backwards(rulers, [](size_t count, const std::function<void(size_t)>& step) {
        for (size_t i = count; i-- > 0;) step(i);
    });

    int landed = 0;
    int withConquest = 0;
    int withWantedTitles = 0;
    for (CCharacter* c : living) {
        if (!c->GetDemesne().HasTitles()) continue;
        ++landed;
        CCharacterAIData& record = c->GetAIData();
        record.Rebuild(today, &rulers);
        const std::string expected = Saved(record);
        const std::vector<int32_t>& conquest = record.GetConquerValues();
        if (std::any_of(conquest.begin(), conquest.end(), [](int32_t v) { return v != 0; })) ++withConquest;
        if (!record.GetWantedTitles().IsEmpty()) ++withWantedTitles;
        for (const CAIRebuildTables* tables : {&walked, &backwards}) {
            record.Rebuild(today, *tables);
            EXPECT_EQ(Saved(record), expected) << "character " << c->GetId().GetId();
        }
    }
    // The world gives the comparison something to compare: provinces worth conquering and wanted titles.
    EXPECT_GT(landed, 10);
    EXPECT_GT(withConquest, landed / 4);
    EXPECT_GT(withWantedTitles, 0);
}

}  // namespace
