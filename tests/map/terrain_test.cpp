// Tests of CTerrain: the reader of a terrain type's block, its flags, its names and its description.
#include "source/map/terrain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textdatabase.h"
#include "source/map/modifiertype.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// The text of a log line without the line end that std::endl leaves on it.
std::string StripNewline(const std::string& text) {
    // One line end at most is removed. The empty check comes first because back() on an empty
    // string is undefined.
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

CTextContext English() { return CTextContext(0, 0, 0, 1); }

// Modifier types, text database, text context and log sink are global, so SetUp installs them for
// each test and TearDown takes them away again. Read builds a terrain type from the inside of a
// block, and the tests check the result or the lines collected in m_lines.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
        // Of the terrain keys only plains has a display name here. The placeholder for the defence
        // is spelled DEFENSE, and the description test depends on both placeholders being
        // replaced.
        const std::string table =
            "#CODE;ENGLISH;x\n"
            "plains;Open Plains;x\n"
            "TERRAIN_DESCRIPTION;Defence $DEFENSE$, width $WIDTH$;x\n";
        CByteBuffer buffer;
        buffer.Append(table.data(), table.size());
        CreateTextDatabase(buffer, 1);
        SetTextContextSource(&English);
    }
    void TearDown() override {
        SetTextContextSource(nullptr);
        CTextDatabase::SetInstance(nullptr);
        CModifierType::DestroyAll();
        SetLogSink(nullptr);
    }
    // A terrain type with the key, read from the block's inside.
    std::unique_ptr<CTerrain> Read(const std::string& key, const std::string& body) {
        std::unique_ptr<CTerrain> terrain = std::make_unique<CTerrain>(key, 0);
        // The terrain's reader starts after the opening brace, so the closing one is added here to
        // end the block. The newline keeps it apart from the last value of the body.
        std::unique_ptr<CParser> parser = TextParser(body + "\n}");
        terrain->Read(*parser);
        return terrain;
    }
    int CountErrorLines(const std::string& text) const {
        int count = 0;
        for (const SLogLine& line : m_lines) {
            // The whole text must match, not just a part, so a message with anything added to it
            // is not counted.
            if (line.m_category == LOGCAT_ERROR && StripNewline(line.m_text) == text) ++count;
        }
        return count;
    }

    std::vector<SLogLine> m_lines;
};

// Values outside the range move to the nearer end: 45 becomes 30, while 0 and -7 become 1. An
// empty body keeps the default of 30.
TEST_F(TerrainTest, CombatWidthDefaultsTo30AndIsClampedTo1Through30) {
    struct SCase {
        const char* body;
        int32_t width;
    } cases[] = {{"", 30},
                 {"combat_width = 45", 30},
                 {"combat_width = 0", 1},
                 {"combat_width = -7", 1},
                 {"combat_width = 20", 20},
                 {"combat_width = 1", 1}};
    for (const SCase& c : cases) {
        EXPECT_EQ(Read("hills", c.body)->GetCombatWidth(), c.width) << c.body;
    }
}

// The raw value counts thousandths, so 0.5 is 500 and the lower limit 0.01 is 10. The limit acts
// only when the key is read: an empty body stays at 0 without a warning. 0.010 is exactly on the
// limit and passes quietly, while 0.009 is raised to 10 and warned about.
TEST_F(TerrainTest, MovementCostIsAtLeastOneHundredthAndWarnsOnlyBelowIt) {
    // The blank at the end belongs to the message, since CountErrorLines strips only the line end
    // and compares the rest exactly.
    const std::string warning = "WARNING: Terrain with movement_cost < 0.01 ";
    struct SCase {
        const char* body;
        int32_t raw;
        int warnings;
    } cases[] = {{"", 0, 0},
                 {"movement_cost = 0", 10, 1},
                 {"movement_cost = 0.010", 10, 0},
                 {"movement_cost = 0.5", 500, 0},
                 {"movement_cost = -2", 10, 1},
                 {"movement_cost = 0.009", 10, 1}};
    for (const SCase& c : cases) {
        // Lines from the case before would otherwise be counted again for this one.
        m_lines.clear();
        EXPECT_EQ(Read("hills", c.body)->GetMovementCost().GetRaw(), c.raw) << c.body;
        EXPECT_EQ(CountErrorLines(warning), c.warnings) << c.body;
    }
}

