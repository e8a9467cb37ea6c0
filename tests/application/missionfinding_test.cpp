// The finding of the missions file's fuzz target, on the sample world's start save: a file whose effect
// blocks nest iterators over the world's characters and courts builds its tooltips at once (they once took
// time exponential in the depth, past half a minute here).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/characters/missiontype.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/effects/meantimetohappen.h"
#include "tests/application/sampleworldtest.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::unique_ptr<CParser> TextParserOf(const std::string& text) {
    CByteBuffer* bytes = new CByteBuffer(std::vector<uint8_t>(text.begin(), text.end()));
    CMemoryFile* file = new CMemoryFile(bytes, false, CFile::MODE_TEXT, true);
    return std::make_unique<CParser>(new CTextLexer(file, true), "missions.txt", true);
}

class MissionFindingTest : public SampleWorldTest {
protected:
    void SetUp() override {
        StartApplicationInSampleWorld("missionfinding_test_");
        ASSERT_TRUE(LoadSaveGameFile(
            (fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv").string()));
    }
    // The first living lord with courtiers and provinces, as the fuzz target takes him.
    static CCharacter* FindLord() {
        for (CCharacter* character : GetGameState()->GetCharacterManager().GetLivingCharacters()) {
            if (character->IsLiving() && !character->GetDemesne().GetCourtiers().IsEmpty() &&
                !character->GetDemesne().GetProvinces().empty())
                return character;
        }
        return nullptr;
    }
};

TEST_F(MissionFindingTest, NestedIteratorsOfTheFuzzFindingBuildTheirTooltipsAtOnce) {
    const std::string text =
        ReadBytes(fs::path(BRENNAGARD_SOURCE_DIR) / "fuzz/findings/mission_fuzz/nested_iterators");
    ASSERT_FALSE(text.empty());
    CCharacter* lord = FindLord();
    ASSERT_NE(lord, nullptr);
    CMissionDatabase database;
    database.Load(*TextParserOf(text));
    ASSERT_GT(database.GetCount(), 0u);

    // What the target asks of every type, timed: far below a second once the tooltips are bounded.
    const auto start = std::chrono::steady_clock::now();
    size_t length = 0;
    CEventScope scope(static_cast<uint32_t>(text.size()));
    scope.SetCharacter(lord);
    for (const std::unique_ptr<CMissionType>& type : database.GetAll()) {
        (void)type->GetPotentialCreator().Evaluate(scope);
        (void)type->GetCreationTrigger().Evaluate(scope);
        (void)type->GetPotentialTaker().Evaluate(scope);
        (void)type->GetSuccessTrigger().Evaluate(scope);
        (void)type->GetAICreationFactor().GetValue(scope);
        scope.RestartRandom();
        length += type->GetSuccessEffect().GetTooltip(scope).size();
        scope.RestartRandom();
        length += type->GetCreationEffect().GetTooltip(scope).size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Generous for a busy machine; the unbounded tooltips took more than thirty seconds.
    EXPECT_LT(seconds, 2.0) << length << " characters of tooltips";
}

}  // namespace
