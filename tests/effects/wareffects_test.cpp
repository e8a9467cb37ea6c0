// The war, rebel and unit effects: war exhaustion and its floor, regiments spawned into the owner's army
// (and a new army for an owner without one), the scopes in which they do nothing, bad type names, the
// troop keys that are only read, and the civil war's error without a character.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/effects/effect.h"
#include "source/effects/wareffects.h"
#include "source/map/province.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/englishtexts.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Executes war, regiment and title flag effects from script text and checks what they leave on a
// daimyo, his armies, the provinces and the log. SetUp installs these texts and one regiment type,
// ashigaru, before any block is read, because type names are looked up during reading. Run then
// takes the tooltip and executes the block in the scope given. Errors and RegimentsIn condense the
// log and the map into values the tests can compare.
const char* const TEXTS =
    "ARMY_OF;Army of $CHARACTER$;x\n"
    "SPAWN_REGIMENT_EFFECT;$WHO$ gains $SIZE$ $TYPE$ in $PROVINCE$;x\n"
    "CIVIL_WAR_EFFECT;$NAME$ rises;x\n";

// The daimyo P1 holds the county of province 1; province 3 has no owner.
class WarEffectsTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        gametest::UseEnglishTexts(TEXTS);
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser("ashigaru = { type = infantry }\n"));
        m_daimyo = Person(1, "1560.1.1", nullptr);
        Give(Title("c_one", 2, 1), m_daimyo);
        // Province 3 does get a county, but nobody is given it; the missing owner is a missing
        // holder, not a missing title.
        Title("c_three", 2, 3);
        m_log.clear();
    }
    void TearDown() override {
        CSubUnitTypeDatabase::Destroy();
        gametest::DropEnglishTexts();
        DemesneTest::TearDown();
    }

    // The tooltip shows the state before execution: the first spawn for an owner without armies
    // returns an empty line, and the army exists only afterwards. The scope is taken by value, so
    // callers can pass a temporary.
    static std::string Run(const std::string& text, CEventScope scope) {
        std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser(text));
        const std::string tooltip = block->GetTooltip(scope);
        block->Execute(scope);
        return tooltip;
    }
    std::vector<std::string> Errors() const { return TextsOfCategory(m_log, LOGCAT_ERROR); }
    // Counts regiments of all units standing there, whoever owns them. The number indexes the
    // province table directly, so it must lie between 0 and PROVINCE_COUNT - 1.
    int32_t RegimentsIn(int32_t province) const {
        int32_t count = 0;
        for (const CUnit* unit : m_provinces[static_cast<size_t>(province)]->GetUnits())
            count += unit->GetRegimentCount();
        return count;
    }

    CCharacter* m_daimyo = nullptr;
};

TEST_F(WarEffectsTest, WarExhaustionGrowsAndNeverFallsBelowZero) {
    struct SCase {
        int32_t m_before;
        const char* m_effect;
        int32_t m_afterRaw;
    };
    // Raw values are thousandths: 3 + 2.5 = 5.5 gives 5500 and 3 - 1 = 2 gives 2000, while 3 - 100
    // stops at 0.
    const SCase cases[] = {
        {3, "war_exhaustion = 2.5", 5500},
        {3, "war_exhaustion = -100", 0},
        {3, "war_exhaustion = -1", 2000},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_effect);
        CDemesne& demesne = m_daimyo->GetDemesne();
        // Taking away the present value brings the total back to 0, so a row does not inherit the
        // result of the one before.
        demesne.AddWarExhaustion(-demesne.GetWarExhaustion());
        demesne.AddWarExhaustion(CFixedPoint(test.m_before));
        Run(test.m_effect, effecttest::OnCharacter(m_daimyo));
        EXPECT_EQ(demesne.GetWarExhaustion().GetRaw(), test.m_afterRaw);
    }
}

TEST_F(WarEffectsTest, AnOwnerWithoutArmiesGetsOneLedByHimWithTheWholeRegiments) {
    // The fraction is dropped, not rounded: size 2.5 makes two regiments.
    const std::string block = "spawn_regiment = { size = 2.5 type = ashigaru }";
    // No army of his there yet: the line is left out although the army will be made.
    EXPECT_EQ(Run(block, effecttest::OnProvince(1)), "");
    ASSERT_EQ(m_daimyo->GetDemesne().GetUnits().GetLiveCount(), 1);
    const CUnit* army = *m_daimyo->GetDemesne().GetUnits().begin();
    EXPECT_EQ(army->GetName(), "Army of P1");
    EXPECT_EQ(army->GetOwner(), m_daimyo);
    EXPECT_EQ(army->GetLocation(), m_provinces[1].get());
    EXPECT_EQ(army->GetRegimentCount(), 2);
    for (const CSubUnit* regiment : army->GetRegiments()) EXPECT_EQ(regiment->GetOwner(), m_daimyo);

    // An army now stands there, so the line appears, even for 0.9, which comes down to 0
    // regiments.
    EXPECT_EQ(Run("spawn_regiment = { size = 0.9 type = ashigaru }", effecttest::OnProvince(1)),
              "P1 gains 0 ashigaru in " + m_provinces[1]->GetName());
    EXPECT_EQ(RegimentsIn(1), 2);
    // Without a size one regiment is spawned: 2 + 1 = 3. It joins the army already there, so the
    // owner still has a single one.
    Run("spawn_regiment = { type = ashigaru }", effecttest::OnProvince(1));
    EXPECT_EQ(RegimentsIn(1), 3);
    EXPECT_EQ(m_daimyo->GetDemesne().GetUnits().GetLiveCount(), 1);
}

