// Regiment types and rebel types: reading their files, the default type, bad statements logged with
// their line, and the sample world's files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/map/culturedatabase.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/subunittypedatabase.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Loads regiment types and rebel types from in-memory script text and from the sample world's
// files, then checks lookups and what was logged. The fixture sends the log into m_lines, so a
// test loads a database first and afterwards reads the messages through Errors or Texts. The
// databases are shared singletons, so TearDown destroys them and no test sees types loaded by
// another. Rebel types look up their leading houses, so dynasties have to be read before them if
// no error is to appear.
class MilitaryDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        SetLogSink(new CLineSink(&m_lines));
    }
    // The sink writes through a pointer to m_lines, so it is taken out here, while that member
    // still exists. It goes last, after the databases are destroyed.
    void TearDown() override {
        CSubUnitTypeDatabase::Destroy();
        CRebelTypeDatabase::Destroy();
        DestroyDynastyDatabase();
        DestroyNullDynasty();
        CCultureDatabase::DestroyInstance();
        SetLogSink(nullptr);
    }
    std::vector<std::string> Texts(uint32_t category) const { return TextsOfCategory(m_lines, category); }
    // Joins two categories: the LOGCAT_ERROR lines come first, then the LOGCAT_BRENNAGARD_ERROR
    // ones. Within a category the list follows m_lines, but across the two it is not the order of
    // logging, which matters when indexing the result.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors = Texts(LOGCAT_ERROR);
        for (const std::string& text : Texts(LOGCAT_BRENNAGARD_ERROR)) errors.push_back(text);
        return errors;
    }
    static std::string SamplePath(const char* file) {
        return std::string(BRENNAGARD_SOURCE_DIR) + "/data/common/" + file;
    }

    std::vector<SLogLine> m_lines;
};

// Indexes run in reading order from 1, because the default type holds 0: foot 1, horse 2, guns 3,
// odd 4, and the second horse 5. The unknown category "chariots" leaves odd at 0, the same value
// as infantry.
TEST_F(MilitaryDataTest, RegimentTypesReadCategoryAndCappedValuesAndUnknownNamesGiveTheDefault) {
    CSubUnitTypeDatabase* types = CSubUnitTypeDatabase::GetInstance();
    types->Load(
        *TextParser("foot = { type = infantry offensive_shock = 14 defensive_fire = -2 maneuver = 2 }\n"
                    "horse = { type = cavalry }\n"
                    "guns = { type = artillery }\n"
                    "odd = { type = chariots }\n"
                    "horse = { type = infantry }\n"));
    struct SCase {
        const char* name;
        int32_t category, index;
    };
    // A name read twice finds the later type.
    const SCase cases[] = {{"foot", 0, 1}, {"guns", 2, 3}, {"odd", 0, 4}, {"horse", 0, 5}, {"nothing", 0, 0}};
    for (const SCase& c : cases) {
        const CSubUnitType* type = types->FindType(c.name);
        EXPECT_EQ(type->GetCategory(), c.category) << c.name;
        EXPECT_EQ(type->GetIndex(), c.index) << c.name;
    }
    // A failed lookup answers the shared default object rather than null, so callers can use the
    // result directly and must ask IsValid to tell a miss from a hit.
    EXPECT_FALSE(types->FindType("nothing")->IsValid());
    EXPECT_EQ(types->FindType("nothing"), types->GetDefaultType());
    const CSubUnitType* foot = types->FindType("foot");
    // Stat 4 is what offensive_shock filled: 14 is cut to the maximum, 11. Stat 3 came from
    // defensive_fire, whose -2 stays because the range has no practical lower limit.
    EXPECT_EQ(foot->GetStat(4), CSubUnitType::MAX_STAT);
    EXPECT_EQ(foot->GetStat(3), -2);
    EXPECT_EQ(foot->GetManeuver(), 2);
    // Five statements plus the default make 6; the repeated horse adds a type and does not replace
    // the earlier one.
    EXPECT_EQ(types->GetCount(), 6u);
    // The capped value is logged with its line.
    ASSERT_EQ(Errors().size(), 1u) << ::testing::PrintToString(Errors());
    EXPECT_NE(
        Errors()[0].find("Number 14 of offensive_shock lies past the range of values -2147483648 to 11, "
                         "clamped to 11, in file "),
        std::string::npos)
        << Errors()[0];
}

