// Tests of CTerrainDefinition and the terrain definition file: types, definitions, the palette table,
// the log lines and bad data.
#include "source/map/terraindefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "source/map/modifiertype.h"
#include "source/map/terrain.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// The text of a log line without the line end that std::endl leaves on it.
std::string StripNewline(const std::string& text) {
    // Log texts are compared whole in these tests, so a trailing line end would make equal
    // messages differ.
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

const std::string FIXTURES = std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/map/terrain/";

// ReadFile fills the four members passed to it: a count, the terrain types, the definitions and
// the palette table. The fixture owns the objects in the two vectors, while the palette table only
// points at definitions.
class TerrainDefinitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
    }
    void TearDown() override {
        // Objects are deleted through the two vectors and never through m_byPalette. One
        // definition can stand at several palette indices, as grassland does at 0 and 1, and would
        // be deleted twice.
        for (CTerrain* type : m_types) delete type;
        for (CTerrainDefinition* definition : m_definitions) delete definition;
        CModifierType::DestroyAll();
        SetLogSink(nullptr);
    }
    void ReadText(const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text);
        CTerrainDefinition::ReadFile(*parser, m_terrainCount, m_types, m_definitions, m_byPalette);
    }
    // The texts of the lines logged in the category.
    std::vector<std::string> Texts(uint32_t category) const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines) {
            if (line.m_category == category) texts.push_back(StripNewline(line.m_text));
        }
        return texts;
    }
    // For messages that also carry a file name or line number, it is enough that the given part
    // occurs in one line of the category.
    bool Logged(uint32_t category, const std::string& part) const {
        for (const std::string& text : Texts(category)) {
            if (text.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<SLogLine> m_lines;
    // This is not the number of definitions read: in the test of malformed statements it stays 0
    // although one definition loads.
    int32_t m_terrainCount = 0;
    std::vector<CTerrain*> m_types;
    std::vector<CTerrainDefinition*> m_definitions;
    // The entries must start as null, because null marks a palette index that no definition has
    // taken. Without the initialiser the pointers would be indeterminate.
    CTerrainDefinition* m_byPalette[TERRAIN_PALETTE_SIZE] = {};
};

TEST_F(TerrainDefinitionTest, ReadsTypesDefinitionsAndPaletteTableOfTheFile) {
    CTerrainDefinition::ReadFile(FIXTURES + "terrain.txt", m_terrainCount, m_types, m_definitions,
                                 m_byPalette);

    EXPECT_EQ(m_terrainCount, 5);
    ASSERT_EQ(m_types.size(), 4u);
    EXPECT_EQ(m_types[0]->GetKey(), "plains");
    EXPECT_EQ(m_types[1]->GetKey(), "mountain");
    EXPECT_EQ(m_types[2]->GetKey(), "forest");
    EXPECT_EQ(m_types[2]->GetIndex(), 2);
    // Each categories block counts its types from 0.
    EXPECT_EQ(m_types[3]->GetKey(), "heath");
    // A type's index can thus differ from its position in m_types: heath is at position 3 with
    // index 0. The index alone does not identify a type once there is more than one categories
    // block.
    EXPECT_EQ(m_types[3]->GetIndex(), 0);

    ASSERT_EQ(m_definitions.size(), 5u);
    const CTerrainDefinition* grassland = m_definitions[0];
    const CTerrainDefinition* peaks = m_definitions[1];
    const CTerrainDefinition* woods = m_definitions[2];
    const CTerrainDefinition* swamp = m_definitions[3];
    const CTerrainDefinition* meadow = m_definitions[4];
    EXPECT_EQ(grassland->GetName(), "grassland");
    EXPECT_EQ(grassland->GetType(), m_types[0]);
    EXPECT_EQ(grassland->GetPriority(), 3);
    // The copy matches the priority here, while it is -1 for peaks below, the same value that a
    // malformed priority leaves.
    EXPECT_EQ(grassland->GetPriorityCopy(), 3);
    EXPECT_EQ(grassland->GetTreeDensity(), -1);
    EXPECT_TRUE(grassland->HasTexture());

    EXPECT_EQ(peaks->GetIndex(), 1);
    EXPECT_EQ(peaks->GetType(), m_types[1]);
    EXPECT_FLOAT_EQ(peaks->GetAltitude(), 4.5f);
    EXPECT_FALSE(peaks->HasTexture());
    EXPECT_EQ(peaks->GetTree(), "pine");
    EXPECT_EQ(peaks->GetTreeDensity(), 12);
    EXPECT_EQ(peaks->GetPriorityCopy(), -1);
    ASSERT_EQ(peaks->GetObjects().size(), 2u);
    EXPECT_EQ(peaks->GetObjects()[0].m_name, "rock");
    EXPECT_FLOAT_EQ(peaks->GetObjects()[0].m_value, 0.5f);
    EXPECT_EQ(peaks->GetObjects()[1].m_name, "hut");

    // A type nobody has, and a type of a later categories block, leave the type null.
    EXPECT_EQ(swamp->GetType(), nullptr);
    EXPECT_EQ(meadow->GetType(), nullptr);

    // Palette table: later definitions take an index over.
    EXPECT_EQ(m_byPalette[0], grassland);
    EXPECT_EQ(m_byPalette[1], grassland);
    // Index 7 was already in use when woods was read. The newcomer gets the entry, and the
    // takeover appears in the error lines checked below.
    EXPECT_EQ(m_byPalette[7], woods);
    EXPECT_EQ(m_byPalette[9], woods);
    EXPECT_EQ(m_byPalette[20], meadow);
    EXPECT_EQ(m_byPalette[2], nullptr);

    // One line per definition, in reading order. Comparing the whole list also catches an extra or
    // a repeated line.
    EXPECT_EQ(Texts(LOGCAT_SETUP), (std::vector<std::string>{
                                       "Terrain #0 name = grassland with 2 colors assigned.",
                                       "Terrain #1 name = peaks with 1 colors assigned.",
                                       "Terrain #2 name = woods with 2 colors assigned.",
                                       "Terrain #3 name = swamp with 0 colors assigned.",
                                       "Terrain #4 name = meadow with 1 colors assigned.",
                                   }));
    // A definition without colours is still loaded and numbered: swamp has its setup line with 0
    // colors as well as this error.
    EXPECT_EQ(Texts(LOGCAT_ERROR), (std::vector<std::string>{
                                       "Terrain <woods> attempts to use index (7), which is already used.",
                                       "Terrain <swamp> has no colors assigned to it.",
                                   }));
}

// The search runs over the palette and skips null entries, so the order of the definitions does
// not matter. Here c stands at 0, b at 3 and 9, and a at 5. An unknown name gives entry 0, which
// is c, the third definition. If entry 0 is null, the result is null, so callers must be ready for
// that.
TEST_F(TerrainDefinitionTest, FindGivesTheFirstPaletteEntryWithTheNameElseEntryZero) {
    ReadText("a = { color = { 5 } } b = { color = { 3 9 } } c = { color = { 0 } }");
    ASSERT_EQ(m_definitions.size(), 3u);
    EXPECT_EQ(CTerrainDefinition::Find(m_byPalette, "b"), m_definitions[1]);
    EXPECT_EQ(CTerrainDefinition::Find(m_byPalette, "a"), m_definitions[0]);
    EXPECT_EQ(CTerrainDefinition::Find(m_byPalette, "none"), m_definitions[2]);
    CTerrainDefinition* empty[TERRAIN_PALETTE_SIZE] = {};
    EXPECT_EQ(CTerrainDefinition::Find(empty, "a"), nullptr);
}

TEST_F(TerrainDefinitionTest, UnknownKeyLogsBadTerrainWithItsLineAndReadingGoesOn) {
    ReadText("a = {\n color = { 4 }\n shade = 3\n altitude = 2.5\n}\nb = { color = { 6 } }\n");
    ASSERT_EQ(m_definitions.size(), 2u);
    EXPECT_FLOAT_EQ(m_definitions[0]->GetAltitude(), 2.5f);
    EXPECT_EQ(m_byPalette[6], m_definitions[1]);
    EXPECT_EQ(Texts(LOGCAT_ERROR), std::vector<std::string>{"Bad terrain"});
    // The block's error line names the key and its line.
    EXPECT_TRUE(Logged(LOGCAT_BRENNAGARD_ERROR, "shade"));
    EXPECT_TRUE(Logged(LOGCAT_BRENNAGARD_ERROR, "near line: 3"));
}

// Valid indices run from 0 to 255, so of the four values for a only 3 is kept, and the setup line
// counts 1 colour. For b the only value is dropped, which leaves it in the same state as a
// definition that lists no colours.
TEST_F(TerrainDefinitionTest, PaletteIndicesOutsideTheTableAreLoggedAndIgnored) {
    ReadText("a = { color = { -1 3 256 1000000 } }\nb = { color = { 300 } }");
    ASSERT_EQ(m_definitions.size(), 2u);
    EXPECT_EQ(m_definitions[0]->GetPaletteIndices(), std::vector<int32_t>{3});
    EXPECT_EQ(m_byPalette[3], m_definitions[0]);
    EXPECT_TRUE(m_definitions[1]->GetPaletteIndices().empty());
    EXPECT_TRUE(Logged(LOGCAT_ERROR, "Terrain <a> palette index (-1) outside 0..255"));
    EXPECT_TRUE(Logged(LOGCAT_ERROR, "Terrain <a> palette index (1000000) outside 0..255"));
    EXPECT_TRUE(Logged(LOGCAT_ERROR, "Terrain <b> has no colors assigned to it."));
    EXPECT_TRUE(Logged(LOGCAT_SETUP, "Terrain #0 name = a with 1 colors assigned."));
}

// Statements whose value is not a block would take the following statements for their own.
TEST_F(TerrainDefinitionTest, MalformedStatementsAreSkippedWithoutSwallowingTheRest) {
    // Each of the first lines is wrong in its own way: a definition without a block, a type
    // without a block, a block where a number belongs, and a stray closing brace. The last line is
    // good except for its priority, and it must load.
    ReadText(
        "broken = 4\n"
        "categories = { hills = 3 plains = { movement_cost = 1 } }\n"
        "terrain = { 7 }\n"
        "}\n"
        "good = { type = plains color = { 12 } priority = { 1 } }\n");
    ASSERT_EQ(m_types.size(), 1u);
    EXPECT_EQ(m_types[0]->GetKey(), "plains");
    // The skipped hills uses up no index, so plains is still number 0.
    EXPECT_EQ(m_types[0]->GetIndex(), 0);
    // The block in place of a number leaves the count at its starting value.
    EXPECT_EQ(m_terrainCount, 0);
    ASSERT_EQ(m_definitions.size(), 1u);
    // The malformed statements before it take no number, so the first definition that loads has
    // index 0.
    EXPECT_EQ(m_definitions[0]->GetIndex(), 0);
    EXPECT_EQ(m_definitions[0]->GetType(), m_types[0]);
    // The priority given as a block is passed over and -1 remains, while the type and colour of
    // the same definition are kept.
    EXPECT_EQ(m_definitions[0]->GetPriorityCopy(), -1);
    EXPECT_EQ(m_byPalette[12], m_definitions[0]);
    EXPECT_TRUE(Logged(LOGCAT_ERROR, "Malformed terrain 'broken' in file"));
    EXPECT_TRUE(Logged(LOGCAT_ERROR, "Malformed terrain type 'hills' in file"));
}

TEST_F(TerrainDefinitionTest, MissingFileRaisesTheFileException) {
    // The exception reaches the caller, and the list of definitions is still empty afterwards, so
    // there is nothing half loaded to clear from it.
    EXPECT_THROW(CTerrainDefinition::ReadFile(FIXTURES + "no_such_file.txt", m_terrainCount, m_types,
                                              m_definitions, m_byPalette),
                 CFileException);
    EXPECT_TRUE(m_definitions.empty());
}

}  // namespace
