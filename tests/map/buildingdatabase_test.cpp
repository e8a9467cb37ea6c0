// The building database: reading the building file, indices and lookups, links between types, the
// regiment-type names of the holding types and bad input.
#include "source/map/buildingdatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textdatabase.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/map/modifiertype.h"
#include "source/map/settlement.h"
#include "tests/support/plainfile.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Two castle types, a city type, two temples, a trade-post type and a block of no holding type.
const char* const FIXTURE =
    "castle = {\n"
    "  infantry = ashigaru\n"
    "  cavalry = cavalry\n"
    "  walls = { build_cost = 50 build_time = 90 fort_level = 1 port = no }\n"
    "  keep = { prerequisites = { walls keep } not_if_x_exists = { market } port = yes capital = yes }\n"
    "}\n"
    "city = {\n"
    "  market = { tax_income = 1 prerequisites = { walls no_such_type } onmap = yes }\n"
    "}\n"
    "temple = {\n"
    "  shrine = { faction = shinto }\n"
    "  hall = { faction = pagan }\n"
    "  pagoda = { faction = buddhist }\n"
    "}\n"
    "trade_post = { warehouse = { build_time = 30 } }\n"
    "fortress = { tower = { } }\n";

// Each test works on the one CBuildingDatabase instance: it passes script text to Read, asks the
// database for types by key, index, holding type or religion, and checks the log lines collected
// in m_lines. The instance is destroyed after every test, so no test sees the types that another
// one read.
class BuildingDatabaseTest : public ::testing::Test {
protected:
    // The sink goes in before the modifier types are created, and those have to exist before any
    // building block is read: a key such as fort_level is looked up among them and reported as an
    // unknown modifier when it is not found.
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
    }
    // The sink was given the address of m_lines, which dies with the fixture, so it has to be
    // taken out here or later log lines would go to a destroyed vector. The database goes first,
    // while the modifier types it was read with still exist.
    void TearDown() override {
        CBuildingDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        SetLogSink(nullptr);
    }
    static CBuildingDatabase& Database() { return *CBuildingDatabase::GetInstance(); }
    // Reads a script held in a string. Nothing is deleted here because the lexer and the file are
    // handed on with their ownership. A second call within a test reads into the same database
    // again.
    static void Read(const std::string& text) {
        CParser parser(new CTextLexer(new CPlainFile(text), true), "UNNAMED_SESSION", true);
        Database().Read(parser);
    }
    static CBuilding* Find(const char* name) { return Database().FindBuilding(name); }
    std::vector<std::string> Lines(uint32_t category) const { return TextsOfCategory(m_lines, category); }

    std::vector<SLogLine> m_lines;
};

// Index 0 belongs to the null building, which is not in the text. The eight types follow it as 1
// to 8 across all blocks, including the tower of the unknown "fortress" block. The infantry and
// cavalry lines of the castle take no number.
TEST_F(BuildingDatabaseTest, TypesAreNumberedInFileOrderAfterTheNullBuilding) {
    Read(FIXTURE);

    const std::vector<std::string> names = {"nobuilding", "walls",  "keep",      "market", "shrine",
                                            "hall",       "pagoda", "warehouse", "tower"};
    // The loop below relies on this count: an index past the end would quietly give the null
    // building instead of failing.
    ASSERT_EQ(Database().GetCount(), static_cast<int32_t>(names.size()));
    std::vector<std::string> setup;
    for (size_t i = 0; i < names.size(); ++i) {
        const CBuilding* type = Database().GetBuildingByIndex(static_cast<int32_t>(i));
        EXPECT_EQ(type->GetKey(), names[i]);
        EXPECT_EQ(type->GetIndex(), static_cast<int32_t>(i));
        EXPECT_EQ(Find(names[i].c_str()), type);
        // Tag and name are equal because this test loads no text table, and a name without a text
        // falls back to its key.
        setup.push_back("Building #" + std::to_string(i) + " tag = " + names[i] + " name = " + names[i] +
                        "\n");
    }
    EXPECT_EQ(Lines(LOGCAT_SETUP), setup);
    EXPECT_FALSE(Database().GetNoBuilding()->IsValid());
    EXPECT_TRUE(Find("walls")->IsValid());

    // Per holding type in file order; the block of no holding type belongs to no list.
    EXPECT_EQ(Database().GetBuildingsOfHoldingType(HOLDING_CASTLE),
              (std::vector<CBuilding*>{Find("walls"), Find("keep")}));
    EXPECT_EQ(Database().GetBuildingsOfHoldingType(HOLDING_TEMPLE).size(), 3u);
    EXPECT_EQ(Find("tower")->GetHoldingType(), HOLDING_NONE);
    EXPECT_TRUE(Database().GetBuildingsOfHoldingType(HOLDING_NONE).empty());
    EXPECT_TRUE(Find("warehouse")->IsTradePostBuilding());
}

