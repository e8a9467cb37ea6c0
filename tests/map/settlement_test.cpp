// Settlements: the save record, what may be built, the modifier set, trade-post slots and the colour.
#include "source/map/settlement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "source/map/building.h"
#include "source/titles/landedtitle.h"
#include "tests/map/holdingfixture.h"

namespace {

using holdingtest::HoldingTest;

// Adds nothing to the shared fixture, which supplies the provinces, characters, building types and
// the Save and Errors helpers used below; the class just gives these tests their own suite name.
class SettlementTest : public HoldingTest {};

TEST_F(SettlementTest, TheRecordRoundTripsWithBuildingsControllerAndConstruction) {
    CProvince& province = NewProvince(3);
    CSettlement& castle = province.GetCastle();
    castle.AddBuilding(Type("walls"), true, true);
    castle.AddBuilding(Type("shrine"), true, true);
    castle.SetTradePostSlots(2);
    CCharacter* lord = Builder(7, -1, 0, 0);
    castle.SetController(lord, CDate("1555.3.1"));
    CCharacter* builder = Builder(8, 0, 3, 9);
    province.AddCharacter(builder);
    // The construction must be running before the save, or the record would lack the block whose
    // reading is tested below.
    ASSERT_TRUE(castle.GetConstruction()->IsActive());

    const std::string saved = Save(castle);
    // The running construction names its building by number, here 2 for the keep, while finished
    // buildings are written as key=yes. The date after the controller is the one given to
    // SetController.
    EXPECT_EQ(saved,
              "type=castle\n"
              "building_construction=\n{\nstart_date=\"1560.1.1\"\ndate=\"1560.7.20\"\nbuilding=2\n"
              "character=\n{\n\tid=8\n\ttype=45\n}\n}\n"
              "controller=7\ndate=\"1555.3.1\"\ntrade_post=2\nwalls=yes\nshrine=yes\n"
              "levy=\n{\ntroops=\n{\n\t0.000 0.000 0.000 \n}\nmaxValue=\n{\n\t0.000 0.000 0.000 \n}\n}\n");

    CProvince& copy = NewProvince(3);
    copy.GetCastle().Read(*TextParser(saved));
    // Saving the copy must give the same text, which covers every written field at once. The
    // checks after it look at the objects, since the text shows only ids and not whether they were
    // resolved to the same characters and building.
    EXPECT_EQ(Save(copy.GetCastle()), saved);
    EXPECT_EQ(copy.GetCastle().GetControllerCharacter(), lord);
    // The cast is unchecked and relies on a settlement's construction being a
    // CSettlementConstruction.
    const auto* construction =
        static_cast<const CSettlementConstruction*>(copy.GetCastle().GetConstruction());
    EXPECT_EQ(construction->GetBuilder(), builder);
    EXPECT_EQ(construction->GetBuilding(), Type("keep"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SettlementTest, ReadingSkipsRepeatsUnknownTypesAndMissingCharacters) {
    CProvince& province = NewProvince(3);
    CSettlement& castle = province.GetCastle();
    // Of the building lines only the first walls=yes counts: the second is a repeat, `moat` is no
    // known type, keep=no adds nothing and `nobuilding` is skipped. No character has id 99, so the
    // controller stays null.
    castle.Read(
        *TextParser("type=temple\nwalls=yes\nwalls=yes\nmoat=yes\nkeep=no\nnobuilding=yes\n"
                    "controller=99\ndate=\"1550.1.1\"\nbuilding_construction={ building=1000 }\n"));
    EXPECT_EQ(castle.GetHoldingType(), HOLDING_TEMPLE);
    EXPECT_EQ(castle.GetBuildings(), (std::vector<CBuilding*>{Type("walls")}));
    EXPECT_EQ(castle.GetControllerCharacter(), nullptr);
    // A construction of an index outside the table builds nothing and has no builder.
    const auto* construction = static_cast<const CSettlementConstruction*>(castle.GetConstruction());
    EXPECT_TRUE(construction->IsActive());
    // GetBuilding gives an object that answers IsValid with false, not a null pointer, so it can
    // be asked directly.
    EXPECT_FALSE(construction->GetBuilding()->IsValid());
    EXPECT_FALSE(construction->IsStalled());
    // The text has no levy block, and a levy that was never read counts as filled.
    EXPECT_TRUE(castle.IsLevyFilled());
}

TEST_F(SettlementTest, BuildingsAndTheHoldingTypeReadFromASaveCountAtOnce) {
    // Mended: the buildings of a loaded castle added nothing to its modifier (and so to the fort level
    // that caps the garrison) until something in play refreshed it.
    CProvince& province = NewProvince(3);
    CSettlement& castle = province.GetCastle();
    // Nothing is refreshed between this read and the checks, so the values must come from Read
    // itself.
    castle.Read(*TextParser("type=temple\nwalls=yes\nshrine=yes\n"));
    EXPECT_EQ(castle.GetModifier().GetValue(MODIFIER_FORT_LEVEL), CFixedPoint(1));
    EXPECT_EQ(castle.GetModifier().GetValue(MODIFIER_LOCAL_REVOLT_RISK), CFixedPoint(-1));
    EXPECT_EQ(castle.GetReligion(), 1);
}

TEST_F(SettlementTest, CanBuildFollowsPresencePrerequisitesAndExclusions) {
    struct SCase {
        std::vector<const char*> present;
        const char* type;
        bool expected;
    };
    // Walls cannot be built twice, the keep needs walls, and yard and ranch shut each other out in
    // both directions. Walls do not stand in the way of a ranch, and a market needs nothing.
    const SCase cases[] = {
        {{}, "walls", true},        {{"walls"}, "walls", false}, {{}, "keep", false},
        {{"walls"}, "keep", true},  {{"yard"}, "ranch", false},  {{"ranch"}, "yard", false},
        {{"walls"}, "ranch", true}, {{}, "market", true},
    };
    for (const SCase& c : cases) {
        // A new settlement for every case keeps the buildings of one case from deciding the next.
        CSettlement settlement;
        settlement.Init(nullptr, HOLDING_CASTLE);
        for (const char* name : c.present) settlement.AddBuilding(Type(name), false, false);
        EXPECT_EQ(settlement.CanBuild(Type(c.type)), c.expected) << c.type << " with " << c.present.size();
    }
}

TEST_F(SettlementTest, AModifierOfTheHoldingTypeAndTheBuildingsInOrder) {
    CProvince& province = NewProvince(3);
    CSettlement& castle = province.GetCastle();
    castle.AddBuilding(Type("walls"), true, false);
    castle.AddBuilding(Type("shrine"), true, false);
    // The second walls must change nothing: the list stays at two buildings and the fort level at
    // 1 instead of 2.
    castle.AddBuilding(Type("walls"), true, false);
    EXPECT_EQ(castle.GetBuildings().size(), 2u);
    // The 0.5 belongs to the castle holding type and the fort level to the walls. This is why,
    // further down, the first goes when the type changes and the second stays until the buildings
    // are gone.
    EXPECT_EQ(castle.GetModifier().GetValue(MODIFIER_LOCAL_DEFENSIVE), CFixedPoint(0.5));
    EXPECT_EQ(castle.GetModifier().GetValue(MODIFIER_FORT_LEVEL), CFixedPoint(1));
    EXPECT_EQ(castle.GetModifier().GetValue(MODIFIER_LOCAL_REVOLT_RISK), CFixedPoint(-1));
    EXPECT_EQ(castle.GetReligion(), 1);
    // The province adds the castle's set into its own.
    province.RefreshModifiers(Today());
    EXPECT_EQ(province.GetModifiers().GetValue(MODIFIER_LOCAL_DEFENSIVE), CFixedPoint(0.5));

    // A holding type the data gives no modifier adds nothing.
    castle.Read(*TextParser("type=trade_post\n"));
    castle.RemoveBuilding(Type("shrine"), true, true);
    EXPECT_EQ(castle.GetModifier().GetValue(MODIFIER_LOCAL_DEFENSIVE), CFixedPoint());
    EXPECT_EQ(castle.GetModifier().GetValue(MODIFIER_FORT_LEVEL), CFixedPoint(1));
    // Without the shrine no building gives a faith, and the religion falls back to 3, the index of
    // "no_faction".
    EXPECT_EQ(castle.GetReligion(), 3);

    // A reset province keeps nothing of its old castle but counts its holding type at once, as a
    // loaded one does.
    province.Reset();
    province.RefreshModifiers(Today());
    EXPECT_TRUE(province.GetCastle().GetBuildings().empty());
    EXPECT_EQ(province.GetModifiers().GetValue(MODIFIER_FORT_LEVEL), CFixedPoint());
    EXPECT_EQ(province.GetModifiers().GetValue(MODIFIER_LOCAL_DEFENSIVE), CFixedPoint(0.5));
}

TEST_F(SettlementTest, TradePostSlotsAreFreeOrExtendable) {
    const int32_t max = NDefines::NProvince::MAX_MANUFACTORY_SLOTS;
    struct SCase {
        int32_t slots;
        int32_t tradePostBuildings;
        bool free;
        bool extendable;
    };
    // A post is free while there are fewer trade-post buildings than slots. Extending needs every
    // slot taken and fewer slots than the maximum: 2 of 2 can grow if the maximum is above 2, 1 of
    // 2 must be filled first, and 0 of 0 has nothing free but can grow.
    const SCase cases[] = {
        {2, 2, false, max > 2}, {2, 1, true, false}, {max, max, false, false}, {0, 0, false, true}};
    for (const SCase& c : cases) {
        CSettlement settlement;
        settlement.Init(nullptr, HOLDING_CASTLE);
        settlement.SetTradePostSlots(c.slots);
        // Distinct trade-post types are not in the fixture; the counts come from a fake list.
        std::vector<std::unique_ptr<CBuilding>> posts;
        // Each post gets its own key and index, since a building that is already present is not
        // added again and the count would stay too low.
        for (int32_t i = 0; i < c.tradePostBuildings; ++i) {
            posts.push_back(
                std::make_unique<CBuilding>("post" + std::to_string(i), 100 + i, HOLDING_TRADE_POST));
            settlement.AddBuilding(posts.back().get(), false, false);
        }
        EXPECT_EQ(settlement.HasFreeTradePostSlot(), c.free) << c.slots << "/" << c.tradePostBuildings;
        EXPECT_EQ(settlement.CanExtendTradePost(), c.extendable) << c.slots << "/" << c.tradePostBuildings;
    }
}

TEST_F(SettlementTest, TheColourComparesTheHolderWithThePlayer) {
    CCharacter* player = Builder(1, -1, 0, 0);
    CCharacter* kinsman = Builder(2, -1, 0, 0);
    CCharacter* stranger = Builder(3, -1, 0, 0);
    std::unique_ptr<CLandedTitle> clan(new CLandedTitle("c_isles", 1, 5));
    player->SetClan(clan.get());
    kinsman->SetClan(clan.get());
    const auto rgba = [](const CColor& c) {
        return std::vector<float>{c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha()};
    };
    // No holder gives white, the player dark green, a character of the same clan a lighter green
    // and a stranger white again. The floats are compared exactly, alpha included.
    EXPECT_EQ(rgba(CSettlement::GetColor(nullptr, player)), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(rgba(CSettlement::GetColor(player, player)), (std::vector<float>{0, 0.5f, 0, 1}));
    EXPECT_EQ(rgba(CSettlement::GetColor(player, kinsman)), (std::vector<float>{0.1f, 0.7f, 0.1f, 1}));
    EXPECT_EQ(rgba(CSettlement::GetColor(player, stranger)), (std::vector<float>{1, 1, 1, 1}));
    // The characters hold plain pointers to the clan, which is freed at the end of this test, so
    // both are cleared first.
    player->SetClan(nullptr);
    kinsman->SetClan(nullptr);
}

TEST_F(SettlementTest, TheCastleCountIsOnePlusTheBuildingsOfTheCastleHoldingTypeUnderAValidOwner) {
    CProvince& province = NewProvince(3);
    CCharacter owner;
    CLandedTitle county("c_castles", 1, 1);
    county.AssignHolder(&owner);
    CSettlement& castle = province.GetCastle();
    struct SCase {
        const char* name;
        const char* building;  // added before the count
        bool owned;
        int32_t count;
    };
    // The order matters because the castle keeps its buildings from case to case. The count goes
    // 1, 2 with the walls, stays 2 through market and shrine, and reaches 3 with the keep; without
    // an owner it is 0 although all four still stand.
    const SCase cases[] = {
        {"a bare castle", nullptr, true, 1},
        {"walls", "walls", true, 2},
        {"a city building counts not", "market", true, 2},
        {"a temple counts not", "shrine", true, 2},
        {"the keep", "keep", true, 3},
        {"without an owner", nullptr, false, 0},
    };
    for (const SCase& c : cases) {
        if (c.building) castle.AddBuilding(Type(c.building), true, false);
        province.SetCountyTitle(c.owned ? &county : nullptr);
        // The count is read after a refresh, so that it reflects the building and the owner just
        // set.
        province.RefreshModifiers(Today());
        EXPECT_EQ(province.GetCastleCount(), c.count) << c.name;
    }
    // The county is a local object, so the province must let go of it before the test ends.
    province.SetCountyTitle(nullptr);
}

}  // namespace

namespace {

struct SFired {
    std::string name;
    int32_t province;
};
// The firer is a free function with no object to write into, so its records go into this global,
// which the test clears before use.
std::vector<SFired> g_fired;
void RecordFired(const std::string& name, int32_t provinceId, uint32_t /*seed*/) {
    g_fired.push_back({name, provinceId});
}

}  // namespace

// The on-actions of buildings go out through the firer the on-action lists set: a building built fires
// "on_built_<key>", a building of a faith torn down "on_destroyed_<key>", each with one draw of the
// shared generator; without a firer nothing fires and nothing is drawn.
TEST_F(SettlementTest, BuildingsFireTheirOnActionsThroughTheFirerWithOneDrawEach) {
    CProvince& province = NewProvince(5);
    CSettlement& castle = province.GetCastle();
    g_fired.clear();
    CSettlement::SetOnActionFirer(&RecordFired);
    // The generator is shared and may have been used before, so draws are measured as a difference
    // from this count.
    const int32_t before = GetGameRandomCount();
    castle.AddBuilding(Type("walls"), true, true);
    castle.AddBuilding(Type("shrine"), true, true);
    // The last argument is false here, and this building neither fires nor draws.
    castle.AddBuilding(Type("yard"), true, false);
    castle.RemoveBuilding(Type("walls"), true, true);
    castle.RemoveBuilding(Type("shrine"), true, true);
    // Five calls make three draws: walls built, shrine built and shrine torn down. The yard was
    // added silently, and the walls belong to no faith, so their removal is silent too.
    EXPECT_EQ(GetGameRandomCount() - before, 3);
    ASSERT_EQ(g_fired.size(), 3u);
    const char* const names[] = {"on_built_walls", "on_built_shrine", "on_destroyed_shrine"};
    for (size_t i = 0; i < g_fired.size(); ++i) {
        EXPECT_EQ(g_fired[i].name, names[i]);
        EXPECT_EQ(g_fired[i].province, 5);
    }

    // The firer is shared by all settlements, so taking it out also keeps later tests from writing
    // into g_fired.
    CSettlement::SetOnActionFirer(nullptr);
    const int32_t unfired = GetGameRandomCount();
    castle.AddBuilding(Type("walls"), true, true);
    castle.RemoveBuilding(Type("yard"), true, true);
    EXPECT_EQ(GetGameRandomCount(), unfired);
    EXPECT_EQ(g_fired.size(), 3u);
}

namespace {

// The count behind IsAnyControlled follows every way a controller comes and goes: set, replaced, read
// from a save (an unknown id gives none), handed back, and the settlement destroyed while controlled.
TEST_F(SettlementTest, AnyControlledFollowsEveryControllerWrite) {
    // The count is shared by all settlements, so this test can only start from zero if no
    // controlled settlement is left over from another one.
    ASSERT_FALSE(CSettlement::IsAnyControlled());
    CCharacter* lord = Builder(7, -1, 0, 0);
    CCharacter* other = Builder(8, -1, 0, 0);
    CSettlement& first = NewProvince(3).GetCastle();
    first.SetController(lord, CDate("1555.3.1"));
    // Replacing a controller must not count twice. If it did, the single ClearController below
    // would leave the count at 1 and the answer true.
    first.SetController(other, CDate("1555.4.1"));
    EXPECT_TRUE(CSettlement::IsAnyControlled());
    first.ClearController();
    EXPECT_FALSE(CSettlement::IsAnyControlled());

    CSettlement& read = NewProvince(4).GetCastle();
    read.Read(*TextParser("controller=99\n"));
    EXPECT_FALSE(CSettlement::IsAnyControlled());
    // Id 7 is the lord made above, so this read finds a character and counts, unlike 99 before it.
    read.Read(*TextParser("controller=7\n"));
    EXPECT_TRUE(CSettlement::IsAnyControlled());
    // Setting a null controller must count as giving it back, just as ClearController does.
    read.SetController(nullptr, CDate("1556.1.1"));
    EXPECT_FALSE(CSettlement::IsAnyControlled());

    {
        // The inner scope destroys the settlement while the lord still controls it, so only its
        // destructor can bring the count back to zero.
        CSettlement gone;
        gone.SetController(lord, CDate("1555.3.1"));
        EXPECT_TRUE(CSettlement::IsAnyControlled());
    }
    EXPECT_FALSE(CSettlement::IsAnyControlled());
}

}  // namespace
