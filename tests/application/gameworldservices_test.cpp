// The game state's world services: installed with the global instance, answering from that state, and
// put back after a fake installed over them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "source/application/gameworldservices.h"
#include "source/map/culturedatabase.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/unit.h"
#include "source/world/worldservices.h"
#include "tests/support/gameworld.h"
#include "tests/support/testworldservices.h"

namespace {

class GameWorldServicesTest : public gametest::GameWorldTest {
protected:
    // Both databases are global and would carry their contents, such as the rebel types loaded
    // below, into the next test. They go before the base teardown runs.
    void TearDown() override {
        CRebelTypeDatabase::Destroy();
        CCultureDatabase::DestroyInstance();
        gametest::GameWorldTest::TearDown();
    }
};

TEST_F(GameWorldServicesTest, EveryServiceIsTheGlobalStatesAndGoesWithIt) {
    CWorldServices* services = &m_state->GetWorldServices();
    ASSERT_EQ(GetWorldServices(), services);
    // One object stands behind all these getters: each returns it through a different interface,
    // and the comparison converts the pointers to match.
    EXPECT_EQ(GetSessionRole(), services);
    EXPECT_EQ(GetWorldPlayers(), services);
    EXPECT_EQ(GetIdCounters(), services);
    EXPECT_EQ(GetWorldLists(), services);
    EXPECT_EQ(GetWorldContext(), &m_state->GetWorldContext());
    EXPECT_EQ(GetWorldLists()->GetCharacterManager(), &m_state->GetCharacterManager());
    EXPECT_EQ(GetWorldLists()->GetWarList(), &m_state->GetWars());

    // The unit counter holds the last id handed out, so taking one raises it first: from 7, the
    // call returns 8 and leaves 8.
    const int32_t unit = m_state->GetNextUnitId();
    EXPECT_EQ(GetIdCounters()->TakeNextUnitId(), unit + 1);
    EXPECT_EQ(m_state->GetNextUnitId(), unit + 1);

    // Two types are loaded but only one gets a faction, so the lookup for the other shows that
    // factions are matched by type and not just by being there.
    CRebelTypeDatabase::GetInstance()->Load(*TextParser("ikki = { unit = ashigaru }\nmonks = { }\n"));
    const CRebelType* ikki = CRebelTypeDatabase::GetInstance()->FindType("ikki");
    CWorldLists* lists = GetWorldLists();
    EXPECT_EQ(lists->FindRebelFaction(ikki), nullptr);
    CRebelFaction* faction = lists->CreateRebelFaction(ikki);
    EXPECT_EQ(lists->FindRebelFaction(ikki), faction);
    EXPECT_EQ(lists->FindRebelFaction(CRebelTypeDatabase::GetInstance()->FindType("monks")), nullptr);
    ASSERT_EQ(m_state->GetRebelFactions().size(), 1u);
    EXPECT_EQ(faction->GetId().GetType(), ID_TYPE_REBEL_FACTION);

    // A deleted army leaves its province's unit list.
    CProvince province(3);
    // This army has neither an owner nor an id, only a location, and deletion has to manage with
    // that.
    CUnit* army = new CArmy();
    army->SetLocation(&province);
    lists->DeleteUnit(army);
    EXPECT_TRUE(province.GetUnits().IsEmpty());

    // The getters turn to null together with the state. The services pointer taken at the top is
    // dead from here, so the later check asks the new state for its own.
    DestroyGameState();
    EXPECT_EQ(GetWorldServices(), nullptr);
    EXPECT_EQ(GetWorldContext(), nullptr);
    EXPECT_EQ(GetIdCounters(), nullptr);
    // Assigned back to the fixture's member, so that its teardown finds a live state.
    m_state = CreateGameState();
    EXPECT_EQ(GetWorldServices(), &m_state->GetWorldServices());
}

TEST_F(GameWorldServicesTest, ProvincesAreFoundByOneRuleOverTheStatesTable) {
    CProvince placeholder(0);
    CProvince first(1);
    CProvince second(2);
    m_state->SetProvinces({&placeholder, &first, &second});
    const CWorldLists* lists = GetWorldLists();
    const struct {
        int32_t id;
        const CProvince* found;
        const CProvince* slot;
    } cases[] = {
        {-1, nullptr, nullptr}, {0, nullptr, &placeholder}, {1, &first, &first},
        {2, &second, &second},  {3, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lists->FindProvince(c.id), c.found) << c.id;
        EXPECT_EQ(FindWorldProvince(c.id), c.found) << c.id;
        EXPECT_EQ(lists->GetProvinceSlot(c.id), c.slot) << c.id;
    }
    // The slot count includes the placeholder, so the highest valid id is one less, here 2.
    EXPECT_EQ(lists->GetProvinceSlotCount(), 3);
    m_state->SetProvinces({});
    EXPECT_EQ(FindWorldProvince(1), nullptr);
}

TEST_F(GameWorldServicesTest, TheRealmFlagIsTheStatesAndChangesThroughTheLists) {
    m_state->SetRealmRebuildEnabled(true);
    // The setter returns the value it replaces, so a caller can switch the flag off for a while
    // and then put back what was there.
    EXPECT_TRUE(GetWorldLists()->SetRealmRebuildEnabled(false));
    EXPECT_FALSE(m_state->IsRealmRebuildEnabled());
    EXPECT_FALSE(GetWorldLists()->SetRealmRebuildEnabled(true));
    EXPECT_TRUE(m_state->IsRealmRebuildEnabled());
}

TEST_F(GameWorldServicesTest, AFakeOverTheStateKeepsItsWorldAndPutsTheStateBack) {
    CProvince placeholder(0);
    CProvince first(1);
    m_state->SetProvinces({&placeholder, &first});
    {
        // Constructing the fake installs it over the state's services, and leaving this scope puts
        // those back, so its lifetime must lie within the state's.
        CTestWorldServices fake;
        EXPECT_EQ(GetWorldServices(), &fake);
        EXPECT_EQ(GetIdCounters()->TakeNextUnitId(), 50001);
        // The running world's context, provinces and characters stay in view under the fake.
        EXPECT_EQ(GetWorldContext(), &m_state->GetWorldContext());
        EXPECT_EQ(FindWorldProvince(1), &first);
        EXPECT_EQ(GetWorldLists()->GetCharacterManager(), &m_state->GetCharacterManager());
    }
    EXPECT_EQ(GetWorldServices(), &m_state->GetWorldServices());
    EXPECT_EQ(GetWorldContext(), &m_state->GetWorldContext());
    // The provinces are locals of this test, so the state's table has to drop them before they are
    // destroyed.
    m_state->SetProvinces({});
}

}  // namespace
