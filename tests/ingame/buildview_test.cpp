// The building picker's reasons, which follow its test of what may be built, and its confirmation,
// withdrawn once the order could no longer be given.
#include "source/ingame/buildview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/session/order.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/map/buildingcommands.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/map/holdingfixture.h"
#include "tests/support/englishtexts.h"
#include "tests/support/testclock.h"

namespace {

// The player and the commands the screen posts.
class CPickerHost : public CStubIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return player; }
    void PostCommand(CCommand* command) override { posted.emplace_back(command); }
    CCharacter* player = nullptr;
    std::vector<std::unique_ptr<CCommand>> posted;
};

class BuildViewTest : public holdingtest::HoldingTest {
protected:
    void SetUp() override {
        HoldingTest::SetUp();
        gametest::UseEnglishTexts(
            "NOT_BEFORE_PORUGESE;not before the foreigners;x\n"
            "ALREADY_CONSTRUCTION_IN_PROVINCE;building $BUILDING$;x\n"
            "EXT_TP_EXPLANATION;opening a slot;x\n"
            "ALREADY_BUILT;built;x\n"
            "BUILDING_NEEDS;needs $NEEDS$;x\n"
            "BUILDING_EXCLUDED_BY;$BUILDING$ stands;x\n"
            "BUILDING_CLICK;click;x\n"
            "CANNOT_AFFORD;too dear;x\n");
        Type("keep")->Read(*TextParser("build_cost = 100"));
        Type("market")->Read(*TextParser("build_cost = 10 technology = 1"));
        m_player.CreateId(CId(ID_TYPE_CHARACTER, 7));
        m_host.player = &m_player;
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        HoldingTest::TearDown();
    }
    // A construction of the building under way in the holding.
    static void StartBuilding(CSettlement& castle, CBuilding* building) {
        auto* work = new CSettlementConstruction(&castle);
        work->SetBuilding(building);
        work->Start(CDate("1560.1.1"), CDate("1561.1.1"));
        castle.ReplaceConstruction(work);
    }

    CCharacter m_player;
    CPickerHost m_host;
    testclock::CTestClock m_clock;
};

TEST_F(BuildViewTest, EveryRefusalOfTheTestIsTheReasonTheTooltipGives) {
    struct SCase {
        const char* what;
        const char* building;
        std::vector<const char*> built;
        const char* underWay;  // null: nothing
        int32_t wealth;        // thousandths
        bool western;
        bool possible;
        const char* reason;
    };
    const SCase cases[] = {
        {"affordable", "walls", {}, nullptr, 100000, false, true, "click"},
        {"the cost exactly", "keep", {"walls"}, nullptr, 100000, false, true, "click"},
        {"a thousandth short", "keep", {"walls"}, nullptr, 99999, false, false, "too dear"},
        {"a prerequisite missing", "keep", {}, nullptr, 500000, false, false, "needs walls"},
        {"its rival stands", "yard", {"ranch"}, nullptr, 500000, false, false, "ranch stands"},
        {"present already", "walls", {"walls"}, nullptr, 500000, false, false, "built"},
        {"a construction under way", "yard", {}, "walls", 500000, false, false, "building walls"},
        {"a western building outside the west",
         "market",
         {},
         nullptr,
         500000,
         false,
         false,
         "not before the foreigners"},
        {"a western building in the west", "market", {}, nullptr, 500000, true, true, "click"},
        {"the foreigners' rule comes first",
         "market",
         {},
         "walls",
         500000,
         false,
         false,
         "not before the foreigners"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CProvince& province = NewProvince(static_cast<int32_t>(m_provinces.size()) + 1);
        CSettlement& castle = province.GetCastle();
        for (const char* name : c.built) castle.AddBuilding(Type(name), false, false);
        if (c.underWay) StartBuilding(castle, Type(c.underWay));
        m_player.SetWealth(CFixedPoint::FromRaw(c.wealth));
        const SBuildChoice choice = GetBuildChoice(castle, *Type(c.building), &m_player, c.western);
        EXPECT_EQ(choice.possible, c.possible);
        EXPECT_EQ(choice.reason, c.reason);
        // What the picker enables and what its tooltip invites to never disagree. (The buildings were
        // named before the texts came: by their keys.)
        EXPECT_EQ(choice.possible, choice.reason == "click");
    }
    // Without a player nothing is affordable.
    EXPECT_FALSE(GetBuildChoice(NewProvince(90).GetCastle(), *Type("walls"), nullptr, false).possible);
}

TEST_F(BuildViewTest, TheConfirmationIsWithdrawnOnceTheOrderCouldNoLongerBeGiven) {
    CGameIdler screen(m_host, m_clock, false);
    CProvince& province = NewProvince(1);
    CSettlement& castle = province.GetCastle();
    CBuildView picker(screen, &province);
    picker.OpenForSettlement(&castle, HOLDING_TEMPLE);
    ASSERT_TRUE(picker.IsShown());
    m_player.SetWealth(CFixedPoint::FromRaw(50000));

    // The question is up, and a second click does nothing while it is.
    picker.TryBuild(Type("shrine"));
    ASSERT_EQ(screen.GetPopupCount(), 1);
    EXPECT_TRUE(picker.IsConfirming());
    picker.TryBuild(Type("shrine"));
    EXPECT_EQ(screen.GetPopupCount(), 1);
    CDialog* question = screen.GetPopup(0);
    EXPECT_TRUE(question->IsValid());

    // Another order starts a construction meanwhile: the question goes unanswered and the picker takes
    // clicks again.
    StartBuilding(castle, Type("walls"));
    EXPECT_FALSE(question->IsValid());
    screen.UpdatePopups();
    EXPECT_EQ(screen.GetPopupCount(), 0);
    EXPECT_FALSE(picker.IsConfirming());
    EXPECT_TRUE(m_host.posted.empty());

    // Nor is a question asked for an order that cannot be given.
    picker.TryBuild(Type("shrine"));
    EXPECT_EQ(screen.GetPopupCount(), 0);
    EXPECT_FALSE(picker.IsConfirming());

    // Agreed, the order is posted for the holding and the picker closes.
    castle.ClearConstruction();
    picker.TryBuild(Type("shrine"));
    ASSERT_EQ(screen.GetPopupCount(), 1);
    screen.GetPopup(0)->OnAgree();
    ASSERT_EQ(m_host.posted.size(), 1u);
    const auto* order = dynamic_cast<const CConstructBuildingCommand*>(m_host.posted[0].get());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetBuilding(), Type("shrine"));
    EXPECT_EQ(order->GetProvinceId(), 1);
    EXPECT_FALSE(picker.IsShown());
    EXPECT_FALSE(picker.IsConfirming());
    screen.UpdatePopups();
}

}  // namespace