// A bad statement costs only itself: "loose = 3" has no block and creates no type, while the
// unknown key speed leaves the rest of horse intact, so its category is still cavalry, 1.
TEST_F(MilitaryDataTest, BadStatementsAreLoggedWithTheirLineAndTheRestLoads) {
    CSubUnitTypeDatabase::GetInstance()->Load(
        *TextParser("foot = { type = infantry }\n"
                    "loose = 3\n"
                    "horse = { type = cavalry speed = 4 }\n"));
    EXPECT_EQ(CSubUnitTypeDatabase::GetInstance()->FindType("horse")->GetCategory(), 1);
    EXPECT_FALSE(CSubUnitTypeDatabase::GetInstance()->FindType("loose")->IsValid());
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("line: 2"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("line: 3"), std::string::npos) << errors[1];

    // Drops the two regiment errors, so that the count of 3 below covers the rebel types alone.
    m_lines.clear();
    CRebelTypeDatabase::GetInstance()->Load(
        *TextParser("ikki = { unit = foot spawn_chance = { factor = 1 } banner = red }\nmonks = { }\n"));
    // The unknown key with its line; and, with no dynasties read, each type's missing house.
    ASSERT_EQ(Errors().size(), 3u) << ::testing::PrintToString(Errors());
    // Counted by content rather than by index, so the check does not depend on the order in which
    // the three errors come: one for banner and one for each of the two types without a house.
    int32_t unexpected = 0, houseless = 0;
    for (const std::string& error : Errors()) {
        unexpected += error.find("banner") != std::string::npos && error.find("line: 1") != std::string::npos;
        houseless += error.find("names no dynasty") != std::string::npos;
    }
    EXPECT_EQ(unexpected, 1);
    EXPECT_EQ(houseless, 2);
    EXPECT_EQ(CRebelTypeDatabase::GetInstance()->FindType("ikki")->GetUnitName(), "foot");
    // Rebel types are numbered from 0 in file order, with no default entry ahead of them as the
    // regiment types have.
    EXPECT_EQ(Texts(LOGCAT_SETUP),
              std::vector<std::string>({"Rebel Type #0 tag = ikki\n", "Rebel Type #1 tag = monks\n"}));
    // A null province is accepted and still yields a type.
    EXPECT_EQ(CRebelTypeDatabase::GetInstance()->ChooseForProvince(nullptr)->GetKey(), "ikki");
}

TEST_F(MilitaryDataTest, TheSampleWorldsRegimentAndRebelTypesLoadCleanly) {
    CParser units(new CTextLexer(SamplePath("units.txt")), "UNNAMED_SESSION", true);
    CSubUnitTypeDatabase::GetInstance()->Load(units);
    // The cultures that the types' conditions name, and the houses that lead them.
    CParser cultures(new CTextLexer(SamplePath("cultures.txt")), "UNNAMED_SESSION", true);
    CCultureDatabase::GetInstance()->Read(cultures);
    CParser dynasties(new CTextLexer(SamplePath("dynasties.txt")), "UNNAMED_SESSION", true);
    GetDynastyDatabase()->ReadDynastiesFile(dynasties);
    // Only messages from reading the rebel types are judged; whatever the three files before them
    // logged is discarded here.
    m_lines.clear();
    CParser rebels(new CTextLexer(SamplePath("rebel_types.txt")), "UNNAMED_SESSION", true);
    CRebelTypeDatabase::GetInstance()->Load(rebels);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    // The holdings' levies name these four.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"ashigaru", 0}, {"samurai", 0}, {"cavalry", 1}, {"archers", 2}};
    for (const auto& [name, category] : expected) {
        const CSubUnitType* type = CSubUnitTypeDatabase::GetInstance()->FindType(name);
        EXPECT_TRUE(type->IsValid()) << name;
        EXPECT_EQ(type->GetCategory(), category) << name;
    }
    // Every rebel type is led by its house; one raises no army, the others a regiment type that exists.
    int32_t armyless = 0;
    for (const CRebelType* type : CRebelTypeDatabase::GetInstance()->GetObjects()) {
        EXPECT_NE(type->GetDynasty(), nullptr) << type->GetKey();
        // An empty unit name means the type raises no army. It is counted and skipped, since
        // looking the name up would give the invalid default type and fail the check below.
        if (type->GetUnitName().empty()) {
            ++armyless;
            continue;
        }
        EXPECT_TRUE(CSubUnitTypeDatabase::GetInstance()->FindType(type->GetUnitName())->IsValid())
            << type->GetKey();
    }
    EXPECT_EQ(armyless, 1);
    // Stops the test on an empty database before GetAt(0) reaches for the first type.
    ASSERT_GE(CRebelTypeDatabase::GetInstance()->GetCount(), 1u);
    EXPECT_EQ(CRebelTypeDatabase::GetInstance()->GetAt(0)->GetSize(nullptr), CFixedPoint(1));
}

}  // namespace
