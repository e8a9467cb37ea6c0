// The province effects: culture, buildings and their levels, construction time and revolt risk, on the
// scope's province, on a lord's provinces and in scopes without a province; names that name nothing.
#include "source/effects/provinceeffects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/map/staticmodifiermanager.h"
#include "source/world/worldcontext.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/englishtexts.h"

namespace {

// Castle line: walls, then keep on walls, then tower on keep; the city line: market alone.
const char* const BUILDINGS =
    "castle = { walls = { fort_level = 1 } keep = { prerequisites = { walls } fort_level = 1 }\n"
    "  tower = { prerequisites = { keep } } }\n"
    "city = { market = { } }\n";

// Gives each test the building lines above, the cultures akitsu and minase, short texts for the
// tooltip lines, and a lord of culture minase who holds no title until a test gives him one. Most
// tests go through Run, which returns the line shown before the effect and leaves the province
// changed for the checks that follow.
class ProvinceEffectsTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        // The modifier types come before the buildings, whose definitions use the modifier key
        // fort_level.
        CModifierType::CreateAll();
        CBuildingDatabase::GetInstance()->Read(*TextParser(BUILDINGS));
        CCultureDatabase::GetInstance()->Read(*TextParser("yamato = { akitsu = { } minase = { } }\n"));
        // Each text is cut down to a sign, a name or number, and the place after the @. The place
        // comes out empty for these provinces, so the expected lines end at the @. Both keys for a
        // removed building share one text, so the tests do not depend on which is used.
        gametest::UseEnglishTexts(
            "ADD_BUILDING;+$NAME$@$WHERE$;x\nREM_BUILDING;-$NAME$@$WHERE$;x\nREMOVE_BUILDING;-$NAME$@$WHERE$;"
            "x\n"
            "ADD_FORT_LEVEL;+$LEVELS$@$WHERE$;x\nREMOVE_FORT_LEVEL;-$LEVELS$@$WHERE$;x\n"
            "PCULTURE_CHANGE;$NAME$@$WHERE$;x\n");
        m_lord = AddCharacter(1, "Taro");
        m_lord->SetCulture(Culture("minase"));
        m_log.clear();
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        DemesneTest::TearDown();
        // The provinces are cleared before the databases, because they hold buildings and cultures
        // that those databases own.
        m_provinces.clear();
        CBuildingDatabase::DestroyInstance();
        CCultureDatabase::DestroyInstance();
        CModifierType::DestroyAll();
    }

    static std::unique_ptr<CEffect> Read(const std::string& text) {
        return CEffect::ReadBlock(*TextParser(text));
    }
    static CBuilding* Building(const char* key) {
        return CBuildingDatabase::GetInstance()->FindBuildingOrNull(key);
    }
    static CCulture* Culture(const char* key) { return CCultureDatabase::GetInstance()->FindCulture(key); }
    // The province's buildings in order, joined by spaces.
    std::string Buildings(int32_t id) const {
        std::string names;
        // The fixed order of the keys makes the result comparable as one string, such as "walls
        // keep". The city building market is looked up in the castle's settlement too, which is
        // where the effects put it.
        for (const char* key : {"walls", "keep", "tower", "market"}) {
            if (m_provinces[id]->GetCastle().HasBuilding(Building(key)))
                names += std::string(names.empty() ? "" : " ") + key;
        }
        return names;
    }
    // Runs the block on the scope; answers the line it showed before.
    static std::string Run(const std::string& text, CEventScope& scope) {
        std::unique_ptr<CEffect> block = Read(text);
        // The line must be taken before Execute, as it depends on the state that the effect is
        // about to change.
        const std::string line = block->GetTooltip(scope);
        block->Execute(scope);
        return line;
    }

    CCharacter* m_lord = nullptr;
};