TEST_F(BuildingDatabaseTest, LookupsOutsideTheTableGiveTheNullBuilding) {
    Read(FIXTURE);
    CBuilding* const none = Database().GetNoBuilding();
    // The fixture fills indices 0 to 8, so 9 is the first one past the end. Index 0 is in range
    // and gives the null building as its proper entry.
    for (int32_t index : {-1, 0, 9, 1000, INT32_MAX})
        EXPECT_EQ(Database().GetBuildingByIndex(index), none) << index;
    // Keys are compared with their case, so "Walls" does not find "walls". FindBuilding then gives
    // the null building, which callers can use without a pointer check, while FindBuildingOrNull
    // gives nullptr.
    EXPECT_EQ(Find("Walls"), none);
    EXPECT_EQ(Database().FindBuildingOrNull("Walls"), nullptr);
}

TEST_F(BuildingDatabaseTest, FieldsAndLinksAreReadAndResolved) {
    Read(FIXTURE);
    const CBuilding* walls = Find("walls");
    const CBuilding* keep = Find("keep");
    const CBuilding* market = Find("market");
    EXPECT_EQ(walls->GetBuildCost(), CFixedPoint(50));
    EXPECT_EQ(walls->GetBuildTime(), 90);
    // The fort level is a modifier value of the type and not a field of its own, so it is asked
    // for by modifier index.
    EXPECT_EQ(walls->GetValue(MODIFIER_FORT_LEVEL), CFixedPoint(1));
    EXPECT_FALSE(walls->IsPort());
    // The keep block has no build_time, so this is the default of one day.
    EXPECT_EQ(keep->GetBuildTime(), 1);
    EXPECT_TRUE(keep->IsPort());
    EXPECT_TRUE(keep->IsCapital());
    EXPECT_TRUE(market->IsOnMap());

    // A type naming itself is no prerequisite of itself; a name of no type becomes the null building.
    EXPECT_EQ(keep->GetPrerequisites(), (std::vector<CBuilding*>{Find("walls")}));
    // The market stands after the keep in the file, so this link can only be resolved once the
    // types of later blocks are known too.
    EXPECT_EQ(keep->GetExclusions(), (std::vector<CBuilding*>{Find("market")}));
    EXPECT_EQ(market->GetPrerequisites(),
              (std::vector<CBuilding*>{Find("walls"), Database().GetNoBuilding()}));
}

TEST_F(BuildingDatabaseTest, TemplesByReligionAndRegimentTypeNamesByHoldingType) {
    Read(FIXTURE);
    EXPECT_EQ(Find("shrine")->GetReligion(), 1);
    EXPECT_EQ(Find("hall")->GetReligion(), 3);
    // The pagoda is the last of the three temples in the text and is still found under religion 0:
    // the lookup goes by the religion of the faction and not by file order. No temple has religion
    // 2, so that lookup gives the null building.
    EXPECT_EQ(Database().GetTempleOfReligion(0), Find("pagoda"));
    EXPECT_EQ(Database().GetTempleOfReligion(1), Find("shrine"));
    EXPECT_EQ(Database().GetTempleOfReligion(3), Find("hall"));
    EXPECT_EQ(Database().GetTempleOfReligion(2), Database().GetNoBuilding());

    EXPECT_EQ(Database().GetInfantryTypeName(HOLDING_CASTLE), "ashigaru");
    EXPECT_EQ(Database().GetCavalryTypeName(HOLDING_CASTLE), "cavalry");
    // The castle block names infantry and cavalry but no arquebus type, and the city block names
    // none at all. A name that was not given reads as "NOTYPE", and so does the one for
    // HOLDING_NONE, which has no block.
    EXPECT_EQ(Database().GetArquebusTypeName(HOLDING_CASTLE), "NOTYPE");
    EXPECT_EQ(Database().GetInfantryTypeName(HOLDING_CITY), "NOTYPE");
    EXPECT_EQ(Database().GetInfantryTypeName(HOLDING_NONE), "NOTYPE");
}