TEST_F(WarEffectsTest, RegimentsAndRebelsNeedAProvinceAnOwnerAndAKnownType) {
    struct SCase {
        const char* m_effect;
        int32_t m_province;
        size_t m_errors;
    };
    // The last column counts the errors expected from reading and running together. Only ashigaru
    // is loaded, so elephants and ikko_ikki are unknown types. The final row still logs its error
    // although province 0 can hold no rebels, because the name is checked before any scope is
    // known.
    const SCase cases[] = {
        // No province, no owner: nothing, without a message.
        {"spawn_regiment = { size = 2 type = ashigaru }", 0, 0},
        {"spawn_regiment = { size = 2 type = ashigaru }", 3, 0},
        // Less than one regiment makes no army to stay empty.
        {"spawn_regiment = { size = 0.9 type = ashigaru }", 1, 0},
        // An unknown type is logged where it is read, and no army is made for it either.
        {"spawn_regiment = { size = 2 type = elephants }", 1, 1},
        {"spawn_rebels = { size = 2 type = ikko_ikki }", 1, 1},
        // Province 0 is no province: no rebels rise there.
        {"create_revolt = 5", 0, 0},
        {"spawn_rebels = { size = 2 type = ikko_ikki }", 0, 1},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_effect + std::string(" in ") + std::to_string(test.m_province));
        // The log is cleared for each row so that the error count belongs to that row alone.
        m_log.clear();
        EXPECT_EQ(Run(test.m_effect, effecttest::OnProvince(test.m_province)), "");
        // Looks at all provinces, not just the target, so troops raised in the wrong place are
        // caught too.
        for (int32_t province = 0; province < PROVINCE_COUNT; ++province) EXPECT_EQ(RegimentsIn(province), 0);
        EXPECT_TRUE(m_daimyo->GetDemesne().GetUnits().IsEmpty());
        ASSERT_EQ(Errors().size(), test.m_errors);
        for (const std::string& error : Errors()) EXPECT_NE(error.find(" : 1"), std::string::npos) << error;
    }
}

TEST_F(WarEffectsTest, TroopKeysAreReadWithoutAMessageAndChangeNothing) {
    // The neighbouring literals join into one block. merc_cavalry takes the scope word from
    // instead of a number, which must be read just as quietly.
    const std::string block =
        "militia = 5 heavy_infantry = 2 cavalry = 1 horse_archers = 1 archers = 3 warelephant = 1 trireme = "
        "2 "
        "merc_cavalry = from merc_militia = 1 merc_heavy_infantry = 1 merc_horse_archers = 1 merc_archers = "
        "1 "
        "merc_warelephant = 1";
    EXPECT_EQ(Run(block, effecttest::OnCharacter(m_daimyo)), "");
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(m_daimyo->GetDemesne().GetUnits().IsEmpty());
}

TEST_F(WarEffectsTest, ACivilWarWithoutACharacterIsLoggedAndShowsNoLine) {
    // Reading, tooltip and execution together may log the error once; a second message from any of
    // them would fail the count below.
    EXPECT_EQ(Run("civil_war = yes", effecttest::OnProvince(1)), "");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Civilwar effect must be in character scope\n");
}

TEST_F(WarEffectsTest, EndWarTakesOnlyItsThreeWords) {
    // The word "yes" is no outcome: it still produces an effect, but one whose outcome is
    // TOKEN_NONE. The block is read and not executed.
    const std::pair<const char*, int32_t> cases[] = {
        {"on_success", TOKEN_ON_SUCCESS},
        {"on_fail", TOKEN_ON_FAIL},
        {"on_reverse_demand", TOKEN_ON_REVERSE_DEMAND},
        {"yes", TOKEN_NONE},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.first);
        const std::unique_ptr<CEffect> block =
            CEffect::ReadBlock(*TextParser(std::string("end_war = ") + test.first));
        ASSERT_EQ(block->GetChildren().size(), 1u);
        // The child belongs to the block, so this pointer is good only within the current pass of
        // the loop.
        const auto* effect = dynamic_cast<const CEndWarEffect*>(block->GetChildren()[0].get());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetOutcome(), test.second);
    }
}

}  // namespace

namespace {

TEST_F(WarEffectsTest, TheCrownFlagsFollowTheirValueInATitleScopeOnly) {
    CLandedTitle* title = GetTitleDatabase()->GetLandedTitle("c_one");
    CEventScope scope;
    scope.SetTitle(title);
    // Both flags are set in one block and then one is cleared, which shows that they are stored
    // independently.
    Run("set_the_kings_peace = yes set_crown_city_charters_only = yes", scope);
    EXPECT_TRUE(title->HasKingsPeace());
    EXPECT_TRUE(title->HasCrownCityChartersOnly());
    Run("set_the_kings_peace = no", scope);
    EXPECT_FALSE(title->HasKingsPeace());
    EXPECT_TRUE(title->HasCrownCityChartersOnly());
    // A character scope names no title.
    Run("set_crown_city_charters_only = no", effecttest::OnCharacter(m_daimyo));
    EXPECT_TRUE(title->HasCrownCityChartersOnly());
}

}  // namespace
