// The province conditions on a small drawn map: a row of land provinces 1 to 4 and the sea 5. The lord
// holds the counties of 1 and 2, the rebel the county of 3; 4 is nobody's. A table per family: the
// condition, the scope, the answer; then the lines, the names that name nothing and the AI's wish.
#include "source/conditions/provincetriggers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "source/characters/aiwishes.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/trigger.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/culturedatabase.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/map/mapfolder.h"
#include "tests/support/englishtexts.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// The fixture draws a map into a folder, loads it, lends its provinces to the game state and hands
// out three counties, after which the tests read one condition at a time and ask it at a province
// or of a character. Cultures, buildings, the current map and the state's provinces are shared
// beyond the fixture, so TearDown has to undo each of them, in an order that keeps users ahead of
// what they use. The log is cleared at the end of SetUp, because one test counts the errors its
// own texts cause.
const char* const CULTURES = "yamato = { yamabito = { } kaigan = { } }\nemishi = { ezo = { } }\n";
// Only the watchtower is ever built. The rice store is a known building that stands nowhere, which
// sets "not built" apart from "unknown name".
const char* const BUILDINGS = "castle = { watchtower = { } rice_store = { } }\n";

struct SRow {
    const char* m_text;
    // Copied with the row, but a FROM inside it is only pointed at, so the tests keep such scopes
    // in named locals that outlive the table.
    CEventScope m_scope;
    bool m_truth;
};

class ProvinceTriggersTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        CCultureDatabase::GetInstance()->Read(*TextParser(CULTURES));
        // Starting from an empty database leaves just the two castle buildings known, whatever was
        // loaded before.
        CBuildingDatabase::DestroyInstance();
        CBuildingDatabase::GetInstance()->Read(*TextParser(BUILDINGS));
        m_folder = std::make_unique<maptest::CMapFolder>("province_triggers");
        // Each character of the row is a province, so the neighbours are 1-2, 2-3, 3-4 and 4-5.
        // The rows on empty neighbours and on the rebel's unrest rest on this.
        m_folder->DrawProvinces({"12345"}, 8);
        m_folder->SetCounts(6, 5);
        m_map.reset(m_folder->Load());
        SetLogSink(new CLineSink(&m_log));  // the map's loading kept its own lines
        // Must follow the loading, as the provinces belong to the map. TearDown takes them out
        // again before the map is freed.
        m_state->SetProvinces(m_map->GetProvinces());
        m_lord = Person(1, "1550.1.1", nullptr);
        m_rebel = Person(2, "1560.1.1", nullptr);
        m_lord->SetCulture(Culture("yamabito"));
        m_rebel->SetCulture(Culture("ezo"));
        // Stops at 3 on purpose: province 4 stays land without a county, which the `empty` and
        // empty-neighbour rows need. Province 1 is handed over first and so becomes the lord's
        // capital.
        for (int32_t id = 1; id <= 3; ++id) {
            CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_place" + std::to_string(id), 2);
            Province(id)->SetCountyTitle(county);
            Give(county, id <= 2 ? m_lord : m_rebel);
        }
        // Differs from the culture of its lord, though within the same group, so a condition that
        // looked at the owner instead of the province would give the wrong answer.
        Province(1)->SetCulture(Culture("kaigan"));
        Province(2)->SetCulture(Culture("yamabito"));
        Province(3)->SetCulture(Culture("ezo"));
        m_log.clear();
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        // The state must let go of the provinces before the next line destroys them with the map.
        m_state->SetProvinces({});
        m_map.reset();
        // The current map is kept apart from m_map, so resetting the pointer above does not clear
        // it.
        CMap::SetCurrent(nullptr);
        m_folder.reset();
        CBuildingDatabase::DestroyInstance();
        DemesneTest::TearDown();
        // Last, because the characters and provinces released before it were given cultures of
        // this database.
        CCultureDatabase::DestroyInstance();
    }

    CProvince* Province(int32_t id) const { return m_map->GetProvince(id); }
    static CCulture* Culture(const char* key) { return CCultureDatabase::GetInstance()->FindCulture(key); }
    static CEventScope On(CCharacter* character) { return effecttest::OnCharacter(character); }
    static CEventScope At(int32_t province) { return effecttest::OnProvince(province); }
    // Every call parses the text anew, so an error in it is logged once for each call.
    static std::unique_ptr<CAndTrigger> Read(const std::string& text) {
        auto block = std::make_unique<CAndTrigger>();
        TextParser(text)->ReadObject(*block);
        return block;
    }
    static void ExpectRows(const std::vector<SRow>& rows) {
        // The province is printed too, because one table often asks the same text in several
        // provinces.
        for (const SRow& row : rows)
            EXPECT_EQ(Read(row.m_text)->Evaluate(row.m_scope), row.m_truth)
                << row.m_text << " in " << row.m_scope.GetProvinceId();
    }
    static std::string Line(const std::string& text, const CEventScope& scope, bool negate = false) {
        // Describes the condition itself and not the block, so the expected lines carry no
        // coloured mark. at() throws if the text gave no condition.
        return Read(text)->GetChildren().at(0)->Describe(scope, negate, 0);
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_lord = nullptr;
    CCharacter* m_rebel = nullptr;
};