TEST_F(BuildingDatabaseTest, BadStatementsAreLoggedWithFileAndLineAndTheRestLoads) {
    Read(
        "castle = {\n"
        "  walls = { fort_level = 1 }\n"
        "  gate = { no_such_modifier = 2 build_time = 10 }\n"
        "  loose = 5\n"
        "}\n"
        "city = 3\n"
        "temple = { shrine = { } }\n");
    // The null building, walls, gate and shrine. Neither "loose" nor "city" leaves a type behind.
    EXPECT_EQ(Database().GetCount(), 4);
    // Only the unknown key is dropped. The build_time that follows it in the same block is still
    // read.
    EXPECT_EQ(Find("gate")->GetBuildTime(), 10);
    EXPECT_TRUE(Find("shrine")->IsValid());
    EXPECT_FALSE(Find("loose")->IsValid());

    const std::vector<std::string> errors = Lines(LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "unknown modifier 'no_such_modifier' in file plain : 3\n");
    EXPECT_NE(errors[1].find("loose"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("line: 4"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("city"), std::string::npos) << errors[2];
}

TEST_F(BuildingDatabaseTest, ASecondReadReplacesTheTypesAndKeepsTheNullBuilding) {
    Read(FIXTURE);
    // The address is kept across the second read, because code that compares a type with the null
    // building depends on that object staying the same.
    CBuilding* const none = Database().GetNoBuilding();
    Read("city = { market = { } }\n");
    EXPECT_EQ(Database().GetCount(), 2);
    EXPECT_EQ(Database().GetNoBuilding(), none);
    // Numbering starts again at 1 with each read: the market was number 3 after the first one.
    EXPECT_EQ(Database().GetBuildingByIndex(1)->GetKey(), "market");
    EXPECT_FALSE(Find("walls")->IsValid());
    EXPECT_TRUE(Database().GetBuildingsOfHoldingType(HOLDING_CASTLE).empty());
    // The regiment-type names are reset along with the types, otherwise "ashigaru" from the first
    // text would remain.
    EXPECT_EQ(Database().GetInfantryTypeName(HOLDING_CASTLE), "NOTYPE");
}

TEST_F(BuildingDatabaseTest, TheSampleWorldsBuildingsLoadCleanAndAreNamed) {
    std::ifstream csv(std::string(BRENNAGARD_SOURCE_DIR) + "/data/localisation/buildings.csv",
                      std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    // A stream that failed to open just yields no bytes, so this is where a missing file shows up.
    ASSERT_FALSE(bytes.empty());
    CByteBuffer table;
    table.Append(bytes.data(), bytes.size());
    // The texts have to be in place before the building file is read, since the setup lines logged
    // during the read already use the names.
    CreateTextDatabase(table, 1);
    Database().ReadFile(std::string(BRENNAGARD_SOURCE_DIR) + "/data/common/buildings.txt");
    EXPECT_TRUE(Lines(LOGCAT_ERROR).empty());

    // Counting from castle to trade post relies on the holding type constants being consecutive.
    for (int32_t holding = HOLDING_CASTLE; holding <= HOLDING_TRADE_POST; ++holding) {
        EXPECT_FALSE(Database().GetBuildingsOfHoldingType(holding).empty()) << holding;
        EXPECT_NE(Database().GetInfantryTypeName(holding), "NOTYPE") << holding;
    }
    for (int32_t religion = 0; religion < 3; ++religion)
        EXPECT_TRUE(Database().GetTempleOfReligion(religion)->IsValid()) << religion;
    // These two flags make sure that the loops over links below have something to check: the data
    // must hold at least one prerequisite with a prerequisite of its own, and at least one
    // exclusion.
    bool chain = false;
    bool exclusion = false;
    for (int32_t i = 1; i < Database().GetCount(); ++i) {
        const CBuilding* type = Database().GetBuildingByIndex(i);
        // A missing text comes back as its own code, so a name equal to the key, or a description
        // equal to the key with "_desc", means that the table has no row for it.
        EXPECT_NE(type->GetName(), type->GetKey());
        EXPECT_NE(type->GetDescription(), type->GetKey() + "_desc");
        for (const CBuilding* needed : type->GetPrerequisites()) {
            EXPECT_TRUE(needed->IsValid()) << type->GetKey();
            chain = chain || !needed->GetPrerequisites().empty();
        }
        for (const CBuilding* excluded : type->GetExclusions())
            EXPECT_TRUE(excluded->IsValid()) << type->GetKey();
        exclusion = exclusion || !type->GetExclusions().empty();
    }
    EXPECT_TRUE(chain);
    EXPECT_TRUE(exclusion);
    // The text database is global and TearDown does not remove it, so the only test that creates
    // one does so itself.
    CTextDatabase::SetInstance(nullptr);
}

}  // namespace