// A single level is shown by the building's name, any other number by the count. Adding 2 to
// "walls" builds keep and then tower. Adding 3 builds the same two, since no more follow, yet the
// line still says 3. Removing 2 from "walls keep" takes keep first, then walls.
TEST_F(ProvinceEffectsTest, LevelsBuildAndPullDownTheLineStepByStep) {
    const struct {
        const char* effect;
        const char* before;
        const char* after;
        const char* line;
    } cases[] = {
        {"add_castle_level = 1", "", "walls", "+walls@"},
        {"add_castle_level = 2", "walls", "walls keep tower", "+2@"},
        {"add_castle_level = 3", "walls", "walls keep tower", "+3@"},  // the line runs out
        {"add_city_level = 1", "", "market", "+market@"},
        {"add_castle_level = -1", "walls keep", "walls", "-keep@"},
        {"add_castle_level = -2", "walls keep", "", "-2@"},
        {"add_castle_level = 0", "walls", "walls", "-0@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        CSettlement& castle = m_provinces[2]->GetCastle();
        // The cases share province 2, so it is emptied first, from the top of the line down, which
        // leaves no building without its prerequisite.
        for (const char* key : {"tower", "keep", "walls", "market"})
            castle.RemoveBuilding(Building(key), true, false);
        for (const char* key : {"walls", "keep"}) {
            // A plain text search is enough, because neither key is part of the other. Walls come
            // first, as keep requires them.
            if (std::string(c.before).find(key) != std::string::npos)
                castle.AddBuilding(Building(key), true, false);
        }
        CEventScope scope = effecttest::OnProvince(2);
        EXPECT_EQ(Run(c.effect, scope), c.line);
        EXPECT_EQ(Buildings(2), c.after);
    }
}

// A level pulled down or a building removed lowers the fort level, and the garrison shrinks to it on the
// day of the effect: a game saved that day holds the garrison a game loaded from the save holds.
TEST_F(ProvinceEffectsTest, PullingDownAFortLevelShrinksTheGarrisonAtOnce) {
    // The last argument is the province, so the lord becomes the owner of province 2, as the check
    // for a valid owner below requires.
    Give(Title("c_fort", 2, 2), m_lord);
    for (const char* effect : {"add_castle_level = -1", "remove_building = keep"}) {
        SCOPED_TRACE(effect);
        CProvince& province = *m_provinces[2];
        for (const char* key : {"walls", "keep"}) {
            // The second pass finds walls still standing and only puts keep back.
            if (!province.GetCastle().HasBuilding(Building(key)))
                province.GetCastle().AddBuilding(Building(key), true, false);
        }
        // Brings the fort level up to date with the buildings: 1 from walls and 1 from keep make
        // the 2 checked below.
        province.RefreshModifiers(CDate());
        ASSERT_TRUE(province.HasValidOwner());
        ASSERT_EQ(province.GetFortLevel(), 2);
        // The garrison starts at 2, matching the fort level. Nothing but the effect runs before
        // the checks, so the drop to 1 must happen within it.
        province.SetGarrison(CFixedPoint(2));
        CEventScope scope = effecttest::OnProvince(2);
        Run(effect, scope);
        EXPECT_EQ(province.GetFortLevel(), 1);
        EXPECT_EQ(province.GetGarrison(), CFixedPoint(1));
    }
}

// The lord owns province 3 through his first title and province 4 through the second. Adding picks
// 3.
TEST_F(ProvinceEffectsTest, BuildingsGoToTheProvinceOrTheLordsFirstAndLeaveHisLast) {
    Give(Title("c_first", 2, 3), m_lord);
    Give(Title("c_last", 2, 4), m_lord);
    CEventScope lord = effecttest::OnCharacter(m_lord);
    EXPECT_EQ(Run("add_building = walls", lord), "+walls@");
    EXPECT_EQ(Buildings(3), "walls");
    EXPECT_EQ(Buildings(4), "");
    // With walls in both provinces the removal has a real choice, and taking them from 4 shows
    // that it picks the last.
    m_provinces[4]->GetCastle().AddBuilding(Building("walls"), true, false);
    EXPECT_EQ(Run("remove_building = walls", lord), "-walls@");
    EXPECT_EQ(Buildings(3), "walls");
    EXPECT_EQ(Buildings(4), "");
    // A building already there is not added again, but the line still shows.
    CEventScope province = effecttest::OnProvince(3);
    // The tooltip does not look at whether the building is there when adding, but a removal with
    // nothing to remove shows no line.
    EXPECT_EQ(Run("add_building = walls", province), "+walls@");
    EXPECT_EQ(Run("remove_building = market", province), "");
}

TEST_F(ProvinceEffectsTest, UnknownNamesAreLoggedAndChangeNothing) {
    CEventScope province = effecttest::OnProvince(2);
    // Set to a known culture, so that a change by the unknown name would show.
    m_provinces[2]->SetCulture(Culture("akitsu"));
    EXPECT_EQ(Run("add_building = moat\nremove_building = moat\nculture = atlantean", province), "");
    // One line for each of the two effects naming the moat: showing and executing them adds no
    // further lines.
    EXPECT_EQ(CountLinesContaining(m_log, "moat"), 2);
    EXPECT_EQ(CountLinesContaining(m_log, "atlantean"), 1);
    EXPECT_EQ(Buildings(2), "");
    // Buildings asks only for the four known keys, so this count also looks for something else
    // having been added.
    EXPECT_EQ(m_provinces[2]->GetCastle().CountBuildingsOfType(0), 0);
    EXPECT_EQ(m_provinces[2]->GetCulture(), Culture("akitsu"));
}

TEST_F(ProvinceEffectsTest, CultureComesByNameOrFromTheNamedCharacter) {
    CEventScope root = effecttest::OnCharacter(m_lord);
    CEventScope province = effecttest::OnProvince(2);
    // ROOT is the lord, whose culture is minase. The province is first made akitsu by name, so
    // taking the culture of ROOT is a visible change.
    province.SetRoot(root);
    EXPECT_EQ(Run("culture = akitsu", province), "akitsu@");
    EXPECT_EQ(m_provinces[2]->GetCulture(), Culture("akitsu"));
    EXPECT_EQ(Run("culture = root", province), "minase@");
    EXPECT_EQ(m_provinces[2]->GetCulture(), Culture("minase"));
    // FROM holds no character: nothing changes and no line shows.
    CEventScope nobody;
    province.SetFrom(nobody);
    // Back to akitsu, because a fallback from the empty FROM to ROOT would give minase and go
    // unnoticed otherwise.
    m_provinces[2]->SetCulture(Culture("akitsu"));
    EXPECT_EQ(Run("culture = from", province), "");
    EXPECT_EQ(m_provinces[2]->GetCulture(), Culture("akitsu"));
}

TEST_F(ProvinceEffectsTest, RevoltRiskGrowsAndStopsAtZero) {
    CEventScope province = effecttest::OnProvince(2);
    // Raw values are thousandths: 2000 is 2 points, and adding 1.5 gives 3500. Taking off 5 would
    // give -1500, which is held at 0.
    m_provinces[2]->SetRevoltRisk(CFixedPoint::FromRaw(2000));
    Run("revolt_risk = 1.5", province);
    EXPECT_EQ(m_provinces[2]->GetStoredRevoltRisk().GetRaw(), 3500);
    Run("revolt_risk = -5", province);
    EXPECT_EQ(m_provinces[2]->GetStoredRevoltRisk().GetRaw(), 0);
    // The modifier sum, here 1 tax less per point of risk, follows the new risk at once, as a load
    // computes it.
    CStaticModifierManager::GetInstance()->Read(*TextParser("revolt_risk = { tax_income = -1 }\n"));
    m_provinces[2]->SetBaseTax(CFixedPoint(5));
    // The risk goes from 0 to 2, and 2 times -1 takes 2 off the base tax of 5, leaving 3. The test
    // does no refresh of its own, so the effect must bring the sum up to date.
    Run("revolt_risk = 2", province);
    EXPECT_EQ(m_provinces[2]->GetTaxIncome(), CFixedPoint(3));
    // TearDown does not destroy this manager, so the test that filled it does.
    CStaticModifierManager::DestroyInstance();
}

TEST_F(ProvinceEffectsTest, WithoutAProvinceNothingChanges) {
    CEventScope empty;
    // Province 0 is given a culture other than the one in the block, so an effect that fell
    // through to it would show.
    m_provinces[0]->SetCulture(Culture("akitsu"));
    const std::string line =
        Run("culture = minase\nrevolt_risk = 4\nadd_castle_level = 2\nadd_building = walls\n"
            "add_construction_time = 10\nchange_siege = 2",
            empty);
    EXPECT_EQ(line, "");
    EXPECT_EQ(m_provinces[0]->GetCulture(), Culture("akitsu"));
    EXPECT_EQ(m_provinces[0]->GetStoredRevoltRisk().GetRaw(), 0);
    EXPECT_EQ(Buildings(0), "");
}

TEST_F(ProvinceEffectsTest, WesternInfluenceSetsTheSwitchFlagsTheProvinceAndRecountsTheWhole) {
    const CWorldContext* world = GetWorldContext();
    CEventScope nowhere = effecttest::OnCharacter(m_lord);
    // Without a province in scope the effect still turns on the world's switch but flags no
    // province.
    Read("western = yes")->Execute(nowhere);
    EXPECT_TRUE(world->IsWesternInfluenceActive());
    EXPECT_FALSE(m_provinces[0]->GetWesternFlag());
    // Provinces 1 to 5: three of five is above half.
    for (int32_t id : {1, 2, 3}) {
        CEventScope place = effecttest::OnProvince(id);
        Read("western = yes")->Execute(place);
        // One and two of five are 0.2 and 0.4, not above half. The third makes 0.6, so completion
        // comes exactly at id 3.
        EXPECT_EQ(world->IsWesternInfluenceComplete(), id == 3) << id;
    }
    Read("western_complete = no")->Execute(nowhere);
    EXPECT_FALSE(world->IsWesternInfluenceComplete());
    CEventScope fourth = effecttest::OnProvince(4);
    // Province 4 was never flagged, so the count stays at three of five. The effect turns the
    // switch off, yet its recount sets completion again, which was cleared just above.
    Read("western = no")->Execute(fourth);
    EXPECT_FALSE(world->IsWesternInfluenceActive());
    EXPECT_TRUE(world->IsWesternInfluenceComplete());
    EXPECT_TRUE(m_provinces[3]->GetWesternFlag());
    // Clears the completion that the recount set. The switch is already off, so the test ends with
    // both off.
    Read("western_complete = no")->Execute(nowhere);
}

}  // namespace