// Without a province, `no` is not simply the opposite of `yes`: asked of the lord, `is_capital =
// no` and `is_land = no` fail, while `has_owner = no` holds.
TEST_F(ProvinceTriggersTest, StatesAnswerForTheScopesProvinceOrAsTheirRowSaysWithoutOne) {
    ExpectRows({
        {"is_capital = yes", At(1), true},  // the lord's first province
        {"is_capital = yes", At(2), false},
        {"is_capital = no", At(2), true},
        {"is_capital = no", On(m_lord), false},  // no province: false
        {"empty = yes", At(4), true},
        {"empty = no", At(3), true},
        {"has_owner = yes", At(1), true},
        {"has_owner = no", On(m_lord), true},  // province 0 has no owner
        {"is_land = yes", At(4), true},
        {"is_land = no", At(5), true},
        {"is_land = no", On(m_lord), false},
        {"construction = no", At(1), true},
        {"has_siege = yes", At(1), false},  // no sieges are kept yet
        {"has_siege = no", On(m_lord), false},
        {"has_empty_adjacent_province = yes", At(3), true},  // 4 is land without an owner
        {"has_empty_adjacent_province = yes", At(2), false},
        {"has_empty_adjacent_province = yes", At(5), true},
        // No asks for none (mended: it asked for an empty neighbour like yes).
        {"has_empty_adjacent_province = no", At(3), false},
        {"has_empty_adjacent_province = no", At(2), true},
        {"has_empty_adjacent_province = no", On(m_lord), false},
        {"unit_in_battle = yes", At(1), false},
        {"not = { unit_in_siege = yes }", At(1), true},
    });
}

TEST_F(ProvinceTriggersTest, NumbersCompareRevoltRiskStrictlyAndCountsAtLeast) {
    // 5.001 in thousandths, the smallest step above 5, so the strict comparison with 5 just holds.
    Province(1)->SetRevoltRisk(CFixedPoint::FromRaw(5001));
    // The rebel neighbour in 3 adds 3, which makes exactly 8: above 7 but not above 8.
    Province(2)->SetRevoltRisk(CFixedPoint(5));
    Province(3)->SetRevoltRisk(CFixedPoint(9));
    // Works in two ways: it raises the risk in province 2 next door and takes the rebel's own
    // province out of revolt_risk. Only pure_revolt_risk still sees the 9 stored there.
    m_rebel->SetRebel(true);
    // A risk condition needs a province, so even -1 fails for the lord's scope. The unit count and
    // the id accept its province 0, while num_of_ports needs a character and fails at province 1.
    ExpectRows({
        {"revolt_risk = 5", At(1), true},
        {"revolt_risk = 7", At(2), true},   // 5 and 3 for the rebel neighbour
        {"revolt_risk = 8", At(2), false},  // 8.000 is not above 8
        {"revolt_risk = 0", At(3), false},  // a rebel owner's province has no risk
        {"pure_revolt_risk = 8", At(3), true},
        {"revolt_risk = -1", On(m_lord), false},
        {"pure_revolt_risk = 7", At(2), true},
        {"units_in_province = 0", On(m_lord), true},
        {"units_in_province = 1", At(1), false},
        {"province_id = 3", At(3), true},
        {"province_id = 0", On(m_lord), true},
        {"num_of_ports = 0", On(m_lord), true},
        {"num_of_ports = 1", On(m_lord), false},
        {"num_of_ports = 0", At(1), false},
    });
}