TEST_F(TerrainTest, OnlyTheExactKeysSetTheirFlags) {
    struct SCase {
        const char* key;
        bool plains, mountain, urban, desert, arctic;
    } cases[] = {
        {"plains", true, false, false, false, false}, {"mountain", false, true, false, false, false},
        {"urban", false, false, true, false, false},  {"desert", false, false, false, true, false},
        {"arctic", false, false, false, false, true}, {"mountains", false, false, false, false, false},
        {"Plains", false, false, false, false, false}};
    for (const SCase& c : cases) {
        // The constructor alone sets the flags from the key; no block is read. A longer key such
        // as mountains or one with another case such as Plains sets none.
        const CTerrain terrain(c.key, 0);
        EXPECT_EQ(terrain.IsPlains(), c.plains) << c.key;
        EXPECT_EQ(terrain.IsMountain(), c.mountain) << c.key;
        EXPECT_EQ(terrain.IsUrban(), c.urban) << c.key;
        EXPECT_EQ(terrain.IsDesert(), c.desert) << c.key;
        EXPECT_EQ(terrain.IsArctic(), c.arctic) << c.key;
    }
}

TEST_F(TerrainTest, ReadsItsOwnKeysAndPassesModifierKeysToTheModifierSet) {
    std::unique_ptr<CTerrain> terrain = Read(
        "coast", "is_water = yes inland_sea = yes defender = 3 levy_size = -0.25 color = { 51 102 255 }");
    EXPECT_TRUE(terrain->IsWater());
    EXPECT_TRUE(terrain->IsInlandSea());
    EXPECT_EQ(terrain->GetDefence(), 3);
    // levy_size is not a key of the terrain itself, so it ends up in the modifier values, where
    // -0.25 is stored as raw -250.
    EXPECT_EQ(terrain->GetValue(MODIFIER_LEVY_SIZE).GetRaw(), -250);
    EXPECT_FALSE(terrain->IsUnset());
    // Colour parts are given from 0 to 255 and kept as fractions: 51 / 255 = 0.2 and 102 / 255 =
    // 0.4. With three parts given, alpha is 1.
    EXPECT_FLOAT_EQ(terrain->GetColor().GetRed(), 0.2f);
    EXPECT_FLOAT_EQ(terrain->GetColor().GetGreen(), 0.4f);
    EXPECT_FLOAT_EQ(terrain->GetColor().GetBlue(), 1.0f);
    EXPECT_FLOAT_EQ(terrain->GetColor().GetAlpha(), 1.0f);

    // `defence` and `defender` write the same field; the last one wins.
    EXPECT_EQ(Read("hills", "defender = 1 defence = 4")->GetDefence(), 4);

    // A key that is neither the terrain's nor a modifier type's is reported by the modifier reader.
    m_lines.clear();
    // The known key after the unknown one shows that the reader also consumes the value 2 and
    // carries on with the next statement.
    std::unique_ptr<CTerrain> odd = Read("hills", "sparkle = 2 combat_width = 12");
    EXPECT_EQ(odd->GetCombatWidth(), 12);
    bool reported = false;
    for (const SLogLine& line : m_lines) {
        // Only the start of the line is compared, because the file and line position that follow
        // are not the point here.
        if (line.m_category == LOGCAT_ERROR && line.m_text.find("unknown modifier 'sparkle'") == 0)
            reported = true;
    }
    EXPECT_TRUE(reported);
}

// The movement cost is 0 here, below the limit that applies to a value read from a block, so code
// using it cannot count on at least 0.01.
TEST_F(TerrainTest, DefaultsBeforeReading) {
    const CTerrain terrain("hills", 4);
    EXPECT_EQ(terrain.GetIndex(), 4);
    EXPECT_EQ(terrain.GetMovementCost().GetRaw(), 0);
    EXPECT_EQ(terrain.GetDefence(), 0);
    EXPECT_FALSE(terrain.IsWater());
    EXPECT_FALSE(terrain.IsInlandSea());
    EXPECT_TRUE(terrain.GetColor().IsWhite());
}

TEST_F(TerrainTest, NameIsLocalisedKeyStaysAndFindComparesTheKey) {
    std::vector<CTerrain*> types = {new CTerrain("hills", 0), new CTerrain("plains", 1)};
    // The display name comes from the text table, while the key remains what was passed in. Find
    // therefore gets the key and gives null for the display name or an unknown key.
    EXPECT_EQ(types[1]->GetName(), "Open Plains");
    EXPECT_EQ(types[1]->GetKey(), "plains");
    EXPECT_EQ(CTerrain::Find(types, "plains"), types[1]);
    EXPECT_EQ(CTerrain::Find(types, "Open Plains"), nullptr);
    EXPECT_EQ(CTerrain::Find(types, "forest"), nullptr);
    // Find hands out the pointers in the vector and no new objects, so each terrain is deleted
    // once, here.
    for (CTerrain* type : types) delete type;
}

// Defence and width replace the two placeholders of TERRAIN_DESCRIPTION. The empty block shows the
// defaults, defence 0 and width 30.
TEST_F(TerrainTest, DescriptionCarriesDefenceAndWidth) {
    EXPECT_EQ(Read("mountain", "defence = 2 combat_width = 20")->GetDescription(), "Defence 2, width 20");
    EXPECT_EQ(Read("plains", "")->GetDescription(), "Defence 0, width 30");
}

}  // namespace