TEST_F(ProvinceTriggersTest, CultureComparesTheProvinceElseTheCharacterWithTheNamedOrReferencedOne) {
    CEventScope fromProvince = At(2);
    CEventScope inOne = At(1);
    // The scope keeps a pointer to its FROM, so fromProvince has to stay alive until the rows have
    // been evaluated.
    inOne.SetFrom(fromProvince);
    CEventScope fromLord = On(m_lord);
    CEventScope inTwo = At(2);
    inTwo.SetFrom(fromLord);
    const CEventScope rebel = On(m_rebel);
    CEventScope lordFromRebel = On(m_lord);
    lordFromRebel.SetFrom(rebel);
    // Both sides are settled the same way, by province first and by character otherwise. For inOne
    // that compares kaigan with yamabito, for inTwo yamabito with the lord's yamabito, and for
    // lordFromRebel yamabito with ezo, whose groups differ as well.
    ExpectRows({
        {"culture = kaigan", At(1), true},
        {"culture = kaigan", At(2), false},
        {"culture = yamabito", On(m_lord), true},
        {"culture = from", inOne, false},  // FROM is province 2 of yamabito
        {"culture = from", inTwo, true},   // FROM is the lord, of yamabito
        {"culture = from", lordFromRebel, false},
        {"culture = noculture", At(4), true},  // a province without a culture has the default one
        {"culture_group = yamato", At(1), true},
        {"culture_group = yamato", At(3), false},
        {"culture_group = from", lordFromRebel, false},
        {"culture_group = emishi", On(m_rebel), true},
    });
}

TEST_F(ProvinceTriggersTest, FlagsModifiersBuildingsAndContinentsOfTheProvince) {
    // Marks the flag in province 2 alone, so province 1 can show the answer for a flag that was
    // never set.
    Province(2)->GetFlags().FindOrCreateMarked("harvest_feast");
    Province(2)->GetCastle().AddBuilding(CBuildingDatabase::GetInstance()->FindBuilding("watchtower"), false,
                                         false);
    ExpectRows({
        {"has_province_flag = harvest_feast", At(2), true},
        {"has_province_flag = harvest_feast", At(1), false},
        {"has_building = watchtower", At(2), true},
        {"has_building = rice_store", At(2), false},
        {"has_building = watchtower", On(m_lord), false},
    });
    // Asking for a flag the province lacks adds no entry.
    EXPECT_EQ(Province(1)->GetFlags().Find("harvest_feast"), nullptr);
}

TEST_F(ProvinceTriggersTest, NamesThatNameNothingAreLoggedWithTheirPlaceAndHoldNowhere) {
    // Kept in a variable because its size is also the number of errors expected below.
    const std::vector<SRow> rows = {
        {"culture = nosuch", At(4), false},  // not the default culture of a province without one
        {"culture = nosuch", On(GetNullCharacter()), false},
        {"culture_group = nosuch", At(4), false},
        {"continent = nosuch", At(4), false},
        {"has_building = nosuch", At(2), false},
        {"has_province_modifier = nosuch", At(2), false},
    };
    ExpectRows(rows);
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    // Each row is read once and logs one error. The check comes before the indexing, which needs
    // at least five entries.
    ASSERT_EQ(errors.size(), rows.size());
    EXPECT_EQ(errors[0], "Unknown culture-type 'nosuch' in trigger in  : 1\n");
    EXPECT_EQ(errors[4], "Unknown building-type 'nosuch' in trigger in  : 1\n");
    m_log.clear();
    // The block is read and dropped without being evaluated: province ids are checked while
    // reading. The map ends at 5, so 99 and 6 are errors, while 5, the sea, is a valid id.
    Read("province_id = 99");
    Read("at_location = 6");
    Read("province_id = 5");
    // Comparing the whole list also proves that province 5 logged nothing.
    EXPECT_EQ(TextsOfCategory(m_log, LOGCAT_ERROR),
              (std::vector<std::string>{"Unknown province-type '99' in trigger in  : 1\n",
                                        "Unknown province-type '6' in trigger in  : 1\n"}));
}

TEST_F(ProvinceTriggersTest, AtLocationTakesTheScopeWordsProvinceElseItsCharacterElseTheNumber) {
    // Each lord stays in his seat: the lord in 1, the rebel in 3.
    const CEventScope two = At(2);
    const CEventScope one = At(1);
    const CEventScope rebel = On(m_rebel);
    CEventScope fromTwo = On(m_lord);
    fromTwo.SetFrom(two);
    CEventScope fromOne = On(m_lord);
    fromOne.SetFrom(one);
    CEventScope fromRebel = On(m_lord);
    fromRebel.SetFrom(rebel);
    // The matching case for a FROM without a province: the rebel is compared with his own place, 3
    // with 3, whereas the lord in 1 fails against the rebel in 3.
    CEventScope rebelFromRebel = On(m_rebel);
    rebelFromRebel.SetFrom(rebel);
    // Where FROM has a province, that province counts: the lord in 1 matches fromOne and not
    // fromTwo.
    ExpectRows({
        {"at_location = 1", On(m_lord), true},
        {"at_location = 3", On(m_lord), false},
        {"at_location = 1", At(1), false},  // no character
        {"at_location = from", fromOne, true},
        {"at_location = from", fromTwo, false},
        {"at_location = from", fromRebel, false},
        {"at_location = from", rebelFromRebel, true},
    });
}

TEST_F(ProvinceTriggersTest, LinesNameTheProvinceTheBuildingAndTheCulture) {
    // Some texts are joined to the name or number, so their leading or trailing space is the only
    // gap; others mark the places with $X$, $Y$ or $PROVINCE$.
    gametest::UseEnglishTexts(
        "IS_EMPTY; is held by nobody;x\nHAVE_NOT_A_PORT_IN;No harbour in ;x\n"
        "HAVE_A_X_INY;$X$ stands in $Y$;x\nHAVE_CULTURE;Culture is ;x\nREVOLT_RISK_LOWER_THAN;Unrest at most "
        ";x\n"
        "HAVE_MORE_UNITS_IN_THAN;Armies in $PROVINCE$ at least ;x\n");
    // Taken from the province, so the expected lines don't depend on how the map names it.
    const std::string four = Province(4)->GetName();
    EXPECT_EQ(Line("empty = yes", At(4)), four + " is held by nobody\n");
    EXPECT_EQ(Line("port = yes", At(4), true), "No harbour in " + four + "\n");
    // The line is the same whether or not the building stands; none does in province 4. No text is
    // given for watchtower, so its key appears.
    EXPECT_EQ(Line("has_building = watchtower", At(4)), "watchtower stands in " + four + "\n");
    EXPECT_EQ(Line("culture = yamabito", At(1)), "Culture is \xA7Yyamabito\xA7W\n");
    // A name that was not found leaves nothing to describe, so the line is empty.
    EXPECT_EQ(Line("culture = nosuch", At(1)), "");
    EXPECT_EQ(Line("revolt_risk = 3", At(1), true), "Unrest at most 3\n");
    EXPECT_EQ(Line("units_in_province = 2", At(4)), "Armies in " + four + " at least 2\n");
}

// Wishes for the same building in the same province add up: 40 and 10 make 50.
TEST_F(ProvinceTriggersTest, AMissingBuildingBecomesTheAgentsWishForItInTheScopesProvince) {
    CAIWishes agent(m_lord);
    Read("has_building = watchtower")->CollectAIGoals(agent, At(2), false, 40);
    Read("has_building = watchtower")->CollectAIGoals(agent, At(2), false, 10);
    Read("has_building = watchtower")->CollectAIGoals(agent, At(1), true, 10);  // negated: nothing
    EXPECT_EQ(agent.GetBuildingWish("watchtower", 2), 50);
    // A single entry shows that the negated request left no wish for province 1, not even one of
    // zero.
    EXPECT_EQ(agent.GetBuildingWishes().size(), 1u);
    Province(2)->GetCastle().AddBuilding(CBuildingDatabase::GetInstance()->FindBuilding("watchtower"), false,
                                         false);
    // The watchtower now stands in province 2, so the request adds nothing and the wish stays at
    // 50 instead of rising to 90.
    Read("has_building = watchtower")->CollectAIGoals(agent, At(2), false, 40);  // holds: nothing
    EXPECT_EQ(agent.GetBuildingWish("watchtower", 2), 50);
}

}  // namespace
